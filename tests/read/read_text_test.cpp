// The text layer: text read in blocks of any size gives the same words on the same lines.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

using Text = ReadFiles;

using Words = std::vector<std::pair<std::string, uint64_t>>;

// Every word with its line, then the names of the g lines, as both passes of the open text
// see them; closes the text.
Words wordsOfBothPasses(glm_detail::GlmText& text) {
    Words words;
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

Words wordsOf(const std::string& path, size_t block = glm_detail::kGlmTextBlock) {
    glm_detail::GlmText text;
    glm_detail::GlmTextSizes sizes;
    sizes.block = block;
    if (!glm_detail::_glmTextOpen(&text, path.c_str(), sizes)) return {};
    return wordsOfBothPasses(text);
}

TEST_F(Text, LargeAndSmallBlocksGiveTheSameWords) {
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
    auto large = wordsOf(path);
    auto small = wordsOf(path, 4093);
    ASSERT_GT(large.size(), 100000u);
    EXPECT_TRUE(large == small);
    EXPECT_EQ(large.back().first, "3");
    EXPECT_EQ(large[2], std::make_pair(std::string("0"), uint64_t(2)));  // after the continuation
    EXPECT_EQ(large[4].first, "name: name 0 more");
}

TEST_F(Text, EmptyAndFeedlessFilesInAnyBlockSize) {
    for (size_t block : {glm_detail::kGlmTextBlock, size_t(1), size_t(2)}) {
        EXPECT_TRUE(wordsOf(write("empty.obj", ""), block).empty());
        auto words = wordsOf(write("one.obj", "g a"), block);
        ASSERT_EQ(words.size(), 4u);  // twice: "g" and its name
        EXPECT_EQ(words[1].first, "name: a");
    }
}

// Text in memory is read where it lies, so no scan may reach past the caller's last byte:
// every length of a text cut anywhere (in a word, after a backslash, a CR or a feed, with
// or without the slack's worth of bytes after a line end) gives the file's words, with the
// bytes alone on the heap so that a read past them is caught.
TEST_F(Text, MemoryGivesTheWordsOfTheSameFileCutAnywhere) {
    std::string body = "v 1 2 3\r\ng name \\\nmore\n# " + std::string(80, 'c') + "\nf 1 2 3\n";
    body += "g a \\\r\nb\nvt 0.5 1e3\n\n\t\nv 4 5 6 \\\n7\ng last\r\nf 3 2 1 \\";
    ASSERT_GT(body.size(), 2 * glm_detail::kGlmTextSlack);
    for (size_t block : {size_t(1), size_t(16), size_t(4096)}) {  // 4096: the whole text at once
        for (size_t size = 0; size <= body.size(); ++size) {
            SCOPED_TRACE("block " + std::to_string(block) + ", size " + std::to_string(size));
            std::string cut = body.substr(0, size);
            std::unique_ptr<char[]> bytes(new char[size]);
            std::memcpy(bytes.get(), cut.data(), size);
            glm_detail::GlmText text;
            glm_detail::GlmTextSizes sizes;
            sizes.block = block;
            glm_detail::_glmTextOpenMemory(&text, "memory.obj", bytes.get(), size, sizes);
            ASSERT_EQ(wordsOfBothPasses(text), wordsOf(write("cut.obj", cut), block));
        }
    }
}

// Lines in memory are handed out where they lie: only the end is copied.
TEST(TextInMemory, CopiesOnlyItsEnd) {
    std::string body;
    while (body.size() < 100000) body += "v 1 2 3\n";
    body += "f 1 1 1";  // no line feed
    glm_detail::GlmText text;
    glm_detail::_glmTextOpenMemory(&text, "memory.obj", body.data(), body.size());
    ASSERT_TRUE(glm_detail::_glmTextRefill(&text));
    EXPECT_EQ(text.p, body.data());
    while (text.p = text.end, glm_detail::_glmTextRefill(&text)) {
        EXPECT_EQ(text.end[-1], '\n');
    }
    EXPECT_LE(text.capacity, glm_detail::kGlmTextSlack + 8);
    glm_detail::_glmTextClose(&text);
}

// A random decimal number as exporters and fuzzers write them: sign, digits, point,
// fraction, exponent, each sometimes missing or long.
std::string randomDecimal(std::mt19937& random) {
    std::string text;
    if (random() % 3 == 0) text += "-+"[random() % 2];
    int digits = int(random() % (random() % 6 == 0 ? 25 : 9));
    for (int i = 0; i < digits; ++i) text += char('0' + random() % 10);
    if (random() % 4) {
        text += '.';
        int places = int(random() % 14);
        for (int i = 0; i < places; ++i) text += char('0' + random() % 10);
    }
    if (random() % 5 == 0) {
        text += "eE"[random() % 2];
        if (random() % 2) text += "-+"[random() % 2];
        int exponent = int(random() % 3);
        for (int i = 0; i <= exponent; ++i) text += char('0' + random() % 10);
    }
    return text;
}

// The text in a buffer that goes on with a blank, a line feed and the slack, as a block does.
std::vector<char> asBlock(const std::string& text) {
    std::vector<char> block(text.begin(), text.end());
    block.push_back(' ');
    block.push_back('\n');
    block.resize(block.size() + glm_detail::kGlmTextSlack, '\0');
    return block;
}

TEST(Numbers, FloatsConvertExactlyAsStrtofDoes) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string text = randomDecimal(random);
        char* end = nullptr;
        errno = 0;
        float expected = std::strtof(text.c_str(), &end);
        std::vector<char> block = asBlock(text);
        float value = -1.0f;
        const char* next = block.data();
        auto result =
            glm_detail::_glmParseFloat(block.data(), block.data() + block.size(), &value, &next);
        SCOPED_TRACE(text);
        if (end == text.c_str()) {
            ASSERT_EQ(result, glm_detail::GLM_NUMBER_NONE);
        } else if (std::isinf(expected)) {
            ASSERT_EQ(result, glm_detail::GLM_NUMBER_OVERFLOW);
        } else {
            ASSERT_EQ(result, glm_detail::GLM_NUMBER_OK);
            ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
            ASSERT_EQ(next - block.data(), end - text.c_str());
        }
    }
}

TEST(Numbers, IndicesConvertAsStrtolDoesWithinThirtyTwoBits) {
    std::mt19937 random(11);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (random() % 3 == 0) text += "-+"[random() % 2];
        int digits = int(random() % 14);
        for (int d = 0; d < digits; ++d) text += char('0' + random() % 10);
        char* end = nullptr;
        errno = 0;
        long long expected = std::strtoll(text.c_str(), &end, 10);
        std::vector<char> block = asBlock(text);
        const char* cursor = block.data();
        int32_t value = 0;
        auto result = glm_detail::_glmParseIndex(&cursor, &value);
        SCOPED_TRACE(text);
        if (end == text.c_str()) {
            ASSERT_EQ(result, glm_detail::GLM_NUMBER_NONE);
            ASSERT_EQ(cursor, block.data());
        } else if (expected > INT32_MAX || expected < INT32_MIN) {
            ASSERT_EQ(result, glm_detail::GLM_NUMBER_OVERFLOW);
        } else {
            ASSERT_EQ(result, glm_detail::GLM_NUMBER_OK);
            ASSERT_EQ(value, expected);
            ASSERT_EQ(cursor - block.data(), end - text.c_str());
        }
    }
}

}  // namespace
