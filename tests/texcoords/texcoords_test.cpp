// Generated texture coordinates: the planar projection and the sphere mapping.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <vector>

#include "glm/glm.h"
#include "tests/support/model_fixture.h"

namespace {

using fixture::Corners;
using fixture::indicesOf;
using fixture::Vec2;
using fixture::Vec3;

// Runs the two generators on small hand-built models and compares the coordinates and corner
// indices they leave with values worked out beforehand. For each mapping one test pins the numbers
// and another the texcoordidx of the corners; a death test pins the assertion messages.
// texcoordsOf drops the unused element 0, so its result lines up with the 0-based lists of
// expected values.
std::vector<Vec2> texcoordsOf(const GlmModel* m) {
    return fixture::coordinatesOf<2>(m->texcoords, m->texcoordcount);
}

// The expected values follow u = x / e + 0.5 and v = z / e + 0.5, where e is the largest |min| +
// |max| of an axis, not its width: off centre, x runs from 1 to 3, e is 4, and u is 0.75 and 1.25.
// With e at 0 the centre 0.5 is still expected. These fractions are exact in binary, so the
// vectors are compared for equality.
TEST(PlanarTexCoords, ProjectsOntoXZScaledByTheLargestExtent) {
    const struct {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<Vec2> texcoords;
    } cases[] = {
        {"centred", {{-2, -1, -1}, {2, 1, 1}, {0, 0, 0}}, {{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}}},
        {"off centre, beyond 0 to 1", {{1, 1, 1}, {3, 2, 2}}, {{0.75f, 0.75f}, {1.25f, 1}}},
        // The largest extent is along y, which scales the map but is never projected.
        {"tall",
         {{0, -4, 0}, {2, 4, 2}, {-1, 3, 1}},
         {{0.5f, 0.5f}, {0.75f, 0.75f}, {0.375f, 0.625f}}},
        {"every vertex at the origin", {{0, 0, 0}, {0, 0, 0}}, {{0.5f, 0.5f}, {0.5f, 0.5f}}},
        {"no vertices", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Owned m(fixture::model(c.vertices, {}));
        // No case has four vertices, so a count left from these entries would fail below.
        fixture::setTexcoords(m.get(), {{9, 9}, {9, 9}, {9, 9}, {9, 9}}, {});  // replaced
        glmPlanarTexCoords(m.get());
        EXPECT_EQ(m->texcoordcount, m->vertexcount);
        EXPECT_EQ(texcoordsOf(m.get()), c.texcoords);
    }
}

TEST(PlanarTexCoords, CornersNameTheTexcoordOfTheirVertexInEveryGroup) {
    fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                    {{1, 2, 3}, {4, 3, 2}, {2, 4, 1}}));
    // The two lists together hold each triangle once; a pass over the head group alone would leave
    // triangle 1 with texcoord indices of 0.
    fixture::setGroups(m.get(), {{"top", {2, 0}}, {"default", {1}}});
    glmPlanarTexCoords(m.get());
    EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::texcoordidx),
              indicesOf(m.get(), &GlmTriangle::vertexidx));
}

struct SphereCase {
    Vec3 normal;
    Vec2 texcoord;
    float tolerance;  // 0: exact
};

