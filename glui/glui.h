// glui.h: slider widgets on GLUT subwindows.
//
// A slider is a subwindow of an application window with a trough and a thumb whose
// place stands for a value between 0 and 1. The application creates its sliders after
// the parent window, forwards every reshape of the parent (the first one included) to
// gluiReshape, and receives every change the user makes through the value handler.
//
//     void radiusChanged(float value);   // value in [0, 1]
//     gluiHorizontalSlider(mainWindow, 1, 0, -1, 20, 0.5f, radiusChanged);
//     ...
//     void reshape(int w, int h) { gluiReshape(w, h); ... }
//
// A negative x or y counts from the parent's right or bottom edge; a negative width or
// height makes the subwindow reach to that many pixels short of the parent's right or
// bottom edge. Sliders live until the process ends; records are never freed.
//
// Value 0 lies at the left end of a horizontal slider and at the bottom of a vertical
// one. The mouse: a press on the thumb grabs it and a drag moves it by the pointer's
// movement; a press in the trough beside it pages 4% of the length toward the pointer at
// once, again after 500 ms and then every 20 ms while the button is held, up to the end.

#ifndef VARNEL_GLUI_H
#define VARNEL_GLUI_H

// The header is C11 as well as C++. Only the names marked VARNEL_GLUI_API are exported
// from the shared library.
#if defined(__GNUC__)
#define VARNEL_GLUI_API __attribute__((visibility("default")))
#else
#define VARNEL_GLUI_API
#endif
#ifdef __cplusplus
extern "C" {
#endif

// The value handler: receives the slider's new value, a float in [0, 1] (both ends are
// reached). It is called after every press on the slider, every drag motion and every
// repeated page, changed or not; never on a release, on hovering or by the operations
// below. During a drag the parent window is current, otherwise the slider's subwindow.
typedef void (*GluiHandler)(float value);

typedef struct GluiSlider {
    int vertical;          // 1 for a vertical slider, 0 for a horizontal one
    int parent;            // window id of the parent window
    int window;            // window id of the slider's own subwindow
    int x;                 // requested left edge in the parent; negative counts from the right
    int y;                 // requested top edge; negative counts from the bottom
    int width;             // requested width; negative ends that many pixels short of the right
    int height;            // requested height; negative ends that many pixels short of the bottom
    int length;            // extent along the axis in pixels, as last laid out
    int thumb;             // thumb centre along the axis, subwindow pixels, in [23, length - 26]
                           // (length - 26 for a slider of 49 pixels or less)
    int hover;             // 1 while the pointer rests over the thumb
    GluiHandler callback;  // the value handler
    struct GluiSlider* next;  // the next older slider, or null
    float value;              // the value in [0, 1] the thumb stands for, as creation or the
                              // mouse last set it; layout works from it, so reshapes cannot
                              // wear it away and a slider too short to show it keeps it
    int redraws;              // frames still to draw after the last layout: the first frame at
                              // a new size may still go to a buffer of the old size
} GluiSlider;

// Create a slider in `parent` at `value` (brought into [0, 1]) and return the new
// subwindow's id. When the size along the slider's axis is negative the parent window is
// current afterwards, otherwise the new subwindow is. No handler is called.
VARNEL_GLUI_API int gluiHorizontalSlider(int parent, int x, int y, int width, int height,
                                         float value, GluiHandler handler);
VARNEL_GLUI_API int gluiVerticalSlider(int parent, int x, int y, int width, int height, float value,
                                       GluiHandler handler);

// Place and size every slider again after the parent took the size width x height,
// keeping each slider's value, and ask for each slider to be drawn at its new size. The
// subwindow of the oldest slider is current afterwards.
VARNEL_GLUI_API void gluiReshape(int width, int height);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VARNEL_GLUI_H
