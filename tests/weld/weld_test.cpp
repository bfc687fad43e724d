// Welding: the cases that pin the numbering, and the spatial index checked against the
// one-by-one comparison on inputs chosen to break a grid.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "glm/glm.h"
#include "glm/internal.h"
#include "tests/support/fixed_cell_hash.h"

namespace {

using glm_detail::_glmEqualWithin;
using glm_detail::_glmMergeVectors;

// Builds small models in memory, welds them and checks the new vertex numbers and the surviving
// positions, bit for bit where positions are compared. Hand-written cases state the expected
// numbers outright. The randomised tests instead send each point set through
// expectSameAsReference, which runs a plain quadratic weld and demands the same result from both
// glmMergeVertices and _glmMergeVectors. Vectors are numbered from 1 throughout, so each array
// carries an unused element 0 and the index 0 names nothing. Both welds depend on input order,
// because a vector joins the lowest-numbered kept one it is near.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Three floats in a row with no padding: the helpers copy whole vectors to and from the model's
// float arrays with memcpy, and pass &v.x as a pointer to three floats. Another field would break
// both.
struct Vec3 {
    float x, y, z;
};

// A model that owns just a vertex array and triangles naming vertices 1..n in turn (the
// last triangle repeats the last vertex).
GlmModel* makeModel(const std::vector<Vec3>& positions) {
    auto* model = static_cast<GlmModel*>(std::calloc(1, sizeof(GlmModel)));
    uint32_t n = static_cast<uint32_t>(positions.size());
    model->vertexcount = n;
    // Element 0 is allocated but stays zero, so vertex i starts at float 3 * i. It also keeps the
    // request above zero bytes when there are no positions.
    model->vertices = static_cast<float*>(std::calloc(3 * (n + 1), sizeof(float)));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (n != 0) std::memcpy(model->vertices + 3, positions.data(), n * sizeof(Vec3));
    // Rounds up so that every vertex gets a corner: 4 vertices need (4 + 2) / 3 = 2 triangles.
    model->trianglecount = (n + 2) / 3;
    model->triangles =
        static_cast<GlmTriangle*>(std::calloc(model->trianglecount + 1, sizeof(GlmTriangle)));
    // Corner i, counted across all triangles, names vertex i + 1; for i = 3 that is corner 0 of
    // triangle 1, naming vertex 4. cornerNumbers reads the corners back in the same order.
    for (uint32_t i = 0; i < n; ++i) model->triangles[i / 3].vertexidx[i % 3] = i + 1;
    // With n = 4 this fills corners 4 and 5 with 4, so no corner is left at 0.
    for (uint32_t i = n; i < 3 * model->trianglecount; ++i)
        model->triangles[i / 3].vertexidx[i % 3] = n;
    return model;
}

// After a weld of a makeModel model, entry i is the new number of input vertex i + 1. Passing the
// number of input vertices as n leaves out the padding corners of the last triangle.
std::vector<uint32_t> cornerNumbers(const GlmModel* model, size_t n) {
    std::vector<uint32_t> numbers;
    for (size_t i = 0; i < n; ++i) numbers.push_back(model->triangles[i / 3].vertexidx[i % 3]);
    return numbers;
}

// Takes its size from the model's current vertexcount, so after a weld it returns just the
// survivors, without element 0.
std::vector<Vec3> keptVertices(const GlmModel* model) {
    std::vector<Vec3> kept(model->vertexcount);
    std::memcpy(kept.data(), model->vertices + 3, kept.size() * sizeof(Vec3));
    return kept;
}

// Compares bytes rather than values: a NaN then matches its own copy, and -0 differs from 0. The
// size check comes first because memcmp reads a.size() vectors from both sides.
bool sameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0;
}

