// Reading OBJ statements, faces, groups and materials from small files.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

using ::testing::ElementsAre;

namespace {

using ReadOBJ = ReadFiles;

// The vertex array exists even without vertices, holding just the clear element zero, while the
// other arrays stay null. The group list is never empty here either: the built-in "default" group
// is there before any g line.
TEST_F(ReadOBJ, EmptyFileGivesEmptyModel) {
    std::string path = write("empty.obj", "");
    GlmModel* model = glmReadOBJ(path.c_str());
    EXPECT_STREQ(model->filepath, path.c_str());
    EXPECT_EQ(model->mtlfile, nullptr);
    EXPECT_EQ(model->vertexcount, 0u);
    ASSERT_NE(model->vertices, nullptr);
    EXPECT_EQ(model->vertices[0], 0.0f);
    EXPECT_EQ(model->normals, nullptr);
    EXPECT_EQ(model->texcoords, nullptr);
    EXPECT_EQ(model->facetnorms, nullptr);
    EXPECT_EQ(model->materials, nullptr);
    EXPECT_EQ(model->materialcount, 0u);
    EXPECT_EQ(model->trianglecount, 0u);
    EXPECT_EQ(model->groupcount, 1u);
    EXPECT_THAT(groupNames(model), ElementsAre("default"));
    EXPECT_EQ(model->groups->trianglecount, 0u);
    EXPECT_EQ(model->groups->material, 0u);
    EXPECT_EQ(model->position[0], 0.0f);
    glmFreeModel(model);
}

TEST_F(ReadOBJ, CoordinatesAreStoredFromIndexOneWithElementZeroClear) {
    std::string path = write("c.obj",
                             "v 1 2 3\n"
                             "v -4.5 5e1 +6\n"
                             "vn 0 0 1\n"
                             "vt 0.25 0.75 0.5\n"  // a w component is skipped
                             "v 7 8 9 1 0 0\n");   // so is a vertex colour
    GlmModel* model = glmReadOBJ(path.c_str());
    ASSERT_EQ(model->vertexcount, 3u);
    // Three vertices and the clear element zero make 12 floats. Vertex i starts at 3 * i, so "v 7
    // 8 9" fills elements 9 to 11 and its colour shows up nowhere.
    std::vector<float> vertices(model->vertices, model->vertices + 12);
    EXPECT_THAT(vertices, ElementsAre(0, 0, 0, 1, 2, 3, -4.5f, 50, 6, 7, 8, 9));
    ASSERT_EQ(model->normalcount, 1u);
    EXPECT_THAT(std::vector<float>(model->normals, model->normals + 6),
                ElementsAre(0, 0, 0, 0, 0, 1));
    ASSERT_EQ(model->texcoordcount, 1u);
    EXPECT_THAT(std::vector<float>(model->texcoords, model->texcoords + 4),
                ElementsAre(0, 0, 0.25f, 0.75f));
    glmFreeModel(model);
}

// Numbers read as "%f" reads them.
struct NumberCase {
    const char* text;
    float expected;  // NAN: expect a NaN
};

// Each text becomes the third coordinate of a single vertex, and so lands in vertices[1 * 3 + 2],
// element 5. That place lets a case begin with line ends or a continuation, which count as space
// before a number, or end in letters, which the rest of the line swallows.
TEST_F(ReadOBJ, NumbersAreReadAsScanfReadsThem) {
    // The hexadecimal forms scale by powers of two: 0x1p3 is 1 * 8 = 8, and -0X.8p1 is -0.5 * 2 =
    // -1. 1e-50 is too small for a float and becomes 0.
    const NumberCase cases[] = {
        {"1.5", 1.5f},
        {"+2", 2.0f},
        {"-0.125", -0.125f},
        {"1e3", 1000.0f},
        {"2.5E-1", 0.25f},
        {".5", 0.5f},
        {"3.", 3.0f},
        {"0x1p3", 8.0f},
        {"-0X.8p1", -1.0f},
        {"1e-50", 0.0f},
        {"inf", INFINITY},
        {"-Infinity", -INFINITY},
        {"nan", NAN},
        {"NaN(1)", NAN},
        {"\n\n 7", 7.0f},
        {"\v\f8", 8.0f},
        {"\\\n9", 9.0f},
        {"0x", 0.0f},
        {"12abc", 12.0f},
        // Just above the midpoint between two floats: through double it would land on the
        // midpoint itself and round to the even one below.
        {"4.809604883193970", 4.809605121612549f},
        {"5.380042314529419", 5.380042552947998f},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        std::string path = write("n.obj", std::string("v 0 0 ") + c.text + "\n");
        GlmModel* model = glmReadOBJ(path.c_str());
        ASSERT_EQ(model->vertexcount, 1u);
        float z = model->vertices[5];
        // A NaN is unequal to itself, so EXPECT_EQ could not pass for those cases.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(z));
        else
            EXPECT_EQ(z, c.expected);
        glmFreeModel(model);
    }
}

// The three lists run side by side with one entry per triangle, so a face of n corners needs n - 2
// entries in each, with zeros for an index kind that the face leaves out.
struct FaceCase {
    const char* name;
    const char* obj;
    std::vector<std::vector<uint32_t>> vertex;    // per triangle
    std::vector<std::vector<uint32_t>> texcoord;  // per triangle; 0 where the face has none
    std::vector<std::vector<uint32_t>> normal;
};

const char* const kTenVertices =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\n"
    "v 1 0 1\nv 0 1 1\nv 1 1 1\nv 2 0 0\nv 0 2 0\n"
    "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt 2 0\n"
    "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 0 0 -1\nvn 0 -1 0\n";

// A face is cut into a fan around its first corner: corners 1 to 5 give 1 2 3, 1 3 4 and 1 4 5. A
// negative index adds to the count so far plus one, so with ten vertices -3 is 10 + 1 - 3 = 8.
const FaceCase kFaceCases[] = {
    {"QuadInVertexForm",
     "f 1 2 3 4\n",
     {{1, 2, 3}, {1, 3, 4}},
     {{0, 0, 0}, {0, 0, 0}},
     {{0, 0, 0}, {0, 0, 0}}},
    {"PentagonInAllForm",
     "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\n",
     {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}},
     {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}},
     {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}},
    {"VertexTextureForm", "f 1/5 2/4 3/3\n", {{1, 2, 3}}, {{5, 4, 3}}, {{0, 0, 0}}},
    {"VertexNormalForm",
     "f 4//1 5//2 6//3 7//4\n",
     {{4, 5, 6}, {4, 6, 7}},
     {{0, 0, 0}, {0, 0, 0}},
     {{1, 2, 3}, {1, 3, 4}}},
    {"NegativeIndicesCountBack", "f -3 -2 -1\n", {{8, 9, 10}}, {{0, 0, 0}}, {{0, 0, 0}}},
    {"NegativeAllForm", "f -1/-1/-1 -2/-2/-2 -3/-3/-3\n", {{10, 9, 8}}, {{5, 4, 3}}, {{5, 4, 3}}},
    {"ContinuedLine",
     "f 1 2 \\\n 3 \\\r\n 4\n",
     {{1, 2, 3}, {1, 3, 4}},
     {{0, 0, 0}, {0, 0, 0}},
     {{0, 0, 0}, {0, 0, 0}}},
    // Corners are numbers read across line ends, so a line of bare numbers continues a face.
    {"CornersAcrossLineEnds", "f 1 2\n3\n", {{1, 2, 3}}, {{0, 0, 0}}, {{0, 0, 0}}},
    {"TrailingCommentAfterCorners", "f 1 2 3 # four\n", {{1, 2, 3}}, {{0, 0, 0}}, {{0, 0, 0}}},
    {"TabsAndCarriageReturns", "f\t1\t2\t3\r\n", {{1, 2, 3}}, {{0, 0, 0}}, {{0, 0, 0}}},
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const FaceCase& c, std::ostream* os) {
    *os << c.name;
}

