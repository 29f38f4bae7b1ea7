/*
 * Checks the generation of a wave table from four components, each with an amplitude, a phase and
 * a shape, mixed at their own ratios over a number of root cycles. Generation runs passes of
 * passValues at a factor and offset, raising or lowering the factor until the table spreads close
 * to the byte range without leaving it. It then reports the factor, offset, extremes, cycles and
 * pass count it ended with. Three tables are pinned byte for byte. Other tests cover range and
 * centring, repeatability, phase shifts, the shape functions, the all-zero refusal, and bounded
 * passes for extreme typed settings.
 */
#include "sound/wave_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace lumivex::sound {
namespace {

// A message result is reported as a failure, and std::get then throws bad_variant_access, which
// ends the test.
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
    // The chosen component gets amplitude 100 and the given phase and shape; the defaults give 4
    // root cycles and phase 0.
    s.components[component] = {100, phase, shape};
    s.cycles = cycles;
    return s;
}

// Besides holding every point within 0..255, the reported minValue and maxValue must be the
// table's true extremes.
void expectInByteRange(const Generation& g) {
    auto [lo, hi] = std::minmax_element(g.table.begin(), g.table.end());
    EXPECT_GE(*lo, 0);
    EXPECT_LE(*hi, 255);
    EXPECT_EQ(*lo, g.minValue);
    EXPECT_EQ(*hi, g.maxValue);
}

// The bytes of three tables, worked out by wave_table_bytes.py beside this
// file: a separate Python reading of the generation steps, written without
// this generator, that prints the arrays below. The tables are what the
// device plays and what sound files hold, so every byte must match.
// clang-format off
// factor 1.0 offset 0 max 246 min 9
constexpr WaveTable kDefaultTable = {
    128, 110,  92,  75,  60,  46,  34,  24,  17,  12,   9,   9,  12,  17,  24,  33,
     43,  55,  68,  81,  94, 107, 120, 132, 143, 153, 161, 168, 174, 178, 181, 182,
    182, 181, 180, 177, 174, 171, 168, 165, 162, 159, 157, 155, 153, 152, 151, 150,
    149, 148, 148, 147, 145, 143, 141, 138, 135, 131, 126, 122, 116, 111, 106, 100,
     95,  91,  87,  84,  82,  81,  81,  82,  85,  88,  92,  98, 104, 110, 117, 124,
    130, 137, 143, 148, 152, 154, 156, 157, 156, 154, 151, 147, 142, 136, 130, 124,
    118, 112, 107, 103, 100,  98,  97,  98, 100, 103, 108, 114, 120, 128, 136, 144,
    153, 160, 168, 174, 179, 183, 185, 186, 185, 182, 178, 172, 165, 157, 148, 138,
    127, 117, 107,  98,  90,  83,  77,  73,  70,  69,  70,  72,  76,  81,  87,  95,
    102, 111, 119, 127, 135, 141, 147, 152, 155, 157, 158, 157, 155, 152, 148, 143,
    137, 131, 125, 119, 113, 108, 104, 101,  99,  98,  99, 101, 103, 107, 112, 118,
    125, 131, 138, 145, 151, 157, 163, 167, 170, 173, 174, 174, 173, 171, 168, 164,
    159, 155, 149, 144, 139, 133, 129, 124, 120, 117, 114, 112, 110, 108, 107, 107,
    106, 105, 104, 103, 102, 100,  98,  96,  93,  90,  87,  84,  81,  78,  75,  74,
     73,  73,  74,  77,  81,  87,  94, 102, 112, 123, 135, 148, 161, 174, 187, 200,
    212, 222, 231, 238, 243, 246, 246, 243, 238, 231, 221, 209, 195, 180, 163, 145,
};
// factor 1.799999999999998 offset -8 max 251 min 21
constexpr WaveTable kPhasedTable = {
    103,  98,  95,  93,  92,  92,  94,  96,  99, 102,  21,  28,  35,  41,  46,  51,
     56,  59,  62,  64,  65,  66,  67,  68,  69,  70,  72,  74,  78,  83,  89,  96,
    105, 115, 127, 139, 149, 160, 171, 182, 193, 204, 214, 223, 231, 237, 242, 245,
    246, 246, 243, 239, 146, 139, 130, 121, 110, 100,  89,  78,  68,  60,  55,  52,
     49,  48,  48,  50,  52,  56,  61,  67,  74,  80,  87,  94, 101, 107, 113, 118,
    122, 125, 128, 130, 131, 132, 133, 131, 128, 126, 124, 123, 123, 125, 127,  45,
     50,  56,  64,  73,  83,  93, 105, 116, 127, 138, 148, 157, 165, 171, 176, 179,
    181, 184, 185, 184, 182, 178, 173, 167, 160, 153, 146, 139, 132, 126, 122, 118,
    115, 114, 114, 116, 119, 123, 128, 133, 140, 147,  65,  68,  71,  74,  76,  77,
     78,  78,  77,  75,  73,  70,  68,  65,  62,  60,  58,  57,  57,  58,  61,  65,
     70,  77,  84,  93, 107, 121, 135, 150, 165, 179, 193, 206, 217, 227, 236, 242,
    247, 250, 251, 250, 162, 158, 153, 147, 140, 133, 126, 119, 112, 105,  96,  89,
     83,  78,  75,  73,  72,  72,  74,  76,  79,  82,  85,  88,  91,  94,  96,  97,
     98,  98,  97,  95,  93,  91,  88,  88,  89,  90,  92,  95,  98, 103, 109,  30,
     39,  49,  61,  73,  87, 101, 115, 130, 145, 159, 173, 186, 197, 207, 216, 222,
    226, 226, 223, 219, 213, 205, 197, 187, 177, 166, 155, 145, 134, 125, 117, 109,
};
// factor 3.9 offset 0 max 252 min 3
constexpr WaveTable kLoweredTable = {
      3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,
      3,   3,   3,   3,   3,   3, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,
    252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,   3,   3,   3,   3,   3,
      3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,
    252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,
    252, 252, 252, 252, 252, 252,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,
      3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3, 252, 252, 252, 252, 252,
    252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,
      3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,
      3,   3,   3,   3,   3,   3, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,
    252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,   3,   3,   3,   3,   3,
      3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,
    252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,
    252, 252, 252, 252, 252, 252,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3,
      3,   3,   3,   3,   3,   3,   3,   3,   3,   3,   3, 252, 252, 252, 252, 252,
    252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252, 252,
};
// clang-format on

