// glmLoadOBJ with the exported rules: the material of every triangle, names, libraries,
// the MTL statements, failures as values, and polygons cut by ear clipping.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

// The name of the material each triangle is drawn with, through the group that lists it;
// "(none)" for a triangle no group lists, "(twice)" for one listed twice.
std::vector<std::string> triangleMaterials(const GlmModel* model) {
    // Starting from "(none)" leaves that mark on triangles the walk over the groups never reaches.
    std::vector<std::string> names(model->trianglecount, "(none)");
    std::vector<bool> listed(model->trianglecount, false);
    for (const GlmGroup* group = model->groups; group; group = group->next) {
        // A model without a material array still has groups, and their triangles count as drawn
        // with "default".
        std::string material =
            model->materials ? model->materials[group->material].name : std::string("default");
        for (uint32_t i = 0; i < group->trianglecount; ++i) {
            uint32_t t = group->triangles[i];
            // A triangle met a second time loses its material name for the mark, even when both
            // groups use the same material, so double listing shows up in a comparison of names.
            names.at(t) = listed[t] ? "(twice)" : material;
            listed[t] = true;
        }
    }
    return names;
}

// The group name of each triangle.
std::vector<std::string> triangleGroups(const GlmModel* model) {
    // A triangle that no group lists keeps an empty name, and one listed twice takes the name of
    // the later group; triangleMaterials is the function that tells these cases apart.
    std::vector<std::string> names(model->trianglecount);
    for (const GlmGroup* group = model->groups; group; group = group->next)
        for (uint32_t i = 0; i < group->trianglecount; ++i)
            names.at(group->triangles[i]) = group->name;
    return names;
}

std::string expand(std::string text, const std::string& dir) {
    // The search goes on behind the inserted directory, so an '@' inside the directory's own name
    // is not replaced again.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir.size()))
        text.replace(at, 1, dir);
    return text;
}

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