class Faces : public ReadFiles, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(Faces, BreakIntoFansWithEveryIndexKind) {
    const FaceCase& c = GetParam();
    std::string path = write("f.obj", std::string(kTenVertices) + c.obj);
    GlmModel* model = glmReadOBJ(path.c_str());
    // This has to stop the test on a mismatch, because the loop uses the model's count to index
    // the expected lists.
    ASSERT_EQ(model->trianglecount, c.vertex.size());
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(corners(model->triangles[t].vertexidx), c.vertex[t]);
        EXPECT_EQ(corners(model->triangles[t].texcoordidx), c.texcoord[t]);
        EXPECT_EQ(corners(model->triangles[t].normalidx), c.normal[t]);
        // Reading alone makes no facet normals, so each triangle keeps index 0 for them.
        EXPECT_EQ(model->triangles[t].facetidx, 0u);
    }
    ASSERT_EQ(model->groupcount, 1u);
    EXPECT_EQ(model->groups->trianglecount, model->trianglecount);
    glmFreeModel(model);
}

INSTANTIATE_TEST_SUITE_P(Read, Faces, ::testing::ValuesIn(kFaceCases), CaseName());

TEST_F(ReadOBJ, FacesMayNameVerticesDefinedLater) {
    std::string path = write("fwd.obj", "f 1 2 3\nf -1 -2 -3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n");
    // The second face's negative indices count back from what was read before it: nothing.
    glm_detail::GlmReadFailure failure;
    // The inner parser is called directly because this file must be refused, which it reports by
    // returning null.
    EXPECT_EQ(glm_detail::_glmParseOBJ(path.c_str(), &failure), nullptr);
    // A positive index may point ahead to vertices further down the file, but a negative one is
    // settled where it stands. Here three vertices come before the last face, so -1 -2 -3 become 3
    // 2 1.
    path = write("fwd.obj", "f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -3\n");
    GlmModel* model = glmReadOBJ(path.c_str());
    ASSERT_EQ(model->trianglecount, 2u);
    EXPECT_THAT(corners(model->triangles[0].vertexidx), ElementsAre(1, 2, 3));
    EXPECT_THAT(corners(model->triangles[1].vertexidx), ElementsAre(3, 2, 1));
    glmFreeModel(model);
}

