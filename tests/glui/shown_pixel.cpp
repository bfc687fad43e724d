// shown_pixel.cpp: a one-pixel screenshot of the current window. Kept apart because the
// X headers define names (None, Bool, Status) that clash with other headers.

#include "shown_pixel.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

static int channel(unsigned long pixel, unsigned long mask) {
    while (mask && !(mask & 1)) {
        mask >>= 1;
        pixel >>= 1;
    }
    return static_cast<int>(pixel & mask);
}

bool readShownPixel(int x, int y, int* red, int* green, int* blue) {
    glFinish();
    Display* display = glXGetCurrentDisplay();
    GLXDrawable window = glXGetCurrentDrawable();
    if (!display || !window) return false;
    int row = glutGet(GLUT_WINDOW_HEIGHT) - 1 - y;
    XImage* image = XGetImage(display, window, x, row, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    *red = channel(pixel, image->red_mask);
    *green = channel(pixel, image->green_mask);
    *blue = channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return true;
}