// One file to load and what must come of it. The two lists of names have one entry per triangle,
// in the model's triangle order, so their length also fixes the number of triangles.
struct ExportedCase {
    const char* name;
    std::string obj;                                             // m.obj
    std::vector<std::pair<std::string, std::string>> libraries;  // file name, contents
    std::vector<std::string> materials;                          // of each triangle
    std::vector<std::string> groups;                             // of each triangle
    std::vector<std::string> warnings;                           // "@" is the directory
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ExportedCase. Without it the failure text would show the struct's raw bytes.
void PrintTo(const ExportedCase& c, std::ostream* os) {
    *os << c.name;
}

// This and kSquare have to be defined above the tables that use them: globals of one source file
// that are initialised at run time are built in the order of their definitions.
const std::pair<std::string, std::string> kColours = {
    "c.mtl", "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\nnewmtl blue\nKd 0 0 1\n"};

const ExportedCase kExportedCases[] = {
    {"MaterialChangesInsideAGroup",
     "mtllib c.mtl\n" + kSquare +
         "g cube\nusemtl red\nf 1 2 3\nf 1 3 4\nusemtl green\nf 1 2 4\nusemtl red\nf 2 3 4\n",
     {kColours},
     {"red", "red", "green", "red"},
     {"cube", "cube", "cube", "cube"},
     {}},
    {"MaterialCarriesAcrossGroupLines",
     "mtllib c.mtl\n" + kSquare + "usemtl blue\ng a\nf 1 2 3\ng b\nf 1 3 4\ng a\nf 2 3 4\n",
     {kColours},
     {"blue", "blue", "blue"},
     {"a", "b", "a"},
     {}},
    {"FacesBeforeAnyMaterialTakeMaterialZero",
     "mtllib c.mtl\n" + kSquare + "f 1 2 3\nusemtl green\nf 1 3 4\n",
     {kColours},
     {"default", "green"},
     {"default", "default"},
     {}},
    {"ObjectsStartGroupsAndBareGroupIsDefault",
     "mtllib c.mtl\n" + kSquare +
         "o box\nusemtl red\nf 1 2 3\ng\nf 1 3 4\ng side # the left one\nf 2 3 4\n",
     {kColours},
     {"red", "red", "red"},
     {"box", "default", "side"},
     {}},
    {"NamesAreTheTrimmedRestOfTheLine",
     "mtllib my lib.mtl \n" + kSquare + "g  two words\t\nusemtl 01 - Default # note\nf 1 2 3\n",
     {{"my lib.mtl", "newmtl 01 - Default  \nKd 1 1 0\n"}},
     {"01 - Default"},
     {"two words"},
     {}},
    {"KeywordsAreWholeWords",
     "mtllib c.mtl\nmaplib x.map\nusemap x\n" + kSquare +
         "vp 0.5\nvw 1\nvtx 0 0\nvnx 0 0 1\nusemtl green\nusemtlx red\nfo 1 2 3\nf 1 2 3\n"
         "l 1 2\np 1\nox other\n"
         "curv 0 1 1 2\ng side\nmg 1\nf 1 3 4\n",
     {kColours},
     {"green", "green"},
     {"default", "side"},
     {}},
    {"OneLineNamesSeveralLibraries",
     "mtllib a.mtl b.mtl\n" + kSquare + "usemtl fromb\nf 1 2 3\nusemtl froma\nf 1 3 4\n",
     {{"a.mtl", "newmtl froma\n"}, {"b.mtl", "newmtl fromb\n"}},
     {"fromb", "froma"},
     {"default", "default"},
     {}},
    {"LaterLibrariesMergeAndFirstDefinitionWins",
     "mtllib a.mtl\nmtllib b.mtl\nmtllib a.mtl\n" + kSquare +
         "usemtl shared\nf 1 2 3\nusemtl onlyb\nf 1 3 4\n",
     {{"a.mtl", "newmtl shared\nKd 1 0 0\n"}, {"b.mtl", "newmtl shared\nKd 0 0 1\nnewmtl onlyb\n"}},
     {"shared", "onlyb"},
     {"default", "default"},
     {"@/b.mtl:1: material \"shared\" is defined again; the first definition is kept."}},
    {"MissingLibraryWarnsAndTheReadGoesOn",
     "mtllib none.mtl c.mtl\n" + kSquare + "usemtl red\nf 1 2 3\n",
     {kColours},
     {"red"},
     {"default"},
     {"@/m.obj:1: can't open material file \"@/none.mtl\"; no materials from it."}},
    {"UnknownMaterialWarnsAndTakesMaterialZero",
     "mtllib c.mtl\n" + kSquare + "usemtl red\nf 1 2 3\nusemtl purple\nf 1 3 4\n",
     {kColours},
     {"red", "default"},
     {"default", "default"},
     {"@/m.obj:8: can't find material \"purple\"."}},
    {"StrayNormalAndTextureIndicesWarnAndBecomeZero",
     kSquare + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/5 3/9/1\n",
     {},
     {"default"},
     {"default"},
     {"@/m.obj:7: normal index 5 names no element (the file has 1); using 0.",
      "@/m.obj:7: texture coordinate index 9 names no element (the file has 1); using 0."}},
};

// Joins the file-writing fixture with a table row, so the same test body runs once for each row in
// a fixture of its own.
class Exported : public ReadFiles, public ::testing::WithParamInterface<ExportedCase> {};

TEST_P(Exported, EveryTriangleHasTheMaterialItsFaceWasGiven) {
    const ExportedCase& c = GetParam();
    // The libraries must be on disk before the load, because mtllib lines are followed while the
    // model is read.
    for (const auto& library : c.libraries) write(library.first, library.second);
    std::string path = write("m.obj", c.obj);
    WarningLog log;
    GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, &error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_EQ(triangleMaterials(model), c.materials);
    EXPECT_EQ(triangleGroups(model), c.groups);
    std::vector<std::string> warnings;
    // The directory is known only while the test runs, so the "@" of the table is filled in here.
    for (const std::string& warning : c.warnings) warnings.push_back(expand(warning, dir_));
    // The lists must match in number and order, so a row with no warnings also demands that the
    // load gives none.
    EXPECT_EQ(log.messages, warnings);
    expectEveryThreadCountAgrees(path, options, model);
    glmFreeModel(model);
}

INSTANTIATE_TEST_SUITE_P(Load, Exported, ::testing::ValuesIn(kExportedCases), CaseName());

using ExportedLoad = ReadFiles;

// Taking a reference to an array of exactly four floats keeps the length in the type; a
// three-element array would not compile.
std::vector<float> rgba(const float (&color)[4]) {
    return {color[0], color[1], color[2], color[3]};
}

TEST_F(ExportedLoad, LibraryStatementsAreReadAsTheFormatDescribesThem) {
    // The values that follow come from these lines. Ns 100 on a scale of 1000 becomes 12.8 on a
    // scale of 128. Tr 0.75 alone gives alpha 1 - 0.75 = 0.25, and the Kd behind it must not reset
    // that alpha. With both d and Tr present, d decides although Tr comes later. The Kd ahead of
    // the first newmtl must not leak into any material, so shiny and dissolved keep a diffuse
    // colour of 0.8.
    write("m.mtl",
          "Kd 0.1 0.1 0.1\n"  // before any newmtl: belongs to no material
          "newmtl shiny\nNs 100\nNi 1.5\nd 0.25\nTr 0.5\nKe 0.5 0.25 0\nmap_Kd maps/skin 01.png\n"
          "norm 1\nillum 2\nPr 0.5\nmap_Ka a.png\n"
          "newmtl glass\nTr 0.75\nKd 0 0 1\n"
          "newmtl dissolved\nd 0.5\nTr 0.1\n"
          "newmtl default\nKd 1 0.5 0\nmap_Kd base.png\n");
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, nullptr, nullptr, nullptr, nullptr};
    GlmModel* model = glmLoadOBJ(write("m.obj", "mtllib m.mtl\n").c_str(), &options, nullptr);
    ASSERT_NE(model, nullptr);
    // Three named materials and "default". The library's own "default", though defined last, fills
    // entry 0 instead of adding a fifth entry.
    ASSERT_EQ(model->materialcount, 4u);
    const GlmMaterial& base = model->materials[0];
    EXPECT_STREQ(base.name, "default");
    EXPECT_THAT(rgba(base.diffuse), ElementsAre(1, 0.5f, 0, 1));  // the library's own default
    EXPECT_STREQ(base.diffusemap, "base.png");
    const GlmMaterial& shiny = model->materials[1];
    EXPECT_STREQ(shiny.name, "shiny");
    EXPECT_EQ(shiny.shininess, 12.8f);                                       // Ni leaves it alone
    EXPECT_THAT(rgba(shiny.diffuse), ElementsAre(0.8f, 0.8f, 0.8f, 0.25f));  // d wins over Tr
    EXPECT_THAT(rgba(shiny.emissive), ElementsAre(0.5f, 0.25f, 0, 1));
    EXPECT_STREQ(shiny.diffusemap, "maps/skin 01.png");
    const GlmMaterial& glass = model->materials[2];
    EXPECT_STREQ(glass.name, "glass");
    EXPECT_THAT(rgba(glass.diffuse), ElementsAre(0, 0, 1, 0.25f));
    EXPECT_EQ(glass.diffusemap, nullptr);
    // Only a Ke statement sets emissive alpha to 1, as for shiny; glass has none and stays at four
    // zeros.
    EXPECT_THAT(rgba(glass.emissive), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(rgba(model->materials[3].diffuse), ElementsAre(0.8f, 0.8f, 0.8f, 0.5f));
    // Written back, the map paths stay with their materials.
    glmWriteMTL(model, (dir_ + "/out.obj").c_str(), "out.mtl");
    std::string written = read(dir_ + "/out.mtl");
    size_t shinyAt = written.find("newmtl shiny\n");
    ASSERT_NE(shinyAt, std::string::npos);
    // The first map_Kd behind shiny's newmtl line must be shiny's own path, blank included, so no
    // other map may come between them.
    EXPECT_EQ(written.find("map_Kd maps/skin 01.png\n"), written.find("map_Kd", shinyAt));
    // Material 0 is written ahead of shiny, so its map has to stand earlier in the file; a missing
    // map would give npos and fail here.
    EXPECT_LT(written.find("map_Kd base.png\n"), shinyAt);
    glmFreeModel(model);
}

// A pair of files that must not load, with the full text of the expected error.
struct FailureCase {
    const char* name;
    std::string obj;
    std::string mtl;    // m.mtl when not empty
    std::string error;  // "@" is the directory
};

TEST_F(ExportedLoad, FailuresReturnNullWithTheirMessage) {
    // Negative indices count back from the last vertex read: with four read, -1 is the fourth and
    // -5 lies before the first. 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38. The bare d is expected to be reported with the number of the line that follows it.
    // The last row fails in its second library, after the first has been merged, and its Ke has
    // two numbers where one or three are accepted.
    const FailureCase cases[] = {
        {"MissingFile", "", "", "can't open data file \"@/m.obj\"."},
        {"VertexIndexBeyondCount", kSquare + "f 1 2 9\n", "",
         "@/m.obj:5: vertex index 9 names no element (the file has 4)."},
        {"NegativeVertexIndexBeforeFirst", kSquare + "f -1 -2 -5\n", "",
         "@/m.obj:5: vertex index -5 names no element (4 read before this face)."},
        {"CoordinateOfLetters", "v 1 abc 3\n", "", "@/m.obj:1: a v statement needs 3 numbers."},
        {"CoordinateOverflow", "vn 0 1e39 0\n", "",
         "@/m.obj:1: a number of a vn statement is out of range."},
        {"IndexOfThirtyDigits", kSquare + "f 123456789012345678901234567890 2 3\n", "",
         "@/m.obj:5: a face index does not fit in 32 bits."},
        {"LibraryColourOfLetters", "mtllib m.mtl\n", "newmtl a\nKd 1 x 1\n",
         "@/m.mtl:2: a colour needs 1 or 3 numbers."},
        {"LibraryAlphaWithoutNumber", "mtllib m.mtl\n", "newmtl a\nd\nnewmtl b\n",
         "@/m.mtl:3: a d statement needs a number."},
        {"LibraryShininessOverflow", "mtllib m.mtl\n", "newmtl a\nNs 1e999\n",
         "@/m.mtl:2: a number is out of range."},
        {"FailureAfterMergedLibrary", "mtllib c.mtl\nmtllib m.mtl\n" + kSquare, "Ke 1 1\n",
         "@/m.mtl:1: a colour needs 1 or 3 numbers."},
    };
    // Written once for the whole loop, which replaces only m.obj and m.mtl.
    write(kColours.first, kColours.second);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the previous row's file keeps MissingFile valid wherever it stands in the
        // table. An old m.mtl may stay, since the rows without a library have no mtllib line.
        std::remove((dir_ + "/m.obj").c_str());
        if (!c.obj.empty()) write("m.obj", c.obj);
        if (!c.mtl.empty()) write("m.mtl", c.mtl);
        WarningLog log;
        GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
        char* error = nullptr;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        GlmModel* model = glmLoadOBJ((dir_ + "/m.obj").c_str(), &options, &error);
        // A failure is reported through the error pointer alone; the loader must print nothing
        // itself.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(model, nullptr);
        // The assertion has to come before the comparison, because comparing a null char pointer
        // with a std::string is undefined.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error, expand(c.error, dir_));
        // The message belongs to the caller and is released with free.
        std::free(error);
    }
}

