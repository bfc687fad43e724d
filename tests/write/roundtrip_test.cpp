// Read, write, read again: every committed model and every corpus file that loads comes
// back with the same geometry, indices, groups and materials, each number as its "%f"
// text reads back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/support/corpus.h"
#include "tests/support/model_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> committedModels() {
    std::vector<std::string> files;
    if (fs::is_directory(VARNEL_MODELS)) {
        for (const auto& entry : fs::directory_iterator(VARNEL_MODELS))
            if (entry.is_regular_file() && entry.path().extension() == ".obj")
                files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What a number written with "%f" reads back as.
float throughText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return std::strtof(text, nullptr);
}

void expectSameFloat(float actual, float expected, const char* what, uint32_t i) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " " << i;
    } else {
        EXPECT_EQ(actual, expected) << what << " " << i;
    }
}

void expectArrayThroughText(const float* read, const float* written, uint32_t count, int components,
                            const char* what) {
    for (uint32_t i = components; i < (count + 1) * components; ++i)
        expectSameFloat(read[i], throughText(written[i]), what, i / components);
}

// The reader refuses an index of 0, so a kind of index is written only when every
// corner has one.
bool everyCornerHas(const GlmModel* model, uint32_t (GlmTriangle::*field)[3]) {
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (int k = 0; k < 3; ++k)
            if ((model->triangles[t].*field)[k] == 0) return false;
    return true;
}

bool usableLibraryName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    std::string last = slash ? slash + 1 : name;
    return !last.empty() && last != "." && last != "..";
}

uint32_t modeFor(const GlmModel* model) {
    uint32_t mode = GLM_MODE_NONE;
    if (model->normals && everyCornerHas(model, &GlmTriangle::normalidx)) mode |= GLM_MODE_SMOOTH;
    if (model->texcoords && everyCornerHas(model, &GlmTriangle::texcoordidx))
        mode |= GLM_MODE_TEXTURE;
    if (model->materials && model->mtlfile && usableLibraryName(model->mtlfile))
        mode |= GLM_MODE_MATERIAL;
    return mode;
}

std::vector<const GlmGroup*> groupList(const GlmModel* model) {
    std::vector<const GlmGroup*> groups;
    for (const GlmGroup* g = model->groups; g; g = g->next) groups.push_back(g);
    return groups;
}

void expectSameGroupsAndTriangles(const GlmModel* first, const GlmModel* second, uint32_t mode) {
    // The file lists the groups newest first; reading it creates them in that order after
    // the built-in "default", each name gaining the blank that follows the g.
    std::vector<const GlmGroup*> before = groupList(first);
    std::vector<const GlmGroup*> after = groupList(second);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_STREQ(after.back()->name, "default");
    EXPECT_EQ(after.back()->trianglecount, 0u);
    std::reverse(after.begin(), after.end() - 1);

    uint32_t next = 0;  // the read-back triangles follow the groups' lists in file order
    for (size_t g = 0; g < before.size(); ++g) {
        SCOPED_TRACE(::testing::Message() << "group \"" << before[g]->name << "\"");
        EXPECT_EQ(after[g]->name, " " + std::string(before[g]->name));
        ASSERT_EQ(after[g]->trianglecount, before[g]->trianglecount);
        if (mode & GLM_MODE_MATERIAL) {
            EXPECT_STREQ(second->materials[after[g]->material].name,
                         first->materials[before[g]->material].name);
        }
        for (uint32_t i = 0; i < before[g]->trianglecount; ++i, ++next) {
            ASSERT_EQ(after[g]->triangles[i], next);
            const GlmTriangle& a = first->triangles[before[g]->triangles[i]];
            const GlmTriangle& b = second->triangles[next];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(b.vertexidx[k], a.vertexidx[k]) << "triangle " << next;
                if (mode & GLM_MODE_SMOOTH) {
                    EXPECT_EQ(b.normalidx[k], a.normalidx[k]);
                } else if (mode & GLM_MODE_FLAT) {
                    EXPECT_EQ(b.normalidx[k], a.facetidx);  // the vn lines are the facet normals
                }
                if (mode & GLM_MODE_TEXTURE) {
                    EXPECT_EQ(b.texcoordidx[k], a.texcoordidx[k]);
                }
            }
        }
    }
}

void expectSameMaterials(const GlmModel* first, const GlmModel* second) {
    // The written library starts with the built-in "default", so reading it back puts a
    // second "default" after the reader's own.
    ASSERT_NE(second->materials, nullptr);
    ASSERT_EQ(second->materialcount, first->materialcount + 1);
    for (uint32_t i = 0; i < first->materialcount; ++i) {
        const GlmMaterial& a = first->materials[i];
        const GlmMaterial& b = second->materials[i + 1];
        SCOPED_TRACE(a.name);
        EXPECT_STREQ(b.name, a.name);
        for (int c = 0; c < 3; ++c) {
            expectSameFloat(b.ambient[c], throughText(a.ambient[c]), "ambient", c);
            expectSameFloat(b.diffuse[c], throughText(a.diffuse[c]), "diffuse", c);
            expectSameFloat(b.specular[c], throughText(a.specular[c]), "specular", c);
        }
        float ns = throughText(a.shininess * 7.8125);
        float shininess = static_cast<float>(static_cast<float>(ns * 0.001) * 128);
        expectSameFloat(b.shininess, shininess, "shininess", i);
    }
}

