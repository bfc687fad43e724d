// Fitting into the unit cube, measuring, scaling and flipping the winding.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <vector>

#include "glm/glm.h"
#include "glm/internal.h"
#include "tests/support/model_fixture.h"

namespace {

using fixture::Vec3;

// Checks the geometry operations on small models whose results can be worked out by hand, mostly
// in powers of two so that floats compare exactly. Each test builds a model through the fixture,
// runs one operation on it in place and reads the arrays back. Elements count from 1, so this
// helper skips element 0, which the tests check separately to see that an operation leaves it at
// zero. The fitting cases are a table driven by one parameterised test, and the last test covers
// the preconditions, which end the process.
std::vector<Vec3> verticesOf(const GlmModel* m) {
    std::vector<Vec3> out;
    for (uint32_t i = 1; i <= m->vertexcount; ++i) out.push_back(fixture::vertex(m, i));
    return out;
}

struct FitStep {
    float scale;                 // what the call returns
    std::vector<Vec3> vertices;  // positions after the call
};

// One starting model and what each fit in a row must give. The positions of one step are the input
// of the next.
struct FitCase {
    const char* name;
    std::vector<Vec3> vertices;
    std::vector<FitStep> calls;  // successive calls on the same model
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
// without it the case would be shown as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

// The scale is 2 over the largest extent, and each axis is moved to its own centre first. In
// centred_per_axis the extents are 3+1=4, 6+2=8 and 3+5=8, so the scale is 2/8=0.25; the centre is
// (1, 4, -4), and x=-1 becomes (-1-1)*0.25=-0.5. A single vertex still has an extent: |-4|+|-4|=8
// gives 0.25. Once all extents are zero there is nothing to divide by, and the scale is 1.
const FitCase kFitCases[] = {
    {"straddling_the_origin",
     {{-2, -1, -1}, {2, 1, 1}, {0, 0, 0}},
     {{0.5f, {{-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}, {0, 0, 0}}},
      {1.0f, {{-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}, {0, 0, 0}}}}},
    // |max| + |min| exceeds the real size when the bounds lie on one side of the origin,
    // so the first fit leaves the model smaller than the cube and the second enlarges it.
    {"off_centre",
     {{1, 1, 1}, {3, 2, 2}},
     {{0.5f, {{-0.5f, -0.25f, -0.25f}, {0.5f, 0.25f, 0.25f}}},
      {2.0f, {{-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}}},
      {1.0f, {{-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}}}}},
    {"centred_per_axis",
     {{-1, 2, -5}, {3, 6, -3}},
     {{0.25f, {{-0.5f, -0.5f, -0.25f}, {0.5f, 0.5f, 0.25f}}},
      {2.0f, {{-1, -1, -0.5f}, {1, 1, 0.5f}}}}},
    {"without_vertices", {}, {{1.0f, {}}}},
    {"every_vertex_at_the_origin", {{0, 0, 0}, {0, 0, 0}}, {{1.0f, {{0, 0, 0}, {0, 0, 0}}}}},
    {"one_vertex", {{2, -4, 1}}, {{0.25f, {{0, 0, 0}}}, {1.0f, {{0, 0, 0}}}}},
    // Extents that overflow to infinity leave no scale: the model stays as it is.
    {"extent_overflows",
     {{-3e38f, 0, 0}, {3e38f, 1, 1}},
     {{1.0f, {{-3e38f, 0, 0}, {3e38f, 1, 1}}}}},
    {"infinite_coordinate",
     {{-INFINITY, 0, 0}, {1, 2, 3}},
     {{1.0f, {{-INFINITY, 0, 0}, {1, 2, 3}}}}},
};

class Fit : public testing::TestWithParam<FitCase> {};

// The model is built once and fitted repeatedly, so a last step returning 1 shows that the fit has
// settled and further calls change nothing.
TEST_P(Fit, CentresScalesAndReturnsTheScale) {
    const FitCase& c = GetParam();
    fixture::Owned m(fixture::model(c.vertices, {}));
    for (size_t call = 0; call < c.calls.size(); ++call) {
        SCOPED_TRACE("call " + std::to_string(call + 1));
        EXPECT_EQ(glmFitToUnitCube(m.get()), c.calls[call].scale);
        EXPECT_EQ(verticesOf(m.get()), c.calls[call].vertices);
    }
    EXPECT_EQ(fixture::vertex(m.get(), 0), (Vec3{0, 0, 0})) << "element 0 is no vertex";
}

// The name function puts the case's name in the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Fit, testing::ValuesIn(kFitCases),
                         [](const testing::TestParamInfo<FitCase>& p) { return p.param.name; });

// The sum equals the real size only when the bounds lie on both sides of the origin or touch it.
// For x from -3 to -1 it is 1+3=4 though the real width is 2, and a lone vertex at x=5 measures
// 10.
TEST(Measure, ExtentIsTheSumOfTheBoundsAbsoluteValues) {
    const struct {
        std::vector<Vec3> vertices;
        Vec3 dimensions;
    } cases[] = {
        {{{1, 1, 1}, {3, 2, 2}}, {4, 3, 3}},
        {{{-2, -1, -1}, {2, 1, 1}, {0, 0.5f, 0}}, {4, 2, 2}},
        {{{-3, -2, -1}, {-1, -1, -1}}, {4, 3, 2}},
        {{{5, 0, -7}}, {10, 0, 14}},
        {{}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.vertices));
        fixture::Owned m(fixture::model(c.vertices, {}));
        // Starting from -1 shows that the call writes the zeros expected for a model without
        // vertices.
        Vec3 dimensions{-1, -1, -1};
        glmMeasureDimensions(m.get(), dimensions.data());
        EXPECT_EQ(dimensions, c.dimensions);
        EXPECT_EQ(verticesOf(m.get()), c.vertices) << "measuring changes nothing";
    }
}

