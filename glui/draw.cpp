// draw.cpp: the display callback of every slider subwindow: a sunken trough, a raised
// thumb and six grip lines, in reddish greys (red 0.075 above green and blue, 0.175 on
// the sunken face).

#include <GL/glut.h>

#include "glui/internal.h"

namespace glui_detail {

static const float kHoverAmount = 0.15f;
static const float kBevelStep = 0.0666667f;  // 1/15 per strip, toward the middle grey

// A line vertex at the centre of pixel (x, y). A line exactly on the border between two
// pixel rows or columns may land on either; the rasteriser of the software renderer puts
// it below and left, which would push the trough's outer strips out of the window.
static void pixel(int x, int y) {
    glVertex2f(x + 0.5f, y + 0.5f);
}

void _gluiBevelBox(int raised, int hover, int x, int y, int w, int h) {
    float hl = hover ? kHoverAmount : 0.0f;
    for (int i = 0; i < 3; ++i) {
        float k = i * kBevelStep;
        if (raised)
            glColor3f(0.275f + hl + k, 0.2f + hl + k, 0.2f + hl + k);
        else
            glColor3f(0.875f - hl - k, 0.8f - hl - k, 0.8f - hl - k);
        glBegin(GL_LINE_STRIP);
        pixel(x + 1 + i, y + i);
        pixel(x + w - 1 - i, y + i);
        pixel(x + w - 1 - i, y + h - i);
        glEnd();
    }
    for (int i = 0; i < 3; ++i) {
        float k = i * kBevelStep;
        if (raised)
            glColor3f(0.875f - k, 0.8f - k, 0.8f - k);
        else
            glColor3f(0.275f + k, 0.2f + k, 0.2f + k);
        glBegin(GL_LINE_STRIP);
        pixel(x + i, y + i);
        pixel(x + i, y + h - 1 - i);
        pixel(x + w - 1 - i, y + h - 1 - i);
        glEnd();
    }
    if (raised)
        glColor3f(0.575f + hl, 0.5f + hl, 0.5f + hl);
    else
        glColor3f(0.475f + hl, 0.3f + hl, 0.3f + hl);
    glRectf(x + 3, y + 3, x + w - 3, y + h - 3);
}

// One batch of three grip lines across the thumb, at offsets first, first + 3, first + 6
// from the thumb centre along the axis, from 5 to across - 5 across it.
static void gripLines(const GluiSlider* slider, int across, int first) {
    glBegin(GL_LINES);
    for (int line = 0; line < 3; ++line) {
        int along = slider->thumb + first + 3 * line;
        if (slider->vertical) {
            pixel(5, along);
            pixel(across - 5, along);
        } else {
            pixel(along, 5);
            pixel(along, across - 5);
        }
    }
    glEnd();
}

void _gluiDisplay() {
    GluiSlider* slider = _gluiCurrentSlider();
    if (!slider) return;
    float hl = slider->hover ? kHoverAmount : 0.0f;
    // Across the axis the requested size, or the subwindow's real one when the request
    // was negative (measured from the parent's edge).
    int across = slider->vertical ? _gluiSubwindowWidth(slider) : _gluiSubwindowHeight(slider);

    glClear(GL_COLOR_BUFFER_BIT);
    if (slider->vertical) {
        _gluiBevelBox(0, 0, 0, 0, across, slider->length);
        _gluiBevelBox(1, slider->hover, 3, slider->thumb - kGluiThumbBack, across - 6,
                      kGluiThumbLength);
    } else {
        _gluiBevelBox(0, 0, 0, 0, slider->length, across);
        _gluiBevelBox(1, slider->hover, slider->thumb - kGluiThumbBack, 3, kGluiThumbLength,
                      across - 6);
    }
    // The dark line of each groove lies toward the upper left: left of the light one on
    // a horizontal slider, above it on a vertical one.
    float light[3] = {0.975f + hl, 0.9f + hl, 0.9f + hl};
    float dark[3] = {0.175f + hl, 0.1f + hl, 0.1f + hl};
    glColor3fv(slider->vertical ? dark : light);
    gripLines(slider, across, -2);
    glColor3fv(slider->vertical ? light : dark);
    gripLines(slider, across, -3);
    glutSwapBuffers();
    // The first frame at a new size may still go to a buffer of the old size (the
    // software renderer learns a window's size only after a swap): draw once more.
    if (slider->redraws > 0 && --slider->redraws > 0) glutPostRedisplay();
}

}  // namespace glui_detail
