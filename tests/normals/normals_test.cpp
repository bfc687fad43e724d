// Facet normals, vertex normals with a crease angle or by smoothing group, and the vector
// helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "glm/glm.h"
#include "glm/internal.h"
#include "tests/support/model_fixture.h"
#include "tests/support/linked_normals.h"

namespace {

using fixture::Corners;
using fixture::indicesOf;
using fixture::Vec3;

std::vector<Vec3> normalsOf(const GlmModel* m) {
    return fixture::coordinatesOf<3>(m->normals, m->normalcount);
}

// Runs glmVertexNormals and returns what it printed on standard error.
std::string vertexNormals(GlmModel* m, float angle) {
    testing::internal::CaptureStderr();
    glmVertexNormals(m, angle);
    return testing::internal::GetCapturedStderr();
}

const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
const float kHalfRoot2 = static_cast<float>(1 / std::sqrt(2.0));

struct CreaseCase {
    float angle;
    std::vector<Vec3> normals;
    std::vector<Corners> indices;  // per triangle
};

void PrintTo(const CreaseCase& c, std::ostream* os) {
    *os << "angle " << c.angle;
}

// Two triangles meeting at a right angle along the edge from vertex 1 to vertex 2:
// triangle 0 (1, 2, 3) lies in z = 0, triangle 1 (1, 4, 2) in y = 0.
fixture::Owned rightAngleFold() {
    fixture::Owned m(
        fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2, 3}, {1, 4, 2}}));
    glmComputeFacetNormals(m.get());
    return m;
}

const CreaseCase kCreaseCases[] = {
    // Sharp: each vertex's averaged normal holds only the reference triangle, the
    // highest-numbered one; the other triangle keeps a copy of its facet normal.
    {45, {kY, kZ, kY, kZ, kZ, kY}, {{2, 4, 5}, {1, 6, 3}}},
    // Smooth: at 90 the threshold is just below 0, so perpendicular facets still join.
    {90,
     {{0, kHalfRoot2, kHalfRoot2}, {0, kHalfRoot2, kHalfRoot2}, kZ, kY},
     {{1, 2, 3}, {1, 4, 2}}},
    {100,
     {{0, kHalfRoot2, kHalfRoot2}, {0, kHalfRoot2, kHalfRoot2}, kZ, kY},
     {{1, 2, 3}, {1, 4, 2}}},
    // Nothing exceeds a threshold of 1: every corner gets a copy, numbered as with 45.
    {0, {kY, kZ, kY, kZ, kZ, kY}, {{2, 4, 5}, {1, 6, 3}}},
};

class Crease : public testing::TestWithParam<CreaseCase> {};

TEST_P(Crease, NumbersNormalsVertexByVertexAveragedFirst) {
    const CreaseCase& c = GetParam();
    fixture::Owned m = rightAngleFold();
    EXPECT_EQ(fixture::facetNormal(m.get(), 1), kZ);
    EXPECT_EQ(fixture::facetNormal(m.get(), 2), kY);
    EXPECT_EQ(vertexNormals(m.get(), c.angle), "");
    EXPECT_EQ(m->normalcount, c.normals.size());
    EXPECT_EQ(normalsOf(m.get()), c.normals);
    EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx), c.indices);
}

INSTANTIATE_TEST_SUITE_P(Angles, Crease, testing::ValuesIn(kCreaseCases));

TEST(VertexNormals, SingleTriangleGetsItsFacetNormalAtEveryCorner) {
    for (float angle : {0.0f, 30.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(angle);
        fixture::Owned m(fixture::model({{0, 0, 0}, {2, 0, 0}, {0, 0, -3}}, {{1, 2, 3}}));
        glmComputeFacetNormals(m.get());
        const Vec3 facet = fixture::facetNormal(m.get(), 1);
        EXPECT_EQ(facet, kY);
        EXPECT_EQ(vertexNormals(m.get(), angle), "");
        EXPECT_EQ(normalsOf(m.get()), (std::vector<Vec3>{facet, facet, facet}));
        EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx), (std::vector<Corners>{{1, 2, 3}}));
    }
}

