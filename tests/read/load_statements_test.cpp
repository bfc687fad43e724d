// glmLoadOBJ with the exported rules: vertex colours, l polylines, p points, s smoothing
// groups, two-corner faces, and the spellings of NaN and infinity; the exact rules read
// none of them.

#include <cmath>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "tests/read/read_support.h"

namespace {

// A loaded model also has a material named "default", which a segment carries when no usemtl comes
// before it, so the expected lines can name three materials.
const std::string kMaterials = "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n";
const std::string kSquare = "mtllib c.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// What a model holds of the statements, as plain values.
struct Held {
    std::vector<float> colors;       // from vertex 1; empty: null
    std::vector<std::string> lines;  // "v1 v2 / t1 t2 material"
    std::vector<uint32_t> points;
    std::vector<uint32_t> smoothing;    // empty: null
    std::vector<std::string> warnings;  // without the directory
};

// Copies the arrays out as values, so that a case can be compared with a plain initialiser.
// Segments are stored with the material's name instead of its index, which keeps the expected text
// free of material order.
Held heldBy(const GlmModel* model) {
    Held held;
    // Vertices count from 1 and the first three floats belong to no vertex, so the copy starts at
    // float 3. Four vertices give floats 3 to 14. The count is widened before 1 is added so that
    // the sum cannot wrap in 32 bits.
    if (model->colors)
        held.colors.assign(model->colors + 3, model->colors + 3 * (size_t(model->vertexcount) + 1));
    // Lines count from 0 and need no null check: with a count of 0 the array is not touched.
    for (uint32_t i = 0; i < model->linecount; ++i) {
        const GlmLine& l = model->lines[i];
        held.lines.push_back(std::to_string(l.vertexidx[0]) + " " + std::to_string(l.vertexidx[1]) +
                             " / " + std::to_string(l.texcoordidx[0]) + " " +
                             std::to_string(l.texcoordidx[1]) + " " +
                             model->materials[l.material].name);
    }
    // Unlike colors, the points have no unused first slot, so the copy starts at the array's
    // beginning.
    if (model->points) held.points.assign(model->points, model->points + model->pointcount);
    // There is one entry for each triangle, not for each face, so the length comes from
    // trianglecount.
    if (model->smoothing)
        held.smoothing.assign(model->smoothing, model->smoothing + model->trianglecount);
    return held;
}

struct StatementCase {
    const char* name;
    std::string obj;  // after kSquare
    // The initialisers follow the order of Held's members: colors, lines, points, smoothing,
    // warnings. An empty {} expects none of them.
    Held held;
};

void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.name;
}

// Some expected values need working out. In the colour case, the four vertices of kSquare are
// white, "2 0 0 1 0 0.5" takes its last three numbers, a fourth number alone leaves white, and
// with seven numbers the 9 is passed over. "l 3" has one corner and gives no segment. In the
// smoothing case the four-corner face makes two triangles, so group 2 appears twice: 0, 1, 0, 2,
// 2, 0.
const StatementCase kStatementCases[] = {
    {"NoneOfThemGivesNullArrays", "f 1 2 3\n", {}},
    {"ColoursWhiteWhereAVertexHasNone",
     "v 2 0 0 1 0 0.5\nv 3 0 0 2\nv 4 0 0 9 0.25 0.5 0.75\n",
     {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0.5f, 1, 1, 1, 0.25f, 0.5f, 0.75f},
      {},
      {},
      {},
      {}}},
    {"PolylineGivesASegmentBetweenEachTwoCorners",
     "usemtl green\nl 1 2 3 -1\nusemtl red\nvt 0 0\nvt 1 1\nl 1/1 2/2\nl 3\n",
     {{}, {"1 2 / 0 0 green", "2 3 / 0 0 green", "3 4 / 0 0 green", "1 2 / 1 2 red"}, {}, {}, {}}},
    {"LineStraightAfterACoordinateLine",
     "v 5 5 5\nl 1 5\n",
     {{}, {"1 5 / 0 0 default"}, {}, {}, {}}},
    {"PointsInFileOrder", "p 1 -1\np 2 # a comment\n", {{}, {}, {1, 4, 2}, {}, {}}},
    {"SmoothingGroupOfEachTriangle",
     "f 1 2 3\ns 1\nf 1 3 4\ns off\nf 1 2 4\ns 2\nf 1 2 3 4\ns 0\nf 2 3 4\n",
     {{}, {}, {}, {0, 1, 0, 2, 2, 0}, {}}},
    {"SmoothingOffAndZeroOnlyGiveNull", "s off\nf 1 2 3\ns 0\nf 1 3 4\n", {}},
    {"SmoothingWithoutTrianglesGivesNull", "s 1\nl 1 2\n", {{}, {"1 2 / 0 0 default"}, {}, {}, {}}},
    {"TwoCornerFaceIsASegment",
     "usemtl red\nf 1 2\n",
     {{},
      {"1 2 / 0 0 red"},
      {},
      {},
      {"m.obj:7: a face with 2 corners is read as a line segment."}}},
};

class Statements : public ReadFiles, public ::testing::WithParamInterface<StatementCase> {};

