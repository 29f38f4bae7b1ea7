#include "sound/wave_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace lumivex::sound {
namespace {

Generation generated(const WaveSettings& s) {
    auto g = generate(s);
    EXPECT_TRUE(std::holds_alternative<Generation>(g));
    return std::get<Generation>(g);
}

// One component alone, the others silent.
WaveSettings alone(int component, WaveShape shape, double cycles = 4, int phase = 0) {
    WaveSettings s;
    for (auto& c : s.components)
        c.amplitude = 0;
    s.components[component] = {100, phase, shape};
    s.cycles = cycles;
    return s;
}

void expectInByteRange(const Generation& g) {
    auto [lo, hi] = std::minmax_element(g.table.begin(), g.table.end());
    EXPECT_GE(*lo, 0);
    EXPECT_LE(*hi, 255);
    EXPECT_EQ(*lo, g.minValue);
    EXPECT_EQ(*hi, g.maxValue);
}

TEST(WaveTable, DefaultsFillCloseToTheByteRangeCentredOnTheMiddle) {
    WaveSettings defaults;
    Generation g = generated(defaults);
    expectInByteRange(g);
    EXPECT_LE(g.minValue, 12);
    EXPECT_GE(g.maxValue, 243);
    EXPECT_NEAR((g.maxValue + g.minValue) / 2.0, 128, 1);
    EXPECT_NEAR(g.factor, 1.0, 1e-9);
    EXPECT_EQ(g.offset, 0);
    EXPECT_EQ(g.cycles, 4);
    // Raising the factor by a step overflows the bytes, so the search came back.
    EXPECT_GT(g.passes, 2);
}

TEST(WaveTable, AHalfFilledTableIsRaisedTowardsTheFullRange) {
    WaveSettings s;
    s.factor = 0.5;
    auto first = passValues(s, 4, 0.5, 0);
    auto [lo, hi] = std::minmax_element(first.begin(), first.end());
    EXPECT_GT(*lo, 60);
    EXPECT_LT(*hi, 196);
    Generation g = generated(s);
    expectInByteRange(g);
    EXPECT_GE(g.maxValue - g.minValue, 230);
    EXPECT_NEAR((g.maxValue + g.minValue) / 2.0, 128, 2);
}

TEST(WaveTable, TheTableIsTheSameEveryTime) {
    WaveSettings s;
    s.components[1] = {40, 17, WaveShape::Triangle};
    s.components[2] = {75, 200, WaveShape::Sawtooth};
    Generation a = generated(s), b = generated(s);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.factor, b.factor);
    expectInByteRange(a);
}

// A phase of 64 is a quarter of the component's own cycle: a sine becomes a
// cosine whatever the component's ratio and the number of root cycles.
TEST(WaveTable, PhaseOf64ShiftsAComponentByAQuarterOfItsOwnCycle) {
    const double twoPi = 2 * std::acos(-1.0);
    for (int component = 0; component < kComponents; ++component) {
        for (int cycles : {1, 3, 4, 7}) {
            auto values = passValues(alone(component, WaveShape::Sine, cycles, 64), cycles, 1.0, 0);
            double f = kRatios[component];
            for (int s = 0; s < kTablePoints; ++s) {
                double expected = -std::cos(twoPi * s * f * cycles / 256) / 4 * 128 + 128;
                ASSERT_NEAR(values[s], expected, 1.001)
                    << "component " << component << " cycles " << cycles << " point " << s;
            }
        }
    }
}

TEST(WaveTable, PhaseShiftMovesTheFinalTableByWholePointsWhereTheCycleAllows) {
    // Ratio 2.0 and 4 root cycles: 32 points per cycle, a quarter is 8 points.
    Generation plain = generated(alone(3, WaveShape::Triangle));
    Generation shifted = generated(alone(3, WaveShape::Triangle, 4, 64));
    for (int s = 0; s < kTablePoints; ++s) {
        // The last cycle meets the first at a wrap of x, where rounding may
        // differ by one.
        ASSERT_LE(std::abs(shifted.table[s] - plain.table[(s + 8) % kTablePoints]),
                  s >= 248 ? 1 : 0)
            << s;
    }
}