TEST(VertexNormals, VertexWithoutTriangleIsReportedAndSkipped) {
    fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {0, 1, 0}}, {{1, 2, 4}}));
    glmComputeFacetNormals(m.get());
    EXPECT_EQ(vertexNormals(m.get(), 90), "glmVertexNormals(): vertex w/o a triangle\n");
    EXPECT_EQ(normalsOf(m.get()), (std::vector<Vec3>{kZ, kZ, kZ}));
    EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx), (std::vector<Corners>{{1, 2, 3}}));

    fixture::Owned none(fixture::model({{0, 0, 0}, {1, 0, 0}}, {}));
    glmComputeFacetNormals(none.get());
    EXPECT_EQ(
        vertexNormals(none.get(), 90),
        "glmVertexNormals(): vertex w/o a triangle\nglmVertexNormals(): vertex w/o a triangle\n");
    EXPECT_EQ(none->normalcount, 0u);
    ASSERT_NE(none->normals, nullptr);
}

// A triangle that names one vertex at several corners gives every such corner the
// index its first such corner ends with; the numbering stays one normal per link.
TEST(VertexNormals, RepeatedCornersAllGetTheFirstCornersNormal) {
    const struct {
        const char* name;
        std::vector<Corners> triangles;
        float angle;
        std::vector<Vec3> normals;
        std::vector<Corners> indices;
        int unused;  // vertices no triangle names
    } cases[] = {
        {"twice, sharp",
         {{1, 2, 3}, {1, 1, 2}},
         0,
         {kY, kY, kZ, kY, kZ, kZ},
         {{3, 5, 6}, {2, 2, 4}},
         0},
        {"twice, averaged",
         {{1, 2, 3}, {1, 1, 2}},
         45,
         {kY, kZ, kY, kZ, kZ},
         {{2, 4, 5}, {1, 1, 3}},
         0},
        {"three times, sharp", {{1, 1, 1}}, 0, {kY, kY, kY}, {{3, 3, 3}}, 2},
        {"three times, averaged", {{1, 1, 1}}, 45, {kY}, {{1, 1, 1}}, 2},
        {"second and third", {{2, 1, 1}}, 0, {kY, kY, kY}, {{3, 2, 2}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, c.triangles));
        // Facet normals by hand: such triangles have no area of their own.
        fixture::setFacetNormals(
            m.get(), c.triangles.size() == 2 ? std::vector<Vec3>{kZ, kY} : std::vector<Vec3>{kY});
        std::string expectedErr;
        for (int i = 0; i < c.unused; ++i)
            expectedErr += "glmVertexNormals(): vertex w/o a triangle\n";
        EXPECT_EQ(vertexNormals(m.get(), c.angle), expectedErr);
        EXPECT_EQ(normalsOf(m.get()), c.normals);
        EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx), c.indices);
    }
}

TEST(VertexNormals, CancellingFacetNormalsGiveAZeroNormalNotNaN) {
    // Three triangles around vertex 1 whose facet normals, 120 degrees apart, all lie
    // within 150 degrees of the reference and sum to zero.
    fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                    {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}}));
    const float s = 0.8660254f;
    fixture::setFacetNormals(m.get(), {{-0.5f, s, 0}, {-0.5f, -s, 0}, kX});
    vertexNormals(m.get(), 150);
    ASSERT_GE(m->normalcount, 1u);
    EXPECT_EQ(fixture::normal(m.get(), 1), (Vec3{0, 0, 0}));
    for (const Corners& c : indicesOf(m.get(), &GlmTriangle::normalidx)) EXPECT_EQ(c[0], 1u);
    for (const Vec3& n : normalsOf(m.get()))
        for (float f : n) EXPECT_FALSE(std::isnan(f));
}

