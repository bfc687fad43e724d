// batches.h: the model as client vertex arrays, one batch per material and primitive.
#ifndef VARNEL_TOOLS_VIEW_BATCHES_H
#define VARNEL_TOOLS_VIEW_BATCHES_H

#include "view/state.h"

// Builds view.batches from view.model under the current choices: the triangles of each
// material (all in one batch when drawn in one colour), then each material's lines, then
// the points; within each kind the opaque materials first, then the cut-outs, then the
// blended ones. Corners carry the smooth or the facet normal, the texture coordinate
// where the material has an image, and the vertex colour where the file gives colours.
void viewBuildBatches();

// Builds view.normalLines: one short line from each triangle corner along its normal.
void viewBuildNormalLines();

#endif  // VARNEL_TOOLS_VIEW_BATCHES_H
