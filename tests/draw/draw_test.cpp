// The OpenGL call sequences of model drawing and display-list compiling, recorded by
// stand-ins for the GL entry points, with the warnings each mode prints.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "tests/draw/gl_recorder.h"
#include "tests/support/model_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Indexed by the numbers that the test cases list. They start at 1; entry 0 is a null pointer and
// must not be listed, since warnings() appends the entry to a string.
const char* const kWarning[] = {
    nullptr,
    "glmDraw() warning: flat render mode requested with no facet normals defined.\n",
    "glmDraw() warning: smooth render mode requested with no normals defined.\n",
    "glmDraw() warning: texture render mode requested with no texture coordinates defined.\n",
    "glmDraw() warning: flat render mode requested and smooth render mode requested (using "
    "smooth).\n",
    "glmDraw() warning: color render mode requested with no materials defined.\n",
    "glmDraw() warning: material render mode requested with no materials defined.\n",
    "glmDraw() warning: color and material render mode requested using only material mode.\n",
};

// Joins the texts in the order given. The tests compare the result with the whole captured output,
// so a missing, extra or reordered warning fails, and an empty list demands silence.
std::string warnings(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += kWarning[n];
    return text;
}

// V, N, F and T spell a call as the recorder writes it: the entry point, the array its pointer
// lies in and the element's index there. Indices count from 1, as in the model.
std::string V(int i) {
    return "glVertex3fv(vertices " + std::to_string(i) + ")";
}
std::string N(int i) {
    return "glNormal3fv(normals " + std::to_string(i) + ")";
}
std::string F(int i) {
    return "glNormal3fv(facetnorms " + std::to_string(i) + ")";
}
std::string T(int i) {
    return "glTexCoord2fv(texcoords " + std::to_string(i) + ")";
}
const std::string B = "glBegin(GL_TRIANGLES)";
const std::string E = "glEnd()";
const std::string kEnableColorMaterial = "glEnable(GL_COLOR_MATERIAL)";
const std::string kDisableColorMaterial = "glDisable(GL_COLOR_MATERIAL)";

// The shininess is passed as text because it is compared as the recorder prints it, "12.5" or "1".
// The order of the four calls is part of what is checked.
Calls materialCalls(int m, const std::string& shininess) {
    const std::string mat = "materials " + std::to_string(m);
    return {"glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, " + mat + " ambient)",
            "glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, " + mat + " diffuse)",
            "glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, " + mat + " specular)",
            "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, " + shininess + ")"};
}

// Flattens the parts into one list, so that an expected sequence can mix single calls with
// ready-made pieces such as kBare.
Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Recording {
    std::string out;
    Calls calls;
};

// Records exactly one draw: the recorder is started anew each time, so a test may call this
// repeatedly and compare each result by itself.
Recording drawRecorded(GlmModel* model, uint32_t mode) {
    recorder::start(model);
    testing::internal::CaptureStdout();
    glmDraw(model, mode);
    return {testing::internal::GetCapturedStdout(), recorder::calls()};
}

// Arrays the one-triangle model is given, besides its vertices.
enum Present : unsigned { kFacet = 1, kNormals = 2, kTexcoords = 4, kMaterials = 8, kAll = 15 };

// One triangle whose corners name different elements in every array, so a call that
// sends the wrong corner's datum shows; its group uses material 1.
fixture::Owned oneTriangle(unsigned present) {
    // The corners use vertices 1 2 3, normals 3 1 2 and texcoords 2 3 1. The first corner is
    // therefore N(3), T(2), V(1), and no two arrays share an index at any corner.
    fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}));
    if (present & kFacet) fixture::setFacetNormals(m.get(), {{0, 0, 1}});
    if (present & kNormals)
        fixture::setNormals(m.get(), {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{3, 1, 2}});
    if (present & kTexcoords) fixture::setTexcoords(m.get(), {{0, 0}, {1, 0}, {0, 1}}, {{2, 3, 1}});
    if (present & kMaterials) {
        fixture::Material red{"red"};
        red.diffuse = {1, 0, 0, 1};
        // 12.5 has an exact binary form, so it prints without rounding digits.
        red.shininess = 12.5f;
        fixture::setMaterials(m.get(), {{"default"}, red});
        // The default is material 0 and red is 1. Without materials the group's index is left
        // alone, since there would be nothing for a 1 to refer to.
        m->groups->material = 1;
    }
    return m;
}

// One row of the table below: the arrays the model has, the mode asked for, and the warnings and
// calls expected, both in order.
struct ModeCase {
    const char* name;
    unsigned present;
    uint32_t mode;
    std::vector<int> warnings;
    Calls calls;
};