TEST(WaveTable, TablesMatchTheirBytesWorkedOutStepByStep) {
    // The factor, offset and extremes the generation reports, compared after the table itself.
    struct Boxes {
        double factor;
        int offset, maxValue, minValue;
    };
    struct Case {
        const char* name;
        std::array<WaveComponent, kComponents> components;
        double typedFactor;
        const WaveTable& table;
        Boxes boxes;  // as the generation leaves them
    };
    const WaveComponent sine{100, 0, WaveShape::Sine}, silent{0, 0, WaveShape::Sine};
    const WaveComponent triangle{40, 17, WaveShape::Triangle};
    const WaveComponent sawtooth{75, 200, WaveShape::Sawtooth};
    const WaveComponent quarter{60, 64, WaveShape::Sine};
    const WaveComponent square{100, 0, WaveShape::Square};
    for (const Case& c : {
             // Raised once, overflows, and settles back on the typed factor.
             Case{"defaults", {sine, sine, sine, sine}, 1.0, kDefaultTable, {1.0, 0, 246, 9}},
             // Phases and mixed shapes: the factor climbs by tenths, and an
             // offset moves the table down.
             Case{"phased",
                  {sine, triangle, sawtooth, quarter},
                  1.0,
                  kPhasedTable,
                  {1.8, -8, 251, 21}},
             // Raised to the top, where the square overflows: lowered a step.
             Case{
                 "lowered", {silent, silent, square, silent}, 2.5, kLoweredTable, {3.9, 0, 252, 3}},
         }) {
        WaveSettings s;
        s.components = c.components;
        s.factor = c.typedFactor;
        Generation g = generated(s);
        // Mismatches are counted and only the first is printed, with both values, so a wrong table
        // yields one readable failure instead of one per point.
        int differing = 0, first = -1;
        for (int p = 0; p < kTablePoints; ++p) {
            if (g.table[p] == c.table[p]) continue;
            if (differing++ == 0) first = p;
        }
        EXPECT_EQ(differing, 0) << c.name << ": first at point " << first << ", "
                                << (first < 0 ? 0 : g.table[first]) << " instead of "
                                << (first < 0 ? 0 : c.table[first]);
        // The factor is reached by repeated steps in floating point, as the 1.799999999999998
        // above shows, so it is compared within a tolerance.
        EXPECT_NEAR(g.factor, c.boxes.factor, 1e-9) << c.name;
        EXPECT_EQ(g.offset, c.boxes.offset) << c.name;
        EXPECT_EQ(g.maxValue, c.boxes.maxValue) << c.name;
        EXPECT_EQ(g.minValue, c.boxes.minValue) << c.name;
    }
}