// The fan of 5000 corners has 4998 triangles, each starting at corner 1. Triangle t takes corners
// t + 2 and t + 3, so the last, t = 4997, ends at 4999 and 5000.
TEST_F(ReadOBJ, LongFaceGivesEveryFanTriangle) {
    std::string obj;
    const int n = 5000;
    for (int i = 0; i < n; ++i) obj += "v " + std::to_string(i) + " 0 0\n";
    obj += "f";
    for (int i = 1; i <= n; ++i) obj += " " + std::to_string(i);
    obj += "\n";
    GlmModel* model = glmReadOBJ(write("long.obj", obj).c_str());
    ASSERT_EQ(model->trianglecount, uint32_t(n - 2));
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        ASSERT_THAT(corners(model->triangles[t].vertexidx), ElementsAre(1, t + 2, t + 3));
    glmFreeModel(model);
}

TEST_F(ReadOBJ, ShortFacesWarnAndGiveNoTriangle) {
    std::string path = write("short.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\nf\nf 1\nf 1 2 3\n");
    ::testing::internal::CaptureStdout();
    GlmModel* model = glmReadOBJ(path.c_str());
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        out, "glmReadOBJ() warning: " + path + ":4: a face with 2 corners gives no triangle.\n" +
                 "glmReadOBJ() warning: " + path +
                 ":5: a face with 0 corners gives no triangle.\n" +
                 "glmReadOBJ() warning: " + path + ":6: a face with 1 corner gives no triangle.\n");
    ASSERT_EQ(model->trianglecount, 1u);
    EXPECT_THAT(corners(model->triangles[0].vertexidx), ElementsAre(1, 2, 3));
    glmFreeModel(model);
}

