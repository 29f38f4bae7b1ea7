/*
 * Pins buildCode, which turns a SegmentRecord into twelve code bytes, to the bit fields each value
 * lands in. Frequencies become a byte plus a half bit, pitches and brightness become nibbles, and
 * the time becomes byte 0 plus two bits of byte 6. A FlagBytes argument replaces bytes 7 to 9, and
 * out-of-range values are clamped in the code while the record stays as it was.
 */
#include "session/segment_code.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lumivex::session {
namespace {
using session::CodeBytes;
using session::SegmentRecord;

TEST(SegmentCode, DefaultSegmentCodesAsDocumented) {
    EXPECT_EQ(buildCode(session::defaultRecord()),
              (CodeBytes{200, 40, 40, 255, 255, 51, 240, 64, 3, 1, 20, 20}));
}

TEST(SegmentCode, FrequencyIsAByteAndAHalfBit) {
    struct Case {
        float hz;
        int byte;
        int half;
    };
    // Start frequency 1 goes to byte 1 and bit 2 of byte 6, finish frequency 2 to byte 11 and bit
    // 3 of byte 9; 12.3 gives 61 with the half bit, 12.4 gives 62 without it.
    for (Case c : {Case{12.3f, 61, 1}, {12.4f, 62, 0}, {0.5f, 2, 1}, {50.0f, 250, 0}}) {
        SegmentRecord r;
        r.StartFreq1 = c.hz;
        r.FinFreq2 = c.hz;
        CodeBytes k = buildCode(r);
        EXPECT_EQ(k[1], c.byte) << c.hz;
        EXPECT_EQ((k[6] >> 2) & 1, c.half) << c.hz;
        EXPECT_EQ(k[11], c.byte) << c.hz;
        EXPECT_EQ((k[9] >> 3) & 1, c.half) << c.hz;
    }
}

TEST(SegmentCode, PitchSplitsIntoNibbleAndLowBits) {
    SegmentRecord a, b;
    a.StartPitch = 205;
    b.StartPitch = 200;
    EXPECT_EQ(buildCode(a), buildCode(b));
    CodeBytes k = buildCode(a);
    // The start pitch fills the low nibble of byte 5: 205 and 200 both give 5. With start 40 and
    // finish 600, the low nibble is 1 and the high nibble, from the finish, is 15.
    EXPECT_EQ(k[5] & 0x0F, 5);
    EXPECT_EQ((k[6] >> 4) & 3, 0);
    SegmentRecord c;
    c.StartPitch = 40;
    c.FinPitch = 600;
    k = buildCode(c);
    EXPECT_EQ(k[5], 15 * 16 + 1);
    EXPECT_EQ((k[6] >> 6) & 3, 0);
}

TEST(SegmentCode, BrightnessPairsAndTimes) {
    SegmentRecord r;
    r.StartBrite1 = 0;
    r.FinBrite1 = 15;
    r.setSegTime("0:26.0");
    CodeBytes k = buildCode(r);
    // Finish brightness 15 takes the high nibble and start 0 the low one, giving 240.
    EXPECT_EQ(k[3], 240);
    EXPECT_EQ(k[0], 65);
    EXPECT_EQ(k[6] & 3, 1);
    r.setSegTime("20:00.0");
    k = buildCode(r);
    EXPECT_EQ(k[0], 187);
    EXPECT_EQ(k[6] & 3, 3);
}

TEST(SegmentCode, RecordFlagsStayExceptTheChannel2Halves) {
    SegmentRecord r;
    r.Codes[7] = 0xFF;
    r.Codes[8] = 0xAA;
    r.Codes[9] = 0xF3;  // stray kind and run bits are not the rule's business
    r.StartFreq2 = 0.5f;
    CodeBytes k = buildCode(r);
    EXPECT_EQ(k[7], 0xFF);
    EXPECT_EQ(k[8], 0xAA);
    // Only bit 2 is added, so 0xF3 becomes 0xF7, because a start frequency 2 of 0.5 sets its half
    // bit.
    EXPECT_EQ(k[9], 0xF7);
}

TEST(SegmentCode, BoxFlagsReplaceBytesSevenToNine) {
    SegmentRecord r;
    r.Codes[9] = 0x63;
    CodeBytes k = buildCode(r, FlagBytes{0x12, 0x34, 0xFE});
    EXPECT_EQ(k[7], 0x12);
    EXPECT_EQ(k[8], 0x34);
    EXPECT_EQ(k[9], 0x02);  // option bits only; kind 0 (regular)
}

TEST(SegmentCode, ValuesFromDamagedFilesAreClampedForCodingOnly) {
    SegmentRecord r;
    r.StartFreq1 = 300.0f;
    r.FinFreq1 = std::numeric_limits<float>::quiet_NaN();
    r.StartBrite1 = 200;
    r.StartPitch = 32000;
    r.FinPitch = -5;
    r.setSegTime("99:00.0");
    CodeBytes k = buildCode(r);
    // 300 clamps to 250, NaN codes as 2 like 0.5 Hz, brightness 200 to 15, pitches to nibbles 15
    // and 1, and 99 minutes to 255.
    EXPECT_EQ(k[1], 250);
    EXPECT_EQ(k[2], 2);
    EXPECT_EQ(k[3] & 0x0F, 15);
    EXPECT_EQ(k[5], 1 * 16 + 15);
    EXPECT_EQ(k[0], 255);
    EXPECT_EQ(k[6] & 3, 3);
    EXPECT_EQ(r.StartFreq1, 300.0f);  // the record itself is untouched
}

}  // namespace
}  // namespace lumivex::session
