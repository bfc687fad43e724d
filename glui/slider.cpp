// slider.cpp: slider records, the value and thumb arithmetic, creation and layout.

#include <GL/glut.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "glui/internal.h"

namespace glui_detail {

GluiSlider* _gluiSliders = nullptr;
GluiSlider* _gluiDragged = nullptr;
int _gluiLastX = 0;
int _gluiLastY = 0;
int _gluiRepeatDir = 0;
int _gluiRepeatPress = 0;
GluiSlider* _gluiRepeating = nullptr;

int _gluiHasTravel(const GluiSlider* slider) {
    return slider->length > kGluiNoTravel;
}

float _gluiSliderValue(const GluiSlider* slider) {
    // Without travel the division below has no finite result: the kept value stands in.
    if (!_gluiHasTravel(slider)) return slider->value;
    return static_cast<float>(static_cast<double>(slider->thumb - kGluiThumbFirst) /
                              (slider->length - kGluiNoTravel));
}

int _gluiThumbFromValue(const GluiSlider* slider, float value) {
    if (std::isnan(value)) value = 0.0f;
    double position = static_cast<double>(slider->length - kGluiNoTravel) * value + kGluiThumbFirst;
    // Saturate before truncating: converting a double beyond int's range is undefined.
    if (position > INT_MAX) return INT_MAX;
    if (position < INT_MIN) return INT_MIN;
    return static_cast<int>(position);
}

void _gluiClampThumb(GluiSlider* slider) {
    if (slider->thumb > slider->length - kGluiThumbEndGap)
        slider->thumb = slider->length - kGluiThumbEndGap;
    else if (slider->thumb < kGluiThumbFirst)
        slider->thumb = kGluiThumbFirst;
}

void _gluiKeepValue(GluiSlider* slider) {
    if (_gluiHasTravel(slider)) slider->value = _gluiSliderValue(slider);
}

SubwindowPlacement _gluiPlace(const GluiSlider* slider, int width, int height, int parentWidth,
                              int parentHeight) {
    SubwindowPlacement place;
    place.left = slider->x >= 0 ? slider->x : slider->x + width - slider->width + 1;
    place.top = slider->y >= 0 ? slider->y : slider->y + height - slider->height + 1;
    place.width = slider->width >= 0 ? slider->width : parentWidth + slider->width - slider->x;
    place.height = slider->height >= 0 ? slider->height : parentHeight + slider->height - slider->y;
    // A parent too small for the request still gets a window of one pixel: asking the
    // window system for an empty one is an error that ends the program.
    if (place.width < 1) place.width = 1;
    if (place.height < 1) place.height = 1;
    return place;
}

GluiSlider* _gluiCurrentSlider() {
    int window = glutGetWindow();
    for (GluiSlider* slider = _gluiSliders; slider; slider = slider->next)
        if (slider->window == window) return slider;
    std::printf("glui: _gluiCurrentSlider() failed!\n");
    return nullptr;
}

int _gluiSubwindowHeight(const GluiSlider* slider) {
    if (slider->height >= 0) return slider->height;
    glutSetWindow(slider->parent);
    int height = glutGet(GLUT_WINDOW_HEIGHT) + slider->height - slider->y;
    glutSetWindow(slider->window);
    return height;
}

int _gluiSubwindowWidth(const GluiSlider* slider) {
    if (slider->width >= 0) return slider->width;
    glutSetWindow(slider->parent);
    int width = glutGet(GLUT_WINDOW_WIDTH) + slider->width - slider->x;
    glutSetWindow(slider->window);
    return width;
}

// `value` brought into [0, 1]; NaN counts as 0.
static float unitValue(float value) {
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// Creation shared by both orientations.
static int createSlider(int vertical, int parent, int x, int y, int width, int height, float value,
                        GluiHandler handler) {
    auto* slider = static_cast<GluiSlider*>(std::calloc(1, sizeof(GluiSlider)));
    if (!slider) {
        std::fprintf(stderr, "glui: out of memory for a slider\n");
        std::exit(1);
    }
    slider->next = _gluiSliders;
    _gluiSliders = slider;
    slider->vertical = vertical;
    slider->parent = parent;
    slider->window = glutCreateSubWindow(parent, x, y, width, height);
    slider->hover = 0;
    slider->x = x;
    slider->y = y;
    slider->width = width;
    slider->height = height;
    slider->callback = handler;

    glutDisplayFunc(_gluiDisplay);
    glutMouseFunc(_gluiMouse);
    glutMotionFunc(_gluiMotion);
    glutPassiveMotionFunc(_gluiPassiveMotion);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    slider->length = vertical ? height : width;
    if (slider->length < 0) {
        glutSetWindow(parent);
        slider->length = vertical ? glutGet(GLUT_WINDOW_HEIGHT) + height - y
                                  : glutGet(GLUT_WINDOW_WIDTH) + width - x;
    }
    slider->thumb = _gluiThumbFromValue(slider, value);
    _gluiClampThumb(slider);
    // The kept value is the one the thumb stands for, as every later layout reads it; a
    // slider without travel keeps the value asked for, brought into [0, 1].
    slider->value = unitValue(value);
    _gluiKeepValue(slider);
    return slider->window;
}

// Places one slider for a parent of width x height; the parent is current on entry.
static void placeSlider(GluiSlider* slider, int width, int height) {
    SubwindowPlacement place =
        _gluiPlace(slider, width, height, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    glutSetWindow(slider->window);
    glutPositionWindow(place.left, place.top);
    glutReshapeWindow(place.width, place.height);

    slider->length = slider->vertical ? place.height : place.width;
    slider->thumb = _gluiThumbFromValue(slider, slider->value);
    _gluiClampThumb(slider);

    glViewport(0, 0, place.width, place.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, place.width, 0, place.height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Nothing else redraws a slider at its new size: no reshape callback is registered for
    // the subwindow, and the pointer may never pass over it. Two frames, as the first may
    // still go to a buffer of the old size.
    slider->redraws = 2;
    glutPostRedisplay();
}

}  // namespace glui_detail

using namespace glui_detail;

int gluiHorizontalSlider(int parent, int x, int y, int width, int height, float value,
                         GluiHandler handler) {
    return createSlider(0, parent, x, y, width, height, value, handler);
}

int gluiVerticalSlider(int parent, int x, int y, int width, int height, float value,
                       GluiHandler handler) {
    return createSlider(1, parent, x, y, width, height, value, handler);
}

void gluiReshape(int width, int height) {
    for (GluiSlider* slider = _gluiSliders; slider; slider = slider->next) {
        glutSetWindow(slider->parent);
        placeSlider(slider, width, height);
    }
}