TEST_F(ExportedLoad, ExactRulesKeepTheirOwnReadingOfTheSameFile) {
    write("c.mtl", kColours.second);
    std::string path = write("m.obj", "mtllib c.mtl\n" + kSquare +
                                          "g cube\nusemtl red\nf 1 2 3\nusemtl green\nf 1 3 4\n");
    GlmLoadOptions exact{GLM_LOAD_EXACT, 1, nullptr, nullptr, nullptr, nullptr};
    GlmModel* model = glmLoadOBJ(path.c_str(), &exact, nullptr);
    ASSERT_NE(model, nullptr);
    // By the exact rules a group has one material, and the last usemtl decides it, so the face
    // given red is drawn green as well.
    EXPECT_EQ(triangleMaterials(model), (std::vector<std::string>{"green", "green"}));
    // The exact rules also keep the blank between the keyword and the name.
    EXPECT_EQ(triangleGroups(model), (std::vector<std::string>{" cube", " cube"}));
    glmFreeModel(model);
}

// Each triangle as its vertex indices and material, in an order of their own.
std::vector<std::string> trianglesWithMaterials(const GlmModel* model) {
    std::vector<std::string> materials = triangleMaterials(model), found;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t* v = model->triangles[t].vertexidx;
        // The indices stay in the triangle's own order, so a rotated or reversed triangle counts
        // as a different one.
        found.push_back(std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                        std::to_string(v[2]) + " " + materials[t]);
    }
    // Sorting removes the order in which the triangles are stored, which writing by group may
    // change. The order is that of text, not numbers, which is enough for comparing two lists.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(ExportedLoad, WrittenBackEveryTriangleKeepsItsMaterial) {
    write("a.mtl", "newmtl red\nKd 1 0 0\nmap_Kd red.ppm\n");
    write("b.mtl", "newmtl blue\nKd 0 0 1\n");
    // Red is used twice in cube with blue between, and carries over into side without a new usemtl
    // line. Writing the model back therefore has to keep one group's triangles apart by material.
    std::string path = write("m.obj", "mtllib a.mtl b.mtl\n" + kSquare +
                                          "o cube\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 3 4\n"
                                          "usemtl red\nf 2 3 4\ng side\nf 1 2 4\n");
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, nullptr, nullptr, nullptr, nullptr};
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, nullptr);
    ASSERT_NE(model, nullptr);
    std::string copy = dir_ + "/copy.obj";
    glmWriteOBJ(model, copy.c_str(), GLM_MODE_MATERIAL);
    GlmModel* again = glmLoadOBJ(copy.c_str(), &options, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(trianglesWithMaterials(again), trianglesWithMaterials(model));
    // The comparison above would also hold if both loads were wrong in the same way; these fixed
    // values rule that out.
    EXPECT_THAT(trianglesWithMaterials(model),
                ElementsAre("1 2 3 red", "1 2 4 red", "1 3 4 blue", "2 3 4 red"));
    // "default", red and blue: materials from two libraries come back without duplicates.
    ASSERT_EQ(again->materialcount, 3u);
    EXPECT_STREQ(again->materials[1].diffusemap, "red.ppm");
    glmFreeModel(again);
    glmFreeModel(model);
}

