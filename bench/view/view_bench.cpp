// view_bench: what one frame of varnel-view costs on a model, in wall time up to
// glFinish: the first frame, which records the display lists; a frame while the model
// turns, which replays them; and, for comparison, the same model sent with glmDraw in
// immediate mode every frame, as it would be without the lists.
//   view_bench FILE.obj [FRAMES]    needs an X display; FRAMES defaults to 20
// A generated 2,000,000-triangle grid: the reader benchmark's bench_read_data target.

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/timing.h"
#include "view/controls.h"
#include "view/render.h"
#include "view/state.h"
#include "view/texture.h"

namespace {

using varnel_bench::Clock;
using varnel_bench::elapsedMs;

// One frame as varnel-view draws it after a small turn, in milliseconds.
double turningFrame() {
    view.dragButton = GLUT_LEFT_BUTTON;
    view.lastX = 0;
    view.lastY = 0;
    viewMotion(3, 1);
    const Clock::time_point start = Clock::now();
    viewDisplay();
    return elapsedMs(start);
}

// The same picture without display lists: every triangle sent again.
double immediateFrame() {
    const Clock::time_point start = Clock::now();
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
    return elapsedMs(start);
}

// The frames' figures; each frame times itself, so that its setup stays off the clock.
template <typename Frame>
varnel_bench::Timing timeFrames(Frame frame, int frames) {
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(frame());
    return varnel_bench::summarize(std::move(samples));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE.obj [FRAMES]\n", argv[0]);
        return 2;
    }
    const int frames = argc == 3 ? std::max(1, std::atoi(argv[2])) : 20;
    std::string error;
    const Clock::time_point loadStart = Clock::now();
    if (!viewLoadModel(argv[1], false, &error)) {
        std::fprintf(stderr, "view_bench: %s\n", error.c_str());
        return 1;
    }
    const double loadMs = elapsedMs(loadStart);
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

    const Clock::time_point recordStart = Clock::now();
    viewDisplay();
    const double recordMs = elapsedMs(recordStart);
    const varnel_bench::Timing turn = timeFrames(turningFrame, frames);
    const varnel_bench::Timing immediate = timeFrames(immediateFrame, frames);
    std::printf("%s: %u triangles, %s\n", view.name.c_str(), view.model->trianglecount,
                glGetString(GL_RENDERER) ? reinterpret_cast<const char*>(glGetString(GL_RENDERER))
                                         : "unknown renderer");
    std::printf("  read and prepared   %9.1f ms\n", loadMs);
    std::printf("  first frame         %9.1f ms  (records the display lists)\n", recordMs);
    std::printf(
        "  turning frame       %9.1f ms  (replays them; median of %d, min %.1f, max %.1f)\n",
        turn.median, frames, turn.min, turn.max);
    std::printf(
        "  immediate frame     %9.1f ms  (glmDraw every frame; median of %d, min %.1f, "
        "max %.1f)\n",
        immediate.median, frames, immediate.min, immediate.max);
    std::printf("  lists / immediate   %9.2f  (medians)\n", turn.median / immediate.median);
    return 0;
}
