// first_view.h: the side a model is first seen from.
#ifndef VARNEL_TOOLS_VIEW_FIRST_VIEW_H
#define VARNEL_TOOLS_VIEW_FIRST_VIEW_H

#include "glm/glm.h"

// The rotation (column-major, 16 floats) that turns the model so the eye, on +z, sees
// the side of the six (+x, -x, +y, -y, +z, -z) that most of its triangle area faces: the
// area-weighted sum of the triangles' normals, along that axis, is at least a tenth of
// the whole area. A model whose faces point every way alike (a closed surface) gets
// the identity, the view from +z. Winding is counter-clockwise seen from the front.
void viewFirstRotation(const GlmModel* model, float rotation[16]);

#endif  // VARNEL_TOOLS_VIEW_FIRST_VIEW_H