// Flat mode sends one normal ahead of the triangle's three vertices, smooth mode one ahead of each
// vertex. These lists and the table are built at run time in the order they stand in the file, so
// B and E must stay above them, and they above the table.
const Calls kBare = {B, V(1), V(2), V(3), E};
const Calls kFlat = {B, F(1), V(1), V(2), V(3), E};
const Calls kSmooth = {B, N(3), V(1), N(1), V(2), N(2), V(3), E};

// Bits whose data is missing are dropped before conflicts are settled. Flat and smooth without
// facet normals thus gives warning 1 but not 4, and all 31 on a bare model gives 1, 2, 3, 5 and 6
// but neither conflict warning. When both sides of a conflict have their data, smooth wins over
// flat and material over color. The known modes fill the low five bits, so 32 and above must
// change nothing.
const ModeCase kModeCases[] = {
    {"none", kAll, GLM_MODE_NONE, {}, kBare},
    {"unknown_bits_ignored", kAll, 32u | 1024u | 0x80000000u, {}, kBare},
    {"flat", kAll, GLM_MODE_FLAT, {}, kFlat},
    {"smooth", kAll, GLM_MODE_SMOOTH, {}, kSmooth},
    {"flat_and_smooth_with_both", kAll, GLM_MODE_FLAT | GLM_MODE_SMOOTH, {4}, kSmooth},
    {"flat_and_smooth_without_facets",
     kAll & ~kFacet,
     GLM_MODE_FLAT | GLM_MODE_SMOOTH,
     {1},
     kSmooth},
    {"flat_and_smooth_without_normals",
     kAll & ~kNormals,
     GLM_MODE_FLAT | GLM_MODE_SMOOTH,
     {2},
     kFlat},
    {"flat_and_smooth_with_neither",
     kTexcoords | kMaterials,
     GLM_MODE_FLAT | GLM_MODE_SMOOTH,
     {1, 2},
     kBare},
    {"smooth_texture",
     kAll,
     GLM_MODE_SMOOTH | GLM_MODE_TEXTURE,
     {},
     {B, N(3), T(2), V(1), N(1), T(3), V(2), N(2), T(1), V(3), E}},
    {"flat_texture",
     kAll,
     GLM_MODE_FLAT | GLM_MODE_TEXTURE,
     {},
     {B, F(1), T(2), V(1), T(3), V(2), T(1), V(3), E}},
    {"texture_without_texcoords", kAll & ~kTexcoords, GLM_MODE_TEXTURE, {3}, kBare},
    {"color",
     kAll,
     GLM_MODE_COLOR,
     {},
     join({{kEnableColorMaterial, "glColor3fv(materials 1 diffuse)"}, kBare})},
    {"material",
     kAll,
     GLM_MODE_MATERIAL,
     {},
     join({{kDisableColorMaterial}, materialCalls(1, "12.5"), kBare})},
    {"color_and_material",
     kAll,
     GLM_MODE_COLOR | GLM_MODE_MATERIAL,
     {7},
     join({{kDisableColorMaterial}, materialCalls(1, "12.5"), kBare})},
    {"color_and_material_without_materials",
     kAll & ~kMaterials,
     GLM_MODE_COLOR | GLM_MODE_MATERIAL,
     {5, 6},
     kBare},
    {"every_bit_on_a_bare_model", 0, 31, {1, 2, 3, 5, 6}, kBare},
    {"every_bit",
     kAll,
     31,
     {4, 7},
     join({{kDisableColorMaterial},
           materialCalls(1, "12.5"),
           {B, N(3), T(2), V(1), N(1), T(3), V(2), N(2), T(1), V(3), E}})},
};

// Found by googletest through the argument's namespace. A failing case is then reported by its
// name instead of as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawMode : public testing::TestWithParam<ModeCase> {};

TEST_P(DrawMode, SendsWhatTheReconciledModeAsksAndWarnsOfEachDroppedBit) {
    const ModeCase& c = GetParam();
    fixture::Owned m = oneTriangle(c.present);
    Recording r = drawRecorded(m.get(), c.mode);
    EXPECT_EQ(r.out, warnings(c.warnings));
    EXPECT_EQ(r.calls, c.calls);
}

// The name of each case becomes part of the test's name, so it must be unique in the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, DrawMode, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& p) { return p.param.name; });

