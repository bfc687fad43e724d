// fit.cpp: measuring and changing vertex positions in place: fitting into the unit
// cube, measuring extents, scaling, and reversing the winding.

#include <cmath>
#include <utility>

#include "glm/internal.h"

namespace glm_detail {

float _glmAbs(float f) {
    return f >= 0 ? f : -f;
}

// The first argument wins a tie.
float _glmMax(float a, float b) {
    return b > a ? b : a;
}

}  // namespace glm_detail

using glm_detail::_glmAbs;
using glm_detail::_glmMax;

namespace {

struct BoundingBox {
    float min[3];
    float max[3];
};

// Both bounds start from vertex 1, so the model must have one.
BoundingBox scanBoundingBox(const GlmModel* model) {
    const float* v = model->vertices;
    BoundingBox box;
    for (int axis = 0; axis < 3; ++axis) box.min[axis] = box.max[axis] = v[3 + axis];
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            float c = v[3 * static_cast<size_t>(i) + axis];
            if (box.max[axis] < c) box.max[axis] = c;
            if (box.min[axis] > c) box.min[axis] = c;
        }
    }
    return box;
}

// The extent of an axis is |max| + |min|, not max - min: the two agree only when the
// bounds straddle the origin. Fitted models and written files depend on this rule.
float extentOf(const BoundingBox& box, int axis) {
    return _glmAbs(box.max[axis]) + _glmAbs(box.min[axis]);
}

}  // namespace

float glmFitToUnitCube(GlmModel* model) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);
    if (model->vertexcount == 0) return 1.0f;

    BoundingBox box = scanBoundingBox(model);
    float w = extentOf(box, 0), h = extentOf(box, 1), d = extentOf(box, 2);
    float largest = _glmMax(_glmMax(w, h), d);
    // An extent of 0 means every vertex sits at the origin, already centred; there is
    // nothing to scale by. An infinite or NaN extent (coordinates of inf or nan, or
    // bounds whose sum overflows) has no scale either, and would leave NaN behind.
    if (!(largest > 0) || !std::isfinite(largest)) return 1.0f;

    float centre[3];
    for (int axis = 0; axis < 3; ++axis)
        centre[axis] =
            static_cast<float>((static_cast<double>(box.min[axis]) + box.max[axis]) * 0.5);
    double scale = 2.0 / largest;

    float* v = model->vertices;
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        float* p = v + 3 * static_cast<size_t>(i);
        for (int axis = 0; axis < 3; ++axis) p[axis] = p[axis] - centre[axis];
        for (int axis = 0; axis < 3; ++axis) p[axis] = static_cast<float>(p[axis] * scale);
    }
    return static_cast<float>(scale);
}

void glmMeasureDimensions(GlmModel* model, float* dimensions) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);
    GLM_ASSERT(dimensions);
    if (model->vertexcount == 0) {
        dimensions[0] = dimensions[1] = dimensions[2] = 0.0f;
        return;
    }
    BoundingBox box = scanBoundingBox(model);
    for (int axis = 0; axis < 3; ++axis) dimensions[axis] = extentOf(box, axis);
}

void glmScaleModel(GlmModel* model, float scale) {
    GLM_ASSERT(model);
    float* v = model->vertices;
    for (size_t i = 3; i < 3 * (static_cast<size_t>(model->vertexcount) + 1); ++i) v[i] *= scale;
}

void glmFlipWinding(GlmModel* model) {
    GLM_ASSERT(model);
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        GlmTriangle& tri = model->triangles[t];
        std::swap(tri.vertexidx[0], tri.vertexidx[2]);
        if (model->normalcount != 0) std::swap(tri.normalidx[0], tri.normalidx[2]);
        if (model->texcoordcount != 0) std::swap(tri.texcoordidx[0], tri.texcoordidx[2]);
    }
    if (model->facetnorms)
        for (size_t i = 3; i < 3 * (static_cast<size_t>(model->facetnormcount) + 1); ++i)
            model->facetnorms[i] = -model->facetnorms[i];
    if (model->normals)
        for (size_t i = 3; i < 3 * (static_cast<size_t>(model->normalcount) + 1); ++i)
            model->normals[i] = -model->normals[i];
}
