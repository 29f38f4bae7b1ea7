/*
 * Tests the coding behind the Supplemental editor's 12-byte block. Single values are coded as
 * two-byte floats on a per-quantity scale, and the ratio is picked from a table by thresholds. The
 * block is built from checked controls, and a record is made from it that loads back into the same
 * controls. Defaults travel to and from the settings. The expected bytes are fixed values that
 * each case compares byte for byte.
 */
#include "editing/supplemental.h"

#include <cmath>

#include <gtest/gtest.h>

#include "session/settings.h"

namespace lumivex::editing {
namespace {

// A value, the scale to code it on, and the two bytes expected.
struct FloatCase {
    double value;
    const CodedFloatScale* scale;
    int first;
    int second;
};

TEST(CodedFloat, KnownValues) {
    const FloatCase cases[] = {
        {7.83, &kLfoScale, 191, 169},     // e = 3, m = 4009
        {273.2, &kPitchScale, 152, 138},  // e = 1, m = 2186
        {0.20, &kLfoScale, 0xF6, 0x66},   // e = 7 (the cap), m = 1638
        {51.10, &kLfoScale, 0x8C, 0xC6},  // e = 0, m = 3270
        {999.9, &kPitchScale, 0x8F, 0xA0},
        {40.0, &kPitchScale, 0xCA, 0x00},
        // Powers of two take the smaller exponent: log2 is exact there.
        {8.0, &kLfoScale, 0x80 | 0x20 | 8, 0},
        {512.0, &kPitchScale, 0x80 | 8, 0},
    };
    // Compares both bytes of codeFloat's result with the fixed pair for each case.
    for (const auto& c : cases) {
        auto b = codeFloat(c.value, *c.scale);
        EXPECT_EQ(b[0], c.first) << c.value;
        EXPECT_EQ(b[1], c.second) << c.value;
    }
}

TEST(CodedFloat, MantissaIsReadThroughItsDecimalText) {
    // v * 8192 + 0.5 is a hair below 2000 in binary; its decimal text is 2000.
    double v = std::nextafter(1999.5 / 8192.0, 0.0);
    auto b = codeFloat(v, kLfoScale);
    // The low four bits of the first byte and all of the second byte together hold the 12-bit
    // mantissa, read here as (b0 & 0x0F) * 256 + b1.
    EXPECT_EQ((b[0] & 0x0F) * 256 + b[1], 2000);
}

// Zero, negative values, tiny and huge values, NaN and infinity are all coded with the top bit of
// the first byte set. They decode back inside the scale's range, allowing for the coding's
// resolution.
TEST(CodedFloat, AnyValueKeepsExponentAndMantissaInTheirBits) {
    const double values[] = {0,    -1,    1e-30,        3.9999999, 63.999,
                             1e30, -1e30, std::nan(""), INFINITY,  255.99999};
    for (const CodedFloatScale* s : {&kLfoScale, &kPitchScale}) {
        for (double v : values) {
            auto b = codeFloat(v, *s);
            EXPECT_TRUE(b[0] & 0x80) << v;
            auto back = decodeFloat(b[0], b[1], *s);
            ASSERT_TRUE(back);
            // Within the range, give or take the coding's resolution (999.9 reads as 1000).
            EXPECT_GE(*back, s->min - 0.2) << v;
            EXPECT_LE(*back, s->max + 0.2) << v;
        }
    }
    // Just below a power of two the rounding carries: the next exponent down
    // takes it instead of a 13th mantissa bit.
    auto b = codeFloat(3.9999999, kLfoScale);
    EXPECT_EQ(b[0], 0x80 | (3 << 4) | 8);
    EXPECT_EQ(b[1], 0);
    EXPECT_DOUBLE_EQ(*decodeFloat(b[0], b[1], kLfoScale), 4.0);
    // A first byte without the top bit decodes to nothing.
    EXPECT_FALSE(decodeFloat(0x7F, 0xFF, kLfoScale));
}

// Each ratio text reads back as its own position p and as code 5 - p. Values between two texts go
// to the nearer threshold: 0.579 gives 5 and 0.58 gives 4. Values beyond either end, such as 37 or
// 0, go to the end code.
TEST(Ratio, ThresholdsBothWays) {
    for (int p = 0; p < kRatioCount; ++p) {
        EXPECT_EQ(ratioPosition(std::stod(ratioText(p))), p) << ratioText(p);
        EXPECT_EQ(ratioCode(std::stod(ratioText(p))), 5 - p);
    }
    EXPECT_EQ(ratioCode(1.0), 2);  // lands on 1.33
    EXPECT_EQ(ratioCode(0.579), 5);
    EXPECT_EQ(ratioCode(0.58), 4);
    EXPECT_EQ(ratioCode(1.75), 0);
    EXPECT_EQ(ratioCode(37), 0);
    EXPECT_EQ(ratioCode(0), 5);
}

// Controls with every value checked, fixed labels and mono on, used as a full block.
SsControls allOn() {
    SsControls c;
    c.checked.fill(true);
    c.labels = {"7.83", "15.66", "273.2", "200", "192", "1.5"};
    c.mono = true;
    return c;
}

// Unchecked values are coded as zero bytes. Only volume's byte 6 carries its value, 200.
TEST(SsBlock, OnlyVolumeChecked) {
    SsControls c = ssControlsFrom(session::Settings{});
    c.checked.fill(false);
    c.checked[kSpVolume] = true;
    SsBlock b = buildSsBlock(c);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[6], 200);
    EXPECT_EQ(b[7], 0);  // brightness unchecked: not coded
    EXPECT_EQ(b[9], 0x61);
}

TEST(SsBlock, EveryValueChecked) {
    SsBlock b = buildSsBlock(allOn());
    // The first two bytes and bytes 4 and 5 are the coded pairs from the CodedFloat cases for 7.83
    // and 273.2.
    const SsBlock expected{191, 169, 175, 169, 152, 138, 200, 192, 1, 0x6F, 0, 0};
    EXPECT_EQ(b, expected);
}

// ssRecord writes the tag, the segment number, the three floats and the block, and ssControlsOf
// reads the same controls back.
TEST(SsRecord, StoresTagFloatsAndBlockAndLoadsBack) {
    SsControls c = allOn();
    session::SegmentRecord r = ssRecord(c, 3);
    EXPECT_EQ(r.segTime(), "SpclSeg");
    EXPECT_EQ(r.SegNum, 3);
    EXPECT_EQ(r.kind(), session::Kind::Supplemental);
    EXPECT_FLOAT_EQ(r.StartFreq1, 7.83f);
    EXPECT_FLOAT_EQ(r.StartFreq2, 15.66f);
    EXPECT_FLOAT_EQ(r.FinFreq1, 273.2f);
    EXPECT_EQ(r.Codes, buildSsBlock(c));
    EXPECT_EQ(ssControlsOf(r), c);

    // Unchecked values load as the block holds them and build the same bytes.
    c.checked = {false, true, false, false, true, false};
    c.mono = false;
    session::SegmentRecord r2 = ssRecord(c);
    SsControls back = ssControlsOf(r2);
    EXPECT_EQ(back.checked, c.checked);
    EXPECT_EQ(back.labels[kSpVolume], "0");
    EXPECT_EQ(back.labels[kSpRatio], "2.0");
    EXPECT_EQ(buildSsBlock(back), r2.Codes);
}

// NaN, a huge value and a negative value from a file are clamped to the scale ends: the same pairs
// that the CodedFloat cases give for 0.20, 51.10 and 40.0.
TEST(SsRecord, OddFloatsFromAFileStillCodeWithinTheirBits) {
    session::SegmentRecord r = ssRecord(allOn());
    r.StartFreq1 = std::nanf("");
    r.StartFreq2 = 1e30f;
    r.FinFreq1 = -5.0f;
    SsBlock b = buildSsBlock(ssControlsOf(r));
    EXPECT_EQ(b[0], 0xF6);  // 0.20 Hz
    EXPECT_EQ(b[1], 0x66);
    EXPECT_EQ(b[2], 0x8C);  // 51.10 Hz
    EXPECT_EQ(b[3], 0xC6);
    EXPECT_EQ(b[4], 0xCA);  // pitch 40.0
    EXPECT_EQ(b[5], 0x00);
}

// A ratio code past the table reads as the last ratio text.
TEST(SsRecord, RatioCodeBeyondTheTableLoadsAsTheLastRatio) {
    session::SegmentRecord r = ssRecord(allOn());
    r.Codes[8] = 200;
    EXPECT_EQ(ssControlsOf(r).labels[kSpRatio], "0.50");
}

// The default settings check LFO 1 only and hold the ratio label "37". storeSpecials writes
// checked state and text back, and reading the settings again gives the same controls.
TEST(SsControls, DefaultsComeFromAndGoToTheSettings) {
    session::Settings s;
    SsControls c = ssControlsFrom(s);
    EXPECT_TRUE(c.checked[kSpLfo1]);
    EXPECT_FALSE(c.checked[kSpLfo2]);
    EXPECT_EQ(c.labels[kSpRatio], "37");
    c.checked[kSpPitch] = true;
    c.labels[kSpPitch] = "300.5";
    storeSpecials(c, s);
    EXPECT_EQ(s.specials[kSpPitch], (session::SpecialDefault{true, "300.5"}));
    EXPECT_EQ(ssControlsFrom(s), c);
}

}  // namespace
}  // namespace lumivex::editing
