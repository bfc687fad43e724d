// fit.h: fitting a model into the cube from -1 to 1.
#ifndef VARNEL_TOOLS_FIT_H
#define VARNEL_TOOLS_FIT_H

#include "glm/glm.h"

// Centres the model on the origin and scales it so that its largest size (maximum minus
// minimum along an axis) is 2.
void toolFitModel(GlmModel* model);

#endif  // VARNEL_TOOLS_FIT_H