TEST(VertexNormals, ReplacesEarlierNormalsAndLeavesTheRestAlone) {
    fixture::Owned m = rightAngleFold();
    fixture::setNormals(m.get(), {kX, kX}, {{1, 1, 1}, {2, 2, 2}});
    fixture::setTexcoords(m.get(), {{0.5f, 0.5f}}, {{1, 1, 1}, {1, 1, 1}});
    vertexNormals(m.get(), 90);
    vertexNormals(m.get(), 45);
    EXPECT_EQ(m->normalcount, 6u);
    EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx),
              (std::vector<Corners>{{2, 4, 5}, {1, 6, 3}}));
    EXPECT_EQ(fixture::vertex(m.get(), 4), kZ);
    EXPECT_EQ(fixture::facetNormal(m.get(), 1), kZ);
    EXPECT_EQ(m->texcoordcount, 1u);
    EXPECT_EQ(m->triangles[1].texcoordidx[2], 1u);
}

TEST(VertexNormals, AgreeWithLinkedListsOnRandomMeshes) {
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<uint32_t> vertexCount(1, 30);
        const uint32_t nv = vertexCount(random);
        std::uniform_real_distribution<float> coordinate(-1, 1);
        std::uniform_int_distribution<uint32_t> pick(1, nv);
        std::vector<Vec3> vertices(nv);
        for (Vec3& v : vertices) v = {coordinate(random), coordinate(random), coordinate(random)};
        std::vector<Corners> triangles(std::uniform_int_distribution<int>(0, 60)(random));
        for (Corners& t : triangles) t = {pick(random), pick(random), pick(random)};
        const float angle = std::uniform_real_distribution<float>(0, 200)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", angle " + std::to_string(angle));

        fixture::Owned m(fixture::model(vertices, triangles));
        glmComputeFacetNormals(m.get());
        if (round % 2) {
            // Facet normals stored out of triangle order, found through facetidx.
            std::vector<uint32_t> order(m->trianglecount);
            for (uint32_t t = 0; t < m->trianglecount; ++t) order[t] = t;
            std::shuffle(order.begin(), order.end(), random);
            std::vector<Vec3> facets(m->trianglecount);
            for (uint32_t t = 0; t < m->trianglecount; ++t)
                facets[order[t]] = fixture::facetNormal(m.get(), t + 1);
            fixture::setFacetNormals(m.get(), facets);
            for (uint32_t t = 0; t < m->trianglecount; ++t) m->triangles[t].facetidx = order[t] + 1;
        }
        const linked::LinkedResult reference = linked::linkedListNormals(m.get(), angle);
        std::vector<Vec3> normals;
        for (size_t i = 0; i < reference.normals.size(); i += 3)
            normals.push_back(
                {reference.normals[i], reference.normals[i + 1], reference.normals[i + 2]});
        std::vector<Corners> indices;
        for (size_t i = 0; i < reference.indices.size(); i += 3)
            indices.push_back(
                {reference.indices[i], reference.indices[i + 1], reference.indices[i + 2]});
        vertexNormals(m.get(), angle);
        ASSERT_EQ(normalsOf(m.get()), normals);
        ASSERT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx), indices);
    }
}

// Smoothing groups: group g of triangle t in smoothing[t], or none.
void setSmoothing(GlmModel* m, const std::vector<uint32_t>& groups) {
    std::free(m->smoothing);
    m->smoothing = nullptr;
    if (groups.empty()) return;
    m->smoothing = static_cast<uint32_t*>(std::malloc(groups.size() * sizeof(uint32_t)));
    std::copy(groups.begin(), groups.end(), m->smoothing);
}

std::string smoothingNormals(GlmModel* m) {
    testing::internal::CaptureStderr();
    glmSmoothingNormals(m);
    return testing::internal::GetCapturedStderr();
}