TEST_F(ReadOBJ, CornerLackingAnIndexGetsZeroWithWarning) {
    std::string path =
        write("lack.obj", std::string(kTenVertices) + "f 1/1 2/2 3 4/4\nf 1//1 2//2 3\n");
    ::testing::internal::CaptureStdout();
    GlmModel* model = glmReadOBJ(path.c_str());
    std::string out = ::testing::internal::GetCapturedStdout();
    // One warning comes for each face, although the bare corner 3 of the quad is used by both of
    // its triangles, as the last corner of the first and the middle one of the second.
    EXPECT_EQ(out, "glmReadOBJ() warning: " + path +
                       ":21: a face corner lacks its texture coordinate index; using 0.\n"
                       "glmReadOBJ() warning: " +
                       path + ":22: a face corner lacks its normal index; using 0.\n");
    ASSERT_EQ(model->trianglecount, 3u);
    EXPECT_THAT(corners(model->triangles[0].texcoordidx), ElementsAre(1, 2, 0));
    EXPECT_THAT(corners(model->triangles[1].texcoordidx), ElementsAre(1, 0, 4));
    EXPECT_THAT(corners(model->triangles[2].normalidx), ElementsAre(1, 2, 0));
    // Index 0 can still be looked up, because element zero of each array is present and clear.
    EXPECT_EQ(model->texcoords[0], 0.0f);
    EXPECT_EQ(model->normals[2], 0.0f);
    glmFreeModel(model);
}

TEST_F(ReadOBJ, GroupsCollectTheirTrianglesInFileOrder) {
    std::string path = write("g.obj", std::string(kTenVertices) +
                                          "f 1 2 3\n"
                                          "g a\nf 1 2 3\nf 2 3 4\n"
                                          "g b\nf 3 4 5\n"
                                          "g a\nf 4 5 6 7\n");
    GlmModel* model = glmReadOBJ(path.c_str());
    EXPECT_EQ(model->groupcount, 3u);
    // A new group goes to the head of the list, so the latest comes first and the built-in one
    // last. The second "g a" reopens the existing group without moving it.
    EXPECT_THAT(groupNames(model), ElementsAre(" b", " a", "default"));
    // Groups hold triangle numbers counted from 0 through the whole file. The default group has 0,
    // the first "g a" has 1 and 2, "g b" has 3, and the quad after the second "g a" adds 4 and 5.
    EXPECT_THAT(std::vector<uint32_t>(
                    findGroup(model, " a")->triangles,
                    findGroup(model, " a")->triangles + findGroup(model, " a")->trianglecount),
                ElementsAre(1, 2, 4, 5));
    EXPECT_EQ(findGroup(model, " b")->trianglecount, 1u);
    EXPECT_EQ(findGroup(model, " b")->triangles[0], 3u);
    EXPECT_EQ(findGroup(model, "default")->trianglecount, 1u);
    EXPECT_EQ(findGroup(model, "default")->triangles[0], 0u);
    glmFreeModel(model);
}

struct GroupNameCase {
    const char* name;
    std::string obj;
    std::string group;  // the name the first group line gives
};

// Only the keyword and the line end are dropped, so blanks on either side remain part of the name.
// A continuation counts as one blank, which turns "a" and "b" on two lines into " a b".
const GroupNameCase kGroupNameCases[] = {
    {"LeadingBlankKept", "g cube\n", " cube"},
    {"TwoBlanksFromWrittenFile", "g  cube\n", "  cube"},
    {"TrailingBlanksKept", "g a b \n", " a b "},
    {"Empty", "g\n", ""},
    {"CarriageReturnDropped", "g cube\r\n", " cube"},
    {"LastLineWithoutLineEnd", "g cube", " cube"},
    {"DefaultIsNotTheBuiltIn", "g default\n", " default"},
    {"ContinuedLine", "g a\\\nb\n", " a b"},
    {"Long", "g " + std::string(3000, 'x') + "\n", " " + std::string(3000, 'x')},
    {"KeywordIsAnyGWord", "group x\n", " x"},
};

