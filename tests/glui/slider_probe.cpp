// slider_probe: a window with the three sliders of the demo's layout, for end-to-end
// tests driven by real X events. It prints, one line each, on standard output:
//   window main <id> | window top <id> | window second <id> | window side <id>
//   reshape <width> <height>
//   value <slider> <value> current <window id> at <milliseconds since start>
// The main window is plain white, so only the sliders show anything else.

#include <GL/glut.h>

#include <chrono>
#include <cstdio>

#include "glui/glui.h"

static const auto startTime = std::chrono::steady_clock::now();

static long millisecondsSinceStart() {
    auto elapsed = std::chrono::steady_clock::now() - startTime;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

static void report(const char* slider, float value) {
    std::printf("value %s %f current %d at %ld\n", slider, value, glutGetWindow(),
                millisecondsSinceStart());
}

static void topChanged(float value) {
    report("top", value);
}
static void secondChanged(float value) {
    report("second", value);
}
static void sideChanged(float value) {
    report("side", value);
}

static void display() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape(int width, int height) {
    std::printf("reshape %d %d\n", width, height);
    gluiReshape(width, height);
}

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(620, 640);
    glutInitWindowPosition(150, 150);
    int mainWindow = glutCreateWindow("glui slider probe");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    std::printf("window main %d\n", mainWindow);
    std::printf("window top %d\n",
                gluiHorizontalSlider(mainWindow, 1, 0, -1, 20, 0.5f, topChanged));
    std::printf("window second %d\n",
                gluiHorizontalSlider(mainWindow, 1, 20, -1, 20, 0.5f, secondChanged));
    std::printf("window side %d\n",
                gluiVerticalSlider(mainWindow, 0, 40, 20, -1, 0.5f, sideChanged));
    glutMainLoop();
    return 0;
}
