// shown_pixel.h: reads back what the X server shows of the current GLUT window.

#ifndef VARNEL_TESTS_GLUI_SHOWN_PIXEL_H
#define VARNEL_TESTS_GLUI_SHOWN_PIXEL_H

// The current window's pixel at (x, y), counted from its bottom-left corner like OpenGL,
// as shown on the screen: 0 to 255 per channel. Returns false when it cannot be read.
bool readShownPixel(int x, int y, int* red, int* green, int* blue);

#endif  // VARNEL_TESTS_GLUI_SHOWN_PIXEL_H
