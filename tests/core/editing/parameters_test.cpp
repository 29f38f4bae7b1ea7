/*
 * Checks the per-parameter slider model. sliderSetup gives bounds, steps, tick spacing and width
 * in twips, and labelFromSliderValue and sliderValueFromLabel convert between stored integers and
 * shown text. correctLabel clamps typed text to its bound, applyModifierSteps swaps steps for
 * Shift and Ctrl, rightClickJump maps a click position to a snapped value, and TypedValue builds a
 * number key by key. Frequencies are held in tenths of a hertz and times in tenths of a second;
 * brightness and pitch are held as shown.
 */
#include "editing/parameters.h"

#include <gtest/gtest.h>

namespace lumivex::editing {
namespace {

TEST(SliderSetup, BoundsAndStepsPerParameter) {
    struct Case {
        int param;
        SliderSetup s;
    };
    // The fields in order are min, max, small step, large step, tick spacing and width in twips;
    // time has a large step of 0.
    for (Case c : {Case{kStartFreq1, {5, 500, 10, 50, 50, 1500}},
                   {kFinBrite2, {0, 15, 1, 1, 3, 1000}},
                   {kFinPitch, {40, 600, 10, 100, 30, 1750}},
                   {kTime, {5, 12000, 5, 0, 600, 2300}}}) {
        SliderSetup s = sliderSetup(c.param);
        EXPECT_EQ(s.min, c.s.min);
        EXPECT_EQ(s.max, c.s.max);
        EXPECT_EQ(s.smallStep, c.s.smallStep);
        EXPECT_EQ(s.largeStep, c.s.largeStep);
        EXPECT_EQ(s.tickEvery, c.s.tickEvery);
        EXPECT_EQ(s.widthTwips, c.s.widthTwips);
    }
}

TEST(SliderText, ValuesBecomeLabelsAndBack) {
    struct Case {
        int param;
        int value;
        const char* label;
    };
    // Whole values drop the decimal (80 is 8), values under one drop the leading zero (5 is .5),
    // and times show minutes, seconds and tenths, so 1875 tenths is 3:07.5.
    for (Case c : {Case{kStartFreq1, 125, "12.5"},
                   {kStartFreq1, 80, "8"},
                   {kFinFreq2, 5, ".5"},
                   {kStartBrite1, 7, "7"},
                   {kFinPitch, 300, "300"},
                   {kTime, 150, "0:15.0"},
                   {kTime, 1875, "3:07.5"},
                   {kTime, 12000, "20:00.0"}}) {
        EXPECT_EQ(labelFromSliderValue(c.param, c.value), c.label);
        EXPECT_EQ(sliderValueFromLabel(c.param, c.label), c.value) << c.label;
    }
    // beyond a bound: the bound
    EXPECT_EQ(sliderValueFromLabel(kStartFreq1, "77"), 500);
    EXPECT_EQ(sliderValueFromLabel(kStartPitch, "10"), 40);
    EXPECT_EQ(sliderValueFromLabel(kTime, "25:00.0"), 12000);
}

TEST(LabelCorrection, OutOfRangeTextsBecomeTheirBound) {
    struct Case {
        int param;
        const char* text;
        const char* corrected;
    };
    // Every type just past each bound, and at it (a bound is a value of its own).
    for (Case c : {Case{kStartFreq1, "51", "50"},
                   {kStartFreq1, "50", "50"},
                   {kStartFreq1, "0.2", "0.5"},
                   {kFinFreq2, "0.4", "0.5"},
                   {kFinFreq2, "0.5", "0.5"},
                   {kStartBrite2, "16", "15"},
                   {kStartBrite2, "15", "15"},
                   {kFinBrite1, "0", "0"},
                   {kFinBrite1, "-1", "0"},
                   {kFinPitch, "700", "600"},
                   {kFinPitch, "600", "600"},
                   {kStartPitch, "40", "40"},
                   {kFinPitch, "30", "40"},
                   {kStartPitch, "39", "40"},
                   {kTime, "15", "0:10.0"},
                   {kTime, "0:15.0", "0:15.0"}}) {
        // Each type clamps to its own bounds: frequency to 0.5 and 50 Hz, brightness to 0 and 15,
        // pitch to 40 and 600. A bare 15 for time comes back as 0:10.0, and text already at a
        // bound is returned unchanged.
        EXPECT_EQ(correctLabel(c.param, c.text), c.corrected) << c.param << " " << c.text;
    }
}

TEST(ModifierSteps, EachParameterHasItsTable) {
    struct Case {
        int param;
        bool shift, ctrl;
        int small, large, click;
    };
    for (Case c : {Case{kStartFreq1, false, false, 10, 10, 10},
                   {kStartFreq1, true, false, 100, 100, 100},
                   {kStartFreq1, false, true, 1, 1, 1},
                   {kStartFreq1, true, true, 10, 10, 10},
                   {kStartBrite1, false, false, 1, 1, 1},
                   {kStartBrite1, true, false, 1, 3, 3},
                   {kStartBrite1, false, true, 1, 5, 5},
                   {kStartPitch, false, false, 10, 10, 10},
                   {kStartPitch, true, false, 10, 50, 50},
                   {kStartPitch, true, true, 100, 100, 100},
                   {kTime, false, false, 100, 100, 100},
                   {kTime, true, false, 10, 10, 10},
                   {kTime, false, true, 5, 5, 5},
                   {kTime, true, true, 600, 600, 600}}) {
        SliderSetup s = sliderSetup(c.param);
        // A large step of 0, as time has, is replaced by 100 before the modifiers apply. The call
        // rewrites both steps and returns the step used for a click.
        SliderSteps st{s.smallStep, s.largeStep ? s.largeStep : 100};
        int click = applyModifierSteps(c.param, c.shift, c.ctrl, st);
        EXPECT_EQ(st.smallStep, c.small) << c.param << c.shift << c.ctrl;
        EXPECT_EQ(st.largeStep, c.large) << c.param << c.shift << c.ctrl;
        EXPECT_EQ(click, c.click) << c.param << c.shift << c.ctrl;
    }
}

TEST(RightClickJump, EndsAndSnappedMiddle) {
    // Clicks count along a span from 195 twips to width - 215; clicks before or after it give the
    // minimum or maximum.
    EXPECT_EQ(rightClickJump(5, 500, 1500, 10, 100), 5);
    EXPECT_EQ(rightClickJump(5, 500, 1500, 10, 1290), 500);
    // 750 twips is 555 into the 1090-twip span, so 5 + 555 * 495 / 1090 = 257.04, which snaps to
    // the step of 10 as 260.
    int mid = rightClickJump(5, 500, 1500, 10, 750);
    EXPECT_EQ(mid % 10, 0);  // a whole number of hertz
    EXPECT_EQ(mid, 260);
    // snapping never leaves the bounds
    EXPECT_EQ(rightClickJump(5, 12000, 2300, 100, 196), 5);
    EXPECT_EQ(rightClickJump(0, 15, 1000, 5, 700), 15);  // 12.8 -> 13, snapped up
    // 405 * 15 / 590 = 10.3, which snaps to 10.
    EXPECT_EQ(rightClickJump(0, 15, 1000, 5, 600), 10);
    // Near both ends of the span (width - 410 twips between 195 and width - 215),
    // with a step of 1 so that the span alone decides.
    struct Case {
        int min, max, width;
        double x;
        int value;
    };
    for (Case c : {Case{5, 500, 1500, 194.9, 5},
                   {5, 500, 1500, 195, 5},
                   {5, 500, 1500, 300, 53},    // 5 + 105 * 495 / 1090 = 52.68
                   {5, 500, 1500, 1200, 461},  // 5 + 1005 * 495 / 1090 = 461.39
                   {5, 500, 1500, 1285, 500},  // the last point of the span
                   {5, 500, 1500, 1285.1, 500},
                   {40, 600, 1750, 1500, 585},  // 40 + 1305 * 560 / 1340 = 585.37
                   {0, 15, 1000, 250, 1}}) {    // 55 * 15 / 590 = 1.40
        EXPECT_EQ(rightClickJump(c.min, c.max, c.width, 1, c.x), c.value) << c.x;
    }
}

TEST(TypedValue, BuildsANumberAndAppliesOnEnter) {
    // Frequency text keeps one decimal point and ignores later ones, and enter returns tenths:
    // 12.5 gives 125.
    TypedValue t(kStartFreq1);
    for (char c : std::string("12.5"))
        t.key(c);
    EXPECT_EQ(t.text(), "12.5");
    EXPECT_EQ(t.enter(), 125);

    TypedValue second(kStartFreq1);
    for (char c : std::string("1..2."))
        second.key(c);
    EXPECT_EQ(second.text(), "1.2");

    // Brightness takes no decimal point, so typing 1.2 gives 12.
    TypedValue b(kStartBrite1);
    for (char c : std::string("1.2"))
        b.key(c);
    EXPECT_EQ(b.text(), "12");
    EXPECT_EQ(b.enter(), 12);

    // Pitch text is clamped as it is typed, so 999 shows the maximum of 600. On enter, the value
    // is rounded down to tens (237 gives 230), and a value below the minimum is raised to 40.
    TypedValue p(kStartPitch);
    for (char c : std::string("9"))
        p.key(c);
    p.key('9');
    p.key('9');
    EXPECT_EQ(p.text(), "600");  // above the maximum: the maximum
    TypedValue q(kStartPitch);
    for (char c : std::string("237"))
        q.key(c);
    EXPECT_EQ(q.enter(), 230);
    TypedValue low(kStartPitch);
    low.key('5');
    EXPECT_EQ(low.enter(), 40);

    // Typed time is in whole seconds and is returned in tenths, so 90 gives 900. Typing 5000 is
    // held to 1200, the 12000-tenth maximum expressed in seconds.
    TypedValue time(kTime);
    for (char c : std::string("90"))
        time.key(c);
    EXPECT_EQ(time.enter(), 900);
    TypedValue longTime(kTime);
    for (char c : std::string("5000"))
        longTime.key(c);
    EXPECT_EQ(longTime.text(), "1200");

    // Backspace removes the last character, and escape hides the value so enter returns nullopt.
    TypedValue e(kStartFreq1);
    e.key('3');
    e.key('\b');
    e.key('4');
    EXPECT_EQ(e.text(), "4");
    e.escape();
    EXPECT_FALSE(e.visible());
    EXPECT_EQ(e.enter(), std::nullopt);
}

}  // namespace
}  // namespace lumivex::editing
