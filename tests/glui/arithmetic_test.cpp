// The slider arithmetic: value and thumb, clamps, hit test, paging, drag and placement.
// None of it needs a window.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glui/internal.h"

using namespace glui_detail;

namespace {

// A slider with no window behind it: its fields start at zero, then its value is recorded from the
// thumb, so that the two are in step before a test begins.
GluiSlider sliderOf(int vertical, int length, int thumb) {
    GluiSlider slider{};
    slider.vertical = vertical;
    slider.length = length;
    slider.thumb = thumb;
    _gluiKeepValue(&slider);
    return slider;
}

TEST(SliderValue, ThumbFromValueTruncatesAndClampsBringIntoTravel) {
    struct Case {
        int length;
        float value;
        int unclamped;
        int clamped;
    };
    // The travel runs from 23 to length - 26, so it spans length - 49 pixels, and a value lands at
    // (length - 49) x value + 23 with the fraction dropped. For length 300 and value 0.5 that is
    // 251 x 0.5 + 23 = 148.5, so 148. For length 40 the upper bound is 14, below the lower one,
    // and the thumb ends at 14.
    const Case cases[] = {
        {618, 0.5f, 307, 307},  // 569 x 0.5 + 23 = 307.5
        {599, 0.5f, 298, 298},
        {300, 0.5f, 148, 148},
        {300, 0.0f, 23, 23},
        {300, 1.0f, 274, 274},
        {300, 2.0f, 525, 274},
        {300, -1.0f, -228, 23},
        {300, std::numeric_limits<float>::quiet_NaN(), 23, 23},
        {300, std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max(), 274},
        // Without travel the upper bound wins and the lower one is not tested.
        {40, 0.5f, 18, 14},
        {49, 0.5f, 23, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " value " << c.value);
        GluiSlider slider = sliderOf(0, c.length, 0);
        // The raw position is checked before the clamp, which would otherwise hide it: value 2
        // gives 525 first and 274 after.
        slider.thumb = _gluiThumbFromValue(&slider, c.value);
        EXPECT_EQ(slider.thumb, c.unclamped);
        _gluiClampThumb(&slider);
        EXPECT_EQ(slider.thumb, c.clamped);
    }
}

TEST(SliderValue, EndsOfTheTravelReadBackAsExactlyZeroAndOne) {
    // 50 is the shortest length with any travel, a single pixel from 23 to 24. The comparisons are
    // exact: an end must not come back as nearly 0 or nearly 1.
    for (int length = 50; length <= 2000; ++length) {
        SCOPED_TRACE(length);
        GluiSlider slider = sliderOf(0, length, 23);
        EXPECT_EQ(_gluiSliderValue(&slider), 0.0f);
        slider.thumb = length - 26;
        EXPECT_EQ(_gluiSliderValue(&slider), 1.0f);
        // The way back from value 1 must land on the same pixel. Because the position is
        // truncated, a product slightly too low would cost a whole pixel.
        slider.thumb = _gluiThumbFromValue(&slider, 1.0f);
        EXPECT_EQ(slider.thumb, length - 26);
    }
}

TEST(SliderValue, ShortSliderReportsItsKeptValueNeverANonNumber) {
    // At 49 both ends of the travel are pixel 23, so dividing by the travel would be 0 / 0; below
    // that the travel is negative.
    for (int length : {49, 48, 30, 1, 0, -5}) {
        SCOPED_TRACE(length);
        GluiSlider slider = sliderOf(0, length, 0);
        slider.value = 0.3f;
        slider.thumb = _gluiThumbFromValue(&slider, 0.3f);
        _gluiClampThumb(&slider);
        EXPECT_EQ(_gluiSliderValue(&slider), 0.3f);
        // Paging and dragging move nothing a short slider could show; its value stays.
        _gluiPageThumb(&slider, +1);
        int last = 0;
        _gluiDragThumb(&slider, 2, &last);
        EXPECT_EQ(_gluiSliderValue(&slider), 0.3f);
    }
}

TEST(SliderHit, GrabZoneExcludesItsBoundsAlongTheAxisOnly) {
    struct Case {
        int a;
        int expected;
    };
    // With the thumb at 100 the zone is 81 to 119: a distance of exactly 20 already counts as
    // beside it. The result is -1 before the thumb, 0 on it and +1 beyond it, the same signs that
    // paging takes as its direction.
    const Case cases[] = {{80, -1}, {81, 0}, {100, 0}, {119, 0}, {120, +1}, {23, -1}, {250, +1}};
    for (int vertical : {0, 1}) {
        GluiSlider slider = sliderOf(vertical, 300, 100);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "vertical " << vertical << " a " << c.a);
            // The other coordinate lies far outside the zone and must not matter.
            int px = vertical ? 500 : c.a;
            int flippedY = vertical ? c.a : -500;
            EXPECT_EQ(_gluiHitThumb(&slider, px, flippedY), c.expected);
        }
    }
}

