// controls.cpp: what reacts to the user and to time: resizing, the three sliders, the
// keys and the animation timer. Each control reports the new camera on the console.

#include <GL/glut.h>

#include <cstdio>

#include "app/scene.h"
#include "glui/glui.h"

namespace {

constexpr double halfPi = 1.570796326794895;

void moveCenter(float& coordinate, double step) {
    coordinate = static_cast<float>(coordinate + step);
}

struct KeyBinding {
    unsigned char key;
    void (*apply)();
};

// Keys not listed change nothing but still print both reports.
const KeyBinding keyBindings[] = {
    {'x', [] { moveCenter(scene.centerX, +0.5); }},
    {'X', [] { moveCenter(scene.centerX, -0.5); }},
    {'y', [] { moveCenter(scene.centerY, +0.5); }},
    {'Y', [] { moveCenter(scene.centerY, -0.5); }},
    {'z', [] { moveCenter(scene.centerZ, +0.5); }},
    {'Z', [] { moveCenter(scene.centerZ, -0.5); }},
    {'o', [] { scene.perspective = 0; }},
    {'O', [] { scene.perspective = 0; }},
    {'p', [] { scene.perspective = 1; }},
    {'P', [] { scene.perspective = 1; }},
    {'e', [] { scene.printPolar = 0; }},
    {'E', [] { scene.printPolar = 1; }},
};

// The handlers neither clamp nor select a window: during a drag the slider module has
// made the main window current, after a press or a repeat step the slider's own window,
// whose redraw request then waits for the next animation tick to show the scene.
void eyeChanged() {
    updateEye();
    printEyeReport();
    glutPostRedisplay();
}

}  // namespace

void reshape(int width, int height) {
    scene.windowWidth = width;
    scene.windowHeight = height;
    std::printf("We got a \"reshape(%d, %d)\" event\n", width, height);
    gluiReshape(width, height);
}

void radiusChanged(float value) {
    scene.eyeR = value * 30.0f;
    eyeChanged();
}

void longitudeChanged(float value) {
    scene.eyeT = static_cast<float>(value * halfPi);
    eyeChanged();
}

void latitudeChanged(float value) {
    scene.eyeP = static_cast<float>((1.0 - value) * halfPi);
    eyeChanged();
}

void keyboard(unsigned char key, int /*x*/, int /*y*/) {
    for (const KeyBinding& binding : keyBindings) {
        if (binding.key == key) {
            binding.apply();
            break;
        }
    }
    printEyeReport();
    printCenterReport();
    glutPostRedisplay();
}

void animate(int /*value*/) {
    scene.spinAngle = static_cast<float>(scene.spinAngle + 5.0);
    glutTimerFunc(20, animate, 0);
    glutSetWindow(scene.mainWindow);
    glutPostRedisplay();
}