// The unit cube, two triangles a face, counter-clockwise seen from outside.
fixture::Owned cube() {
    const std::vector<Vec3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const std::vector<Corners> t = {{1, 3, 2}, {1, 4, 3}, {5, 6, 7}, {5, 7, 8},
                                    {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                                    {3, 4, 8}, {3, 8, 7}, {4, 1, 5}, {4, 5, 8}};
    fixture::Owned m(fixture::model(v, t));
    glmComputeFacetNormals(m.get());
    return m;
}

TEST(SmoothingNormals, GroupZeroOrNoGroupsKeepEachFacetsNormal) {
    // "s off" on every face, and a file that names no group: flat, one normal per corner.
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "s off" : "no smoothing groups");
        fixture::Owned m = cube();
        setSmoothing(m.get(), named ? std::vector<uint32_t>(12, 0) : std::vector<uint32_t>{});
        EXPECT_EQ(smoothingNormals(m.get()), "");
        ASSERT_EQ(m->normalcount, 36u);
        std::vector<uint32_t> seen;
        for (uint32_t t = 0; t < 12; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t n = m->triangles[t].normalidx[k];
                ASSERT_GE(n, 1u);
                ASSERT_LE(n, 36u);
                EXPECT_EQ(fixture::normal(m.get(), n), fixture::facetNormal(m.get(), t + 1));
                seen.push_back(n);
            }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());  // none shared
    }
}

TEST(SmoothingNormals, OneGroupIsSmoothAsTheWidestCreaseAngle) {
    // A sphere of 8 bands by 12 sectors, fans at the poles, every triangle in group 1.
    std::vector<Vec3> vertices = {{0, 0, 1}};
    const int bands = 8, sectors = 12;
    for (int b = 1; b < bands; ++b)
        for (int s = 0; s < sectors; ++s) {
            const double polar = M_PI * b / bands, azimuth = 2 * M_PI * s / sectors;
            vertices.push_back({float(std::sin(polar) * std::cos(azimuth)),
                                float(std::sin(polar) * std::sin(azimuth)),
                                float(std::cos(polar))});
        }
    vertices.push_back({0, 0, -1});
    const uint32_t south = uint32_t(vertices.size());
    auto at = [&](int b, int s) { return uint32_t(2 + (b - 1) * sectors + (s % sectors)); };
    std::vector<Corners> triangles;
    for (int s = 0; s < sectors; ++s) {
        triangles.push_back({1, at(1, s), at(1, s + 1)});
        for (int b = 1; b + 1 < bands; ++b) {
            triangles.push_back({at(b, s), at(b + 1, s), at(b + 1, s + 1)});
            triangles.push_back({at(b, s), at(b + 1, s + 1), at(b, s + 1)});
        }
        triangles.push_back({at(bands - 1, s), south, at(bands - 1, s + 1)});
    }
    fixture::Owned smooth(fixture::model(vertices, triangles));
    fixture::Owned creased(fixture::model(vertices, triangles));
    glmComputeFacetNormals(smooth.get());
    glmComputeFacetNormals(creased.get());
    setSmoothing(smooth.get(), std::vector<uint32_t>(triangles.size(), 1));
    EXPECT_EQ(smoothingNormals(smooth.get()), "");
    EXPECT_EQ(vertexNormals(creased.get(), 180), "");
    EXPECT_EQ(smooth->normalcount, vertices.size());
    EXPECT_EQ(normalsOf(smooth.get()), normalsOf(creased.get()));
    EXPECT_EQ(indicesOf(smooth.get(), &GlmTriangle::normalidx),
              indicesOf(creased.get(), &GlmTriangle::normalidx));
}