GlmModel* parse(const std::string& path, glm_detail::GlmReadFailure* failure) {
    ::testing::internal::CaptureStdout();  // the reader's warnings about the input
    GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), failure);
    ::testing::internal::GetCapturedStdout();
    return model;
}

// Writes the model with `mode` and reads the file back; null (a failure recorded) when
// the written file does not read.
GlmModel* writeAndReadBack(GlmModel* model, const std::string& written, uint32_t mode) {
    ::testing::internal::CaptureStdout();
    glmWriteOBJ(model, written.c_str(), mode);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no warnings for what exists";
    glm_detail::GlmReadFailure failure{};
    GlmModel* back = parse(written, &failure);
    EXPECT_NE(back, nullptr) << failure.message;
    return back;
}

// Everything the model has: vertices, smooth normals, texture coordinates, materials.
void expectFullRoundTrip(GlmModel* first, const std::string& written) {
    uint32_t mode = modeFor(first);
    GlmModel* second = writeAndReadBack(first, written, mode);
    if (!second) return;
    EXPECT_EQ(second->vertexcount, first->vertexcount);
    EXPECT_EQ(second->trianglecount, first->trianglecount);
    EXPECT_EQ(second->normalcount, (mode & GLM_MODE_SMOOTH) ? first->normalcount : 0);
    EXPECT_EQ(second->texcoordcount, (mode & GLM_MODE_TEXTURE) ? first->texcoordcount : 0);
    if (second->vertexcount == first->vertexcount)
        expectArrayThroughText(second->vertices, first->vertices, first->vertexcount, 3, "vertex");
    if ((mode & GLM_MODE_SMOOTH) && second->normalcount == first->normalcount)
        expectArrayThroughText(second->normals, first->normals, first->normalcount, 3, "normal");
    if ((mode & GLM_MODE_TEXTURE) && second->texcoordcount == first->texcoordcount)
        expectArrayThroughText(second->texcoords, first->texcoords, first->texcoordcount, 2,
                               "texcoord");
    if (second->trianglecount == first->trianglecount)
        expectSameGroupsAndTriangles(first, second, mode);
    if (mode & GLM_MODE_MATERIAL) {
        expectSameMaterials(first, second);
    } else {
        EXPECT_EQ(second->materials, nullptr);
    }
    glmFreeModel(second);
}

// Facet normals written as the normals, each face naming its triangle's.
void expectFlatRoundTrip(GlmModel* first, const std::string& written) {
    glmComputeFacetNormals(first);
    uint32_t mode = GLM_MODE_FLAT | (modeFor(first) & GLM_MODE_TEXTURE);
    GlmModel* second = writeAndReadBack(first, written, mode);
    if (!second) return;
    EXPECT_EQ(second->normalcount, first->facetnormcount);
    if (second->normals && second->normalcount == first->facetnormcount)
        expectArrayThroughText(second->normals, first->facetnorms, first->facetnormcount, 3,
                               "facet normal");
    if (second->trianglecount == first->trianglecount)
        expectSameGroupsAndTriangles(first, second, mode);
    glmFreeModel(second);
}

// False when the file does not load in the first place.
bool roundTrips(const std::string& path, const fs::path& dir) {
    glm_detail::GlmReadFailure failure{};
    GlmModel* first = parse(path, &failure);
    if (!first) return false;
    expectFullRoundTrip(first, (dir / "written.obj").string());
    expectFlatRoundTrip(first, (dir / "flat.obj").string());
    glmFreeModel(first);
    return true;
}

class RoundTrip : public ::testing::Test {
   protected:
    void SetUp() override { dir = fixture::makeTempDir(); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(RoundTrip, EveryCommittedModel) {
    std::vector<std::string> files = committedModels();
    EXPECT_FALSE(files.empty()) << "no models under " << VARNEL_MODELS;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(roundTrips(file, dir)) << "a committed model must load";
    }
}

TEST_F(RoundTrip, EveryCorpusFileThatLoads) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    std::vector<std::string> files = corpus::objInputs();
    ASSERT_GT(files.size(), 50u) << "no OBJ files under " << corpus::root();
    size_t loaded = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        loaded += roundTrips((corpus::root() / file).string(), dir);
    }
    EXPECT_GT(loaded, 0u);
}

}  // namespace
