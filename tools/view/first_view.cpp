// first_view.cpp: one walk over the triangles, summing their cross products.
#include "view/first_view.h"

#include <cmath>

namespace {

// The share of the whole area by which one side must outweigh its opposite.
constexpr double kDominance = 0.1;

}  // namespace

void viewFirstRotation(const GlmModel* model, float rotation[16]) {
    for (int i = 0; i < 16; ++i) rotation[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    // The cross product of two edges is the normal scaled by twice the area, so the sum
    // of the cross products is the area-weighted normal and the sum of their lengths
    // twice the area.
    double facing[3] = {0, 0, 0}, area = 0;
    const float* v = model->vertices;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t* corner = model->triangles[t].vertexidx;
        if (corner[0] > model->vertexcount || corner[1] > model->vertexcount ||
            corner[2] > model->vertexcount)
            continue;
        const float* a = &v[3 * static_cast<size_t>(corner[0])];
        const float* b = &v[3 * static_cast<size_t>(corner[1])];
        const float* c = &v[3 * static_cast<size_t>(corner[2])];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                             u[0] * w[1] - u[1] * w[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!std::isfinite(length)) continue;
        for (int k = 0; k < 3; ++k) facing[k] += n[k];
        area += length;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(facing[k]) > std::fabs(facing[axis])) axis = k;
    if (!(area > 0) || std::fabs(facing[axis]) < kDominance * area) return;
    const bool positive = facing[axis] > 0;
    // Columns are the images of x, y and z: the chosen side's direction goes to +z.
    float* x = &rotation[0];
    float* z = &rotation[8];
    if (axis == 2) {
        if (positive) return;
        x[0] = -1;  // half a turn about y
        z[2] = -1;
    } else if (axis == 0) {
        // A quarter turn about y: +x to +z (and z to -x), or -x to +z.
        x[0] = 0;
        x[2] = positive ? 1 : -1;
        z[0] = positive ? -1 : 1;
        z[2] = 0;
    } else {
        // A quarter turn about x: +y to +z (and z to -y), or -y to +z.
        float* y = &rotation[4];
        y[1] = 0;
        y[2] = positive ? 1 : -1;
        z[1] = positive ? -1 : 1;
        z[2] = 0;
    }
}