// Polygons. Twice the signed area of a triangle's projection onto the x-y plane.
double turnXY(const float* a, const float* b, const float* c) {
    // The result is positive for a counter-clockwise turn, negative for a clockwise one and zero
    // for points on one line: (0,0), (1,0), (0,1) gives 1. The operands are widened before
    // subtracting, so the differences are not rounded to float.
    return (double(b[0]) - a[0]) * (double(c[1]) - a[1]) -
           (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
}

struct PolygonCase {
    const char* name;
    // The direction matters: it makes the shoelace sum in the test positive, to match the areas
    // that expectSoundCut adds up.
    std::vector<std::pair<float, float>> corners;  // x, y, counter-clockwise
};

// Checks a cut of the polygon: n - 2 triangles of its corners, each turning as the polygon
// does, covering its area exactly (so none overlap or reach outside).
void expectSoundCut(const std::vector<float>& points, const std::vector<uint32_t>& cut,
                    double polygonArea) {
    // Each point takes three floats. There must be at least three points, or n - 2 would wrap
    // round, being unsigned.
    size_t n = points.size() / 3;
    ASSERT_EQ(cut.size(), 3 * (n - 2));
    double total = 0;
    for (size_t t = 0; t < n - 2; ++t) {
        // The cut numbers the polygon's corners from 0, unlike the vertex indices of a model. A
        // bad index has to stop the check here, before it is used to address points below.
        for (int k = 0; k < 3; ++k) ASSERT_LT(cut[3 * t + k], n);
        double area = turnXY(&points[3 * cut[3 * t]], &points[3 * cut[3 * t + 1]],
                             &points[3 * cut[3 * t + 2]]);
        // Zero is allowed because a triangle may have its three corners on one line, as the
        // polygon with collinear corners shows.
        EXPECT_GE(area, 0) << "triangle " << t << " turns against the polygon";
        total += area;
    }
    // Both sums are twice the real area. As no triangle counts negatively, overlaps would make the
    // total too large and gaps too small. The tolerance grows with the area but does not drop
    // below 1e-9.
    EXPECT_NEAR(total, polygonArea, 1e-9 * std::max(1.0, polygonArea));
}

TEST(EarClip, ConcavePolygonsAreCutIntoTrianglesThatCoverThem) {
    const PolygonCase cases[] = {
        {"Dart", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}},
        {"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"UShape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
        {"Comb", {{0, 0}, {5, 0}, {5, 2}, {4, 1}, {3, 2}, {2, 1}, {1, 2}, {0, 1}}},
        {"CollinearCorners", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> points;
        double area = 0;
        for (size_t i = 0; i < c.corners.size(); ++i) {
            points.insert(points.end(), {c.corners[i].first, c.corners[i].second, 0});
            const auto& next = c.corners[(i + 1) % c.corners.size()];
            // The shoelace formula, with the modulo joining the last corner to the first. The
            // dart's terms are 0, 4, -1 and 0, so its doubled area is 3.
            area +=
                double(c.corners[i].first) * next.second - double(next.first) * c.corners[i].second;
        }
        std::vector<uint32_t> cut(3 * (c.corners.size() - 2));
        uint32_t n = uint32_t(c.corners.size());
        // A true result means that a cut was written to the buffer, which the caller sizes for n -
        // 2 triangles: six indices for the four-cornered dart.
        ASSERT_TRUE(glm_detail::_glmEarClip(points.data(), n, cut.data()));
        expectSoundCut(points, cut, area);
    }
}

TEST(EarClip, RandomStarShapedPolygonsAreCoveredExactly) {
    // The fixed seed gives the same polygons on each run of a build, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> radius(0.2f, 1.0f);
    for (int round = 0; round < 200; ++round) {
        // Between 4 and 43 corners. With at least four, neighbouring corners are at most 90
        // degrees apart as seen from the origin, so the outline cannot cross itself whatever radii
        // are drawn.
        uint32_t n = 4 + random() % 40;
        std::vector<float> points;
        for (uint32_t i = 0; i < n; ++i) {
            double angle = 2 * M_PI * i / n;
            float r = radius(random);
            points.insert(points.end(),
                          {float(r * std::cos(angle)), float(r * std::sin(angle)), 0});
        }
        double area = 0;
        for (uint32_t i = 0; i < n; ++i) {
            // The area is taken from the stored float corners, not from the angles, so it belongs
            // to the polygon that is actually cut.
            const float* a = &points[3 * i];
            const float* b = &points[3 * ((i + 1) % n)];
            area += double(a[0]) * b[1] - double(b[0]) * a[1];
        }
        std::vector<uint32_t> cut(3 * (n - 2));
        if (!glm_detail::_glmEarClip(points.data(), n, cut.data())) continue;  // convex
        SCOPED_TRACE("round " + std::to_string(round));
        expectSoundCut(points, cut, area);
    }
}

TEST(EarClip, ConvexAndFlatPolygonsKeepTheirFan) {
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> line = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    const std::vector<float> notFinite = {0, 0, 0, NAN, 0, 0, 1, 1, 0, 0, 1, 0};
    for (const auto* points : {&square, &line, &notFinite}) {
        // The value 9 cannot be an index into four corners, so any write to the buffer would show.
        uint32_t cut[6] = {9, 9, 9, 9, 9, 9};
        // False tells the caller to keep its fan. A square needs no other cut, four points on a
        // line have no area to divide, and a NaN coordinate has to end in the same answer.
        EXPECT_FALSE(glm_detail::_glmEarClip(points->data(), 4, cut));
        EXPECT_THAT(cut, ::testing::Each(9u));  // nothing written
    }
}

// The dart has y = 0 throughout, so a projection onto the x-y plane would flatten it to a line.
// Only a cut made in the polygon's own plane can work.
TEST_F(ExportedLoad, PolygonsThatAreNotConvexAreCutInTheirOwnPlaneKeepingTheirWinding) {
    // A dart standing in the x-z plane (counter-clockwise in z, x), with a texture
    // coordinate and a normal per corner that must stay with its vertex; and a convex
    // pentagon, which keeps its fan.
    std::string path = write("m.obj",
                             "v 0 0 0\nv 0 0 2\nv 2 0 1\nv 0.5 0 1\n"
                             "vt 0 0\nvt 0 2\nvt 2 1\nvt 0.5 1\n"
                             "vn 1 0 0\nvn 2 0 0\nvn 3 0 0\nvn 4 0 0\n"
                             "f 1/1/1 2/2/2 3/3/3 4/4/4\n"
                             "v 0 0 5\nv 1 0 5\nv 2 1 5\nv 1 2 5\nv 0 1 5\n"
                             "f -5 -4 -3 -2 -1\n");
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, nullptr, nullptr, nullptr, nullptr};
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, nullptr);
    ASSERT_NE(model, nullptr);
    // Two triangles from the four-cornered dart and three from the pentagon.
    ASSERT_EQ(model->trianglecount, 5u);
    double total = 0;
    for (uint32_t t = 0; t < 2; ++t) {
        const GlmTriangle& triangle = model->triangles[t];
        for (int k = 0; k < 3; ++k) {
            // The file gives each corner of the dart the same number three times, so the three
            // indices must still agree after the corners are regrouped.
            EXPECT_EQ(triangle.texcoordidx[k], triangle.vertexidx[k]);
            EXPECT_EQ(triangle.normalidx[k], triangle.vertexidx[k]);
        }
        // Projected onto (z, x), the dart turns counter-clockwise; so must each triangle.
        float p[3][3];
        for (int k = 0; k < 3; ++k) {
            // Vertex indices start at 1 and are used without subtracting, so the first vertex
            // begins at element 3 of the array.
            const float* v = &model->vertices[3 * triangle.vertexidx[k]];
            p[k][0] = v[2], p[k][1] = v[0], p[k][2] = 0;
        }
        double area = turnXY(p[0], p[1], p[2]);
        // The total alone would miss a plain fan. Cut from corner 1, the dart gives doubled areas
        // of 4 and -1.5, which also add up to 2.5; only the sign shows that the second triangle is
        // turned over.
        EXPECT_GT(area, 0) << "triangle " << t;
        total += area;
    }
    EXPECT_NEAR(total, 2 * 1.25, 1e-6);  // twice the dart's area
    // Nine vertices have been read when the pentagon's face comes, so -5 to -1 mean 5 to 9, and
    // the fan starts from vertex 5 in all three triangles.
    EXPECT_THAT(corners(model->triangles[2].vertexidx), ElementsAre(5, 6, 7));
    EXPECT_THAT(corners(model->triangles[3].vertexidx), ElementsAre(5, 7, 8));
    EXPECT_THAT(corners(model->triangles[4].vertexidx), ElementsAre(5, 8, 9));
    glmFreeModel(model);
}