TEST(SmoothingNormals, GroupsMeetingAtAnEdgeKeepANormalEach) {
    // The fold: triangle 0 (z = 0) in group 1, triangle 1 (y = 0) in group 2, sharing the edge
    // from vertex 1 to 2. At each vertex the group of its highest-numbered triangle comes
    // first, then the other group's normal.
    fixture::Owned m = rightAngleFold();
    setSmoothing(m.get(), {1, 2});
    EXPECT_EQ(smoothingNormals(m.get()), "");
    EXPECT_EQ(normalsOf(m.get()), (std::vector<Vec3>{kY, kZ, kY, kZ, kZ, kY}));
    EXPECT_EQ(indicesOf(m.get(), &GlmTriangle::normalidx),
              (std::vector<Corners>{{2, 4, 5}, {1, 6, 3}}));
    // In one group they are averaged across the edge, as with a crease angle of 90.
    setSmoothing(m.get(), {3, 3});
    smoothingNormals(m.get());
    EXPECT_EQ(
        normalsOf(m.get()),
        (std::vector<Vec3>{{0, kHalfRoot2, kHalfRoot2}, {0, kHalfRoot2, kHalfRoot2}, kZ, kY}));
}

// Each corner's normal from its definition, one corner at a time: its facet normal in group
// 0, else the facets of its group at its vertex summed (in the order the triangles' corners
// are taken, highest first) and normalised.
Vec3 smoothingNormalOf(const GlmModel* m, uint32_t t, int k) {
    const uint32_t vertex = m->triangles[t].vertexidx[k], group = m->smoothing[t];
    if (group == 0) return fixture::facetNormal(m, t + 1);
    float sum[3] = {0, 0, 0};
    for (uint32_t u = m->trianglecount; u-- > 0;)
        for (int c = 2; c >= 0; --c)
            if (m->triangles[u].vertexidx[c] == vertex && m->smoothing[u] == group)
                for (int a = 0; a < 3; ++a) sum[a] += m->facetnorms[3 * (u + 1) + a];
    glm_detail::_glmNormalize(sum);
    return {sum[0], sum[1], sum[2]};
}

TEST(SmoothingNormals, EveryCornerHasItsGroupsNormalOnRandomMeshes) {
    std::mt19937 random(77);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const uint32_t nv = std::uniform_int_distribution<uint32_t>(3, 20)(random);
        std::uniform_real_distribution<float> coordinate(-1, 1);
        std::uniform_int_distribution<uint32_t> pick(1, nv), group(0, 3);
        std::vector<Vec3> vertices(nv);
        for (Vec3& v : vertices) v = {coordinate(random), coordinate(random), coordinate(random)};
        std::vector<Corners> triangles(std::uniform_int_distribution<int>(1, 40)(random));
        for (Corners& t : triangles) t = {pick(random), pick(random), pick(random)};
        std::vector<uint32_t> groups(triangles.size());
        for (uint32_t& g : groups) g = group(random);
        fixture::Owned m(fixture::model(vertices, triangles));
        glmComputeFacetNormals(m.get());
        setSmoothing(m.get(), groups);
        smoothingNormals(m.get());
        for (uint32_t t = 0; t < m->trianglecount; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t n = m->triangles[t].normalidx[k];
                ASSERT_GE(n, 1u);
                ASSERT_LE(n, m->normalcount);
                EXPECT_EQ(fixture::normal(m.get(), n), smoothingNormalOf(m.get(), t, k))
                    << "triangle " << t << " corner " << k;
            }
    }
}

struct FacetCase {
    const char* name;
    std::vector<Vec3> corners;
    Vec3 normal;
};