// The same model is drawn twice in the same mode. A warning that was remembered and printed only
// once would fail the second check.
TEST(DrawMode, WarnsOnEveryCall) {
    fixture::Owned m = oneTriangle(0);
    EXPECT_EQ(drawRecorded(m.get(), GLM_MODE_SMOOTH).out, warnings({2}));
    EXPECT_EQ(drawRecorded(m.get(), GLM_MODE_SMOOTH).out, warnings({2}));
}

// Three groups in list order: "b" with triangles 2 and 0 and material 1, an empty group
// with material 0, and "default" with triangle 1 and material 2.
fixture::Owned threeGroups() {
    // Triangle 0 has vertices 1 2 3, triangle 1 has 1 3 4 and triangle 2 has 2 3 4. Group "b"
    // lists 2 before 0, so its vertices must come as 2 3 4 1 2 3, which tells the group's own
    // order from the order of the faces.
    fixture::Owned m(fixture::model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                    {{1, 2, 3}, {1, 3, 4}, {2, 3, 4}}));
    fixture::Material one{"one"}, two{"two"};
    // The two values differ, so the shininess call also shows whose material was sent. The default
    // material keeps the value the fixture gives it.
    one.shininess = 1;
    two.shininess = 2;
    fixture::setMaterials(m.get(), {{"default"}, one, two});
    fixture::setGroups(m.get(), {{"b", {2, 0}, 1}, {"empty", {}, 0}, {"default", {1}, 2}});
    return m;
}

TEST(DrawGroups, ColourFollowsEachGroupsOwnMaterialInListOrder) {
    fixture::Owned m = threeGroups();
    Recording r = drawRecorded(m.get(), GLM_MODE_COLOR);
    EXPECT_EQ(r.out, "");
    // The switch for colour material comes once, ahead of all groups. Each group then sends its
    // colour and one begin and end pair, and the empty group does so too, with nothing between.
    EXPECT_EQ(r.calls, (Calls{kEnableColorMaterial, "glColor3fv(materials 1 diffuse)", B, V(2),
                              V(3), V(4), V(1), V(2), V(3), E, "glColor3fv(materials 0 diffuse)", B,
                              E, "glColor3fv(materials 2 diffuse)", B, V(1), V(3), V(4), E}));
}

TEST(DrawGroups, MaterialIsSentBeforeEachGroup) {
    fixture::Owned m = threeGroups();
    Recording r = drawRecorded(m.get(), GLM_MODE_MATERIAL);
    // All four material calls are repeated for every group, outside its begin and end pair. The 65
    // belongs to the default material, whose shininess threeGroups leaves unset.
    EXPECT_EQ(r.calls, join({{kDisableColorMaterial},
                             materialCalls(1, "1"),
                             {B, V(2), V(3), V(4), V(1), V(2), V(3), E},
                             materialCalls(0, "65"),
                             {B, E},
                             materialCalls(2, "2"),
                             {B, V(1), V(3), V(4), E}}));
}

// Warnings and the colour material switch belong to the mode and come even with nothing to draw.
// Colours, materials and begin and end pairs belong to a group, so none may appear.
TEST(DrawGroups, WithoutGroupsOnlyTheModeWorkHappens) {
    fixture::Owned m = oneTriangle(kMaterials);
    fixture::setGroups(m.get(), {});
    const struct {
        uint32_t mode;
        std::vector<int> warnings;
        Calls calls;
    } cases[] = {
        {GLM_MODE_NONE, {}, {}},
        {GLM_MODE_COLOR | GLM_MODE_FLAT, {1}, {kEnableColorMaterial}},
        {GLM_MODE_MATERIAL | GLM_MODE_COLOR, {7}, {kDisableColorMaterial}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Recording r = drawRecorded(m.get(), c.mode);
        EXPECT_EQ(r.out, warnings(c.warnings));
        EXPECT_EQ(r.calls, c.calls);
    }
}

// Returns void for the sake of the ASSERT. If the file cannot be opened, only this function ends
// and the calling test goes on.
void writeFile(const std::string& path, const char* text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text, file);
    std::fclose(file);
}

