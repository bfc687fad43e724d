// fit.cpp: glmFitToUnitCube measures an axis as |maximum| + |minimum|, which is its size
// only when the model straddles the origin; an off-centre model ends up smaller than the
// cube. Its first call centres the model, so a second one scales it to fill the cube.
#include "common/fit.h"

void toolFitModel(GlmModel* model) {
    glmFitToUnitCube(model);
    glmFitToUnitCube(model);
}
