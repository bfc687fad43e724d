// Sliders in real windows: creation, layout, drawing read back from the screen, and the
// callbacks driven with pointer coordinates. Runs under an X server; the event loop is
// never entered, events are pumped one round at a time until what a test waits for shows.

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "glui/internal.h"
#include "shown_pixel.h"

using namespace glui_detail;

namespace {

// The window is kept beside the value because the tests tell reports apart by it: a press or a
// repeat step reports with the slider's subwindow current, a drag with the parent.
struct HandlerCall {
    float value;
    int window;  // current during the call
};

// A slider's handler receives nothing but the value, so the record has to be global. SetUp empties
// it, and tests empty it again before the part they count.
std::vector<HandlerCall> calls;
void recordCall(float value) {
    calls.push_back({value, glutGetWindow()});
}

// Global for the same reason: a GLUT reshape callback carries no context. Zero means that no
// reshape has been reported yet in this test.
int parentWidth = 0, parentHeight = 0;  // as the parent's last reshape reported
// While false, sliders are laid out when a test calls gluiReshape itself; the tests that resize
// the real window turn it on.
bool forwardReshape = false;

void parentDisplay() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void parentReshape(int width, int height) {
    parentWidth = width;
    parentHeight = height;
    // The layout runs inside the callback that records the size, so once a test sees the new size
    // the sliders have already been placed.
    if (forwardReshape) gluiReshape(width, height);
}

// Runs rounds of the event loop until `done` holds or ten seconds have passed.
template <class Done>
bool pumpUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // A round is run before the condition is tested, so even a condition that already holds
        // lets pending events through once.
        glutMainLoopEvent();
        if (done()) return true;
        // The pause keeps the wait from spinning at full speed while the X server answers.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A few rounds more, so that redisplays posted by the last round are drawn.
void pumpAWhile() {
    // The number of rounds is fixed because a finished redraw sets nothing that could be waited
    // for. The pauses alone add up to at least 40 milliseconds.
    for (int round = 0; round < 20; ++round) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct Rgb {
    int r, g, b;
};

// Channels above 1 saturate as they do in OpenGL; there is no lower clamp, so callers pass nothing
// negative. For example 0.275 x 255 = 70.125 becomes 70.
Rgb rgb(double r, double g, double b) {
    auto byte = [](double c) { return static_cast<int>(std::lround(std::fmin(c, 1.0) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

// The colour tables, as bytes.
const Rgb kDarkRamp[3] = {rgb(0.275, 0.2, 0.2), rgb(0.341667, 0.266667, 0.266667),
                          rgb(0.408333, 0.333333, 0.333333)};
// In these ramps index 0 is the outermost strip of a bevel and index 2 the one next to the face;
// the tests reverse the order at the far side.
const Rgb kLightRamp[3] = {rgb(0.875, 0.8, 0.8), rgb(0.808333, 0.733333, 0.733333),
                           rgb(0.741667, 0.666667, 0.666667)};
// Hovering adds 0.15 to a channel, so 0.275 becomes 0.425. The light ramp has no hovered form,
// since the tests expect those strips to look the same in both states.
const Rgb kHoveredDarkRamp[3] = {rgb(0.425, 0.35, 0.35), rgb(0.491667, 0.416667, 0.416667),
                                 rgb(0.558333, 0.483333, 0.483333)};
const Rgb kSunkenFace = rgb(0.475, 0.3, 0.3);
const Rgb kRaisedFace = rgb(0.575, 0.5, 0.5);
const Rgb kHoveredFace = rgb(0.725, 0.65, 0.65);
const Rgb kLightGrip = rgb(0.975, 0.9, 0.9);
const Rgb kDarkGrip = rgb(0.175, 0.1, 0.1);
// The same 0.15 on top of 0.975 and 0.9 would pass 1, so the hovered light line saturates to
// white.
const Rgb kHoveredLightGrip = rgb(1, 1, 1);
const Rgb kHoveredDarkGrip = rgb(0.325, 0.25, 0.25);

Rgb shownPixel(int x, int y) {
    // When the read fails these values stay, and -1 is more than the tolerance away from the
    // colours in the tables. The comparison then fails and its message shows (-1, -1, -1), which
    // is why the return value needs no check here.
    Rgb shown = {-1, -1, -1};
    readShownPixel(x, y, &shown.r, &shown.g, &shown.b);
    return shown;
}

testing::AssertionResult near(const Rgb& shown, const Rgb& expected) {
    // Two steps of 255 are allowed per channel, because rounding a colour to a byte may go either
    // way between the drawing side and the table: 0.1 x 255 is 25.5.
    auto off = [](int a, int b) { return std::abs(a - b) > 2; };
    if (off(shown.r, expected.r) || off(shown.g, expected.g) || off(shown.b, expected.b))
        return testing::AssertionFailure()
               << "shows (" << shown.r << ", " << shown.g << ", " << shown.b << "), expected ("
               << expected.r << ", " << expected.g << ", " << expected.b << ")";
    return testing::AssertionSuccess();
}

// Gives a test its own 620 x 640 parent window and an empty slider list. GLUT itself is started
// once for the process, while the library's global state is reset after each test.
class SliderWindow : public testing::Test {
   protected:
    static void SetUpTestSuite() {
        // This function runs again for the suites derived from this fixture, and freeglut ends the
        // program on a second glutInit.
        static bool initialised = false;
        if (initialised) return;
        int argc = 1;
        // glutInit may change the argument list, so the name is a writable array and the list ends
        // with a null pointer like that of main.
        char name[] = "glui-window-test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
        initialised = true;
    }

    void SetUp() override {
        calls.clear();
        forwardReshape = false;
        // Cleared before the window is created: the size left by an earlier test would otherwise
        // satisfy the wait below before this window has been reshaped.
        parentWidth = parentHeight = 0;
        glutInitWindowSize(620, 640);
        glutInitWindowPosition(0, 0);
        parent = glutCreateWindow("glui window test");
        // GLUT requires a display callback on a window by the time the event loop handles it, so
        // it is registered before the first round.
        glutDisplayFunc(parentDisplay);
        glutReshapeFunc(parentReshape);
        ASSERT_TRUE(pumpUntil([] { return parentWidth == 620 && parentHeight == 640; }));
    }

    void TearDown() override {
        // Destroying the parent takes its subwindows with it. freeglut finishes this inside the
        // event loop, so one round is run while the slider records still exist, and they are freed
        // after it.
        glutDestroyWindow(parent);
        glutMainLoopEvent();
        while (_gluiSliders) {
            // The link is read before its record is freed.
            GluiSlider* next = _gluiSliders->next;
            std::free(_gluiSliders);
            _gluiSliders = next;
        }
        // Any repeat timer still pending then finds nothing to step.
        _gluiDragged = nullptr;
        _gluiRepeating = nullptr;
        _gluiRepeatDir = 0;
        // A timer carries the number of the press that armed it and steps only while that number
        // is current. Moving the number on makes a timer left by this test stale, even if it fires
        // during the next one.
        ++_gluiRepeatPress;
    }

    // A slider laid out in the parent and drawn, with its subwindow current.
    GluiSlider* laidOut(int vertical, int x, int y, int width, int height, float value) {
        // Both constructors put the new slider at the head of the list, which is how its record is
        // found below.
        int window = vertical
                         ? gluiVerticalSlider(parent, x, y, width, height, value, recordCall)
                         : gluiHorizontalSlider(parent, x, y, width, height, value, recordCall);
        // The parent does not forward its reshapes by default, so the layout is asked for here,
        // with the size that SetUp waited for.
        gluiReshape(620, 640);
        GluiSlider* slider = _gluiSliders;
        EXPECT_EQ(slider->window, window);
        pumpAWhile();
        // The rounds above run callbacks of several windows, which change the current one, so it
        // is set after them.
        glutSetWindow(window);
        return slider;
    }

    void setThumb(GluiSlider* slider, int thumb) {
        slider->thumb = thumb;
        // The kept value must follow a thumb set by hand; otherwise the next layout would put the
        // thumb back where the old value belongs. The thumb is not clamped here.
        _gluiKeepValue(slider);
    }

    // Draws the slider as its display callback does, leaving its subwindow current.
    void draw(GluiSlider* slider) {
        // The display callback finds its slider through the current window, so that has to be set
        // before calling it directly.
        glutSetWindow(slider->window);
        _gluiDisplay();
    }

    // Calls the mouse callback directly, with no X event involved, so the test is exact to the
    // pixel. The coordinates are GLUT's, counted from the top left of the subwindow.
    void press(GluiSlider* slider, int px, int py, int button = GLUT_LEFT_BUTTON) {
        glutSetWindow(slider->window);
        _gluiMouse(button, GLUT_DOWN, px, py);
    }

    // Reports the left button whichever button the press used.
    void release(GluiSlider* slider, int px, int py) {
        glutSetWindow(slider->window);
        _gluiMouse(GLUT_LEFT_BUTTON, GLUT_UP, px, py);
    }

    int parent = 0;
};

// Creation --------------------------------------------------------------------------

TEST_F(SliderWindow, CreationMeasuresTheSliderAndLeavesTheRightWindowCurrent) {
    struct Case {
        int vertical;
        int x, y, width, height;
        float value;
        int length, thumb;
        // Creation has to measure the parent when the size along the axis is negative, and then
        // leaves the parent current. Otherwise the new subwindow stays current, as GLUT leaves it.
        bool parentCurrent;
    };
    // The lengths come from the 620 x 640 parent: 620 - 1 - 1 = 618 and 640 - 40 - 1 = 599. The
    // thumb follows as (length - 49) x value + 23, truncated and then clamped: 569 x 0.5 + 23 =
    // 307.5 gives 307, and value 2 ends at 300 - 26 = 274.
    const Case cases[] = {
        {0, 1, 0, -1, 20, 0.5f, 618, 307, true},
        {1, 0, 40, 20, -1, 0.5f, 599, 298, true},
        {0, 1, 20, -1, 20, 0.5f, 618, 307, true},
        {0, 0, 0, 300, 20, 0.5f, 300, 148, false},
        {1, 0, 0, 20, 300, 0.5f, 300, 148, false},
        {0, 0, 0, 300, -1, 0.5f, 300, 148, false},  // negative only across the axis
        {0, 10, 0, 300, 20, 2.0f, 300, 274, false},
        {1, 0, 10, 20, 300, -1.0f, 300, 23, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.x << ", "
                                        << c.y << ", " << c.width << " x " << c.height);
        // Sliders pile up over the cases until TearDown, so a new one must link to the head seen
        // here.
        GluiSlider* older = _gluiSliders;
        // Set first, so that the window found current afterwards is the result of the creation and
        // not of the previous case.
        glutSetWindow(parent);
        int window =
            c.vertical
                ? gluiVerticalSlider(parent, c.x, c.y, c.width, c.height, c.value, recordCall)
                : gluiHorizontalSlider(parent, c.x, c.y, c.width, c.height, c.value, recordCall);
        GluiSlider* slider = _gluiSliders;
        ASSERT_NE(slider, older);
        EXPECT_EQ(slider->next, older);
        EXPECT_EQ(slider->window, window);
        EXPECT_EQ(glutGetWindow(), c.parentCurrent ? parent : window);
        EXPECT_EQ(slider->vertical, c.vertical);
        EXPECT_EQ(slider->parent, parent);
        EXPECT_EQ(slider->x, c.x);
        EXPECT_EQ(slider->y, c.y);
        EXPECT_EQ(slider->width, c.width);
        EXPECT_EQ(slider->height, c.height);
        EXPECT_EQ(slider->length, c.length);
        EXPECT_EQ(slider->thumb, c.thumb);
        EXPECT_EQ(slider->hover, 0);
        EXPECT_EQ(slider->callback, &recordCall);
        glutSetWindow(window);
        EXPECT_EQ(_gluiCurrentSlider(), slider);
    }
    // Handler calls that creation had merely deferred to the event loop would show up during these
    // rounds.
    pumpAWhile();
    EXPECT_TRUE(calls.empty()) << "creation calls no handler";
}

TEST_F(SliderWindow, LookupFromAWindowWithoutSliderPrintsItsMessage) {
    // The empty list has to come first, because a slider once made stays in the list until the
    // test ends. The second pass covers a search that walks the list and matches nothing.
    for (bool withSliders : {false, true}) {
        SCOPED_TRACE(withSliders ? "a slider in the list" : "no slider at all");
        if (withSliders) gluiHorizontalSlider(parent, 1, 0, -1, 20, 0.5f, recordCall);
        glutSetWindow(parent);
        testing::internal::CaptureStdout();
        GluiSlider* found = _gluiCurrentSlider();
        // The message goes through C's buffered output, so it is flushed while the capture is
        // still in place.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "glui: _gluiCurrentSlider() failed!\n");
        EXPECT_EQ(found, nullptr);
    }
}

// Layout ----------------------------------------------------------------------------

struct Geometry {
    int left, top, width, height;
};

// Leaves the window current, because glutGet answers for the current window. A subwindow's
// position is expected relative to its parent.
Geometry shownGeometry(int window) {
    glutSetWindow(window);
    return {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
            glutGet(GLUT_WINDOW_HEIGHT)};
}

TEST_F(SliderWindow, ReshapePlacesEverySliderFromItsRequestAndKeepsItsValue) {
    GluiSlider* top = nullptr;
    GluiSlider* side = nullptr;
    GluiSlider* corner = nullptr;
    gluiHorizontalSlider(parent, 1, 0, -1, 20, 0.5f, recordCall);
    top = _gluiSliders;
    gluiVerticalSlider(parent, 0, 40, 20, -1, 0.5f, recordCall);
    side = _gluiSliders;
    gluiHorizontalSlider(parent, -1, 100, 100, 20, 0.25f, recordCall);
    corner = _gluiSliders;

    forwardReshape = true;
    // glutReshapeWindow acts on the current window, and creating the last slider, with its fixed
    // width, left that one current.
    glutSetWindow(parent);
    glutReshapeWindow(800, 600);
    // The resize is only a request until the event loop has handled it, so the new size has to be
    // waited for.
    ASSERT_TRUE(pumpUntil([] { return parentWidth == 800 && parentHeight == 600; }));
    pumpAWhile();

    struct Expected {
        GluiSlider* slider;
        Geometry geometry;
        int length, thumb;
    };
    // The top slider was created with its thumb at 307, so its kept value is (307 - 23) / 569,
    // slightly below 0.5. That is why it lands on 396, where an exact 0.5 would give 749 x 0.5 +
    // 23 = 397.5 and so 397.
    const Expected expected[] = {
        {top, {1, 0, 798, 20}, 798, 396},        // 749 x (284 / 569) + 23
        {side, {0, 40, 20, 559}, 559, 278},      // 510 x 0.5 + 23
        {corner, {700, 100, 100, 20}, 100, 35},  // 51 x 0.25 + 23
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "slider " << e.slider->window);
        Geometry shown = shownGeometry(e.slider->window);
        EXPECT_EQ(shown.left, e.geometry.left);
        EXPECT_EQ(shown.top, e.geometry.top);
        EXPECT_EQ(shown.width, e.geometry.width);
        EXPECT_EQ(shown.height, e.geometry.height);
        EXPECT_EQ(e.slider->length, e.length);
        EXPECT_EQ(e.slider->thumb, e.thumb);
    }

    // The parent is made current first, so that the window found afterwards is the layout's doing.
    glutSetWindow(parent);
    gluiReshape(800, 600);
    EXPECT_EQ(glutGetWindow(), top->window) << "the oldest slider's subwindow is current";
    EXPECT_TRUE(calls.empty()) << "layout calls no handler";
}

TEST_F(SliderWindow, ValueSurvivesAnySequenceOfReshapes) {
    // Width -k makes the slider k pixels short of the parent's right edge, so the
    // parent's width sets its length; lengths of 49 or less have no travel at all.
    gluiHorizontalSlider(parent, 0, 0, -20, 20, 0.5f, recordCall);
    GluiSlider* slider = _gluiSliders;
    forwardReshape = true;
    glutSetWindow(parent);
    gluiReshape(620, 640);
    setThumb(slider, 150);
    // The reference is the value read back from thumb 150 at length 600, 127 / 551, and not the
    // 0.5 given at creation.
    const float value = _gluiSliderValue(slider);

    // A parent narrower than 21 pixels leaves the slider one pixel wide: a window of no
    // width would be an error of the window system that ends the program.
    for (int width : {620, 620, 620, 60, 40, 21, 20, 10, 69, 30, 620, 620, 620}) {
        SCOPED_TRACE(testing::Message() << "parent width " << width);
        glutSetWindow(parent);
        glutReshapeWindow(width, 640);
        // A repeated width is already recorded, so the wait returns after one round; a changed one
        // returns once the forwarded layout has run.
        ASSERT_TRUE(pumpUntil([width] { return parentWidth == width; }));
        // Parent widths of 21, 20 and 10 leave a length of 1, and a parent of 69 gives exactly 49,
        // the longest slider without travel.
        EXPECT_EQ(slider->length, std::max(1, width - 20));
        float now = _gluiSliderValue(slider);
        EXPECT_FALSE(std::isnan(now));
        EXPECT_GE(now, 0.0f);
        EXPECT_LE(now, 1.0f);
        // One pixel of thumb is worth 1 / (length - 49), so that is the tolerance: about 0.0018 at
        // length 600. Without travel the quotient has no meaning, and at 49 it would divide by
        // zero.
        if (slider->length > 49) {
            EXPECT_NEAR(now, value, 1.0 / (slider->length - 49));
        }
    }
    // Back at its first length the thumb lies where the value puts it, a pixel toward 0
    // at most, however many reshapes came between.
    EXPECT_EQ(slider->length, 600);
    EXPECT_GE(slider->thumb, 149);
    EXPECT_LE(slider->thumb, 150);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SliderWindow, ReshapeToTheSameLengthMovesTheThumbOnePixelAtMostAndOnlyOnce) {
    GluiSlider* slider = laidOut(0, 0, 0, 300, 20, 0.5f);
    setThumb(slider, 150);
    gluiReshape(620, 640);
    // The kept value is (150 - 23) / 251 as a float. Multiplied by 251 again it falls just short
    // of 127, so the position just below 150 is truncated to 149.
    EXPECT_EQ(slider->thumb, 149);  // the value passed through single precision
    // Many more layouts show that this loss does not build up to a thumb creeping toward 0.
    for (int again = 0; again < 50; ++again) gluiReshape(620, 640);
    EXPECT_EQ(slider->thumb, 149);
}

// Drawing ---------------------------------------------------------------------------

// Expected colours along one line of pixels: from `from` on, one colour per pixel.
struct Run {
    int from;
    std::vector<Rgb> colours;
};

// Checks pixels along the axis (at `across` across it) of the current slider.
void expectAlongAxis(const GluiSlider* slider, int across, const Run& run) {
    for (size_t i = 0; i < run.colours.size(); ++i) {
        int along = run.from + static_cast<int>(i);
        SCOPED_TRACE(testing::Message() << "along " << along << " across " << across);
        // Pixels are counted from the bottom left, as the slider's axis is, so a vertical slider
        // swaps the two coordinates but needs no flip.
        Rgb shown = slider->vertical ? shownPixel(across, along) : shownPixel(along, across);
        EXPECT_TRUE(near(shown, run.colours[i]));
    }
}

// Checks pixels across the axis (at `along` on it) of the current slider.
void expectAcrossAxis(const GluiSlider* slider, int along, const Run& run) {
    for (size_t i = 0; i < run.colours.size(); ++i) {
        int across = run.from + static_cast<int>(i);
        SCOPED_TRACE(testing::Message() << "along " << along << " across " << across);
        Rgb shown = slider->vertical ? shownPixel(across, along) : shownPixel(along, across);
        EXPECT_TRUE(near(shown, run.colours[i]));
    }
}

struct DrawCase {
    const char* name;
    int vertical;
    int x, y, width, height;  // requested; 300 along the axis, 20 across once laid out
};

// GoogleTest prints a failing parameter through this function, which it finds only in the
// namespace of DrawCase. Without it the struct would appear as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

class SliderDrawing : public SliderWindow, public testing::WithParamInterface<DrawCase> {};

TEST_P(SliderDrawing, TroughIsSunkenOverTheWholeSubwindow) {
    const DrawCase& c = GetParam();
    GluiSlider* slider = laidOut(c.vertical, c.x, c.y, c.width, c.height, 0.5f);
    // With the thumb at 100 its box ends at 122, so both ends of the trough and the line at 200
    // are clear of it.
    setThumb(slider, 100);
    draw(slider);
    // Across the trough at 200, away from the thumb. Bottom-up, a horizontal trough
    // starts with its lower strips (light ramp) and a vertical one with its left strips
    // (dark ramp): the trough is lit from the upper left.
    const Rgb* first = c.vertical ? kDarkRamp : kLightRamp;
    const Rgb* last = c.vertical ? kLightRamp : kDarkRamp;
    expectAcrossAxis(slider, 200, {0, {first[0], first[1], first[2], kSunkenFace, kSunkenFace}});
    // The run covers the last five of the 20 pixels. The ramp is mirrored here, so its outermost
    // strip falls on pixel 19.
    expectAcrossAxis(slider, 200, {15, {kSunkenFace, kSunkenFace, last[2], last[1], last[0]}});
    // Along the axis: the near end (left, or bottom) and the far end.
    const Rgb* nearEnd = c.vertical ? kLightRamp : kDarkRamp;
    const Rgb* farEnd = c.vertical ? kDarkRamp : kLightRamp;
    expectAlongAxis(slider, 10, {0, {nearEnd[0], nearEnd[1], nearEnd[2], kSunkenFace}});
    // On a slider 300 long, pixel 296 is still the face and 297 to 299 are the three strips.
    expectAlongAxis(slider, 10, {296, {kSunkenFace, farEnd[2], farEnd[1], farEnd[0]}});
}

TEST_P(SliderDrawing, ThumbIsRaisedWithGripLinesAndBrightensWhenHovered) {
    const DrawCase& c = GetParam();
    GluiSlider* slider = laidOut(c.vertical, c.x, c.y, c.width, c.height, 0.5f);
    setThumb(slider, 100);
    for (int hover : {0, 1}) {
        SCOPED_TRACE(hover ? "hovered" : "plain");
        // Hover is set directly, since this test is about the drawing and not about the pointer.
        slider->hover = hover;
        draw(slider);
        const Rgb face = hover ? kHoveredFace : kRaisedFace;
        // Of the two bevels just the dark, lower-right one changes with hover.
        const Rgb* lowerRight = hover ? kHoveredDarkRamp : kDarkRamp;
        const Rgb light = hover ? kHoveredLightGrip : kLightGrip;
        const Rgb dark = hover ? kHoveredDarkGrip : kDarkGrip;
        // The thumb box spans 80 to 122 along the axis: the upper-left strips (light) are
        // the near end of a horizontal thumb and the far end of a vertical one.
        const Rgb* nearEnd = c.vertical ? lowerRight : kLightRamp;
        const Rgb* farEnd = c.vertical ? kLightRamp : lowerRight;
        // Pixels 77 to 79 must still be trough and 80 the first thumb strip, which fixes the near
        // edge of the box. The run from 118 does the same for the far edge at 122.
        expectAlongAxis(slider, 10,
                        {77,
                         {kSunkenFace, kSunkenFace, kSunkenFace, nearEnd[0], nearEnd[1], nearEnd[2],
                          face, face}});
        expectAlongAxis(slider, 10,
                        {118, {face, face, farEnd[2], farEnd[1], farEnd[0], kSunkenFace}});
        // The grooves: a dark line toward the upper left of each light one.
        std::vector<Rgb> grooves =
            c.vertical
                ? std::vector<Rgb>{face, light, dark, face, light, dark, face, light, dark, face}
                : std::vector<Rgb>{face, dark, light, face, dark, light, face, dark, light, face};
        // The ten pixels from 96 to 105 hold three pairs of lines with one pixel of face around
        // each pair. On a horizontal thumb the dark lines are at 97, 100 and 103.
        expectAlongAxis(slider, 10, {96, grooves});
        // Across the thumb at a groove line: the bevel from 3 in, the line from 5 to 14.
        const int line = c.vertical ? 98 : 97;  // a dark line either way
        const Rgb* bottomOrLeft = c.vertical ? kLightRamp : lowerRight;
        const Rgb* topOrRight = c.vertical ? lowerRight : kLightRamp;
        // The line is drawn over the innermost strip on both sides: pixels 5 and 14 would show
        // index 2 of the ramps but are dark here, so just the two outer strips remain visible.
        expectAcrossAxis(slider, line,
                         {3,
                          {bottomOrLeft[0], bottomOrLeft[1], dark, dark, dark, dark, dark, dark,
                           dark, dark, dark, dark, topOrRight[1], topOrRight[0]}});
        // The trough around the thumb never brightens.
        expectAcrossAxis(slider, 90, {0, {c.vertical ? kDarkRamp[0] : kLightRamp[0]}});
    }
}

TEST_P(SliderDrawing, ThumbStopsThreePixelsFromEitherEnd) {
    const DrawCase& c = GetParam();
    // Value 0 puts the thumb at 23, and its box reaches 20 pixels before and 22 after that, from 3
    // to 45. The trough's three strips at 0 to 2 stay uncovered.
    GluiSlider* slider = laidOut(c.vertical, c.x, c.y, c.width, c.height, 0.0f);
    draw(slider);
    // Bottom-up, a vertical thumb starts with its dark lower strip and ends with its light
    // upper one; a horizontal thumb the other way round. The trough's ends likewise.
    const Rgb thumbStart = c.vertical ? kDarkRamp[0] : kLightRamp[0];
    const Rgb thumbEnd = c.vertical ? kLightRamp[0] : kDarkRamp[0];
    const Rgb troughStart = c.vertical ? kLightRamp[2] : kDarkRamp[2];
    const Rgb troughEnd = c.vertical ? kDarkRamp[2] : kLightRamp[2];
    expectAlongAxis(slider, 10, {2, {troughStart, thumbStart}});
    expectAlongAxis(slider, 10, {45, {thumbEnd, kSunkenFace}});

    // At 300 - 26 = 274 the box spans 254 to 296, which leaves 297 to 299 for the far strips. This
    // is where the 26 comes from: 22 pixels of box, 3 of trough and the last pixel's index being
    // length - 1.
    setThumb(slider, slider->length - 26);
    EXPECT_EQ(_gluiSliderValue(slider), 1.0f);
    draw(slider);
    expectAlongAxis(slider, 10, {253, {kSunkenFace, thumbStart}});
    expectAlongAxis(slider, 10, {296, {thumbEnd, troughEnd}});
}

// The two cases sized from the parent also come out 20 across: 640 - 600 - 20 and 620 - 590 - 10.
// The lambda turns the case name into part of the test name, so names are limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sliders, SliderDrawing,
    testing::Values(DrawCase{"horizontal", 0, 0, 0, 300, 20},
                    DrawCase{"vertical", 1, 0, 0, 20, 300},
                    // Negative across the axis: sized from the parent, 20 across all the same.
                    DrawCase{"horizontal_from_the_bottom_edge", 0, 0, 600, 300, -20},
                    DrawCase{"vertical_from_the_right_edge", 1, 590, 0, -10, 300}),
    [](const testing::TestParamInfo<DrawCase>& param) { return std::string(param.param.name); });

}  // namespace

// Interaction -----------------------------------------------------------------------

namespace {

struct Request {
    int vertical;
    int x, y, width, height;
};

// The demo's vertical slider: its height is measured from the parent's bottom edge, so
// flipping a pointer row needs the parent's height (599 pixels long in a 640 parent).
const Request kHorizontal300 = {0, 0, 0, 300, 20};
// A length of 310 makes the paging step 12.4, so truncation shows; with 300 the step is exactly
// 12.
const Request kHorizontal310 = {0, 0, 0, 310, 20};
const Request kVertical300 = {1, 0, 0, 20, 300};
const Request kVerticalFromBottom = {1, 0, 40, 20, -1};

class SliderMouse : public SliderWindow {
   protected:
    GluiSlider* make(const Request& r, int thumb) {
        // Earlier sliders of the same test stay in the parent and may overlap the new one. This
        // does no harm, because the callbacks are called directly with the chosen subwindow
        // current.
        GluiSlider* slider = laidOut(r.vertical, r.x, r.y, r.width, r.height, 0.5f);
        setThumb(slider, thumb);
        calls.clear();
        return slider;
    }
    // Pointer position for axis coordinate a, in GLUT's top-down subwindow coordinates.
    int px(const GluiSlider* slider, int a) { return slider->vertical ? 10 : a; }
    // The callbacks count rows from the top and turn them around with the length, so this is the
    // inverse: in a slider of 300, a = 100 becomes row 200.
    int py(const GluiSlider* slider, int a) { return slider->vertical ? slider->length - a : 10; }
    void pressAt(GluiSlider* slider, int a, int button = GLUT_LEFT_BUTTON) {
        press(slider, px(slider, a), py(slider, a), button);
    }
    void moveTo(GluiSlider* slider, int a) {
        // A drag makes the parent current for its report, so the subwindow is set again ahead of
        // each motion.
        glutSetWindow(slider->window);
        _gluiMotion(px(slider, a), py(slider, a));
    }
    void hoverAt(GluiSlider* slider, int a) {
        glutSetWindow(slider->window);
        _gluiPassiveMotion(px(slider, a), py(slider, a));
    }
    // One tick of the pending repeat timer, fired with another window current.
    void tick() {
        // With the parent current, a report from the slider's own window proves that the timer
        // callback switched to it.
        glutSetWindow(parent);
        _gluiRepeatTimer(_gluiRepeatPress);
    }
};

TEST_F(SliderMouse, PressBesideTheThumbPagesAndOnItGrabs) {
    struct Case {
        const char* name;
        Request request;
        int thumb;
        int a;
        int button;
        int thumbAfter;
        int direction;  // 0: the press grabbed the thumb
    };
    // A press exactly 20 pixels from the thumb pages and one at 19 grabs. The slider measured from
    // the bottom edge is 599 long, so its step is 23.96: 300 goes to 323.96, cut to 323, or to
    // 276.04, cut to 276. At the end of the travel the thumb stays, yet the press still sets a
    // direction and reports.
    const Case cases[] = {
        {"20 before pages down", kHorizontal300, 100, 80, GLUT_LEFT_BUTTON, 88, -1},
        {"19 before grabs", kHorizontal300, 100, 81, GLUT_LEFT_BUTTON, 100, 0},
        {"19 after grabs", kHorizontal300, 100, 119, GLUT_LEFT_BUTTON, 100, 0},
        {"20 after pages up", kHorizontal300, 100, 120, GLUT_LEFT_BUTTON, 112, +1},
        {"step 12.4 up", kHorizontal310, 100, 200, GLUT_LEFT_BUTTON, 112, +1},
        {"step 12.4 down", kHorizontal310, 100, 50, GLUT_LEFT_BUTTON, 87, -1},
        {"middle button alike", kHorizontal300, 100, 120, GLUT_MIDDLE_BUTTON, 112, +1},
        {"right button grabs alike", kHorizontal300, 100, 100, GLUT_RIGHT_BUTTON, 100, 0},
        {"vertical 20 below pages down", kVertical300, 100, 80, GLUT_LEFT_BUTTON, 88, -1},
        {"vertical 19 above grabs", kVertical300, 100, 119, GLUT_LEFT_BUTTON, 100, 0},
        {"vertical 20 above pages up", kVertical300, 100, 120, GLUT_LEFT_BUTTON, 112, +1},
        {"height from the bottom edge, up", kVerticalFromBottom, 300, 320, GLUT_LEFT_BUTTON, 323,
         +1},
        {"height from the bottom edge, down", kVerticalFromBottom, 300, 280, GLUT_LEFT_BUTTON, 276,
         -1},
        {"at the end of the travel", kHorizontal300, 274, 295, GLUT_LEFT_BUTTON, 274, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GluiSlider* slider = make(c.request, c.thumb);
        pressAt(slider, c.a, c.button);
        EXPECT_EQ(slider->thumb, c.thumbAfter);
        // A press either grabs or pages: the dragged slider is set for the first, the repeat
        // direction for the second, never both.
        EXPECT_EQ(_gluiDragged, c.direction == 0 ? slider : nullptr);
        EXPECT_EQ(_gluiRepeatDir, c.direction);
        EXPECT_EQ(c.request.vertical ? _gluiLastY : _gluiLastX, c.a);
        ASSERT_EQ(calls.size(), 1u) << "one report per press, changed or not";
        EXPECT_EQ(calls[0].value, _gluiSliderValue(slider));
        EXPECT_EQ(calls[0].window, slider->window) << "a press reports with its own window current";
        // Ends the drag or the repeat before the next case, whose set-up runs the event loop and
        // could let a pending timer step.
        release(slider, px(slider, c.a), py(slider, c.a));
    }
}

TEST_F(SliderMouse, ReleaseEndsTheDragAndClearsHoverWithoutReporting) {
    GluiSlider* slider = make(kVertical300, 100);
    pressAt(slider, 100);
    ASSERT_EQ(_gluiDragged, slider);
    // Set by hand, since no pointer passed over the slider and there would otherwise be nothing to
    // clear.
    slider->hover = 1;
    calls.clear();
    // Row 250 of a slider 300 high is 50 from the bottom, and that flipped value is what must be
    // remembered.
    release(slider, 12, 250);
    EXPECT_EQ(_gluiDragged, nullptr);
    EXPECT_EQ(_gluiRepeatDir, 0);
    EXPECT_EQ(slider->hover, 0);
    EXPECT_EQ(_gluiLastX, 12);
    EXPECT_EQ(_gluiLastY, 50);
    EXPECT_EQ(slider->thumb, 100);
    EXPECT_TRUE(calls.empty());
    // Motion with no slider dragged changes nothing.
    moveTo(slider, 150);
    EXPECT_EQ(slider->thumb, 100);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SliderMouse, DragFollowsThePointerInsideTheBandWithTheParentCurrent) {
    struct Move {
        int a;
        int thumbAfter;
    };
    struct Case {
        const char* name;
        Request request;
        int thumb;
        int grabAt;
        std::vector<Move> moves;
    };
    // Movement counts from the last accepted pointer position, not from where the thumb was
    // grabbed. At the far clamp 265 to 280 would give 275 and stops at 274; going back to 270 then
    // subtracts 10, giving 264. At the near clamp 3 is outside the band, so the move to 20 counts
    // from 4: 23 + 16 = 39.
    const Case cases[] = {
        {"ten to the right", kHorizontal300, 150, 150, {{160, 160}}},
        {"out of the band and back",
         kHorizontal300,
         150,
         150,
         {{160, 160}, {294, 160}, {170, 170}}},
        {"held at the far clamp", kHorizontal300, 260, 265, {{280, 274}, {270, 264}}},
        {"held at the near clamp", kHorizontal300, 40, 40, {{10, 23}, {4, 23}, {3, 23}, {20, 39}}},
        {"vertical ten up", kVertical300, 150, 150, {{160, 160}}},
        {"vertical from the bottom edge", kVerticalFromBottom, 300, 310, {{290, 280}, {300, 290}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GluiSlider* slider = make(c.request, c.thumb);
        // The grab points are up to 10 pixels off the thumb, inside the zone, and the thumb must
        // not jump to the pointer.
        pressAt(slider, c.grabAt);
        ASSERT_EQ(_gluiDragged, slider);
        calls.clear();
        for (const Move& move : c.moves) {
            SCOPED_TRACE(testing::Message() << "to " << move.a);
            moveTo(slider, move.a);
            EXPECT_EQ(slider->thumb, move.thumbAfter);
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back().value, _gluiSliderValue(slider));
            EXPECT_EQ(calls.back().window, parent) << "a drag reports with the parent current";
        }
        // Motions outside the band and those stopped by a clamp are counted too.
        EXPECT_EQ(calls.size(), c.moves.size()) << "one report per motion, moved or not";
        release(slider, px(slider, c.moves.back().a), py(slider, c.moves.back().a));
    }
}

TEST_F(SliderMouse, PassiveMotionHoversOverTheGrabZoneOnly) {
    GluiSlider* slider = make(kVerticalFromBottom, 300);
    // The order mixes positions inside and outside the zone of 281 to 319, so hover has to be
    // cleared again as well as set.
    const std::pair<int, int> moves[] = {{300, 1}, {281, 1}, {280, 0},
                                         {319, 1}, {320, 0}, {500, 0}};
    for (auto [a, hover] : moves) {
        SCOPED_TRACE(a);
        hoverAt(slider, a);
        EXPECT_EQ(slider->hover, hover);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(slider->thumb, 300);
}

TEST_F(SliderMouse, HeldPressPagesOnToExactlyTheEndThenStops) {
    struct Case {
        int a;
        float end;
    };
    for (const Case& c : {Case{250, 1.0f}, Case{30, 0.0f}}) {
        SCOPED_TRACE(c.a);
        GluiSlider* slider = make(kHorizontal310, 150);
        pressAt(slider, c.a);
        // The press itself has already made the first step: from 150 to 162 going up, or to 137
        // going down.
        int expected = slider->thumb;
        double step = 0.04 * 310;
        // The cap of 40 ends the loop if the end is never reached. Normally 11 ticks go up, at 12
        // pixels a step, and 9 go down, at 13. The exact comparison works because the ends read
        // back as exactly 0 and 1.
        for (int ticks = 0; ticks < 40 && calls.back().value != c.end; ++ticks) {
            size_t before = calls.size();
            tick();
            ASSERT_EQ(calls.size(), before + 1) << "every tick before the end steps";
            // The fraction is dropped at each tick and not carried on: 162 + 12.4 gives 174, while
            // 137 - 12.4 = 124.6 gives 124.
            expected = static_cast<int>(expected + (c.end > 0 ? step : -step));
            // 284 is 310 - 26, the far end of the travel.
            if (expected > 284) expected = 284;
            if (expected < 23) expected = 23;
            EXPECT_EQ(slider->thumb, expected);
            EXPECT_EQ(calls.back().value, _gluiSliderValue(slider));
            EXPECT_EQ(calls.back().window, slider->window);
        }
        EXPECT_EQ(calls.back().value, c.end);
        size_t reported = calls.size();
        tick();
        tick();
        EXPECT_EQ(calls.size(), reported) << "the tick after the end does nothing";
        EXPECT_EQ(slider->thumb, expected);
        release(slider, px(slider, c.a), py(slider, c.a));
    }
}

TEST_F(SliderMouse, EveryPressOrReleaseStopsTheRepeatArmedBeforeIt) {
    struct Case {
        const char* name;
        bool releaseBetween;
        int secondPressAt;  // -1: no second press
    };
    // The first press moves the thumb from 100 to 112, so a second one at 112 grabs it, while 250
    // and 30 page up and down.
    const Case cases[] = {
        {"release during the repeat", true, -1},
        {"release, then a new press in the trough", true, 250},
        {"a new press in the trough without release", false, 30},
        {"a press on the thumb", false, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GluiSlider* slider = make(kHorizontal300, 100);
        pressAt(slider, 250);
        // The number is saved before the release or second press, as the timer armed by the first
        // press would hold it.
        const int earlierTimer = _gluiRepeatPress;
        if (c.releaseBetween) release(slider, 250, 10);
        if (c.secondPressAt >= 0) pressAt(slider, c.secondPressAt);
        const int thumb = slider->thumb;
        const size_t reported = calls.size();
        glutSetWindow(parent);
        _gluiRepeatTimer(earlierTimer);
        EXPECT_EQ(slider->thumb, thumb) << "the earlier timer must not step";
        EXPECT_EQ(calls.size(), reported);
        // A grab leaves no direction and arms no repeat, so there is nothing to tick in that case.
        if (c.secondPressAt >= 0 && _gluiRepeatDir != 0) {
            tick();  // the new press's own timer still steps
            EXPECT_NE(slider->thumb, thumb);
            EXPECT_EQ(calls.size(), reported + 1);
        }
        release(slider, 250, 10);
    }
}

TEST_F(SliderMouse, SliderWithoutTravelReportsItsValueAndNeverRepeats) {
    // make() is not used, because it always starts from 0.5 and then records a value from the
    // thumb it sets; here the value given at creation has to survive.
    GluiSlider* slider = laidOut(0, 0, 0, 40, 20, 0.3f);
    ASSERT_EQ(slider->length, 40);
    calls.clear();
    // The position is 24 pixels past the thumb, so the press pages and arms a repeat although the
    // thumb has nowhere to go.
    pressAt(slider, 38);  // beyond the grab zone around the clamped thumb at 14
    ASSERT_EQ(_gluiRepeatDir, +1);
    tick();
    pressAt(slider, 14);
    ASSERT_EQ(_gluiDragged, slider);
    moveTo(slider, 30);
    ASSERT_EQ(calls.size(), 3u) << "press, press, motion: the tick reported nothing";
    // The comparison is exact: without travel the value cannot be worked out from the thumb, so
    // the kept one has to come through unchanged.
    for (const HandlerCall& call : calls) EXPECT_EQ(call.value, 0.3f);
    release(slider, 30, 10);
}

}  // namespace