TEST(Scale, MultipliesPositionsOnly) {
    fixture::Owned m(fixture::model({{1, -2, 3}, {0.5f, 0, -4}}, {{1, 2, 1}}));
    fixture::setNormals(m.get(), {{0, 0, 1}}, {{1, 1, 1}});
    fixture::setFacetNormals(m.get(), {{0, 1, 0}});
    fixture::setTexcoords(m.get(), {{0.25f, 0.75f}}, {{1, 1, 1}});
    // A negative factor other than -1 would show in a normal's sign and in its length if normals
    // were scaled too.
    glmScaleModel(m.get(), -2);
    EXPECT_EQ(verticesOf(m.get()), (std::vector<Vec3>{{-2, 4, -6}, {-1, 0, 8}}));
    EXPECT_EQ(fixture::vertex(m.get(), 0), (Vec3{0, 0, 0}));
    EXPECT_EQ(fixture::normal(m.get(), 1), (Vec3{0, 0, 1}));
    EXPECT_EQ(fixture::facetNormal(m.get(), 1), (Vec3{0, 1, 0}));
    EXPECT_EQ(fixture::texcoord(m.get(), 1), (fixture::Vec2{0.25f, 0.75f}));

    // A model without vertices still has element 0, so there is something to read back after
    // scaling.
    fixture::Owned empty(fixture::model({}, {}));
    glmScaleModel(empty.get(), 3);
    EXPECT_EQ(fixture::vertex(empty.get(), 0), (Vec3{0, 0, 0}));
}

// Two triangles with every index kind set and distinct in every corner.
fixture::Owned flipFixture(bool withNormalsAndTexcoords) {
    fixture::Owned m(
        fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2, 3}, {1, 4, 2}}));
    fixture::setFacetNormals(m.get(), {{0, 0, 1}, {0, 1, 0}});
    if (withNormalsAndTexcoords) {
        fixture::setNormals(m.get(), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}},
                            {{1, 2, 3}, {4, 3, 2}});
        // Texture corners run 3, 2, 1 where vertex corners run 1, 2, 3, so indices taken from the
        // wrong field would show.
        fixture::setTexcoords(m.get(), {{0, 0}, {1, 0}, {0, 1}}, {{3, 2, 1}, {1, 3, 2}});
    } else {
        // Index fields with values but no arrays behind them: they must stay as they are.
        for (uint32_t t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k)
                m->triangles[t].normalidx[k] = m->triangles[t].texcoordidx[k] = 10 * t + k;
    }
    return m;
}

// The pointer to member lets one helper read any of the three index arrays. Corner k of triangle t
// lands at 3t+k.
std::vector<uint32_t> indices(const GlmModel* m, uint32_t (GlmTriangle::*field)[3]) {
    std::vector<uint32_t> out;
    for (uint32_t t = 0; t < m->trianglecount; ++t)
        for (int k = 0; k < 3; ++k) out.push_back((m->triangles[t].*field)[k]);
    return out;
}

TEST(FlipWinding, SwapsFirstAndLastCornerAndNegatesNormals) {
    fixture::Owned m = flipFixture(true);
    glmFlipWinding(m.get());
    // Swapping the outer corners reverses the order while the middle one stays: {1, 4, 2} becomes
    // {2, 4, 1}.
    EXPECT_EQ(indices(m.get(), &GlmTriangle::vertexidx), (std::vector<uint32_t>{3, 2, 1, 2, 4, 1}));
    EXPECT_EQ(indices(m.get(), &GlmTriangle::normalidx), (std::vector<uint32_t>{3, 2, 1, 2, 3, 4}));
    EXPECT_EQ(indices(m.get(), &GlmTriangle::texcoordidx),
              (std::vector<uint32_t>{1, 2, 3, 2, 3, 1}));
    // Facet normals are negated in place, so each triangle keeps its facet index.
    EXPECT_EQ(m->triangles[0].facetidx, 1u);
    EXPECT_EQ(m->triangles[1].facetidx, 2u);
    EXPECT_EQ(fixture::facetNormal(m.get(), 1), (Vec3{-0.0f, -0.0f, -1}));
    EXPECT_EQ(fixture::facetNormal(m.get(), 2), (Vec3{-0.0f, -1, -0.0f}));
    EXPECT_EQ(fixture::normal(m.get(), 4), (Vec3{-0.6f, -0.8f, -0.0f}));
    EXPECT_EQ(fixture::normal(m.get(), 0), (Vec3{0, 0, 0})) << "element 0 is no normal";
}