TEST(FacetNormals, UnitNormalOfEachTrianglesPlaneNumberedFromOne) {
    const FacetCase cases[] = {
        {"counter-clockwise in z = 0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, kZ},
        {"clockwise in z = 0", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"long edges", {{1, 1, 1}, {1, 1, 5}, {1, 9, 1}}, {-1, 0, 0}},
        {"3-4-5", {{0, 0, 0}, {0, 4, -3}, {1, 0, 0}}, {0, -0.6f, -0.8f}},
        {"no area", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}},
        {"one point", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, {0, 0, 0}},
    };
    std::vector<Vec3> vertices;
    std::vector<Corners> triangles;
    for (const FacetCase& c : cases) {
        uint32_t first = static_cast<uint32_t>(vertices.size()) + 1;
        vertices.insert(vertices.end(), c.corners.begin(), c.corners.end());
        triangles.push_back({first, first + 1, first + 2});
    }
    fixture::Owned m(fixture::model(vertices, triangles));
    fixture::setFacetNormals(m.get(), {kX});  // replaced, never reused
    glmComputeFacetNormals(m.get());
    ASSERT_EQ(m->facetnormcount, m->trianglecount);
    for (uint32_t t = 0; t < m->trianglecount; ++t) {
        SCOPED_TRACE(cases[t].name);
        EXPECT_EQ(m->triangles[t].facetidx, t + 1);
        Vec3 n = fixture::facetNormal(m.get(), t + 1);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(n[a], cases[t].normal[a], 1e-7);
        for (float f : n) EXPECT_FALSE(std::isnan(f));
    }
}

// The whole-model pass must give the very bits of the vector helpers, whatever the
// compiler makes of its loops: a normal one ulp off would change
// every file written with facet normals.
// Each triangle's facet normal through the vector helpers, one triangle at a time.
Vec3 helperFacetNormal(const GlmModel* m, uint32_t t) {
    const uint32_t* c = m->triangles[t].vertexidx;
    const Vec3 p0 = fixture::vertex(m, c[0]), p1 = fixture::vertex(m, c[1]),
               p2 = fixture::vertex(m, c[2]);
    const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    float n[3];
    glm_detail::_glmCross(e1, e2, n);
    glm_detail::_glmNormalize(n);
    return {n[0], n[1], n[2]};
}

// Separate random triangles of every size around the pass's block lengths.
fixture::Owned randomTriangles(std::mt19937& random, uint32_t nt) {
    std::uniform_real_distribution<float> coordinate(-100, 100);
    std::vector<Vec3> vertices(3 * nt);
    for (Vec3& v : vertices) v = {coordinate(random), coordinate(random), coordinate(random)};
    std::vector<Corners> triangles(nt);
    for (uint32_t t = 0; t < nt; ++t) triangles[t] = {3 * t + 1, 3 * t + 2, 3 * t + 3};
    return fixture::Owned(fixture::model(vertices, triangles));
}

// A side x side grid of unit cells over a gentle wave: nearly level facets, whose normals'
// z is close to 1, are where a loop left to the vectoriser rounded x differently.
fixture::Owned wavyGrid(uint32_t side) {
    std::vector<Vec3> vertices;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            vertices.push_back({static_cast<float>(x), static_cast<float>(y),
                                static_cast<float>(2 * std::sin(x * 0.05) * std::cos(y * 0.07) +
                                                   0.3 * std::sin(x * 1.3 + y))});
    std::vector<Corners> triangles;
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            triangles.push_back({a, b, d});
            triangles.push_back({a, d, c});
        }
    return fixture::Owned(fixture::model(vertices, triangles));
}

// The whole-model pass must give the very bits of the vector helpers, whatever the
// compiler makes of its loops: a normal one ulp off would change every file written
// with facet normals.
TEST(FacetNormals, EqualTheVectorHelpersBitForBit) {
    std::mt19937 random(7);
    std::vector<std::pair<std::string, fixture::Owned>> meshes;
    for (uint32_t nt : {1u, 2u, 3u, 7u, 64u, 1001u})
        meshes.emplace_back("random triangles " + std::to_string(nt), randomTriangles(random, nt));
    meshes.emplace_back("wavy grid", wavyGrid(12));
    for (auto& [name, m] : meshes) {
        SCOPED_TRACE(name);
        glmComputeFacetNormals(m.get());
        for (uint32_t t = 0; t < m->trianglecount; ++t)
            ASSERT_EQ(fixture::facetNormal(m.get(), t + 1), helperFacetNormal(m.get(), t))
                << "triangle " << t;
    }
}

