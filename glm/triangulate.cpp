// triangulate.cpp: cutting a polygon that is not convex into triangles by ear clipping.
//
// The polygon is projected onto the coordinate plane its normal (Newell's) is closest to,
// with the second axis flipped where needed so that the polygon turns counter-clockwise
// there. An ear is a corner that turns left and whose triangle holds no other corner; it
// is cut off, and its triangle keeps the polygon's winding. Corners that leave no ear (a
// polygon that crosses itself, or collinear stretches) end the clipping, and what remains
// is cut as a fan, so a polygon of n corners always gives n - 2 triangles. So does a
// bound on the work, which keeps the time near n * n.

#include <cmath>
#include <vector>

#include "glm/read.h"

namespace glm_detail {

namespace {

struct Point2 {
    double u, v;
};

// Twice the signed area of (a, b, c): positive when it turns left.
double turn(const Point2& a, const Point2& b, const Point2& c) {
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// r inside the triangle (a, b, c), which turns left, or on its boundary.
bool inTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& r) {
    return turn(a, b, r) >= 0 && turn(b, c, r) >= 0 && turn(c, a, r) >= 0;
}

// The polygon in the plane it lies in, or false when it has no area (or no finite one).
bool project(const float* points, uint32_t count, std::vector<Point2>* plane) {
    double normal[3] = {0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const float* a = &points[3 * i];
        const float* b = &points[3 * ((i + 1) % count)];
        normal[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        normal[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        normal[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
    if (!(std::fabs(normal[axis]) > 0) || !std::isfinite(normal[axis])) return false;
    const int first = (axis + 1) % 3, second = (axis + 2) % 3;
    const double flip = normal[axis] > 0 ? 1.0 : -1.0;
    plane->resize(count);
    for (uint32_t i = 0; i < count; ++i)
        (*plane)[i] = Point2{points[3 * i + first], flip * points[3 * i + second]};
    return true;
}

}  // namespace

bool _glmEarClip(const float* points, uint32_t count, uint32_t* triangles) {
    if (count < 4 || count > kGlmMaxEarClipCorners) return false;
    std::vector<Point2> plane;
    if (!project(points, count, &plane)) return false;
    bool convex = true;
    for (uint32_t i = 0; i < count && convex; ++i)
        convex = turn(plane[(i + count - 1) % count], plane[i], plane[(i + 1) % count]) >= 0;
    if (convex) return false;

    std::vector<uint32_t> prev(count), next(count);
    for (uint32_t i = 0; i < count; ++i) {
        prev[i] = (i + count - 1) % count;
        next[i] = (i + 1) % count;
    }
    // Corner tests allowed before the rest is cut as a fan: a simple polygon needs about
    // n * n, and the bound keeps a hostile one from taking n * n * n.
    uint64_t budget = 8 * uint64_t(count) * count;
    auto isEar = [&](uint32_t p, uint32_t i, uint32_t q) {
        if (turn(plane[p], plane[i], plane[q]) <= 0) return false;
        for (uint32_t r = next[q]; r != p; r = next[r]) {
            --budget;
            if (inTriangle(plane[p], plane[i], plane[q], plane[r])) return false;
        }
        return true;
    };
    uint32_t* out = triangles;
    auto emit = [&out](uint32_t a, uint32_t b, uint32_t c) {
        out[0] = a, out[1] = b, out[2] = c;
        out += 3;
    };
    uint32_t remaining = count, corner = 0, misses = 0;
    while (remaining > 3 && misses < remaining && budget >= remaining) {
        uint32_t p = prev[corner], q = next[corner];
        if (!isEar(p, corner, q)) {
            corner = q;
            ++misses;
            continue;
        }
        emit(p, corner, q);
        next[p] = q;
        prev[q] = p;
        --remaining;
        corner = p;  // the corner before may have become an ear
        misses = 0;
    }
    // Three corners left, or none of the rest is an ear: a fan in the polygon's order.
    for (uint32_t b = next[corner]; next[b] != corner; b = next[b]) emit(corner, b, next[b]);
    return true;
}

}  // namespace glm_detail
