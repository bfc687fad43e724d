// Model drawing on a real OpenGL implementation: a small model drawn into a GLUT window
// and read back pixel by pixel. Run under a private X server.

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <array>

#include "glm/glm.h"
#include "tests/support/model_fixture.h"

namespace {

constexpr int kSize = 64;
using Rgb = std::array<int, 3>;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

// Pixel under the normalised device coordinates (x, y) of the back buffer.
Rgb pixelAt(float x, float y) {
    unsigned char rgb[3] = {};
    glFinish();
    glReadPixels(static_cast<int>((x + 1) * 0.5f * kSize), static_cast<int>((y + 1) * 0.5f * kSize),
                 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// A red triangle in the left half (group "left", material 1) and a green one in the
// right half (group "right", material 2), in device coordinates.
fixture::Owned twoColouredTriangles() {
    fixture::Owned m(fixture::model({{-0.9f, -0.9f, 0},
                                     {-0.1f, -0.9f, 0},
                                     {-0.9f, 0.9f, 0},
                                     {0.1f, -0.9f, 0},
                                     {0.9f, -0.9f, 0},
                                     {0.9f, 0.9f, 0}},
                                    {{1, 2, 3}, {4, 5, 6}}));
    fixture::Material red{"red"}, green{"green"};
    red.diffuse = {1, 0, 0, 1};
    green.diffuse = {0, 1, 0, 1};
    fixture::setMaterials(m.get(), {{"default"}, red, green});
    fixture::setGroups(m.get(), {{"right", {1}, 2}, {"left", {0}, 1}});
    return m;
}

void clearToBlack() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void expectTwoTriangles() {
    EXPECT_EQ(pixelAt(-0.7f, -0.7f), kRed);
    EXPECT_EQ(pixelAt(0.7f, -0.7f), kGreen);
    EXPECT_EQ(pixelAt(0.0f, 0.8f), kBlack);
    EXPECT_EQ(pixelAt(-0.3f, 0.6f), kBlack);  // beyond the red triangle's long edge
}

TEST(DrawWindow, ColourModeFillsEachGroupWithItsMaterialsDiffuse) {
    fixture::Owned m = twoColouredTriangles();
    clearToBlack();
    glDisable(GL_COLOR_MATERIAL);
    glColor3f(1, 1, 1);
    glmDraw(m.get(), GLM_MODE_COLOR);
    expectTwoTriangles();
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(DrawWindow, CompiledListReplaysSilentlyWithItsColourMaterialSwitch) {
    fixture::Owned m = twoColouredTriangles();
    clearToBlack();
    testing::internal::CaptureStdout();
    GLuint list = glmCompileList(m.get(), GLM_MODE_COLOR | GLM_MODE_TEXTURE);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "glmDraw() warning: texture render mode requested with no texture coordinates defined.\n");
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(pixelAt(-0.7f, -0.7f), kBlack) << "compiling must not draw";

    glDisable(GL_COLOR_MATERIAL);
    glColor3f(1, 1, 1);
    testing::internal::CaptureStdout();
    glCallList(list);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    expectTwoTriangles();
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    glDeleteLists(list, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kSize, kSize);
    glutCreateWindow("draw test");
    glViewport(0, 0, kSize, kSize);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    return RUN_ALL_TESTS();
}
