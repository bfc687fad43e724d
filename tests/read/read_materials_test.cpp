// Material libraries and the materials of groups.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "glm/glm.h"
#include "tests/read/read_support.h"

using ::testing::ElementsAre;

namespace {

using Materials = ReadFiles;

std::vector<float> rgba(const float (&color)[4]) {
    return {color[0], color[1], color[2], color[3]};
}

std::vector<std::string> materialNames(const GlmModel* model) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < model->materialcount; ++i) names.push_back(model->materials[i].name);
    return names;
}

TEST_F(Materials, LibraryStatementsFillTheirMaterial) {
    write("m.mtl",
          "# colours\n"
          "Kd 0.1 0.2 0.3\n"  // before any newmtl: the default material
          "newmtl red\r\n"
          "Ka 0.5 0 0\nKd 1 0 0 extra words\nKs 0.25 0.25 0.25\nNs 100\nillum 2\nd 0.5\n"
          "newmtl blue\n"
          "Ns 100\nNi 1.5\n"
          "Ke 1 1 1\n"  // a K word of another kind: skipped
          "Kd 0 0 1 newmtl notamaterial\n");
    GlmModel* model = glmReadOBJ(write("m.obj", "mtllib m.mtl\r\n").c_str());
    EXPECT_STREQ(model->mtlfile, "m.mtl");
    ASSERT_EQ(model->materialcount, 3u);
    EXPECT_THAT(materialNames(model), ElementsAre("default", "red", "blue"));
    const GlmMaterial& def = model->materials[0];
    EXPECT_THAT(rgba(def.diffuse), ElementsAre(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_THAT(rgba(def.ambient), ElementsAre(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_THAT(rgba(def.specular), ElementsAre(0, 0, 0, 1));
    EXPECT_EQ(def.shininess, 65.0f);
    const GlmMaterial& red = model->materials[1];
    EXPECT_THAT(rgba(red.ambient), ElementsAre(0.5f, 0, 0, 1));
    EXPECT_THAT(rgba(red.diffuse), ElementsAre(1, 0, 0, 1));
    EXPECT_THAT(rgba(red.specular), ElementsAre(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(red.shininess, 12.8f);
    EXPECT_THAT(rgba(red.emissive), ElementsAre(0, 0, 0, 0));
    const GlmMaterial& blue = model->materials[2];
    EXPECT_EQ(blue.shininess, float(float(1.5f * 0.001) * 128.0));
    EXPECT_THAT(rgba(blue.diffuse), ElementsAre(0, 0, 1, 1));
    glmFreeModel(model);
}

TEST_F(Materials, LibraryWithoutNewmtlGivesOnlyTheDefault) {
    write("plain.mtl", "Ka 0.3 0.3 0.3\nKd 0.4 0.5 0.6\nKs 1 1 1\nNs 500\n");
    GlmModel* model = glmReadOBJ(write("m.obj", "mtllib plain.mtl\n").c_str());
    ASSERT_EQ(model->materialcount, 1u);
    EXPECT_STREQ(model->materials[0].name, "default");
    EXPECT_THAT(rgba(model->materials[0].diffuse), ElementsAre(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(model->materials[0].shininess, 64.0f);
    glmFreeModel(model);
}

// "Ks 0" as exporters write it: one number is the grey of that value.
TEST_F(Materials, OneNumberColourIsGrey) {
    write("m.mtl", "newmtl a\nKd 0.5\nKs 0.25 # grey\nnewmtl b\nKa 1\nnewmtl c\n");
    GlmModel* model = glmReadOBJ(write("m.obj", "mtllib m.mtl\n").c_str());
    EXPECT_THAT(materialNames(model), ElementsAre("default", "a", "b", "c"));
    EXPECT_THAT(rgba(model->materials[1].diffuse), ElementsAre(0.5f, 0.5f, 0.5f, 1));
    EXPECT_THAT(rgba(model->materials[1].specular), ElementsAre(0.25f, 0.25f, 0.25f, 1));
    EXPECT_THAT(rgba(model->materials[2].ambient), ElementsAre(1, 1, 1, 1));
    glmFreeModel(model);
}

// A number read across a line end can swallow a line that the counting pass took for a
// newmtl; the materials then end with the last one named.
TEST_F(Materials, NumberReadAcrossLineEndsLeavesNoUnnamedMaterial) {
    write("m.mtl", "newmtl a\nNs\nnan\nnewmtl b\n");
    GlmModel* model = glmReadOBJ(write("m.obj", "mtllib m.mtl\n").c_str());
    EXPECT_THAT(materialNames(model), ElementsAre("default", "a", "b"));
    glmFreeModel(model);
}

TEST_F(Materials, LibraryLineNamesItsSecondWordFromTheModelsDirectory) {
    ASSERT_EQ(mkdir((dir_ + "/models").c_str(), 0755), 0);
    write("models/b.mtl", "newmtl fromb\n");
    write("b.mtl", "newmtl wrongdirectory\n");
    // a.mtl does not exist: only the second name is read.
    GlmModel* model = glmReadOBJ(write("models/cow.obj", "mtllib a.mtl b.mtl c.mtl\n").c_str());
    EXPECT_STREQ(model->mtlfile, "b.mtl");
    EXPECT_THAT(materialNames(model), ElementsAre("default", "fromb"));
    glmFreeModel(model);

    // A path without a directory reads the library from the working directory.
    write("cow.obj", "mtllib b.mtl\n");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    model = glmReadOBJ("cow.obj");
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    EXPECT_THAT(materialNames(model), ElementsAre("default", "wrongdirectory"));
    glmFreeModel(model);
}

// The sanitizer build reports the first library's materials if they leak.
TEST_F(Materials, SecondLibraryReplacesTheFirst) {
    write("one.mtl", "newmtl a\nnewmtl b\nnewmtl c\n");
    write("two.mtl", "newmtl z\n");
    std::string obj =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nmtllib one.mtl\nusemtl z\nf 1 2 3\nmtllib two.mtl\n";
    GlmModel* model = glmReadOBJ(write("m.obj", obj).c_str());
    EXPECT_STREQ(model->mtlfile, "two.mtl");
    EXPECT_THAT(materialNames(model), ElementsAre("default", "z"));
    EXPECT_EQ(model->groups->material, 1u);  // looked up in the library that stays
    glmFreeModel(model);
}

TEST_F(Materials, GroupsTakeTheMaterialAssignedLast) {
    write("m.mtl", "newmtl red\nnewmtl blue\nnewmtl my green\n");
    std::string obj =
        "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "g a\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 2 3\n"
        "g b\nf 1 2 3\n"            // b gets the current material, blue
        "g c\nusemtl my green\r\n"  // names on a line: the second word
        "g a\nf 1 2 3\n";           // a again: green now
    ::testing::internal::CaptureStdout();
    GlmModel* model = glmReadOBJ(write("m.obj", obj).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(materialNames(model), ElementsAre("default", "red", "blue", "green"));
    EXPECT_EQ(findGroup(model, " a")->material, 3u);
    EXPECT_EQ(findGroup(model, " b")->material, 2u);
    EXPECT_EQ(findGroup(model, " c")->material, 3u);
    EXPECT_EQ(findGroup(model, "default")->material, 0u);
    EXPECT_EQ(findGroup(model, " a")->trianglecount, 3u);
    glmFreeModel(model);
}

TEST_F(Materials, UnknownMaterialPrintsAndSelectsTheDefault) {
    write("m.mtl", "newmtl red\n");
    std::string obj = "mtllib m.mtl\ng a\nusemtl red\ng b\nusemtl purple\n";
    ::testing::internal::CaptureStdout();
    GlmModel* model = glmReadOBJ(write("m.obj", obj).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "glmFindMaterial():  can't find material \"purple\".\n");
    EXPECT_EQ(findGroup(model, " a")->material, 1u);
    EXPECT_EQ(findGroup(model, " b")->material, 0u);
    // A library's own "default" is never found by name: element 0 comes first.
    EXPECT_EQ(glmFindMaterial(model, "default"), 0u);
    EXPECT_EQ(glmFindMaterial(model, "red"), 1u);
    glmFreeModel(model);
}

TEST_F(Materials, LookupWithoutLibraryPrintsAndReturnsZero) {
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
    ::testing::internal::CaptureStdout();
    GlmModel* model = glmReadOBJ(write("m.obj", obj).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "glmFindMaterial():  can't find material \"red\".\n");
    EXPECT_EQ(model->materials, nullptr);
    EXPECT_EQ(model->groups->material, 0u);
    glmFreeModel(model);
}

}  // namespace
