// Every OBJ file of the corpus (real files and fuzzer finds from other loaders' test
// suites) loads into a model whose every index names an element that exists, or is
// refused with one message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/support/corpus.h"

namespace {

namespace fs = std::filesystem;

// Turns a corpus path into a legal test name, which googletest limits to letters, digits and
// underscores. The index keeps names unique after the replacement: "a-b.obj" and "a_b.obj" both
// become "a_b_obj", but at positions 3 and 4 they end as "a_b_obj_3" and "a_b_obj_4".
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    // The cast in the test below matters for paths with bytes above 127: where char is signed they
    // are negative, and std::isalnum is undefined for such values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

// Indices count from 1, so count itself is the highest valid index, and 0 means the corner names
// no element. Without an array only 0 is allowed. A 0 passes here for vertices too, so expectSound
// checks separately that they are at least 1.
void expectIndexWithin(uint32_t index, uint32_t count, const float* array, const char* kind,
                       uint32_t t) {
    if (!array)
        EXPECT_EQ(index, 0u) << kind << " index without array, triangle " << t;
    else
        EXPECT_LE(index, count) << kind << " index, triangle " << t;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, and
// the calling test still goes on to free the model.
void expectSound(GlmModel* model) {
    // Element 0 of each array is a slot outside the count and must hold zeros. The normals and
    // texcoords may be missing altogether, the vertices may not.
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
        // Parsing makes no facet normals, so the facet index must still be 0.
        EXPECT_EQ(triangle.facetidx, 0u);
    }
    // Counts how often the groups list each triangle. One left out of every group stays at 0 and
    // one listed twice reaches 2, and either fails the check for exactly 1. A model without
    // triangles passes.
    std::vector<int> listed(model->trianglecount, 0);
    uint32_t groups = 0;
    for (GlmGroup* group = model->groups; group; group = group->next, ++groups) {
        ASSERT_NE(group->name, nullptr);
        // Material indices count from 0, unlike the vertex indices, so the material count itself
        // is already out of range. Without materials the only value allowed is 0.
        if (model->materials)
            EXPECT_LT(group->material, model->materialcount);
        else
            EXPECT_EQ(group->material, 0u);
        for (uint32_t i = 0; i < group->trianglecount; ++i) {
            // Must be fatal: the next line writes into listed at this index, and a bad one would
            // write outside the vector.
            ASSERT_LT(group->triangles[i], model->trianglecount);
            ++listed[group->triangles[i]];
        }
    }
    EXPECT_EQ(groups, model->groupcount);
    EXPECT_TRUE(std::all_of(listed.begin(), listed.end(), [](int n) { return n == 1; }))
        << "every triangle in exactly one group";
    for (uint32_t i = 0; i < model->materialcount; ++i)
        EXPECT_NE(model->materials[i].name, nullptr) << "material " << i;
    // Material 0 is what a group with material 0 refers to, so whenever there are materials it
    // must be the built-in "default".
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
    // rfind with position 0 can match only at the start, so each of these is a prefix test.
    bool known = message.rfind("glmReadOBJ() failed: ", 0) == 0 ||
                 message.rfind("glmReadMTL() failed: ", 0) == 0 ||
                 message.rfind("glmFirstPass(): Unknown token \"", 0) == 0;
    EXPECT_TRUE(known) << message;
    // One newline, and at the very end, means a single message: a second one appended to it would
    // add another newline.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(message.back(), '\n');
    // Only the unknown token is reported on standard output.
    EXPECT_EQ(failure.onStdout, message.rfind("glmFirstPass()", 0) == 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpus::objInputs()), testName);
// Without the corpus there are no files; CorpusFolder.IsThere reports the skip.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

// What the text of a file holds of vertex colours, line segments and points, read here
// line by line on its own, for the files with no line continued onto the next.
struct TextHolds {
    std::vector<std::vector<float>> colors;  // of each vertex, from 1; empty: none
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    std::vector<uint32_t> points;
    bool continued = false;
};

TextHolds holdsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    TextHolds holds;
    // Keeps colors[i] in step with vertex i, and makes the size one more than the number of
    // vertices read so far. The relative indices and the vertex count check both rely on this.
    holds.colors.emplace_back();  // vertex 0
    holds.continued =
        text.find("\\\n") != std::string::npos || text.find("\\\r\n") != std::string::npos;
    // Accepts "3", "3/1", "3//2" and "-1/-1/-1". Only the first number is used. It is static so
    // that the pattern is compiled once, not for each file.
    static const std::regex corner("(-?[0-9]+)(/-?[0-9]*)?(/-?[0-9]*)?");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, word;
        words >> keyword;
        std::vector<std::string> rest;
        while (words >> word) rest.push_back(word);
        if (keyword == "v") {
            std::vector<float> numbers;
            for (const std::string& number : rest) {
                char* end = nullptr;
                float value = std::strtof(number.c_str(), &end);
                // Stops at the first word that is not wholly a number, such as a trailing comment,
                // and keeps the numbers before it.
                if (*end != '\0') break;
                numbers.push_back(value);
            }
            // Every "v" line adds an entry, coloured or not, or later vertices would shift. Six
            // numbers are x y z r g b and seven have a w before the colour, so the last three are
            // the colour in both cases. Other counts leave the entry empty.
            holds.colors.emplace_back();
            if (numbers.size() == 6 || numbers.size() == 7)
                holds.colors.back().assign(numbers.end() - 3, numbers.end());
            continue;
        }
        if (keyword != "l" && keyword != "p" && keyword != "f") continue;
        std::vector<uint32_t> vertices;
        // A negative index counts back from the vertices read up to this line, not from the file's
        // total. With 4 read, -1 gives 4 + 1 - 1 = 4 and -4 gives 1.
        const int64_t read = int64_t(holds.colors.size()) - 1;
        for (const std::string& w : rest) {
            std::smatch match;
            if (!std::regex_match(w, match, corner)) break;
            int64_t index = std::stoll(match[1].str());
            vertices.push_back(uint32_t(index < 0 ? read + 1 + index : index));
        }
        if (keyword == "p")
            holds.points.insert(holds.points.end(), vertices.begin(), vertices.end());
        // A line through 1 2 3 gives the segments (1,2) and (2,3), and one with a single vertex
        // gives none. A face with just two corners counts as a segment too.
        if (keyword == "l" || (keyword == "f" && vertices.size() == 2))
            for (size_t k = 1; k < vertices.size(); ++k)
                holds.segments.emplace_back(vertices[k - 1], vertices[k]);
    }
    return holds;
}

