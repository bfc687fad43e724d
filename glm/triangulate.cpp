// triangulate.cpp: cutting a polygon that is not convex into triangles by ear clipping.
//
// The polygon is projected onto its best-fit plane, the plane through it at right angles to
// its Newell normal, seen from the side the normal points to: there the polygon turns
// counter-clockwise. A triangle that turns left in that plane faces the polygon's side in
// space (its normal has a positive dot product with the Newell normal), however warped the
// polygon is; a coordinate plane near the normal can fold a warped polygon over itself.
//
// An ear is a corner that turns left and whose triangle holds no other corner; it is cut
// off, and its triangle keeps the polygon's winding. A projection that crosses or touches
// itself is not cut: the polygon keeps its fan. Corners that leave no ear (collinear
// stretches) end the clipping, and what remains is cut as a fan, so a polygon of n corners
// always gives n - 2 triangles. So does a bound on the work, which keeps the time near
// n * n.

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

// The working arrays of one thread, grown to the largest polygon it has cut and kept, so
// that cutting a polygon allocates nothing once they are large enough.
struct EarClipScratch {
    std::vector<Point2> plane;
    std::vector<uint32_t> prev, next;
};

EarClipScratch& scratch() {
    thread_local EarClipScratch buffers;
    return buffers;
}

template <typename T>
void growTo(std::vector<T>& buffer, size_t count) {
    if (buffer.size() < count) buffer.resize(count);
}

// The polygon in its best-fit plane, in coordinates (u, v) of an orthonormal basis with
// u x v along the Newell normal; false when it has no area (or no finite one).
bool project(const float* points, uint32_t count, Point2* plane) {
    double normal[3] = {0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const float* a = &points[3 * i];
        const float* b = &points[3 * ((i + 1) % count)];
        normal[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        normal[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        normal[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    const double length =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(length > 0) || !std::isfinite(length)) return false;
    const double n[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
    // u: the coordinate axis least along n, with its part along n taken away.
    int least = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(n[k]) < std::fabs(n[least])) least = k;
    double u[3] = {-n[least] * n[0], -n[least] * n[1], -n[least] * n[2]};
    u[least] += 1;
    const double ulength = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& c : u) c /= ulength;
    const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2],
                         n[0] * u[1] - n[1] * u[0]};
    // Measured from the first corner, so that far from the origin little precision is lost.
    const float* origin = points;
    for (uint32_t i = 0; i < count; ++i) {
        const float* p = &points[3 * i];
        const double d[3] = {double(p[0]) - origin[0], double(p[1]) - origin[1],
                             double(p[2]) - origin[2]};
        plane[i] = Point2{d[0] * u[0] + d[1] * u[1] + d[2] * u[2],
                          d[0] * v[0] + d[1] * v[1] + d[2] * v[2]};
    }
    return true;
}

// The closed segments (a, b) and (c, d) share a point.
bool segmentsMeet(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
    const double abc = turn(a, b, c), abd = turn(a, b, d);
    const double cda = turn(c, d, a), cdb = turn(c, d, b);
    if (((abc > 0 && abd < 0) || (abc < 0 && abd > 0)) &&
        ((cda > 0 && cdb < 0) || (cda < 0 && cdb > 0)))
        return true;
    // A corner on the other segment.
    auto within = [](const Point2& p, const Point2& q, const Point2& r) {
        return std::fmin(p.u, q.u) <= r.u && r.u <= std::fmax(p.u, q.u) &&
               std::fmin(p.v, q.v) <= r.v && r.v <= std::fmax(p.v, q.v);
    };
    return (abc == 0 && within(a, b, c)) || (abd == 0 && within(a, b, d)) ||
           (cda == 0 && within(c, d, a)) || (cdb == 0 && within(c, d, b));
}

// No two edges that do not follow each other meet: a simple polygon.
bool isSimple(const Point2* plane, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t i1 = (i + 1) % count;
        // Edge j after edge i, neither the next edge nor (for i = 0) the last one.
        for (uint32_t j = i + 2; j < count - (i == 0); ++j)
            if (segmentsMeet(plane[i], plane[i1], plane[j], plane[(j + 1) % count])) return false;
    }
    return true;
}

}  // namespace

bool _glmEarClip(const float* points, uint32_t count, uint32_t* triangles) {
    if (count < 4 || count > kGlmMaxEarClipCorners) return false;
    EarClipScratch& s = scratch();
    growTo(s.plane, count);
    growTo(s.prev, count);
    growTo(s.next, count);
    Point2* plane = s.plane.data();
    uint32_t* prev = s.prev.data();
    uint32_t* next = s.next.data();
    if (!project(points, count, plane)) return false;
    bool convex = true;
    for (uint32_t i = 0; i < count && convex; ++i)
        convex = turn(plane[(i + count - 1) % count], plane[i], plane[(i + 1) % count]) >= 0;
    if (convex || !isSimple(plane, count)) return false;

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