// Loads each case under the exported rules, compares contents, then null pointers, then other
// thread counts, and last loads the same file under the exact rules.
TEST_P(Statements, ExportedRulesKeepWhatTheFileHolds) {
    const StatementCase& c = GetParam();
    write("c.mtl", kMaterials);
    std::string path = write("m.obj", kSquare + c.obj);
    WarningLog log;
    GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, &error);
    // heldBy reads through the model, so a failed load has to end the test here.
    ASSERT_NE(model, nullptr) << error;
    Held held = heldBy(model);
    // Messages start with the full path. Cutting the directory and its slash turns "<dir>/m.obj:7:
    // ..." into "m.obj:7: ...", which does not depend on where the test runs.
    for (const std::string& warning : log.messages)
        held.warnings.push_back(warning.substr(dir_.size() + 1));
    EXPECT_EQ(held.colors, c.held.colors);
    EXPECT_EQ(held.lines, c.held.lines);
    EXPECT_EQ(held.points, c.held.points);
    EXPECT_EQ(held.smoothing, c.held.smoothing);
    EXPECT_EQ(held.warnings, c.held.warnings);
    // Held shows a null array and an array of length 0 alike, so the pointers are checked on their
    // own: a statement that left nothing must leave null.
    EXPECT_EQ(model->colors == nullptr, c.held.colors.empty());
    EXPECT_EQ(model->lines == nullptr, c.held.lines.empty());
    EXPECT_EQ(model->points == nullptr, c.held.points.empty());
    EXPECT_EQ(model->smoothing == nullptr, c.held.smoothing.empty());
    // The model is still needed here as the reference, so it is freed at the end. The warnings
    // were copied into held earlier, so later messages in the log do not affect them.
    expectEveryThreadCountAgrees(path, options, model);
    // The exact rules read none of it: the same triangles, and nothing else.
    GlmLoadOptions exact{GLM_LOAD_EXACT, 1, &WarningLog::collect, &log, nullptr, nullptr};
    GlmModel* plain = glmLoadOBJ(path.c_str(), &exact, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->colors, nullptr);
    EXPECT_EQ(plain->linecount, 0u);
    EXPECT_EQ(plain->lines, nullptr);
    EXPECT_EQ(plain->points, nullptr);
    EXPECT_EQ(plain->smoothing, nullptr);
    glmFreeModel(plain);
    glmFreeModel(model);
}

INSTANTIATE_TEST_SUITE_P(Load, Statements, ::testing::ValuesIn(kStatementCases), CaseName());

using SpelledNumbers = ReadFiles;

TEST_F(SpelledNumbers, AreReadAsWhatTheySpellWithOneWarning) {
    struct Spelling {
        const char* text;
        bool nan;       // else an infinity
        bool negative;  // its sign
    };
    // The loop below takes three entries for each vn line, so the number of entries must stay a
    // multiple of 3.
    const Spelling spellings[] = {
        {"-1.#IND00", true, true},  {"1.#QNAN0", true, false}, {"+1.#SNAN", true, false},
        {"-1.#INF00", false, true}, {"1.#INF", false, false},  {"nan", true, false},
        {"-inf", false, true},      {"inf", false, false},     {"-1.#QNAN", true, true},
    };
    std::string obj = "v 0 0 0\n";
    for (size_t i = 0; i < sizeof spellings / sizeof spellings[0]; i += 3)
        obj += std::string("vn ") + spellings[i].text + " " + spellings[i + 1].text + " " +
               spellings[i + 2].text + "\n";
    std::string path = write("m.obj", obj);
    WarningLog log;
    GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, &error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->normalcount, 3u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(spellings[i].text);
        // Normals also count from 1, so spelling 0 lands in float 3 and spelling 8 in float 11,
        // the last of normal 3.
        const float value = model->normals[3 + i];
        EXPECT_EQ(std::isnan(value), spellings[i].nan);
        EXPECT_EQ(std::isinf(value), !spellings[i].nan);
        // signbit also reads the sign of a NaN, which a comparison with 0 cannot tell.
        EXPECT_EQ(std::signbit(value), spellings[i].negative);
    }
    EXPECT_EQ(log.messages, std::vector<std::string>{
                                path + ":2: 9 numbers spelled as NaN or infinity, the first on "
                                       "this line; read as spelled."});
    glmFreeModel(model);
    // The exact rules keep refusing the C library's spellings.
    GlmLoadOptions exact{GLM_LOAD_EXACT, 1, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(glmLoadOBJ(path.c_str(), &exact, &error), nullptr);
    EXPECT_EQ(error, path + ":2: a vn statement needs 3 numbers.");
    std::free(error);
}

TEST_F(SpelledNumbers, OrdinaryNumbersNextToThemStayTheirOwn) {
    // A '#' after a number that is not "1." starts no spelling, and a spelling must end the
    // word: "1.#INDEX" is the number 1 before a word that is none.
    std::string path = write("m.obj", "v 2.#IND 0 0\nv 1.#INDEX 0 0\n");
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, nullptr, nullptr, nullptr, nullptr};
    char* error = nullptr;
    EXPECT_EQ(glmLoadOBJ(path.c_str(), &options, &error), nullptr);
    EXPECT_EQ(error, path + ":1: a v statement needs 3 numbers.");
    std::free(error);
}

}  // namespace
