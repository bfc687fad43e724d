// Values through the whole reader: the usual coordinate and face lines take quick readings,
// the rest the exact ones, and both must give what strtof and the index rules give.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

using Values = ReadFiles;

// Digits as exporters write them, sometimes with leading zeros or too many for the quick
// reading (eight or more).
std::string randomDigits(std::mt19937& random, int most) {
    int count = 1 + int(random() % unsigned(most));
    std::string digits;
    for (int i = 0; i < count; ++i) digits += char('0' + random() % 10);
    return digits;
}

// A coordinate strtof reads whole: [-]digits[.digits][e[-]digits], mostly the usual form.
std::string randomCoordinate(std::mt19937& random) {
    std::string text = random() % 3 == 0 ? "-" : "";
    text += randomDigits(random, random() % 8 == 0 ? 10 : 3);
    if (random() % 6) text += "." + randomDigits(random, random() % 8 == 0 ? 10 : 7);
    if (random() % 10 == 0) text += (random() % 2 ? "e-" : "E") + randomDigits(random, 1);
    return text;
}

TEST_F(Values, CoordinatesReadAsStrtofReadsThem) {
    const char* const gaps[] = {" ", " ", "  ", "\t", " \t "};
    const char* const ends[] = {"\n", "\n", " \n", "\r\n", "\t\r\n"};
    std::mt19937 random(42);
    for (int file = 0; file < 20; ++file) {
        std::string text;
        std::vector<std::string> words;
        for (int line = 0; line < 500; ++line) {
            text += "v";
            for (int k = 0; k < 3; ++k) {
                words.push_back(randomCoordinate(random));
                text += gaps[random() % 5] + words.back();
            }
            text += ends[random() % 5];
        }
        std::string path = write("v.obj", text);
        glm_detail::GlmReadFailure failure;
        GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
        ASSERT_NE(model, nullptr) << failure.message;
        ASSERT_EQ(model->vertexcount, 500u);
        for (size_t i = 0; i < words.size(); ++i) {
            float expected = std::strtof(words[i].c_str(), nullptr);
            float value = model->vertices[3 + i];
            SCOPED_TRACE(words[i]);
            ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
        }
        glmFreeModel(model);
    }
}

// Face lines in each of the four forms, indices positive and negative, written with
// leading zeros up to ten digits: the triangles of their fans, index by index.
TEST_F(Values, FaceIndicesResolveAsWritten) {
    constexpr int kItems = 30;
    std::string items;
    for (int i = 0; i < kItems; ++i) items += "v 1 2 3\nvt 1 2\nvn 1 2 3\n";
    std::mt19937 random(1221);
    for (int file = 0; file < 20; ++file) {
        std::string text = items;
        std::vector<uint32_t> expected;  // per triangle: 3 vertices, 3 texcoords, 3 normals
        for (int line = 0; line < 200; ++line) {
            int form = int(random() % 4);  // v, v/t, v//n, v/t/n
            int corners = 3 + int(random() % 4);
            std::vector<uint32_t> resolved;  // per corner: vertex, texcoord, normal
            text += "f";
            for (int c = 0; c < corners; ++c) {
                text += random() % 4 ? " " : " \t";
                uint32_t fields[3] = {0, 0, 0};
                bool present[3] = {true, form == 1 || form == 3, form >= 2};
                for (int f = 0; f < 3; ++f) {
                    if (!present[f]) continue;
                    int named = 1 + int(random() % kItems);
                    bool negative = random() % 3 == 0;
                    fields[f] = negative ? uint32_t(kItems + 1 - named) : uint32_t(named);
                    std::string digits = std::to_string(named);
                    digits.insert(0, random() % 4 == 0 ? random() % 9 : 0, '0');
                    if (f > 0) text += form == 2 ? "//" : "/";
                    text += (negative ? "-" : "") + digits;
                }
                resolved.insert(resolved.end(), fields, fields + 3);
            }
            text += random() % 5 ? "\n" : " \r\n";
            for (int c = 2; c < corners; ++c) {
                const int fan[3] = {0, c - 1, c};
                for (int field = 0; field < 3; ++field)
                    for (int k : fan) expected.push_back(resolved[size_t(k) * 3 + size_t(field)]);
            }
        }
        text += "# end\n";
        std::string path = write("f.obj", text);
        glm_detail::GlmReadFailure failure;
        GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
        ASSERT_NE(model, nullptr) << failure.message;
        ASSERT_EQ(size_t(model->trianglecount) * 9, expected.size());
        for (uint32_t t = 0; t < model->trianglecount; ++t) {
            const GlmTriangle& triangle = model->triangles[t];
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(::testing::Message() << "triangle " << t << " corner " << k);
                ASSERT_EQ(triangle.vertexidx[k], expected[t * 9 + 0 + size_t(k)]);
                ASSERT_EQ(triangle.texcoordidx[k], expected[t * 9 + 3 + size_t(k)]);
                ASSERT_EQ(triangle.normalidx[k], expected[t * 9 + 6 + size_t(k)]);
            }
        }
        glmFreeModel(model);
    }
}

}  // namespace