TEST(EqualWithin, ComparesEachAxisStrictly) {
    struct Case {
        const char* what;
        Vec3 a, b;
        float epsilon;
        bool equal;
    };
    // The cube case is about 0.69 apart in a straight line yet only 0.4 on each axis, so it counts
    // as equal. Infinity minus itself is NaN, which is less than nothing. From -3e38 to 3e38 the
    // float difference overflows to infinity, which is not less than an infinite epsilon, while
    // 2e38 still is.
    const Case cases[] = {
        {"inside the cube, outside the sphere", {0, 0, 0}, {0.4f, 0.4f, 0.4f}, 0.5f, true},
        {"a difference equal to epsilon", {0, 0, 0}, {0.5f, 0, 0}, 0.5f, false},
        {"the last axis fails", {0, 0, 0}, {0.1f, 0.1f, 0.6f}, 0.5f, false},
        {"epsilon 0, equal vectors", {1, 2, 3}, {1, 2, 3}, 0.0f, false},
        {"negative epsilon", {1, 2, 3}, {1, 2, 3}, -1.0f, false},
        {"NaN epsilon", {1, 2, 3}, {1, 2, 3}, kNaN, false},
        {"negative zero and zero", {-0.0f, 0, 0}, {0.0f, 0, 0}, 1e-30f, true},
        {"a NaN coordinate, itself", {kNaN, 0, 0}, {kNaN, 0, 0}, 1.0f, false},
        {"an infinite coordinate, itself", {kInf, 0, 0}, {kInf, 0, 0}, kInf, false},
        {"infinite epsilon", {-1e38f, 0, 0}, {1e38f, 0, 0}, kInf, true},
        {"the difference overflows", {-3e38f, 0, 0}, {3e38f, 0, 0}, kInf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(_glmEqualWithin(&c.a.x, &c.b.x, c.epsilon), c.equal);
        // The answer must not depend on which vector comes first.
        EXPECT_EQ(_glmEqualWithin(&c.b.x, &c.a.x, c.epsilon), c.equal);
    }
}

TEST(MergeVertices, KeepsFirstOfClusterAndRenumbers) {
    struct Case {
        const char* what;
        std::vector<Vec3> positions;
        float epsilon;
        std::vector<uint32_t> numbers;  // per input vertex
        std::vector<Vec3> kept;
    };
    // In the chaining case 0.4 joins vertex 1 and is dropped; 0.8 is then compared with the kept
    // 0, not with 0.4, and gets number 2. In the lowest-number case 0.3 lies 0.3 from both kept
    // vertices and takes number 1, the earlier one.
    const Case cases[] = {
        {"epsilon 0 merges nothing",
         {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
         0.0f,
         {1, 2, 3},
         {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
        {"two clusters",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 0.25f}, {1, 0, 0}},
         0.5f,
         {1, 2, 1, 2},
         {{0, 0, 0}, {1, 0, 0}}},
        {"nearness does not chain",
         {{0, 0, 0}, {0.4f, 0, 0}, {0.8f, 0, 0}},
         0.5f,
         {1, 1, 2},
         {{0, 0, 0}, {0.8f, 0, 0}}},
        {"the region is a cube", {{0, 0, 0}, {0.4f, 0.4f, 0.4f}}, 0.5f, {1, 1}, {{0, 0, 0}}},
        {"a difference of epsilon stays apart",
         {{0, 0, 0}, {0.5f, 0, 0}},
         0.5f,
         {1, 2},
         {{0, 0, 0}, {0.5f, 0, 0}}},
        {"the lowest-numbered match wins",
         {{0.6f, 0, 0}, {0, 0, 0}, {0.3f, 0, 0}},
         0.5f,
         {1, 2, 1},
         {{0.6f, 0, 0}, {0, 0, 0}}},
        {"gaps close, later vertices move down",
         {{5, 5, 5}, {5, 5, 5}, {7, 7, 7}, {5, 5, 5}, {9, 9, 9}},
         0.01f,
         {1, 1, 2, 1, 3},
         {{5, 5, 5}, {7, 7, 7}, {9, 9, 9}}},
        {"NaN and infinite coordinates never merge",
         {{kNaN, 0, 0}, {kNaN, 0, 0}, {kInf, 0, 0}, {kInf, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         1.0f,
         {1, 2, 3, 4, 5, 5},
         {{kNaN, 0, 0}, {kNaN, 0, 0}, {kInf, 0, 0}, {kInf, 0, 0}, {0, 0, 0}}},
        {"infinite epsilon, an overflowing difference",
         {{3e38f, 0, 0}, {-3e38f, 0, 0}, {0, 0, 0}, {1e30f, 1, 2}},
         kInf,
         {1, 2, 1, 1},
         {{3e38f, 0, 0}, {-3e38f, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlmModel* model = makeModel(c.positions);
        glmMergeVertices(model, c.epsilon);
        EXPECT_EQ(cornerNumbers(model, c.positions.size()), c.numbers);
        // A comparison by value would fail on the kept NaN coordinates.
        EXPECT_TRUE(sameBits(keptVertices(model), c.kept));
        glmFreeModel(model);
    }
}

TEST(MergeVertices, LeavesIndicesThatNameNoVertex) {
    GlmModel* model = makeModel({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    model->triangles[0].vertexidx[0] = 0;
    // The model has vertices 1 to 3, so 4 lies just past the end and 0 just before the start. Only
    // the third corner names a vertex: 2 merges into 1.
    model->triangles[0].vertexidx[1] = 4;
    model->triangles[0].vertexidx[2] = 2;
    glmMergeVertices(model, 0.5f);
    EXPECT_EQ(model->vertexcount, 2u);
    EXPECT_EQ(cornerNumbers(model, 3), (std::vector<uint32_t>{0, 4, 1}));
    glmFreeModel(model);
}

TEST(MergeVertices, CarriesColoursLinesAndPoints) {
    // Vertex 3 joins vertex 1 and vertex 4 joins vertex 2: each keeps the colour of the
    // vertex it joins, and the line and the points name the kept vertices.
    GlmModel* model = makeModel({{0, 0, 0}, {1, 0, 0}, {0, 0, 0.25f}, {1, 0, 0}, {5, 0, 0}});
    // The first triple belongs to the unused element 0; vertices 1 to 5 then have (1,0,0),
    // (0,1,0), (0,0,1), (1,1,1) and (0.5,0.5,0).
    const std::vector<float> colors = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0.5f, 0.5f, 0};
    model->colors = static_cast<float*>(std::malloc(colors.size() * sizeof(float)));
    std::memcpy(model->colors, colors.data(), colors.size() * sizeof(float));
    model->linecount = 2;
    model->lines = static_cast<GlmLine*>(std::calloc(2, sizeof(GlmLine)));
    model->lines[0].vertexidx[0] = 3, model->lines[0].vertexidx[1] = 4;
    model->lines[1].vertexidx[0] = 5, model->lines[1].vertexidx[1] = 0;  // 0 names no vertex
    model->pointcount = 3;
    model->points = static_cast<uint32_t*>(std::malloc(3 * sizeof(uint32_t)));
    model->points[0] = 4, model->points[1] = 3, model->points[2] = 5;

    glmMergeVertices(model, 0.5f);
    // Stops the test on a wrong count, since the next check reads exactly three kept colours.
    ASSERT_EQ(model->vertexcount, 3u);
    // Floats 3 to 11 are the colours of the new vertices 1 to 3. Old vertex 5 is now vertex 3, and
    // its colour has moved down with it.
    EXPECT_EQ(std::vector<float>(model->colors + 3, model->colors + 12),
              (std::vector<float>{1, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0}));
    EXPECT_EQ(model->lines[0].vertexidx[0], 1u);
    EXPECT_EQ(model->lines[0].vertexidx[1], 2u);
    EXPECT_EQ(model->lines[1].vertexidx[0], 3u);
    EXPECT_EQ(model->lines[1].vertexidx[1], 0u);
    EXPECT_EQ(std::vector<uint32_t>(model->points, model->points + 3),
              (std::vector<uint32_t>{2, 1, 3}));
    glmFreeModel(model);

    GlmModel* plain = makeModel({{0, 0, 0}, {0, 0, 0}});
    glmMergeVertices(plain, 0.5f);
    EXPECT_EQ(plain->colors, nullptr);  // no colours stay none
    glmFreeModel(plain);
}

TEST(MergeVectors, NumbersTravelInTheXComponents) {
    // Element 0 is filled with -1 so that a stray write to it would show.
    std::vector<float> vectors = {-1, -1, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 1, 0, 0};
    uint32_t count = 4;
    // count goes in as the number of input vectors and comes back as the number kept; the kept
    // vectors arrive in a separate array, which the caller frees.
    float* kept = _glmMergeVectors(vectors.data(), &count, 0.5f);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ((std::vector<float>(kept + 3, kept + 9)), (std::vector<float>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ((std::vector<float>{vectors[3], vectors[6], vectors[9], vectors[12]}),
              (std::vector<float>{1, 2, 1, 2}));
    // Element 0 and the other components are not touched.
    EXPECT_EQ((std::vector<float>{vectors[0], vectors[4], vectors[11]}),
              (std::vector<float>{-1, 0, 0.25f}));
    std::free(kept);
}

// The welding as first stated: each vector against every kept one, in order.
struct Reference {
    // One entry per input vector: the position, counted from 1, of the kept vector that stands for
    // it.
    std::vector<uint32_t> numbers;
    std::vector<Vec3> kept;
};

// Uses the same _glmEqualWithin that is tested above, so a mismatch points at how candidates are
// searched or numbered rather than at the nearness test.
Reference quadraticWeld(const std::vector<Vec3>& positions, float epsilon) {
    Reference r;
    for (const Vec3& v : positions) {
        // 0 means no match yet. It also ends the inner loop at the first match, which is what
        // makes the lowest-numbered kept vector win.
        uint32_t number = 0;
        for (size_t j = 0; j < r.kept.size() && number == 0; ++j)
            if (_glmEqualWithin(&v.x, &r.kept[j].x, epsilon)) number = uint32_t(j + 1);
        if (number == 0) {
            r.kept.push_back(v);
            number = uint32_t(r.kept.size());
        }
        r.numbers.push_back(number);
    }
    return r;
}

void expectSameAsReference(const std::vector<Vec3>& positions, float epsilon) {
    Reference expected = quadraticWeld(positions, epsilon);

    GlmModel* model = makeModel(positions);
    glmMergeVertices(model, epsilon);
    EXPECT_EQ(cornerNumbers(model, positions.size()), expected.numbers);
    EXPECT_TRUE(sameBits(keptVertices(model), expected.kept));
    glmFreeModel(model);

    // _glmMergeVectors overwrites the x components with numbers, so it gets its own copy, shifted
    // by one to leave room for element 0.
    std::vector<Vec3> vectors(positions.size() + 1, Vec3{0, 0, 0});
    std::copy(positions.begin(), positions.end(), vectors.begin() + 1);
    uint32_t count = uint32_t(positions.size());
    float* kept = _glmMergeVectors(&vectors[0].x, &count, epsilon);
    // Must hold before the memcmp below, which reads count vectors from both arrays.
    ASSERT_EQ(count, expected.kept.size());
    EXPECT_EQ(std::memcmp(kept + 3, expected.kept.data(), count * sizeof(Vec3)), 0);
    // The numbers come back as floats; the inputs here hold a few thousand vectors, so each number
    // is exact and can be compared with ==.
    for (size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(vectors[i + 1].x, float(expected.numbers[i])) << "vector " << i + 1;
    std::free(kept);
}

float pick(std::mt19937& rng, const std::vector<float>& values) {
    // The distribution includes both ends, hence size() - 1; values must not be empty, or the
    // bound would wrap round.
    return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
}

// Steps a float a few representable values up or down.
float nudge(std::mt19937& rng, float f) {
    // At most one of the two loops runs, and 0 returns the value unchanged.
    int steps = std::uniform_int_distribution<int>(-2, 2)(rng);
    for (; steps > 0; --steps) f = std::nextafter(f, kInf);
    for (; steps < 0; ++steps) f = std::nextafter(f, -kInf);
    return f;
}

TEST(MergeVertices, SpatialIndexMatchesQuadraticWelding) {
    // A fixed seed gives the same points on each run. All the sections draw from this one
    // generator, so changing the draws in one changes the inputs of those after it.
    std::mt19937 rng(20261221);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);

    // Uniform points at several densities relative to epsilon.
    for (float epsilon : {1e-3f, 0.05f, 0.3f, 1.5f}) {
        SCOPED_TRACE(::testing::Message() << "uniform, epsilon " << epsilon);
        std::vector<Vec3> p(2000);
        for (Vec3& v : p) v = {unit(rng), unit(rng), unit(rng)};
        expectSameAsReference(p, epsilon);
    }

    // Clusters whose spread is about epsilon, visited in shuffled order.
    for (float epsilon : {0.01f, 0.1f}) {
        SCOPED_TRACE(::testing::Message() << "clustered, epsilon " << epsilon);
        std::vector<Vec3> centres(40);
        for (Vec3& c : centres) c = {unit(rng) * 10, unit(rng) * 10, unit(rng) * 10};
        std::vector<Vec3> p(3000);
        for (Vec3& v : p) {
            const Vec3& c = centres[rng() % centres.size()];
            // Two points of one cluster can differ by up to 3 * epsilon on an axis, so a cluster
            // splits into several kept vertices and the visiting order matters.
            float spread = 1.5f * epsilon;
            v = {c.x + unit(rng) * spread, c.y + unit(rng) * spread, c.z + unit(rng) * spread};
        }
        expectSameAsReference(p, epsilon);
    }

    // Coordinates on and next to cell borders and at exactly epsilon apart: multiples of
    // epsilon and of small powers of two, nudged by a few units in the last place.
    for (float epsilon : {0.125f, 0.1f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << "borders, epsilon " << epsilon);
        std::vector<Vec3> p(3000);
        for (Vec3& v : p) {
            float c[3];
            for (float& f : c) {
                // Whole multiples on both sides of zero, so negative coordinates and the borders
                // around the origin are covered as well.
                float k = float(std::uniform_int_distribution<int>(-24, 24)(rng));
                f = nudge(rng, k * pick(rng, {epsilon, 0.5f * epsilon, 8 * epsilon, 0.125f}));
            }
            v = {c[0], c[1], c[2]};
        }
        expectSameAsReference(p, epsilon);
    }

    // Extreme epsilons and extreme coordinates, NaN and infinity among them.
    const std::vector<float> extremes = {0.0f,  -0.0f,  1.0f,  -1.0f,      1e-45f, 1e-38f,
                                         3e38f, -3e38f, 1e30f, kInf,       -kInf,  kNaN,
                                         0.5f,  1e-7f,  2e-7f, 16777216.0f};
    for (float epsilon : {0.0f, -1.0f, kNaN, 1e-45f, 1e-30f, 1e-7f, 0.5f, 1e30f,
                          std::numeric_limits<float>::max(), kInf}) {
        SCOPED_TRACE(::testing::Message() << "extremes, epsilon " << epsilon);
        std::vector<Vec3> p(1500);
        // Drawing from just 16 values makes equal coordinates frequent, and mixes NaN or infinity
        // on one axis with ordinary values on the others.
        for (Vec3& v : p) v = {pick(rng, extremes), pick(rng, extremes), pick(rng, extremes)};
        expectSameAsReference(p, epsilon);
    }
}

TEST(MergeVertices, MatchesQuadraticWeldingOnInputBuiltAgainstGrids) {
    std::mt19937 rng(11);
    const float epsilon = 1e-3f;
    const size_t n = 3000;

    {
        SCOPED_TRACE("cells that share one bucket of a fixed hash, some repeated");
        std::vector<Vec3> p;
        // Walks the cells in order and keeps those that fall in bucket 0; cx has no bound of its
        // own, so the loop ends only once enough points are found.
        for (int64_t cx = 0; p.size() < n; ++cx)
            for (int64_t cy = 0; cy < 256 && p.size() < n; ++cy)
                for (int64_t cz = 0; cz < 256 && p.size() < n; ++cz)
                    if (fixture::fixedCellBucket(cx, cy, cz, 8191) == 0) {
                        // Cell centres are 8 * epsilon apart: cell 0 gives 0.004 and cell 1 gives
                        // 0.012. Points from different cells therefore never merge, and only the
                        // repeats do.
                        auto centre = [&](int64_t c) { return float((c + 0.5) * 8 * epsilon); };
                        p.push_back({centre(cx), centre(cy), centre(cz)});
                        // Roughly one time in four, copies a point already in the list, possibly
                        // the one just added.
                        if (rng() % 4 == 0) p.push_back(p[rng() % p.size()]);
                    }
        std::shuffle(p.begin(), p.end(), rng);
        expectSameAsReference(p, epsilon);
    }

    // The densest packing a grid can meet: lattice spacings at epsilon, a few units in the
    // last place either side of it, so that neighbours fall on both sides of the test.
    for (float spacing : {epsilon, std::nextafter(epsilon, 0.0f), std::nextafter(epsilon, kInf),
                          0.5f * epsilon, 1.5f * epsilon}) {
        SCOPED_TRACE(::testing::Message() << "lattice, spacing " << spacing);
        std::vector<Vec3> p;
        // 14 steps on each axis make 2744 points around the origin. At half spacing direct
        // neighbours merge and second neighbours sit about epsilon apart; at 1.5 * epsilon nothing
        // merges.
        for (int x = -7; x < 7; ++x)
            for (int y = -7; y < 7; ++y)
                for (int z = -7; z < 7; ++z)
                    p.push_back({nudge(rng, x * spacing), nudge(rng, y * spacing),
                                 nudge(rng, z * spacing)});
        // The weld depends on order, so shuffling keeps the lattice from being visited in neat
        // rows.
        std::shuffle(p.begin(), p.end(), rng);
        expectSameAsReference(p, epsilon);
    }
}

// Past 2^24 a float no longer holds every whole number: 16777217 would become 16777216.
// The renumbering is carried in integers, so such models keep their indices exact.
TEST(MergeVertices, NumbersVerticesPast2To24Exactly) {
    const uint32_t n = (1u << 24) + 2;
    auto* model = static_cast<GlmModel*>(std::calloc(1, sizeof(GlmModel)));
    model->vertexcount = n;
    // All vertices are zero and so coincide; they stay separate only because the weld below uses
    // epsilon 0.
    model->vertices = static_cast<float*>(std::calloc(3 * (size_t(n) + 1), sizeof(float)));
    model->trianglecount = 1;
    model->triangles = static_cast<GlmTriangle*>(std::calloc(1, sizeof(GlmTriangle)));
    // n is 16777218, so the corners name 16777217, 16777218 and 16777215. Only the first cannot be
    // held in a float.
    model->triangles[0].vertexidx[0] = n - 1;
    model->triangles[0].vertexidx[1] = n;
    model->triangles[0].vertexidx[2] = n - 3;
    glmMergeVertices(model, 0.0f);  // nothing merges, so every number stays
    EXPECT_EQ(model->vertexcount, n);
    EXPECT_EQ(cornerNumbers(model, 3), (std::vector<uint32_t>{n - 1, n, n - 3}));
    glmFreeModel(model);
}

TEST(MergeVertices, EmptyModelStaysEmpty) {
    GlmModel* model = makeModel({});
    glmMergeVertices(model, 1.0f);
    EXPECT_EQ(model->vertexcount, 0u);
    // Even with no vertices the array must exist, as it still has its element 0.
    ASSERT_NE(model->vertices, nullptr);
    glmFreeModel(model);
}

}  // namespace