// The corpus's files with materials, read here on their own: the material each face line
// names (the trimmed rest of the last usemtl line, "default" before any) for each of the
// triangles its corners give.
std::vector<std::string> facesSay(const std::string& path, const GlmModel* model) {
    std::vector<std::string> names;
    std::string current = "default";
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Comments are cut off first, so a '#' ends a material name here as well.
        std::string text = line.substr(0, line.find('#'));
        size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        size_t end = text.find_first_of(" \t\r", first);
        std::string keyword = text.substr(first, end - first);
        std::string rest = end == std::string::npos ? "" : text.substr(end);
        if (keyword == "usemtl") {
            size_t a = rest.find_first_not_of(" \t\r"), b = rest.find_last_not_of(" \t\r");
            // A usemtl line without a name sets an empty one, which normally matches no material
            // and so ends up as "default" below.
            current = a == std::string::npos ? "" : rest.substr(a, b - a + 1);
        } else if (keyword == "f") {
            std::istringstream corners(rest);
            int count = 0;
            for (std::string corner; corners >> corner;) ++count;
            bool known = false;
            // A name the loaded model does not have counts as "default", in step with the loader,
            // which gives such faces material zero.
            for (uint32_t i = 0; i < model->materialcount; ++i)
                known = known || current == model->materials[i].name;
            // A face with n corners gives n - 2 triangles, all with the same name, so it makes no
            // difference how the polygon was cut. Comparing t + 2 with the count also covers faces
            // with fewer than three corners, which give none.
            for (int t = 0; t + 2 < count; ++t) names.push_back(known ? current : "default");
        }
    }
    return names;
}

