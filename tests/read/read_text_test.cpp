// The text layer: mapped and block-read text give the same words on the same lines.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

using Text = ReadFiles;

// Every word with its line, then the names of the g lines, as both passes see them.
std::vector<std::pair<std::string, uint64_t>> wordsOf(const std::string& path,
                                                       glm_detail::GlmTextMode mode) {
    glm_detail::GlmText text;
    std::vector<std::pair<std::string, uint64_t>> words;
    if (!glm_detail::_glmTextOpen(&text, path.c_str(), mode)) return words;
    for (int pass = 0; pass < 2; ++pass) {
        std::string_view word;
        std::string rest;
        while (glm_detail::_glmReadWord(&text, &word)) {
            words.emplace_back(std::string(word), text.line);
            if (word == "g") {
                glm_detail::_glmRestOfLine(&text, &rest);
                words.emplace_back("name:" + rest, text.line);
            } else if (word == "#") {
                glm_detail::_glmSkipLine(&text);
            }
        }
        EXPECT_FALSE(text.readFailed);
        EXPECT_TRUE(glm_detail::_glmTextRewind(&text));
    }
    glm_detail::_glmTextClose(&text);
    return words;
}

TEST_F(Text, MappedAndBlockReadTextGiveTheSameWords) {
    // Several blocks; CR LF pairs, continuations and a line longer than a block land on
    // block boundaries somewhere; the last line has no line end.
    std::string body;
    for (int i = 0; body.size() < 3 * glm_detail::kGlmTextBlock; ++i) {
        body += "v " + std::to_string(i) + " \\\r\n" + std::to_string(i * 7) + "\r\n";
        body += "g name " + std::to_string(i) + "\\\nmore\n";
        if (i % 5000 == 0) body += "# " + std::string(glm_detail::kGlmTextBlock + 17, 'c') + " x\n";
    }
    body += "f 1 2 3";
    std::string path = write("text.obj", body);
    auto mapped = wordsOf(path, glm_detail::GLM_TEXT_MAPPED);
    auto blocks = wordsOf(path, glm_detail::GLM_TEXT_BLOCKS);
    ASSERT_GT(mapped.size(), 100000u);
    EXPECT_TRUE(mapped == blocks);
    EXPECT_EQ(mapped.back().first, "3");
    EXPECT_EQ(mapped[2], std::make_pair(std::string("0"), uint64_t(2)));  // after the continuation
    EXPECT_EQ(mapped[4].first, "name: name 0 more");
}

TEST_F(Text, EmptyAndFeedlessFilesInBothModes) {
    for (auto mode : {glm_detail::GLM_TEXT_MAPPED, glm_detail::GLM_TEXT_BLOCKS}) {
        EXPECT_TRUE(wordsOf(write("empty.obj", ""), mode).empty());
        auto words = wordsOf(write("one.obj", "g a"), mode);
        ASSERT_EQ(words.size(), 4u);  // twice: "g" and its name
        EXPECT_EQ(words[1].first, "name: a");
    }
}

}  // namespace
