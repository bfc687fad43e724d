// corners.cpp: one walk over the triangles' indices of one kind.
#include "common/corners.h"

namespace {

// Both public checks share one scan, which takes the index field as a member pointer and stops at
// the first corner whose index is 0 or above the count. A null array gives false before any
// triangle is read; with an array but no triangles the answer is true.
bool everyCornerIndexes(const GlmModel* model, const float* array, uint32_t count,
                        const uint32_t (GlmTriangle::*field)[3]) {
    if (!array) return false;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t* indices = model->triangles[t].*field;
        for (int k = 0; k < 3; ++k)
            if (indices[k] == 0 || indices[k] > count) return false;
    }
    return true;
}

}  // namespace

bool toolEveryCornerHasNormal(const GlmModel* model) {
    return everyCornerIndexes(model, model->normals, model->normalcount, &GlmTriangle::normalidx);
}

bool toolEveryCornerHasTexcoord(const GlmModel* model) {
    return everyCornerIndexes(model, model->texcoords, model->texcoordcount,
                              &GlmTriangle::texcoordidx);
}