TEST(SliderPaging, StepIsFourPercentOfTheLengthTruncatedThenClamped) {
    struct Case {
        int length;
        int thumb;
        int direction;
        int expected;
    };
    // The fraction is dropped from the new position, not from the step, so going up loses it and
    // going down gains a pixel. For 618 the step is 24.72, which gives 331.72 and 282.28: 24
    // pixels up but 25 down.
    const Case cases[] = {
        {300, 100, +1, 112}, {300, 100, -1, 88},  // a whole step of 12
        {310, 100, +1, 112}, {310, 100, -1, 87},  // 12.4: down is a pixel longer
        {300, 270, +1, 274}, {300, 30, -1, 23},   // the ends of the travel
        {618, 307, +1, 331}, {618, 307, -1, 282},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " thumb " << c.thumb
                                        << " direction " << c.direction);
        GluiSlider slider = sliderOf(0, c.length, c.thumb);
        _gluiPageThumb(&slider, c.direction);
        EXPECT_EQ(slider.thumb, c.expected);
        // Layout places the thumb from the kept value, so a thumb moved without it would jump at
        // the next reshape.
        EXPECT_EQ(slider.value, _gluiSliderValue(&slider)) << "the kept value follows";
    }
}

TEST(SliderDrag, MovesByThePointerMovementInsideTheBand) {
    struct Step {
        int a;
        int thumbAfter;
        int lastAfter;
    };
    // length 300: the band is 3 < a < 294, last is clamped to [4, 294].
    struct Case {
        const char* name;
        int thumb;
        int last;
        Step steps[3];
    };
    // The thumb moves by a minus last, and last then becomes a. In the near-edge case 3 is outside
    // the band and changes nothing, 4 moves by 4 - 30 = -26 to 124, and 5 by one pixel more. A
    // last of 299 first becomes 294, so 290 moves by -4 to 196.
    const Case cases[] = {
        {"ten to the right", 150, 150, {{160, 160, 160}, {160, 160, 160}, {155, 155, 155}}},
        {"past the far end and back",
         150,
         150,
         {{294, 150, 150}, {299, 150, 150}, {170, 170, 170}}},
        {"band's near edge", 150, 30, {{3, 150, 30}, {4, 124, 4}, {5, 125, 5}}},
        {"last below 4 is clamped first", 100, 0, {{10, 106, 10}, {10, 106, 10}, {11, 107, 11}}},
        {"last above length - 6 is clamped first",
         200,
         299,
         {{290, 196, 290}, {290, 196, 290}, {280, 186, 280}}},
        {"thumb held at its clamp, last follows",
         270,
         150,
         {{170, 274, 170}, {160, 264, 160}, {160, 264, 160}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GluiSlider slider = sliderOf(0, 300, c.thumb);
        // Thumb and last carry over from step to step, so a repeated position expects no movement.
        int last = c.last;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << "a " << step.a);
            _gluiDragThumb(&slider, step.a, &last);
            EXPECT_EQ(slider.thumb, step.thumbAfter);
            EXPECT_EQ(last, step.lastAfter);
        }
        EXPECT_EQ(slider.value, _gluiSliderValue(&slider));
    }
}

TEST(SliderPlace, NegativeRequestsCountFromTheParentsFarEdges) {
    struct Case {
        int x, y, width, height;  // as requested
        int parentWidth, parentHeight;
        SubwindowPlacement expected;
    };
    // Negative positions and sizes count differently. An x of -1 is flush with the far edge, at
    // 620 - 100 = 520, and -5 lies four pixels further in, but a width of -7 ends 7 pixels short
    // of that edge, 620 - 0 - 7 = 613. A size that comes out below one, such as 25 - 10 - 20 = -5,
    // becomes 1.
    const Case cases[] = {
        {1, 0, -1, 20, 800, 600, {1, 0, 798, 20}},    // the demo's top slider
        {1, 20, -1, 20, 800, 600, {1, 20, 798, 20}},  // its second one
        {0, 40, 20, -1, 800, 600, {0, 40, 20, 559}},  // its vertical one
        {1, 0, -1, 20, 620, 640, {1, 0, 618, 20}},
        {-1, 0, 100, 20, 620, 640, {520, 0, 100, 20}},  // flush with the right edge
        {-5, 0, 100, 20, 620, 640, {516, 0, 100, 20}},
        {0, -1, 20, 100, 620, 640, {0, 540, 20, 100}},  // flush with the bottom edge
        {0, 0, -7, 20, 620, 640, {0, 0, 613, 20}},      // 7 pixels short of the right
        {0, 600, 300, -10, 620, 640, {0, 600, 300, 30}},
        // A parent smaller than the request still leaves a window one pixel across.
        {10, 0, -20, 20, 25, 640, {10, 0, 1, 20}},
        {0, 40, 20, -1, 620, 30, {0, 40, 20, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "request " << c.x << ", " << c.y << ", " << c.width << " x " << c.height
                     << " in " << c.parentWidth << " x " << c.parentHeight);
        GluiSlider slider{};
        slider.x = c.x;
        slider.y = c.y;
        slider.width = c.width;
        slider.height = c.height;
        SubwindowPlacement place =
            _gluiPlace(&slider, c.parentWidth, c.parentHeight, c.parentWidth, c.parentHeight);
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
    }
}

}  // namespace