TEST(FlipWinding, WithoutNormalsOrTexcoordsOnlyVertexIndicesMove) {
    fixture::Owned m = flipFixture(false);
    glmFlipWinding(m.get());
    EXPECT_EQ(indices(m.get(), &GlmTriangle::vertexidx), (std::vector<uint32_t>{3, 2, 1, 2, 4, 1}));
    // These are the fixture's 10t+k values, unmoved although the vertex indices of the same
    // triangles were swapped.
    EXPECT_EQ(indices(m.get(), &GlmTriangle::normalidx),
              (std::vector<uint32_t>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(indices(m.get(), &GlmTriangle::texcoordidx),
              (std::vector<uint32_t>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(fixture::facetNormal(m.get(), 1), (Vec3{-0.0f, -0.0f, -1}));
}

// A swap and a negation each undo themselves without rounding, so exact comparison is right here.
TEST(FlipWinding, TwiceGivesTheModelBackExactly) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        // The reference is built separately because flipping changes the model in place.
        fixture::Owned m = flipFixture(full), original = flipFixture(full);
        glmFlipWinding(m.get());
        glmFlipWinding(m.get());
        for (auto field :
             {&GlmTriangle::vertexidx, &GlmTriangle::normalidx, &GlmTriangle::texcoordidx})
            EXPECT_EQ(indices(m.get(), field), indices(original.get(), field));
        for (uint32_t i = 0; i <= m->facetnormcount; ++i)
            EXPECT_EQ(fixture::facetNormal(m.get(), i), fixture::facetNormal(original.get(), i));
        // The model without normals has no array to read, so the null test must come before each
        // access.
        for (uint32_t i = 0; m->normals && i <= m->normalcount; ++i)
            EXPECT_EQ(fixture::normal(m.get(), i), fixture::normal(original.get(), i));
    }
}

TEST(FloatHelpers, AbsAndMaxWithTheFirstArgumentWinningTies) {
    using glm_detail::_glmAbs;
    using glm_detail::_glmMax;
    EXPECT_EQ(_glmAbs(-2.5f), 2.5f);
    EXPECT_EQ(_glmAbs(3.0f), 3.0f);
    EXPECT_EQ(_glmMax(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(_glmMax(2.0f, 1.0f), 2.0f);
    // Equal values: the first comes back, which shows in the sign of zero.
    EXPECT_FALSE(std::signbit(_glmMax(0.0f, -0.0f)));
    // 0.0f == -0.0f holds, so an equality check could not tell which argument came back.
    EXPECT_TRUE(std::signbit(_glmMax(-0.0f, 0.0f)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A comparison with NaN is false, so NaN never counts as greater and the first argument is
    // returned, whether it is the NaN or the number.
    EXPECT_TRUE(std::isnan(_glmMax(nan, 1.0f)));
    EXPECT_EQ(_glmMax(1.0f, nan), 1.0f);
}

// EXPECT_EXIT runs each call in a child process, so the abort does not end the test and the same
// models serve all the checks.
TEST(FitDeathTest, PreconditionsNameTheFailedExpression) {
    fixture::Owned m(fixture::model({{1, 2, 3}}, {}));
    fixture::Owned noVertices(fixture::model({}, {}));
    // A model with zero vertices is valid as long as its array exists, so the array itself has to
    // go to trip the check. The pointer is cleared so that it does not dangle.
    std::free(noVertices->vertices);
    noVertices->vertices = nullptr;
    float dimensions[3];
    // The pattern fixes the file and the failed expression but accepts any line number, so edits
    // to fit.cpp do not break it.
    const char* model = "^fit\\.cpp:[0-9]+: failed assertion `model'\n$";
    const char* vertices = "^fit\\.cpp:[0-9]+: failed assertion `model->vertices'\n$";
    EXPECT_EXIT(glmFitToUnitCube(nullptr), testing::KilledBySignal(SIGABRT), model);
    EXPECT_EXIT(glmFitToUnitCube(noVertices.get()), testing::KilledBySignal(SIGABRT), vertices);
    EXPECT_EXIT(glmMeasureDimensions(nullptr, dimensions), testing::KilledBySignal(SIGABRT), model);
    EXPECT_EXIT(glmMeasureDimensions(noVertices.get(), dimensions),
                testing::KilledBySignal(SIGABRT), vertices);
    // The model here has vertices, which leaves the null output as the only precondition that can
    // fail.
    EXPECT_EXIT(glmMeasureDimensions(m.get(), nullptr), testing::KilledBySignal(SIGABRT),
                "^fit\\.cpp:[0-9]+: failed assertion `dimensions'\n$");
    EXPECT_EXIT(glmScaleModel(nullptr, 2), testing::KilledBySignal(SIGABRT), model);
    EXPECT_EXIT(glmFlipWinding(nullptr), testing::KilledBySignal(SIGABRT), model);
}

}  // namespace