TEST(VectorHelpers, CrossDotAndNormalize) {
    using glm_detail::_glmCross;
    using glm_detail::_glmDot;
    using glm_detail::_glmNormalize;
    float n[3];
    _glmCross(kX.data(), kY.data(), n);
    EXPECT_EQ((Vec3{n[0], n[1], n[2]}), kZ);
    _glmCross(kY.data(), kX.data(), n);
    EXPECT_EQ((Vec3{n[0], n[1], n[2]}), (Vec3{0, 0, -1}));
    const float u[3] = {2, 3, 4}, v[3] = {-1, 5, 0.5f};
    _glmCross(u, v, n);
    EXPECT_EQ((Vec3{n[0], n[1], n[2]}), (Vec3{-18.5f, -5, 13}));

    // The dot product comes back unrounded: 1 + 2^-19 + 2^-40 has no float.
    const float w[3] = {1 + 0x1p-20f, 0, 0};
    EXPECT_EQ(_glmDot(w, w), 1 + 0x1p-19 + 0x1p-40);
    EXPECT_EQ(_glmDot(u, v), 15.0);

    const struct {
        Vec3 in, out;
    } lengths[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -7}, {0, 0, -1}},
        {{1e-30f, 0, 0}, kX},  // squares below float range: measured in double
        {{3e38f, 3e38f, 0}, {kHalfRoot2, kHalfRoot2, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.0f, 0, 0}, {-0.0f, 0, 0}},
    };
    for (const auto& c : lengths) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        Vec3 x = c.in;
        _glmNormalize(x.data());
        EXPECT_EQ(x, c.out);
    }
}

TEST(NormalsDeathTest, PreconditionsNameTheFailedExpression) {
    fixture::Owned noVertices(fixture::model({}, {}));
    std::free(noVertices->vertices);
    noVertices->vertices = nullptr;
    fixture::Owned noFacets(fixture::model({{0, 0, 0}}, {}));
    const float v[3] = {0, 0, 0};
    float n[3];
    auto message = [](const char* expression) {
        return std::string("^normals\\.cpp:[0-9]+: failed assertion `") + expression + "'\n$";
    };
    EXPECT_EXIT(glmComputeFacetNormals(nullptr), testing::KilledBySignal(SIGABRT),
                message("model"));
    EXPECT_EXIT(glmComputeFacetNormals(noVertices.get()), testing::KilledBySignal(SIGABRT),
                message("model->vertices"));
    EXPECT_EXIT(glmVertexNormals(nullptr, 90), testing::KilledBySignal(SIGABRT), message("model"));
    EXPECT_EXIT(glmVertexNormals(noFacets.get(), 90), testing::KilledBySignal(SIGABRT),
                message("model->facetnorms"));
    EXPECT_EXIT(glmSmoothingNormals(nullptr), testing::KilledBySignal(SIGABRT), message("model"));
    EXPECT_EXIT(glmSmoothingNormals(noFacets.get()), testing::KilledBySignal(SIGABRT),
                message("model->facetnorms"));
    EXPECT_EXIT(glm_detail::_glmDot(nullptr, v), testing::KilledBySignal(SIGABRT), message("u"));
    EXPECT_EXIT(glm_detail::_glmDot(v, nullptr), testing::KilledBySignal(SIGABRT), message("v"));
    EXPECT_EXIT(glm_detail::_glmCross(nullptr, v, n), testing::KilledBySignal(SIGABRT),
                message("u"));
    EXPECT_EXIT(glm_detail::_glmCross(v, nullptr, n), testing::KilledBySignal(SIGABRT),
                message("v"));
    EXPECT_EXIT(glm_detail::_glmCross(v, v, nullptr), testing::KilledBySignal(SIGABRT),
                message("n"));
    EXPECT_EXIT(glm_detail::_glmNormalize(nullptr), testing::KilledBySignal(SIGABRT), message("v"));
}

}  // namespace