TEST(CorpusStatements, EveryVertexColourLineAndPointOfTheFilesIsInTheModel) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    int withColors = 0, withSegments = 0, withPoints = 0;
    for (const std::string& file : corpus::objInputs()) {
        const std::string path = (corpus::root() / file).string();
        TextHolds holds = holdsOf(path);
        // The line-by-line reading above would split a continued statement in two, so such files
        // are not compared.
        if (holds.continued) continue;
        GlmLoadOptions options{GLM_LOAD_EXPORTED, 1,       [](void*, const char*) {},
                               nullptr,           nullptr, nullptr};
        GlmModel* model = glmLoadOBJ(path.c_str(), &options, nullptr);
        if (!model) continue;
        SCOPED_TRACE(file);
        const bool colored = std::any_of(holds.colors.begin(), holds.colors.end(),
                                         [](const std::vector<float>& c) { return !c.empty(); });
        // Fatal because the loop below indexes holds.colors by the model's vertex count.
        ASSERT_EQ(model->vertexcount + 1, holds.colors.size());
        EXPECT_EQ(model->colors != nullptr, colored);
        for (uint32_t i = 1; colored && model->colors && i <= model->vertexcount; ++i) {
            std::vector<float> expected = holds.colors[i];
            // In a file where only some vertices have colours, the others must come out white.
            if (expected.empty()) expected = {1, 1, 1};
            EXPECT_EQ(std::vector<float>(model->colors + 3 * i, model->colors + 3 * i + 3),
                      expected)
                << "vertex " << i;
        }
        std::vector<std::pair<uint32_t, uint32_t>> segments;
        for (uint32_t i = 0; i < model->linecount; ++i)
            segments.emplace_back(model->lines[i].vertexidx[0], model->lines[i].vertexidx[1]);
        EXPECT_EQ(segments, holds.segments);
        EXPECT_EQ(std::vector<uint32_t>(model->points, model->points + model->pointcount),
                  holds.points);
        withColors += colored;
        withSegments += !holds.segments.empty();
        withPoints += !holds.points.empty();
        glmFreeModel(model);
    }
    // The corpus holds each kind: the comparisons above were made.
    EXPECT_GT(withColors, 0);
    EXPECT_GT(withSegments, 0);
    EXPECT_GT(withPoints, 0);
}

TEST(CorpusFolder, IsThere) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    // A floor, not the exact count, so the corpus can grow without a change here.
    EXPECT_GT(corpus::objInputs().size(), 100u) << "no OBJ files under " << corpus::root();
}

}  // namespace