TEST(WaveTable, ALoneSquareComponentGivesTwoValues) {
    for (int component = 0; component < kComponents; ++component) {
        Generation g = generated(alone(component, WaveShape::Square));
        std::set<int> distinct(g.table.begin(), g.table.end());
        EXPECT_EQ(distinct.size(), 2u) << component;
        expectInByteRange(g);
    }
}

TEST(WaveTable, ShapesFollowTheirCycle) {
    const double pi = 3.141592654;
    struct Case {
        WaveShape shape;
        double x, value;
    };
    for (Case c : {Case{WaveShape::Sine, pi / 2, 1.0},
                   {WaveShape::Triangle, pi / 2, 1.0},
                   {WaveShape::Triangle, pi, 0.0},
                   {WaveShape::Triangle, 3 * pi / 2, -1.0},
                   {WaveShape::Triangle, 7 * pi / 4, -0.5},
                   {WaveShape::Square, pi - 0.01, 1.0},
                   {WaveShape::Square, pi, -1.0},
                   {WaveShape::Sawtooth, 0, 1.0},
                   {WaveShape::Sawtooth, pi, 0.0},
                   {WaveShape::Sawtooth, 1.5 * pi, -0.5}}) {
        EXPECT_NEAR(shapeValue(c.shape, c.x), c.value, 1e-6) << shapeName(c.shape) << " at " << c.x;
    }
}

TEST(WaveTable, AllAmplitudesZeroGivesTheMessageAndNoTable) {
    WaveSettings s;
    for (auto& c : s.components)
        c.amplitude = 0;
    auto g = generate(s);
    ASSERT_TRUE(std::holds_alternative<platform::Message>(g));
    EXPECT_EQ(std::get<platform::Message>(g).text(), "All Amplitude values are set to zero");
}

// Typed values that left the old generator dividing by zero or searching
// forever: cycles below 1, a factor of 0 or below or far above 4, a table
// with no spread to measure.
TEST(WaveTable, AnyTypedSettingEndsQuicklyWithATableInRange) {
    struct Case {
        double cycles, factor;
    };
    for (Case c : {Case{0, 1.0},
                   {-3, 1.0},
                   {0.4, 1.0},
                   {1e12, 1.0},
                   {4, 0.0},
                   {4, -7.5},
                   {4, 1e9},
                   {4, 0.05},
                   {4, std::nan("")},
                   {2.5, 1.0}}) {
        WaveSettings s;
        s.cycles = c.cycles;
        s.factor = c.factor;
        Generation g = generated(s);
        expectInByteRange(g);
        EXPECT_GE(g.factor, kMinFactor - 1e-9) << c.cycles << " " << c.factor;
        EXPECT_LE(g.factor, kMaxFactor) << c.cycles << " " << c.factor;
        EXPECT_LT(g.passes, 200) << c.cycles << " " << c.factor;
    }
    EXPECT_EQ(generated(WaveSettings{{}, 0, 1.0}).table, generated(WaveSettings{{}, 1, 1.0}).table);
    EXPECT_EQ(generated(WaveSettings{{}, 2.5, 1.0}).cycles, 2);  // halves round to even
    EXPECT_EQ(generated(WaveSettings{{}, 3.5, 1.0}).cycles, 4);
}

TEST(WaveTable, AFlatTableKeepsItsFactor) {
    // 256 root cycles put every point of a square at the start of its cycle.
    Generation g = generated(alone(0, WaveShape::Square, 256));
    EXPECT_EQ(g.maxValue, g.minValue);
    EXPECT_EQ(g.factor, 1.0);
    expectInByteRange(g);
}

TEST(WaveTable, FactorTextHasNoLeadingZero) {
    EXPECT_EQ(factorText(0.7 - 0.1), ".6");
    EXPECT_EQ(factorText(2.2), "2.2");
    EXPECT_EQ(factorText(4), "4");
}

TEST(WaveTable, ShapeNamesPicturesAndCodes) {
    EXPECT_EQ(shapeFromName("Sawtooth"), WaveShape::Sawtooth);
    EXPECT_EQ(shapeFromName("saw"), std::nullopt);
    EXPECT_EQ(shapePicture(WaveShape::Triangle), "triangle.bmp");
    EXPECT_EQ(shapeFromCode(2), WaveShape::Square);
    EXPECT_EQ(shapeFromCode(9), WaveShape::Sine);
}

}  // namespace
}  // namespace lumivex::sound