TEST(ExportedCorpus, EveryTriangleOfTheMultiMaterialFilesHasTheMaterialItsFaceNames) {
    const fs::path root(VARNEL_CORPUS);
    if (!fs::is_directory(root)) GTEST_SKIP() << "corpus not found at " << VARNEL_CORPUS;
    std::vector<std::string> files;
    for (const char* folder :
         {"tinyobjloader/models", "tinyobjloader/tests", "assimp/test/models/OBJ"}) {
        // A folder that is absent is passed over, so a partial corpus still checks what it has.
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::directory_iterator(root / folder))
            if (entry.path().extension() == ".obj") files.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order; sorting keeps the runs alike.
    std::sort(files.begin(), files.end());
    // The list is taken by value so that sorting leaves the caller's copy alone. std::unique drops
    // only equal neighbours, hence the sort: red, green, red counts as 2.
    auto distinct = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return std::unique(names.begin(), names.end()) - names.begin();
    };
    // Files whose faces use several materials in what the exact rules read as one group.
    std::map<std::string, std::pair<long, long>> materialsUsed;  // exported, exact
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        WarningLog log;
        GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
        GlmModel* model = glmLoadOBJ(file.c_str(), &options, nullptr);
        if (!model) continue;  // refused for its vertex indices or numbers
        std::vector<std::string> materials = triangleMaterials(model);
        // The lists are compared place by place, so the loader must also keep its triangles in the
        // order of the face lines.
        EXPECT_EQ(materials, facesSay(file, model));
        glmFreeModel(model);
        options.flags = GLM_LOAD_EXACT;
        GlmModel* exact = glmLoadOBJ(file.c_str(), &options, nullptr);
        if (!exact) continue;
        // The key is the file name without its folder, so of two files with the same name the
        // later in sorted order is kept.
        materialsUsed[fs::path(file).filename().string()] = {
            long(distinct(materials)), long(distinct(triangleMaterials(exact)))};
        glmFreeModel(exact);
    }
    for (const char* name : {"cornell_box.obj", "cube_usemtl.obj", "map-bump.obj"}) {
        SCOPED_TRACE(name);
        // This has to come before the lookup, since operator[] would insert an absent name with
        // two zero counts.
        ASSERT_EQ(materialsUsed.count(name), 1u) << "not read by both rules";
        // More materials by the exported rules than by the exact ones shows that these files do
        // change material inside a group, so the comparison above was put to a real test.
        EXPECT_GT(materialsUsed[name].first, materialsUsed[name].second);
    }
}