// The defaults must span at least 12..243 with a midpoint within 1 of 128, and must end at factor
// 1.0 with no offset.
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
    // This is one pass alone at 4 cycles, factor 0.5 and offset 0, whose values stay within
    // 61..195. The finished generation must then spread at least 230 around the middle.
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
    // Two runs over the same settings must give identical tables and exactly equal factors.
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
                // Alone at amplitude 100, factor 1 and offset 0, the component swings 32 either
                // side of 128. Its angle runs through its ratio times the cycles in whole turns
                // over the table. The tolerance allows one step of rounding.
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
        // Each component alone as a square must give exactly two distinct values, whatever its
        // ratio.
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
    // The square flips at π, reading 1 just before it and −1 at it. The triangle reaches −0.5 at
    // 7π/4, halfway back from its trough. The sawtooth falls from 1 at 0 through 0 at π to −0.5 at
    // 1.5π.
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
    // Cycles below 1 and huge cycle counts must each end with a table in range, as must factors of
    // 0, negative, tiny, huge or NaN, and a half cycle count. The factor must stay within
    // kMinFactor..kMaxFactor, with fewer than 200 passes.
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
    // Cycles of 0 give the same table as 1, so cycles below 1 act as one root cycle.
    EXPECT_EQ(generated(WaveSettings{{}, 0, 1.0}).table, generated(WaveSettings{{}, 1, 1.0}).table);
    EXPECT_EQ(generated(WaveSettings{{}, 2.5, 1.0}).cycles, 2);  // halves round to even
    EXPECT_EQ(generated(WaveSettings{{}, 3.5, 1.0}).cycles, 4);
}

TEST(WaveTable, AFlatTableKeepsItsFactor) {
    // 256 root cycles put every point of a square at the start of its cycle.
    Generation g = generated(alone(0, WaveShape::Square, 256));
    // With no spread to measure, min equals max and the factor stays at its typed 1.0.
    EXPECT_EQ(g.maxValue, g.minValue);
    EXPECT_EQ(g.factor, 1.0);
    expectInByteRange(g);
}

TEST(WaveTable, FactorTextHasNoLeadingZero) {
    // 0.7 − 0.1 is not exactly 0.6 in floating point, yet the text is '.6'; a whole factor shows
    // with no decimals.
    EXPECT_EQ(factorText(0.7 - 0.1), ".6");
    EXPECT_EQ(factorText(2.2), "2.2");
    EXPECT_EQ(factorText(4), "4");
}

TEST(WaveTable, ShapeNamesPicturesAndCodes) {
    // Names must match exactly, so 'saw' finds nothing. An unknown shape code such as 9 falls back
    // to Sine.
    EXPECT_EQ(shapeFromName("Sawtooth"), WaveShape::Sawtooth);
    EXPECT_EQ(shapeFromName("saw"), std::nullopt);
    EXPECT_EQ(shapePicture(WaveShape::Triangle), "triangle.bmp");
    EXPECT_EQ(shapeFromCode(2), WaveShape::Square);
    EXPECT_EQ(shapeFromCode(9), WaveShape::Sine);
}

}  // namespace
}  // namespace lumivex::sound
