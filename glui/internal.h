// internal.h: what the slider module's source files share and its tests may reach.
// Nothing here is part of the public interface in glui.h.
//
// Along a slider's axis the thumb centre runs from 23 (value 0) to length - 26 (value 1),
// so it travels length - 49 pixels; the drawn thumb is 43 pixels long and starts at
// thumb - 20. A slider of 49 pixels or less has no travel: it keeps its value in `value`
// and shows the thumb at its clamp. The constants below name these numbers.

#ifndef VARNEL_GLUI_INTERNAL_H
#define VARNEL_GLUI_INTERNAL_H

#include "glui/glui.h"

namespace glui_detail {

// Module state: one set for the whole program.
extern GluiSlider* _gluiSliders;    // every slider created, newest first, through `next`
extern GluiSlider* _gluiDragged;    // the slider whose thumb is being dragged, or null
extern int _gluiLastX;              // pointer x at the last press or release; during a
                                    // horizontal drag the last accepted x
extern int _gluiLastY;              // the same for the bottom-up y
extern int _gluiRepeatDir;          // auto-repeat direction: -1, 0 or +1
extern int _gluiRepeatPress;        // number of the latest press or release; a repeat timer
                                    // carries the number of the press that armed it
extern GluiSlider* _gluiRepeating;  // the slider of the latest press in a trough, or null

// The thumb's geometry along the axis, in pixels.
constexpr int kGluiThumbFirst = 23;   // the thumb centre at value 0
constexpr int kGluiThumbEndGap = 26;  // from the thumb centre at value 1 to the far end
constexpr int kGluiNoTravel = kGluiThumbFirst + kGluiThumbEndGap;  // length minus travel
constexpr int kGluiThumbBack = 20;    // from the thumb centre back to the drawn thumb's start
constexpr int kGluiThumbLength = 43;  // the drawn thumb

// The delays of the auto-repeat, in milliseconds.
constexpr unsigned int kGluiRepeatDelay = 500;
constexpr unsigned int kGluiRepeatPeriod = 20;

// Where a slider's subwindow goes in its parent, in parent pixels from the top left.
struct SubwindowPlacement {
    int left;
    int top;
    int width;   // at least 1: the window system refuses empty windows
    int height;  // at least 1
};

// Pure arithmetic: no window needed.

// 1 when the slider is longer than 49 pixels, so its thumb can travel.
int _gluiHasTravel(const GluiSlider* slider);
// The slider's value: read from the thumb when it can travel, else the kept `value`.
// Always a number in [0, 1] once the thumb is clamped.
float _gluiSliderValue(const GluiSlider* slider);
// The thumb position for `value`, truncated toward zero and not clamped. A NaN value
// counts as 0.
int _gluiThumbFromValue(const GluiSlider* slider, float value);
// Brings `thumb` into [23, length - 26], the upper bound tested first.
void _gluiClampThumb(GluiSlider* slider);
// Records in `value` what the thumb now stands for (a slider without travel keeps it).
void _gluiKeepValue(GluiSlider* slider);
// 0 when the axis coordinate of (px, py') lies in the grab zone thumb - 20 < a < thumb + 20,
// -1 when before it (toward value 0), +1 when after it.
int _gluiHitThumb(const GluiSlider* slider, int px, int flippedY);
// One paging step of 0.04 x length in `direction` (-1 or +1), then the clamp.
void _gluiPageThumb(GluiSlider* slider, int direction);
// One drag motion to axis coordinate `a`: clamps *last into [4, length - 6], moves the
// thumb by a - *last and takes a as *last when 3 < a < length - 6, then clamps the thumb.
void _gluiDragThumb(GluiSlider* slider, int a, int* last);
// The subwindow's place for a parent reshaped to width x height whose current size, as
// the toolkit reports it, is parentWidth x parentHeight.
SubwindowPlacement _gluiPlace(const GluiSlider* slider, int width, int height, int parentWidth,
                              int parentHeight);

// GLUT glue.

// The slider whose subwindow is current, or null after printing
// "glui: _gluiCurrentSlider() failed!\n" on standard output.
GluiSlider* _gluiCurrentSlider();
// The subwindow's real height and width; a negative request is measured from the parent.
// Leaves the slider's subwindow current when it had to ask the parent.
int _gluiSubwindowHeight(const GluiSlider* slider);
int _gluiSubwindowWidth(const GluiSlider* slider);
// Replaces *py, counted down from the subwindow's top, by the bottom-up py' = h - py.
void _gluiFlipY(const GluiSlider* slider, int* py);

// The display callback of every slider subwindow: trough, thumb and grip lines.
void _gluiDisplay();
// A box with a three-pixel bevel, lower-left corner (x, y), w x h units; raised or sunken,
// the hover amount added to its lower-right strips and face when `hover` is non-zero.
void _gluiBevelBox(int raised, int hover, int x, int y, int w, int h);

// The mouse, motion and passive-motion callbacks of every slider subwindow.
void _gluiMouse(int button, int state, int px, int py);
void _gluiMotion(int px, int py);
void _gluiPassiveMotion(int px, int py);
// The auto-repeat timer: `press` is the number of the press that armed it, which names
// the slider through _gluiRepeating as long as no later press or release came.
void _gluiRepeatTimer(int press);

}  // namespace glui_detail

#endif  // VARNEL_GLUI_INTERNAL_H