TEST(SphereTexCoords, MapsTheNormalsDirectionToTwoAngles) {
    // Scales an angle of 0 to pi to about 0 to 1: acos(0.6) is 0.9273, which gives 0.2952.
    const double k = 0.31830988654751274;
    const SphereCase cases[] = {
        {{1, 0, 0}, {0, 0}, 0},
        {{-1, 0, 0}, {0, 0}, 0},
        {{0, 0, 0}, {0, 0}, 0},
        {{0, 1, 0}, {1, 0.5f}, 0},
        // 1.570796325 lies below pi/2: straight down comes out just below 0.
        {{0, -1, 0}, {-5.7e-10f, 0.5f}, 0.05e-10f},
        // Around the x axis through z the constant is 1.5707961, not pi/2.
        {{0, 0, 1}, {0.49999994f, 0.5f}, 0},
        {{0, 0, -1}, {0.49999994f, 0.5f}, 0},
        {{0.6f, 0.8f, 0}, {1, static_cast<float>(std::acos(0.6) * k)}, 1e-7f},
        {{0, 0.6f, 0.8f}, {static_cast<float>((std::asin(0.6) + M_PI / 2) * k), 0.5f}, 1e-7f},
        {{0, 0.6f, -0.8f}, {static_cast<float>((std::asin(0.6) + M_PI / 2) * k), 0.5f}, 1e-7f},
        {{-0.6f, 0, 0.8f}, {0.49999994f, static_cast<float>(std::acos(-0.6) * k)}, 1e-7f},
    };
    std::vector<Vec3> normals;
    for (const SphereCase& c : cases) normals.push_back(c.normal);
    // One vertex against eleven normals: the texcoord count has to follow the normals.
    fixture::Owned m(fixture::model({{0, 0, 0}}, {}));
    fixture::setNormals(m.get(), normals, {});
    glmSphereTexCoords(m.get());
    // Fatal, because the loop reads one texcoord per normal and would run past a shorter array.
    ASSERT_EQ(m->texcoordcount, m->normalcount);
    for (uint32_t i = 0; i < m->normalcount; ++i) {
        const SphereCase& c = cases[i];
        SCOPED_TRACE(testing::PrintToString(c.normal));
        Vec2 uv = fixture::texcoord(m.get(), i + 1);
        if (c.tolerance == 0) {
            EXPECT_EQ(uv, c.texcoord);
        } else {
            EXPECT_NEAR(uv[0], c.texcoord[0], c.tolerance);
            EXPECT_NEAR(uv[1], c.texcoord[1], c.tolerance);
        }
    }
    // Texcoord 5 is cases[4], straight down: the result stays negative and is not clamped to 0.
    EXPECT_LT(fixture::texcoord(m.get(), 5)[0], 0.0f);
}

TEST(SphereTexCoords, CornersNameTheTexcoordOfTheirNormal) {
    fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {3, 2, 1}}));
    // Four normals for three vertices, named in an order unlike the vertex indices, so results
    // built from the vertices would fail.
    fixture::setNormals(m.get(), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}},
                        {{4, 1, 2}, {3, 3, 1}});
    fixture::setTexcoords(m.get(), {{9, 9}}, {{1, 1, 1}, {1, 1, 1}});
    glmSphereTexCoords(m.get());
    EXPECT_EQ(m->texcoordcount, 4u);
    EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::texcoordidx),
              (std::vector<Corners>{{4, 1, 2}, {3, 3, 1}}));
}

TEST(TexCoordsDeathTest, PreconditionsNameTheFailedExpression) {
    fixture::Owned noVertices(fixture::model({}, {}));
    // Even an empty fixture model has an allocated element 0, so the array must go for the
    // assertion to fire. Setting it to null also keeps the model's release from freeing it twice.
    std::free(noVertices->vertices);
    noVertices->vertices = nullptr;
    fixture::Owned noNormals(fixture::model({{0, 0, 0}}, {}));
    // EXPECT_EXIT runs each call in a child process, so the abort does not end the test. The
    // anchored pattern allows just this one line on stderr, with any line number.
    EXPECT_EXIT(glmPlanarTexCoords(nullptr), testing::KilledBySignal(SIGABRT),
                "^texcoords\\.cpp:[0-9]+: failed assertion `model'\n$");
    // The vertex array is asked for by the measuring inside.
    EXPECT_EXIT(glmPlanarTexCoords(noVertices.get()), testing::KilledBySignal(SIGABRT),
                "^fit\\.cpp:[0-9]+: failed assertion `model->vertices'\n$");
    EXPECT_EXIT(glmSphereTexCoords(nullptr), testing::KilledBySignal(SIGABRT),
                "^texcoords\\.cpp:[0-9]+: failed assertion `model'\n$");
    EXPECT_EXIT(glmSphereTexCoords(noNormals.get()), testing::KilledBySignal(SIGABRT),
                "^texcoords\\.cpp:[0-9]+: failed assertion `model->normals'\n$");
}

}  // namespace
