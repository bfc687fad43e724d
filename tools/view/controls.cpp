// controls.cpp: a left drag turns the model about its centre, a right drag or the wheel
// zooms, a middle drag pans; one table of keys (its help is kViewHelpLines, in overlay.cpp).
#include "view/controls.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/loader.h"
#include "view/state.h"

namespace {

constexpr float kDegreesPerPixel = 0.5f;
constexpr float kZoomPerPixel = 0.01f;  // the distance changes by e^(0.01) a pixel
constexpr float kWheelStep = 0.1f;
constexpr float kNearest = 2.0f, kFarthest = 100.0f;
constexpr float kCreaseStep = 15.0f;

// Turns the model about an axis of the view (x to the right, y up), after the turns so
// far, so a drag always turns it the way the pointer moves.
void turn(float degrees, float axisX, float axisY) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(degrees, axisX, axisY, 0.0f);
    glMultMatrixf(view.rotation);
    glGetFloatv(GL_MODELVIEW_MATRIX, view.rotation);
    glPopMatrix();
}

void zoom(float exponent) {
    view.distance = std::clamp(view.distance * std::exp(exponent), kNearest, kFarthest);
}

void toggle(bool* flag, bool rebuild) {
    *flag = !*flag;
    if (rebuild) view.batchesStale = true;
}

void changeCrease(float step) {
    float angle = std::clamp(view.creaseAngle + step, 0.0f, 180.0f);
    if (angle == view.creaseAngle) return;
    view.creaseAngle = angle;
    viewRecomputeNormals();
}

struct KeyAction {
    unsigned char key;
    void (*act)();
};

const KeyAction kKeys[] = {
    {'w', [] { toggle(&view.wireframe, false); }},
    {'s', [] { toggle(&view.smooth, true); }},
    {'m', [] { toggle(&view.materials, true); }},
    {'n', [] { changeCrease(-kCreaseStep); }},
    {'N', [] { changeCrease(kCreaseStep); }},
    {'l', [] { toggle(&view.lighting, false); }},
    {'v', [] { toggle(&view.showNormals, false); }},
    {'r', [] { viewResetCamera(); }},
    {'p', [] { view.screenshotAsked = true; }},
    {']', [] { viewStepFiles(1); }},
    {'[', [] { viewStepFiles(-1); }},
    {'e', [] { toggle(&view.problems, false); }},
    {'h', [] { toggle(&view.help, false); }},
    {'q', [] { std::exit(0); }},
    {27, [] { std::exit(0); }},
};

}  // namespace

void viewKeyboard(unsigned char key, int, int) {
    for (const KeyAction& action : kKeys) {
        if (action.key == key) {
            action.act();
            glutPostRedisplay();
            return;
        }
    }
}

void viewMouse(int button, int state, int x, int y) {
    // The wheel comes as buttons 3 (away from the user: closer) and 4.
    if (button == 3 || button == 4) {
        if (state == GLUT_DOWN) {
            zoom(button == 3 ? -kWheelStep : kWheelStep);
            glutPostRedisplay();
        }
        return;
    }
    if (state == GLUT_DOWN && view.dragButton < 0) {
        view.dragButton = button;
        view.lastX = x;
        view.lastY = y;
    } else if (state == GLUT_UP && button == view.dragButton) {
        view.dragButton = -1;
    }
}

void viewMotion(int x, int y) {
    const int dx = x - view.lastX, dy = y - view.lastY;
    view.lastX = x;
    view.lastY = y;
    if (view.dragButton == GLUT_LEFT_BUTTON) {
        turn(dx * kDegreesPerPixel, 0.0f, 1.0f);
        turn(dy * kDegreesPerPixel, 1.0f, 0.0f);
    } else if (view.dragButton == GLUT_RIGHT_BUTTON) {
        zoom(dy * kZoomPerPixel);
    } else if (view.dragButton == GLUT_MIDDLE_BUTTON) {
        // One pixel moves the centre by one pixel's worth at the centre's depth.
        const float perPixel = 2.0f * view.distance * std::tan(15.0f * 3.14159265f / 180.0f) /
                               std::max(view.height, 1);
        view.pan[0] += dx * perPixel;
        view.pan[1] -= dy * perPixel;
    } else {
        return;
    }
    glutPostRedisplay();
}