// Every corpus file, fuzzer finds included, loads by the exported rules into a model whose
// every index names an element and whose every triangle one group lists, or is refused
// with one message of one line.
TEST(ExportedCorpus, EveryFileLoadsSoundlyOrIsRefusedWithOneMessage) {
    const fs::path root(VARNEL_CORPUS);
    if (!fs::is_directory(root)) GTEST_SKIP() << "corpus not found at " << VARNEL_CORPUS;
    size_t files = 0;
    for (const char* folder : {"tinyobjloader", "assimp"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            std::string extension = entry.path().extension().string();
            // The filter works by exclusion: files with unusual extensions or none are tried as
            // models too.
            if (!entry.is_regular_file() || extension == ".mtl" || extension == ".md" ||
                extension == ".txt")
                continue;
            SCOPED_TRACE(entry.path().string());
            ++files;
            WarningLog log;
            GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
            char* error = nullptr;
            GlmModel* model = glmLoadOBJ(entry.path().c_str(), &options, &error);
            // Warnings are checked ahead of the result, so those of a refused file have to be
            // single lines as well.
            for (const std::string& warning : log.messages)
                EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
            if (!model) {
                ASSERT_NE(error, nullptr);
                EXPECT_NE(std::string(error), "");
                EXPECT_EQ(std::string(error).find('\n'), std::string::npos) << error;
                std::free(error);
                continue;
            }
            // A successful load must leave the error pointer as it was, null.
            EXPECT_EQ(error, nullptr);
            for (uint32_t t = 0; t < model->trianglecount; ++t) {
                const GlmTriangle& triangle = model->triangles[t];
                for (int k = 0; k < 3; ++k) {
                    EXPECT_GE(triangle.vertexidx[k], 1u);
                    EXPECT_LE(triangle.vertexidx[k], model->vertexcount);
                    // Index 0 stands for no normal and is allowed, whereas a vertex index must be
                    // at least 1. Without a normal array the limit becomes 0, so no index may
                    // point into an array that does not exist.
                    EXPECT_LE(triangle.normalidx[k], model->normals ? model->normalcount : 0);
                    EXPECT_LE(triangle.texcoordidx[k], model->texcoords ? model->texcoordcount : 0);
                }
            }
            // Counting, not marking, lets one comparison below catch both a triangle left out and
            // one listed twice.
            std::vector<int> listed(model->trianglecount, 0);
            uint32_t groups = 0;
            for (const GlmGroup* group = model->groups; group; group = group->next, ++groups) {
                // Without materials the limit is 1, so the group must then name material 0.
                EXPECT_LT(group->material, std::max(model->materialcount, 1u));
                for (uint32_t i = 0; i < group->trianglecount; ++i)
                    ++listed.at(group->triangles[i]);
            }
            // The number of entries equal to 1 must be the whole list. A model without triangles
            // passes with 0 on both sides.
            EXPECT_EQ(std::count(listed.begin(), listed.end(), 1), long(listed.size()))
                << "a triangle listed by no group, or by two";
            EXPECT_EQ(groups, model->groupcount);
            glmFreeModel(model);
        }
    }
    // Guards against a walk that finds almost nothing, in which case the checks above would pass
    // without having tested much.
    EXPECT_GT(files, 100u);
}

}  // namespace
