// The viewer's first view: the side most of the triangle area faces is turned to the eye.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/support/model_fixture.h"
#include "view/first_view.h"

namespace {

using fixture::Vec3;

// Where the rotation (column-major) takes a direction.
Vec3 turned(const float* r, const Vec3& d) {
    return {r[0] * d[0] + r[4] * d[1] + r[8] * d[2], r[1] * d[0] + r[5] * d[1] + r[9] * d[2],
            r[2] * d[0] + r[6] * d[1] + r[10] * d[2]};
}

struct Side {
    const char* name;
    Vec3 normal;
};

// A unit square 2 along `normal` (an axis direction), counter-clockwise seen from that
// side: corners 2n, 2n + u, 2n + u + v, 2n + v with u x v = n.
void addSquare(const Vec3& n, std::vector<Vec3>* vertices,
               std::vector<fixture::Corners>* triangles) {
    const int axis = n[0] != 0 ? 0 : n[1] != 0 ? 1 : 2;
    Vec3 u{0, 0, 0}, v{0, 0, 0};
    u[(axis + 1) % 3] = 1;
    v[(axis + 2) % 3] = 1;
    if (n[axis] < 0) std::swap(u, v);
    const uint32_t base = static_cast<uint32_t>(vertices->size());
    for (const auto& [a, b] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}})
        vertices->push_back({2 * n[0] + a * u[0] + b * v[0], 2 * n[1] + a * u[1] + b * v[1],
                             2 * n[2] + a * u[2] + b * v[2]});
    triangles->push_back({base + 1, base + 2, base + 3});
    triangles->push_back({base + 1, base + 3, base + 4});
}

const Side kSides[] = {{"+x", {1, 0, 0}},  {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}},
                       {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}},  {"-z", {0, 0, -1}}};

TEST(FirstViewTest, TheSideMostAreaFacesIsTurnedToTheEye) {
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.name);
        // One square facing the side, and a closed cube's worth of squares beside it that
        // face every way alike: the one square still dominates.
        std::vector<Vec3> vertices;
        std::vector<fixture::Corners> triangles;
        addSquare(side.normal, &vertices, &triangles);
        for (const Side& other : kSides) addSquare(other.normal, &vertices, &triangles);
        GlmModel* model = fixture::model(vertices, triangles);
        float rotation[16];
        viewFirstRotation(model, rotation);
        const Vec3 seen = turned(rotation, side.normal);
        EXPECT_NEAR(seen[0], 0, 1e-6);
        EXPECT_NEAR(seen[1], 0, 1e-6);
        EXPECT_NEAR(seen[2], 1, 1e-6);
        // A rotation: the turned axes stay a right-handed unit frame.
        const Vec3 x = turned(rotation, {1, 0, 0}), y = turned(rotation, {0, 1, 0}),
                   z = turned(rotation, {0, 0, 1});
        EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], z[0], 1e-6);
        EXPECT_NEAR(x[2] * y[0] - x[0] * y[2], z[1], 1e-6);
        EXPECT_NEAR(x[0] * y[1] - x[1] * y[0], z[2], 1e-6);
        glmFreeModel(model);
    }
}

TEST(FirstViewTest, AModelFacingEveryWayAlikeKeepsTheViewFromPlusZ) {
    std::vector<Vec3> vertices;
    std::vector<fixture::Corners> triangles;
    for (const Side& side : kSides) addSquare(side.normal, &vertices, &triangles);
    GlmModel* closed = fixture::model(vertices, triangles);
    GlmModel* empty = fixture::model({}, {});
    for (GlmModel* model : {closed, empty}) {
        SCOPED_TRACE(model == closed ? "closed" : "empty");
        float rotation[16];
        viewFirstRotation(model, rotation);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(rotation[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        glmFreeModel(model);
    }
}

}  // namespace
