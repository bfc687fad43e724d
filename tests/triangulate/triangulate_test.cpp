// Ear clipping in the polygon's best-fit plane: every triangle faces the side the polygon's
// Newell normal points to, and a polygon whose projection crosses itself keeps its fan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "glm/read.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec sub(const float* a, const float* b) {
    return Vec{double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
}

Vec cross(const Vec& u, const Vec& v) {
    return Vec{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

double dot(const Vec& u, const Vec& v) {
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

double length(const Vec& v) {
    return std::sqrt(dot(v, v));
}

// Newell's normal, written out here from its definition: twice the polygon's vector area.
Vec newellNormal(const std::vector<float>& points) {
    Vec n{0, 0, 0};
    const size_t count = points.size() / 3;
    for (size_t i = 0; i < count; ++i) {
        const float* a = &points[3 * i];
        const float* b = &points[3 * ((i + 1) % count)];
        n.x += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        n.y += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        n.z += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    return n;
}

struct Polygon {
    const char* name;
    std::vector<float> points;  // x y z per corner
    double area;                // of a planar polygon; 0 for a warped one
};

TEST(EarClipInPlane, EveryTriangleFacesTheNewellNormal) {
    // (u, v) to (x, y, z) in the tilted plane spanned by (1, 0, -0.5) and (0.6, 0.8, 0.6): an
    // L of area 3 and a dart of area 2 * 1.5 / 2, lying in no coordinate plane.
    const auto tilted = [](std::vector<std::pair<float, float>> uv) {
        std::vector<float> points;
        for (auto [u, v] : uv)
            points.insert(points.end(), {u + 0.6f * v, 0.8f * v, -0.5f * u + 0.6f * v});
        return points;
    };
    const double stretch = length(cross({1, 0, -0.5}, {0.6, 0.8, 0.6}));  // area per unit
    const Polygon cases[] = {
        // Warped and concave: the coordinate plane nearest its normal (x-y) sees it cross
        // itself, where clipping there cut one triangle facing away from the polygon.
        {"WarpedQuad", {2, 1, -0.5f, -0.5f, 2, -0.5f, 1.5f, 0.5f, -0.5f, 0.5f, 0, 1}, 0},
        {"TiltedL", tilted({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3 * stretch},
        {"TiltedDart", tilted({{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}), 1.5 * stretch},
    };
    for (const Polygon& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t n = uint32_t(c.points.size() / 3);
        const Vec normal = newellNormal(c.points);
        std::vector<uint32_t> cut(3 * (n - 2), UINT32_MAX);
        ASSERT_TRUE(glm_detail::_glmEarClip(c.points.data(), n, cut.data()));
        double area = 0;
        std::vector<int> used(n, 0);
        for (uint32_t t = 0; t + 2 < n; ++t) {
            const uint32_t* corner = &cut[3 * t];
            for (int k = 0; k < 3; ++k) ASSERT_LT(corner[k], n);
            for (int k = 0; k < 3; ++k) ++used[corner[k]];
            const float* p = c.points.data();
            const Vec facet = cross(sub(p + 3 * corner[1], p + 3 * corner[0]),
                                    sub(p + 3 * corner[2], p + 3 * corner[0]));
            const double cosine = dot(facet, normal) / (length(facet) * length(normal));
            EXPECT_GT(cosine, 0.2) << "triangle " << t;
            area += length(facet) / 2;
        }
        for (uint32_t k = 0; k < n; ++k) EXPECT_GE(used[k], 1) << "corner " << k;
        if (c.area > 0) {
            EXPECT_NEAR(area, c.area, 1e-5 * c.area);  // covered, no overlap
        }
    }
}

TEST(EarClipInPlane, APolygonCrossingItselfKeepsItsFan) {
    // A concave pentagon in the x-y plane whose edge (2,4)-(2,-1) crosses (0,0)-(4,0).
    const std::vector<float> crossing = {0, 0, 0, 4, 0, 0, 4, 4, 0, 2, 4, 0, 2, -1, 0};
    uint32_t cut[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(glm_detail::_glmEarClip(crossing.data(), 5, cut));
    for (uint32_t corner : cut) EXPECT_EQ(corner, 9u);  // nothing written
}

}  // namespace
