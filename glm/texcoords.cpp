// texcoords.cpp: generated texture coordinates, a planar projection of the positions
// and a sphere mapping of the normals.

#include <cmath>
#include <cstdlib>

#include "glm/internal.h"

using glm_detail::_glmAbs;
using glm_detail::_glmMalloc;
using glm_detail::_glmMax;

namespace {

// Frees the old coordinates and makes room for `count` fresh pairs, from 1.
float* replaceTexcoords(GlmModel* model, uint32_t count, const char* operation) {
    std::free(model->texcoords);
    model->texcoordcount = count;
    size_t floats = 2 * (static_cast<size_t>(count) + 1);
    model->texcoords = static_cast<float*>(_glmMalloc(floats * sizeof(float), operation));
    model->texcoords[0] = model->texcoords[1] = 0.0f;
    return model->texcoords;
}

// Points every corner at the texture coordinate numbered like its vertex or normal.
// Every triangle belongs to exactly one group, so walking the triangle array reaches the
// same corners as walking the groups, and cannot miss one or step outside.
void copyCornerIndices(GlmModel* model, uint32_t (GlmTriangle::*from)[3]) {
    for (uint32_t i = 0; i < model->trianglecount; ++i) {
        GlmTriangle& tri = model->triangles[i];
        for (int k = 0; k < 3; ++k) tri.texcoordidx[k] = (tri.*from)[k];
    }
}

}  // namespace

void glmPlanarTexCoords(GlmModel* model) {
    GLM_ASSERT(model);
    float* uv = replaceTexcoords(model, model->vertexcount, "glmPlanarTexCoords()");

    float dimensions[3];
    glmMeasureDimensions(model, dimensions);
    float largest = _glmAbs(_glmMax(_glmMax(dimensions[0], dimensions[1]), dimensions[2]));

    // With every vertex at the origin there is no extent to scale by; a scale of 0
    // puts all of them at the centre of the map, (0.5, 0.5).
    const double scale = largest > 0 ? 2.0 / largest : 0.0;
    const float* v = model->vertices;
    for (uint32_t j = 1; j <= model->vertexcount; ++j) {
        const float* p = v + 3 * static_cast<size_t>(j);
        float* t = uv + 2 * static_cast<size_t>(j);
        t[0] = static_cast<float>((scale * p[0] + 1.0) * 0.5);
        t[1] = static_cast<float>((scale * p[2] + 1.0) * 0.5);
    }

    copyCornerIndices(model, &GlmTriangle::vertexidx);
}

void glmSphereTexCoords(GlmModel* model) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->normals);
    float* uv = replaceTexcoords(model, model->normalcount, "glmSphereTexCoords()");

    const float* n = model->normals;
    for (uint32_t j = 1; j <= model->normalcount; ++j) {
        const double x = n[3 * static_cast<size_t>(j)];
        const double y = n[3 * static_cast<size_t>(j) + 1];
        const double z = n[3 * static_cast<size_t>(j) + 2];
        const double r = std::sqrt(z * z + y * y);
        const double rho = std::sqrt(r * r + x * x);
        const float rounded = static_cast<float>(r);

        // theta turns around the x axis from -y through z to +y; phi is the angle from
        // +x. Both constants near pi/2 differ on purpose: written files carry them.
        double theta = 0.0;
        float phi = 0.0f;
        if (rounded != 0.0f) {
            phi = x == 0.0 ? 1.5707964f : static_cast<float>(std::acos(x / rho));
            theta = y == 0.0 ? 1.5707961f : std::asin(y / rounded) + 1.570796325;
        }
        float* t = uv + 2 * static_cast<size_t>(j);
        t[0] = static_cast<float>(theta * 0.31830988654751274);
        t[1] = static_cast<float>(phi * 0.31830988654751274);
    }

    copyCornerIndices(model, &GlmTriangle::normalidx);
}
