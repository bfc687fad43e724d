// corners.h: whether a model's per-corner data covers every triangle.
#ifndef VARNEL_TOOLS_CORNERS_H
#define VARNEL_TOOLS_CORNERS_H

#include "glm/glm.h"

// True when the model has normals and every corner of every triangle names one of
// them (an index from 1 to normalcount). A file may give normals to some faces only;
// the others then carry index 0, which a writer cannot express and a light cannot use.
bool toolEveryCornerHasNormal(const GlmModel* model);

// The same for texture coordinates.
bool toolEveryCornerHasTexcoord(const GlmModel* model);

#endif  // VARNEL_TOOLS_CORNERS_H
