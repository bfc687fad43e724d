// view_bench: what one frame of varnel-view costs on a model, in wall time up to
// glFinish: the first frame, which records the display lists; a frame while the model
// turns, which replays them; and, for comparison, the same model sent with glmDraw in
// immediate mode every frame, as it would be without the lists.
//   view_bench FILE.obj [FRAMES]    needs an X display; FRAMES defaults to 20
// A generated 2,000,000-triangle grid: the reader benchmark's bench_read_data target.

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "view/controls.h"
#include "view/render.h"
#include "view/state.h"
#include "view/texture.h"

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One frame as varnel-view draws it after a small turn, in milliseconds.
double turningFrame() {
    view.dragButton = GLUT_LEFT_BUTTON;
    view.lastX = 0;
    view.lastY = 0;
    viewMotion(3, 1);
    const double start = nowMs();
    viewDisplay();
    return nowMs() - start;
}

// The same picture without display lists: every triangle sent again.
double immediateFrame() {
    const double start = nowMs();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, static_cast<double>(view.width) / view.height, 0.3, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -view.distance);
    glMultMatrixf(view.rotation);
    uint32_t mode = GLM_MODE_SMOOTH;
    if (view.model->materials) mode |= GLM_MODE_MATERIAL;
    glmDraw(view.model, mode);
    glutSwapBuffers();
    glFinish();
    return nowMs() - start;
}

template <typename Frame>
double meanMs(Frame frame, int frames) {
    double total = 0;
    for (int i = 0; i < frames; ++i) total += frame();
    return total / frames;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE.obj [FRAMES]\n", argv[0]);
        return 2;
    }
    const int frames = argc == 3 ? std::max(1, std::atoi(argv[2])) : 20;
    std::string error;
    const double loadStart = nowMs();
    if (!viewLoadModel(argv[1], false, &error)) {
        std::fprintf(stderr, "view_bench: %s\n", error.c_str());
        return 1;
    }
    const double loadMs = nowMs() - loadStart;
    viewReadTextures();
    glutInitWindowSize(view.width, view.height);
    glutInitWindowPosition(64, 64);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutCreateWindow("varnel-view bench");
    viewInitGL();
    viewUploadTextures();
    glutDisplayFunc([] {});  // frames are drawn here, not from the event loop
    glutReshapeFunc(viewReshape);
    glutMainLoopEvent();  // the window is shown and sized

    const double recordStart = nowMs();
    viewDisplay();
    const double recordMs = nowMs() - recordStart;
    const double turnMs = meanMs(turningFrame, frames);
    const double immediateMs = meanMs(immediateFrame, frames);
    std::printf("%s: %u triangles, %s\n", view.name.c_str(), view.model->trianglecount,
                glGetString(GL_RENDERER) ? reinterpret_cast<const char*>(glGetString(GL_RENDERER))
                                         : "unknown renderer");
    std::printf("  read and prepared   %9.1f ms\n", loadMs);
    std::printf("  first frame         %9.1f ms  (records the display lists)\n", recordMs);
    std::printf("  turning frame       %9.1f ms  (replays them; mean of %d)\n", turnMs, frames);
    std::printf("  immediate frame     %9.1f ms  (glmDraw every frame; mean of %d)\n", immediateMs,
                frames);
    std::printf("  lists / immediate   %9.2f\n", turnMs / immediateMs);
    return 0;
}