// The reader's layout as drawing sees it: the newest group first, the empty built-in
// group last, each group with the material it was given, corners in face order.
TEST(DrawGroups, ReadModelDrawsGroupsNewestFirstWithTheirMaterials) {
    // TempDir ends with a separator, so names are appended to it directly. Both files go to the
    // same folder because the OBJ file names its material library without a path.
    const std::string dir = testing::TempDir();
    writeFile(dir + "draw_two_groups.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    writeFile(dir + "draw_two_groups.obj",
              "mtllib draw_two_groups.mtl\n"
              "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
              "vt 0 0\nvt 1 0\n"
              "vn 0 0 1\nvn 0 1 0\n"
              "g first\nusemtl red\nf 1/1/1 2/2/1 3/1/1\n"
              "g second\nusemtl blue\nf 1/2/2 4/1/2 2/2/2\n");
    // The reader must print nothing for these files. Its output is captured apart from that of the
    // draw, which is checked on its own below.
    testing::internal::CaptureStdout();
    fixture::Owned m(glmReadOBJ((dir + "draw_two_groups.obj").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Recording r = drawRecorded(m.get(), GLM_MODE_COLOR | GLM_MODE_SMOOTH | GLM_MODE_TEXTURE);
    EXPECT_EQ(r.out, "");
    // Materials are numbered from the default at 0, so red is 1 and blue is 2, and the newer group
    // "second" starts with material 2. Its corner 4/1/2 is vertex, texcoord, normal, and is sent
    // as N(2), T(1), V(4). The last three calls are the built-in group, which has no faces.
    EXPECT_EQ(r.calls, (Calls{kEnableColorMaterial,
                              "glColor3fv(materials 2 diffuse)",
                              B,
                              N(2),
                              T(2),
                              V(1),
                              N(2),
                              T(1),
                              V(4),
                              N(2),
                              T(2),
                              V(2),
                              E,
                              "glColor3fv(materials 1 diffuse)",
                              B,
                              N(1),
                              T(1),
                              V(1),
                              N(1),
                              T(2),
                              V(2),
                              N(1),
                              T(1),
                              V(3),
                              E,
                              "glColor3fv(materials 0 diffuse)",
                              B,
                              E}));
    std::remove((dir + "draw_two_groups.obj").c_str());
    std::remove((dir + "draw_two_groups.mtl").c_str());
}

TEST(CompileList, RecordsOneDrawBetweenNewListAndEndListAndWarnsOnce) {
    // Without texcoords the texture bit is dropped with warning 3 and flat remains, so the list
    // must hold exactly the calls of kFlat.
    fixture::Owned m = oneTriangle(kAll & ~kTexcoords);
    // A name other than 1 tells the list's name apart from the count in glGenLists(1), both in the
    // recorded calls and in the returned value.
    recorder::setNextListName(7);
    recorder::start(m.get());
    testing::internal::CaptureStdout();
    uint32_t list = glmCompileList(m.get(), GLM_MODE_TEXTURE | GLM_MODE_FLAT);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), warnings({3}));
    EXPECT_EQ(list, 7u);
    EXPECT_EQ(recorder::calls(),
              join({{"glGenLists(1)", "glNewList(7, GL_COMPILE)"}, kFlat, {"glEndList()"}}));
}

// OpenGL returns 0 from glGenLists when it has no name to give. The mode here would warn about
// missing texcoords if anything were drawn, so the empty output also shows that no draw took
// place.
TEST(CompileList, NoListNameMeansNoRecordingAndNoDrawing) {
    fixture::Owned m = oneTriangle(kAll & ~kTexcoords);
    recorder::setNextListName(0);
    recorder::start(m.get());
    testing::internal::CaptureStdout();
    uint32_t list = glmCompileList(m.get(), GLM_MODE_TEXTURE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(recorder::calls(), Calls{"glGenLists(1)"});
    // The name is shared by all tests of the program and outlasts recorder::start, so a 0 left
    // here would make later compiles fail as well.
    recorder::setNextListName(1);
}

TEST(DrawDeathTest, PreconditionsNameTheFailedExpression) {
    fixture::Owned m = oneTriangle(0);
    // The array is released before its pointer is cleared, so nothing leaks, and the model's owner
    // later finds a null pointer instead of one already freed.
    std::free(m->vertices);
    m->vertices = nullptr;
    // The call runs in a child process, so its abort does not end the test program. The pattern is
    // matched against the child's standard error and pins the file and the expression, but leaves
    // the line number open so that edits to draw.cpp do not break it.
    EXPECT_EXIT(glmDraw(nullptr, GLM_MODE_NONE), testing::KilledBySignal(SIGABRT),
                "^draw\\.cpp:[0-9]+: failed assertion `model'\n$");
    EXPECT_EXIT(glmDraw(m.get(), GLM_MODE_NONE), testing::KilledBySignal(SIGABRT),
                "^draw\\.cpp:[0-9]+: failed assertion `model->vertices'\n$");
    EXPECT_EXIT(glmCompileList(nullptr, GLM_MODE_NONE), testing::KilledBySignal(SIGABRT),
                "^draw\\.cpp:[0-9]+: failed assertion `model'\n$");
}

}  // namespace
