// scene.h: reading a model and everything shown with it, off the GL thread.
#ifndef VARNEL_TOOLS_VIEW_SCENE_H
#define VARNEL_TOOLS_VIEW_SCENE_H

#include <cstdint>
#include <string>

#include "view/state.h"

// Reads the model at `path` (by the exporters' rules, or with `exact` by glmReadOBJ's)
// and prepares it for showing: fitted, with facet normals, with vertex normals when the
// file has none for some corner (from its smoothing groups where it has them, else at
// `creaseAngle` degrees), its first view, and its
// materials' images decoded. `progress`, when set, is told the bytes read of the total
// (with a context that is not the caller's; it returns 0), else the terminal's progress
// line is. Returns the scene (released with viewFreeScene), or null with the reader's
// message in `error`. Touches no GL state: safe on any thread.
ViewScene* viewLoadScene(const std::string& path, bool exact, float creaseAngle, std::string* error,
                         int (*progress)(void* context, uint64_t done, uint64_t total));

// Releases the model and the scene; its textures must have been deleted.
void viewFreeScene(ViewScene* scene);

// Computes the vertex normals at `creaseAngle` degrees, replacing the model's.
void viewCreaseNormals(GlmModel* model, float creaseAngle);

#endif  // VARNEL_TOOLS_VIEW_SCENE_H
