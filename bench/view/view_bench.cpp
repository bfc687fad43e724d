// view_bench: what a frame of varnel-view costs on a model, in wall time up to glFinish,
// drawn from client vertex arrays as the viewer draws it and, for comparison, from
// display lists recorded with glmCompileList, as the viewer drew it before:
// the first frame (which builds the arrays or records the lists) and a frame while the
// model turns (which sends the arrays again or replays the lists), with their ratios.
//   view_bench FILE.obj [FRAMES]    needs an X display; FRAMES defaults to 20
// A generated 2,000,000-triangle grid: the reader benchmark's bench_read_data target.

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/timing.h"
#include "view/controls.h"
#include "view/loader.h"
#include "view/overlay.h"
#include "view/render.h"
#include "view/scene.h"
#include "view/state.h"

namespace {

using varnel_bench::Clock;
using varnel_bench::elapsedMs;

void smallTurn() {
    view.dragButton = GLUT_LEFT_BUTTON;
    view.lastX = 0;
    view.lastY = 0;
    viewMotion(3, 1);
}

// One frame as varnel-view draws it after a small turn, in milliseconds.
double arraysFrame() {
    smallTurn();
    const Clock::time_point start = Clock::now();
    viewDisplay();
    return elapsedMs(start);
}

// The same frame drawn by replaying a display list of the model, as the viewer did.
uint32_t list = 0;

double listFrame() {
    smallTurn();
    const Clock::time_point start = Clock::now();
    glViewport(0, 0, view.width, view.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, static_cast<double>(view.width) / view.height, view.distance * 0.05,
                   view.distance + 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(view.pan[0], view.pan[1], -view.distance);
    glMultMatrixf(view.rotation);
    if (!list) {
        uint32_t mode = GLM_MODE_SMOOTH;
        if (view.model->materials) mode |= GLM_MODE_MATERIAL;
        list = glmCompileList(view.model, mode);
    }
    glCallList(list);
    viewDrawOverlay();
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
    ViewScene* scene = viewLoadScene(argv[1], false, view.creaseAngle, &error, nullptr);
    if (!scene) {
        std::fprintf(stderr, "view_bench: %s\n", error.c_str());
        return 1;
    }
    const double loadMs = elapsedMs(loadStart);
    glutInitWindowSize(view.width, view.height);
    glutInitWindowPosition(64, 64);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutCreateWindow("varnel-view bench");
    viewInitGL();
    glutDisplayFunc([] {});  // frames are drawn here, not from the event loop
    glutReshapeFunc(viewReshape);
    viewShowScene(scene);
    glutMainLoopEvent();  // the window is shown and sized

    // Lists first: the arrays' first frame then finds no cache the other way warmed.
    Clock::time_point start = Clock::now();
    listFrame();
    const double listFirst = elapsedMs(start);
    const varnel_bench::Timing listTurn = timeFrames(listFrame, frames);
    glDeleteLists(list, 1);
    start = Clock::now();
    viewDisplay();
    const double arraysFirst = elapsedMs(start);
    const varnel_bench::Timing arraysTurn = timeFrames(arraysFrame, frames);

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("%s: %u triangles, %s\n", scene->name.c_str(), view.model->trianglecount,
                renderer ? renderer : "unknown renderer");
    std::printf("  read and prepared   %9.1f ms\n", loadMs);
    std::printf("                       arrays      lists   arrays / lists\n");
    std::printf(
        "  first frame        %9.1f  %9.1f   %6.2f   (builds the arrays, records the "
        "lists)\n",
        arraysFirst, listFirst, arraysFirst / listFirst);
    std::printf(
        "  turning frame      %9.1f  %9.1f   %6.2f   (medians of %d; min %.1f and "
        "%.1f, max %.1f and %.1f)\n",
        arraysTurn.median, listTurn.median, arraysTurn.median / listTurn.median, frames,
        arraysTurn.min, listTurn.min, arraysTurn.max, listTurn.max);
    return 0;
}
