// Every OBJ file of the corpus (real files and fuzzer finds from other loaders' test
// suites) loads into a model whose every index names an element that exists, or is
// refused with one message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/support/corpus.h"

namespace {

namespace fs = std::filesystem;

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

void expectIndexWithin(uint32_t index, uint32_t count, const float* array, const char* kind,
                       uint32_t t) {
    if (!array)
        EXPECT_EQ(index, 0u) << kind << " index without array, triangle " << t;
    else
        EXPECT_LE(index, count) << kind << " index, triangle " << t;
}

void expectSound(GlmModel* model) {
    ASSERT_NE(model->vertices, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(model->vertices[i], 0.0f);
    if (model->normals) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(model->normals[i], 0.0f);
    }
    if (model->texcoords) {
        for (int i = 0; i < 2; ++i) EXPECT_EQ(model->texcoords[i], 0.0f);
    }
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const GlmTriangle& triangle = model->triangles[t];
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(triangle.vertexidx[k], 1u) << "triangle " << t;
            expectIndexWithin(triangle.vertexidx[k], model->vertexcount, model->vertices, "vertex",
                              t);
            expectIndexWithin(triangle.normalidx[k], model->normalcount, model->normals, "normal",
                              t);
            expectIndexWithin(triangle.texcoordidx[k], model->texcoordcount, model->texcoords,
                              "texcoord", t);
        }
        EXPECT_EQ(triangle.facetidx, 0u);
    }
    std::vector<int> listed(model->trianglecount, 0);
    uint32_t groups = 0;
    for (GlmGroup* group = model->groups; group; group = group->next, ++groups) {
        ASSERT_NE(group->name, nullptr);
        if (model->materials)
            EXPECT_LT(group->material, model->materialcount);
        else
            EXPECT_EQ(group->material, 0u);
        for (uint32_t i = 0; i < group->trianglecount; ++i) {
            ASSERT_LT(group->triangles[i], model->trianglecount);
            ++listed[group->triangles[i]];
        }
    }
    EXPECT_EQ(groups, model->groupcount);
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](int n) { return n == 1; }))
        << "every triangle in exactly one group";
    for (uint32_t i = 0; i < model->materialcount; ++i)
        EXPECT_NE(model->materials[i].name, nullptr) << "material " << i;
    if (model->materials) {
        EXPECT_STREQ(model->materials[0].name, "default");
    }
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, LoadsSoundlyOrFailsWithOneMessage) {
    std::string path = (corpus::root() / GetParam()).string();
    glm_detail::GlmReadFailure failure;
    ::testing::internal::CaptureStdout();
    GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
    std::string printed = ::testing::internal::GetCapturedStdout();
    if (model) {
        EXPECT_FALSE(failure.failed);
        expectSound(model);
        glmFreeModel(model);
        return;
    }
    ASSERT_TRUE(failure.failed);
    const std::string& message = failure.message;
    bool known = message.rfind("glmReadOBJ() failed: ", 0) == 0 ||
                 message.rfind("glmReadMTL() failed: ", 0) == 0 ||
                 message.rfind("glmFirstPass(): Unknown token \"", 0) == 0;
    EXPECT_TRUE(known) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(message.back(), '\n');
    // Only the unknown token is reported on standard output.
    EXPECT_EQ(failure.onStdout, message.rfind("glmFirstPass()", 0) == 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpus::objInputs()), testName);
// Without the corpus there are no files; CorpusFolder.IsThere reports the skip.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

TEST(CorpusFolder, IsThere) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    EXPECT_GT(corpus::objInputs().size(), 100u) << "no OBJ files under " << corpus::root();
}

}  // namespace
