// mouse.cpp: hover, drag, paging and auto-repeat of the sliders. Every press, drag
// motion and repeat step reports the slider's value to its handler, changed or not.

#include <GL/glut.h>

#include <climits>

#include "glui/internal.h"

namespace glui_detail {

// The grab zone's half-width, bounds excluded; smaller than the drawn thumb.
static const int kGrabHalfWidth = 20;
static const double kPageFraction = 0.04;

static int axisCoordinate(const GluiSlider* slider, int px, int flippedY) {
    return slider->vertical ? flippedY : px;
}

int _gluiHitThumb(const GluiSlider* slider, int px, int flippedY) {
    int a = axisCoordinate(slider, px, flippedY);
    if (slider->thumb - kGrabHalfWidth < a && a < slider->thumb + kGrabHalfWidth) return 0;
    return a < slider->thumb ? -1 : +1;
}

void _gluiPageThumb(GluiSlider* slider, int direction) {
    // Truncating the sum, not the step: a step down is a pixel longer than a step up
    // whenever 0.04 x length is not whole.
    double step = kPageFraction * slider->length;
    slider->thumb = static_cast<int>(slider->thumb + direction * step);
    _gluiClampThumb(slider);
    _gluiKeepValue(slider);
}

void _gluiDragThumb(GluiSlider* slider, int a, int* last) {
    if (*last < 4) *last = 4;
    if (*last > slider->length - 6) *last = slider->length - 6;
    // The drag is relative: the thumb follows the pointer's movement inside the band,
    // so it need not stay under the point where it was grabbed.
    if (3 < a && a < slider->length - 6) {
        slider->thumb += a - *last;
        *last = a;
    }
    _gluiClampThumb(slider);
    _gluiKeepValue(slider);
}

void _gluiFlipY(const GluiSlider* slider, int* py) {
    *py = _gluiSubwindowHeight(slider) - *py;
}

static void report(GluiSlider* slider) {
    if (slider->callback) slider->callback(_gluiSliderValue(slider));
}

// Every press and release ends the drag and the repeat before it; the new number makes
// any repeat timer still pending from earlier presses stop when it fires.
static void resetInteraction(int px, int flippedY) {
    _gluiDragged = nullptr;
    _gluiRepeatDir = 0;
    _gluiLastX = px;
    _gluiLastY = flippedY;
    _gluiRepeatPress = _gluiRepeatPress == INT_MAX ? 0 : _gluiRepeatPress + 1;
    _gluiRepeating = nullptr;
}

void _gluiMouse(int /*button*/, int state, int px, int py) {
    GluiSlider* slider = _gluiCurrentSlider();
    if (!slider) return;
    _gluiFlipY(slider, &py);
    resetInteraction(px, py);
    if (state == GLUT_UP) {
        slider->hover = 0;
        return;
    }
    int r = _gluiHitThumb(slider, px, py);
    if (r == 0)
        _gluiDragged = slider;
    else
        _gluiPageThumb(slider, r);
    glutPostRedisplay();
    report(slider);
    _gluiRepeatDir = r;
    if (r != 0) {
        _gluiRepeating = slider;
        glutTimerFunc(kGluiRepeatDelay, _gluiRepeatTimer, _gluiRepeatPress);
    }
}

void _gluiRepeatTimer(int press) {
    // A timer armed before the latest press or release belongs to a repeat that ended.
    if (press != _gluiRepeatPress || !_gluiRepeating) return;
    GluiSlider* slider = _gluiRepeating;
    float v = _gluiSliderValue(slider);
    // Written so that NaN stops too; a slider without travel would only report the same
    // value over and over.
    if (_gluiRepeatDir == 0 || !(v > 0.0f && v < 1.0f) || !_gluiHasTravel(slider)) return;
    _gluiPageThumb(slider, _gluiRepeatDir);
    glutSetWindow(slider->window);
    glutPostRedisplay();
    report(slider);
    glutTimerFunc(kGluiRepeatPeriod, _gluiRepeatTimer, press);
}

void _gluiMotion(int px, int py) {
    GluiSlider* slider = _gluiDragged;
    if (!slider) return;
    _gluiFlipY(slider, &py);
    if (slider->vertical)
        _gluiDragThumb(slider, py, &_gluiLastY);
    else
        _gluiDragThumb(slider, px, &_gluiLastX);
    glutPostRedisplay();
    glutSetWindow(slider->parent);
    report(slider);
}

void _gluiPassiveMotion(int px, int py) {
    GluiSlider* slider = _gluiCurrentSlider();
    if (!slider) return;
    _gluiFlipY(slider, &py);
    slider->hover = _gluiHitThumb(slider, px, py) == 0;
    glutPostRedisplay();
}

}  // namespace glui_detail