void PrintTo(const GroupNameCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupNames : public ReadFiles, public ::testing::WithParamInterface<GroupNameCase> {};

TEST_P(GroupNames, AreTheRestOfTheLineLessItsEnd) {
    const GroupNameCase& c = GetParam();
    GlmModel* model = glmReadOBJ(write("n.obj", c.obj).c_str());
    // Two groups are the built-in one and the one from the line, which is at the head of the list.
    // "g default" makes a second group as well, since its name starts with a blank.
    ASSERT_EQ(model->groupcount, 2u);
    EXPECT_EQ(std::string(model->groups->name), c.group);
    glmFreeModel(model);
}

INSTANTIATE_TEST_SUITE_P(Read, GroupNames, ::testing::ValuesIn(kGroupNameCases), CaseName());

// Text that the original fixed 128-byte buffer read as statements stays in its line.
TEST_F(ReadOBJ, LongLinesAreSkippedWhole) {
    std::string filler(200, 'x');
    std::string obj =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "# " +
        filler +
        " f 1 2 3 g bad\n"
        "o " +
        filler +
        " v 9 9 9\n"
        "v 1 1 1 " +
        filler +
        " f 1 2 3\n"
        "s " +
        std::string(3 << 20, 'y') +
        "\n"  // longer than a block
        "f 1 2 3\n";
    GlmModel* model = glmReadOBJ(write("long.obj", obj).c_str());
    // The three vertices at the top and "v 1 1 1" are counted; "v 9 9 9" belongs to the o line. In
    // the same way just the last face gives a triangle, and "g bad" makes no group.
    EXPECT_EQ(model->vertexcount, 4u);
    EXPECT_EQ(model->trianglecount, 1u);
    EXPECT_EQ(model->groupcount, 1u);
    glmFreeModel(model);
}

// Several blocks of text: numbers, CR LF pairs and continued lines fall on block
// boundaries somewhere in them.
TEST_F(ReadOBJ, ManyBlocksReadLikeOne) {
    // Each vertex line breaks before its third coordinate with CR LF and each face with a bare LF,
    // so the text has both kinds of continuation as well as plain CR LF ends.
    std::string obj;
    const int n = 150000;
    for (int i = 1; i <= n; ++i) {
        obj += "v " + std::to_string(i) + ".5 -" + std::to_string(i) + " \\\r\n" +
               std::to_string(i % 7) + "\r\n";
        // Faces start at the third vertex, the first point where -3 names one. The face after
        // vertex i uses i, i - 1 and i - 2; as triangle t follows vertex t + 3, the expected
        // corners are t + 3, t + 2 and t + 1.
        if (i >= 3) obj += "f -1 -2 \\\n -3\r\n";
    }
    GlmModel* model = glmReadOBJ(write("big.obj", obj).c_str());
    ASSERT_EQ(model->vertexcount, uint32_t(n));
    ASSERT_EQ(model->trianglecount, uint32_t(n - 2));
    for (int i = 1; i <= n; ++i) {
        // Exact comparison works because floats hold every half up to 2^23, far above 150000.5.
        ASSERT_EQ(model->vertices[3 * i], float(i) + 0.5f) << i;
        ASSERT_EQ(model->vertices[3 * i + 1], -float(i)) << i;
        ASSERT_EQ(model->vertices[3 * i + 2], float(i % 7)) << i;
    }
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        ASSERT_THAT(corners(model->triangles[t].vertexidx), ElementsAre(t + 3, t + 2, t + 1));
    glmFreeModel(model);
}

TEST_F(ReadOBJ, EveryCLocaleSpaceSeparatesWordsAndNulIsOrdinary) {
    // The length 6 is given for g, blank, a, NUL, b and the line end; without it the string would
    // stop at the NUL and lose the line end, and the next face would join the group line.
    std::string obj = std::string("v\v1\f2\t3\r\nv 4 5 6\nv 7 8 9\nf\f1\v2 3\n") +
                      std::string("g a\0b\n", 6) + "f 1 2 3\n";
    GlmModel* model = glmReadOBJ(write("ws.obj", obj).c_str());
    EXPECT_EQ(model->vertexcount, 3u);
    EXPECT_EQ(model->vertices[3], 1.0f);
    EXPECT_EQ(model->trianglecount, 2u);
    EXPECT_EQ(std::string(model->groups->name), " a");  // a C string ends at the NUL
    // The first face comes before the g line and stays in the default group. The second is in this
    // group, which shows that the NUL did not upset the reading of the line after it.
    EXPECT_EQ(model->groups->trianglecount, 1u);
    glmFreeModel(model);
}

}  // namespace
