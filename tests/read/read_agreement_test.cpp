// The counting pass and the filling pass must consume every file alike: the counting
// pass takes shortcuts on plain face lines, so face lines that are almost plain, and
// random ones, must come out of both passes with the same corners. A disagreement shows
// as the "changed while it was read" failure or as a wrong triangle count.

#include <random>
#include <string>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

using Agreement = ReadFiles;

const char* const kVertices =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\n"
    "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt 1 1\n"
    "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 1 1 0\nvn 1 1 1\n";

struct CountCase {
    std::string faces;
    uint32_t triangles;
};

TEST_F(Agreement, AlmostPlainFaceLinesGiveTheExactCorners) {
    const CountCase cases[] = {
        {"f 1/1/1 2/2/2 3/3/3 4/4/4\n", 2},
        {"f -1/-1/-1 -2/-2/-2 -3/-3/-3\n", 1},
        {"f 1/1 2/2/2 3/3 4/4\n", 0},  // a corner with a slash more ends the face
        {"f 1/1/1 2/2 3/3/3 4/4/4/4 5/5/5\n", 2},
        {"f 1/2/3/4 5/5 1/1/1\n", 1},        // the first word is taken whole
        {"f 1/1/1/1 2/2/2/2 3/3/3/3\n", 0},  // but a later one only up to its third index
        {"f" + std::string(60, ' ') + "1/1/1/1 2/2/2/2 3/3/3/3\n", 0},  // the same, 64 bytes on
        {"f 1 2 3 4 5\n", 3},
        {"f 1 2 3 4/4 5\n", 2},
        {"f 1//1 2//2 3//3 4//4\n", 2},
        {"f 1/1/1 2/2/2 3/3/3\n4/4/4\n", 2},  // a number on the next line goes on
        {"f 1 2 3\n  \n\t5\n", 2},
        {"f 1 2 \\\n3 4\n", 2},
        {"f 1 2 3 # 4 5\n", 1},
        {"f 1 2 3 -\n", 1},
        {"f 1 2 3 4-5\n", 3},  // -5 is a corner of its own
        {"f 1 2 3 +4\n", 2},
        {"f 1/-1/1 2/-2/2 3/3/-3\n", 1},
        {"f\t1\t2\t3\r\n", 1},
        {"f 01 002 0003\n", 1},
        {"f 1 2 3 4\f5\n", 3},
        {"f 1/1/ 2/2/2 3/3/3\n", 0},
        {"f 1/1 /2/2 3/3 4/4\n", 0},   // a slash cannot begin a corner
        {"f 1/1/1 2 3/3 4/4/4\n", 2},  // corners that lack indices are corners          // v/t
                                       // form, whose second corner ends the face
        {"f 1 2 3\nf 1 2\nf 3 4 5 1\n", 3},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.faces);
        // A statement after the faces, so that the counting pass may take its shortcut.
        std::string path = write("a.obj", std::string(kVertices) + c.faces + "# end\n");
        glm_detail::GlmReadFailure failure;
        ::testing::internal::CaptureStdout();
        GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(model, nullptr) << failure.message;
        EXPECT_EQ(model->trianglecount, c.triangles);
        glmFreeModel(model);
    }
}

// A random face line: mostly plain corners with as many slashes each, sometimes one
// with a field or a slash more or less, a sign, a stray byte or a line end.
std::string randomFace(std::mt19937& random) {
    const char* const fields[] = {"1", "2", "3", "5", "12", "0", "-1", "-3", "+2", "", "x"};
    const char* const gaps[] = {" ", " ", " ", "  ", "\t", " \r", "\\\n", "\n", " # "};
    auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    std::string face = "f";
    int slashes = int(random() % 3);
    int corners = int(random() % 7);
    for (int c = 0; c < corners; ++c) {
        face += chance(90) ? " " : gaps[random() % (sizeof gaps / sizeof *gaps)];
        int here = chance(85) ? slashes : int(random() % 4);
        for (int f = 0; f <= here; ++f) {
            if (f > 0) face += chance(95) ? "/" : "//";
            face += chance(85) ? fields[random() % 5]
                               : fields[random() % (sizeof fields / sizeof *fields)];
        }
    }
    return face + (chance(90) ? "\n" : " \r\n");
}

TEST_F(Agreement, RandomFaceLinesNeverMakeThePassesDisagree) {
    std::mt19937 random(20261221);
    for (int file = 0; file < 500; ++file) {
        std::string text = kVertices;
        for (int line = 0; line < 8; ++line) text += randomFace(random);
        text += "# end\n";
        SCOPED_TRACE(text);
        std::string path = write("r.obj", text);
        glm_detail::GlmReadFailure failure;
        ::testing::internal::CaptureStdout();
        GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
        ::testing::internal::GetCapturedStdout();
        if (!model) {
            EXPECT_EQ(failure.message.find("changed while it was read"), std::string::npos)
                << failure.message;
            continue;
        }
        uint32_t listed = 0;
        for (GlmGroup* group = model->groups; group; group = group->next)
            listed += group->trianglecount;
        EXPECT_EQ(listed, model->trianglecount);
        for (uint32_t t = 0; t < model->trianglecount; ++t)
            for (int k = 0; k < 3; ++k) ASSERT_LE(model->triangles[t].vertexidx[k], 5u);
        glmFreeModel(model);
    }
}

}  // namespace
