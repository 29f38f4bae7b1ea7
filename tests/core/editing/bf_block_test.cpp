/*
 * Checks how BfControls are packed into a BfBlock and read back. buildBfBlock encodes frequencies,
 * brightness, pitch, sensor choices, sensitivity nibbles and option bits into fixed bytes, and
 * decodeBfBlock reverses it. sensCode and sensShown convert between a 0-15 code and the value
 * shown for each sensor input. bfRecords splits a block into a Bf1/Bf2 record pair that
 * blockOfPair joins again, and that pair must survive a save and load through the session file.
 * bfPairStart finds the first record of a well-formed pair in a SegmentTable and rejects broken or
 * misplaced pairs.
 */
#include "editing/bf_block.h"

#include <cmath>

#include <gtest/gtest.h>

#include "session/segment_table.h"
#include "session/session_file.h"
#include "session/settings.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::SegmentRecord;

// Both LFO #1 values are odd numbers of tenths: 123 = 2*61+1 and 5 = 2*2+1. The test expects the
// halves 61 and 2 in bytes 1 and 2, with the listed bit fields of bytes 6, 8, 9 and 21 set
// alongside.
TEST(BfBlock, LfoStartAndFinishWithHalfSteps) {
    BfControls c;
    c.start[kColLfo1] = 123;  // 12.3 Hz
    c.finish[kColLfo1] = 5;   // 0.5 Hz
    BfBlock b = buildBfBlock(c);
    EXPECT_EQ(b[1], 61);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[6] & 0x0C, 0x0C);
    EXPECT_EQ(b[9] & 0x60, 0x20);
    EXPECT_EQ(b[21] & 0x60, 0x40);
    EXPECT_EQ(b[8] & 0x03, 0x03);
}

// A default BfControls leaves bytes 13 to 19 all zero. Code 0 is still a real sensitivity: it
// shows as 15 for EDR and HB inputs and 0.33 for temperature, and the text form drops the leading
// zero.
TEST(BfBlock, NoSensorsAndLowestSensitivitiesCodeAsZero) {
    BfControls c;  // every sensor "none", every sensitivity code 0
    BfBlock b = buildBfBlock(c);
    for (int i = 13; i <= 19; ++i)
        EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(sensText(kEdr1 - 1, 0), "15");
    EXPECT_DOUBLE_EQ(sensShown(kTemp1 - 1, 0), 0.33);
    EXPECT_EQ(sensText(kTemp1 - 1, 0), ".33");
    EXPECT_EQ(sensText(kHb1 - 1, 0), "15");
}

// Code 15 is the top of each scale, 1000 for EDR and HB inputs and 10 for temperature. The loop
// checks that sensCode inverts sensShown for all 16 codes of every input, so no two codes of an
// input show the same value.
TEST(Sensitivity, ScalesBothWaysOverEveryCode) {
    EXPECT_EQ(sensShown(kEdr1 - 1, 15), 1000);
    EXPECT_EQ(sensShown(kHb2 - 1, 15), 1000);
    EXPECT_EQ(sensShown(kTemp2 - 1, 15), 10);
    for (int input = 0; input < kSensInputs; ++input) {
        for (int s = 0; s <= 15; ++s)
            EXPECT_EQ(sensCode(input, sensShown(input, s)), s) << input << "/" << s;
    }
}

// sensCode clamps rather than failing: negatives, huge values and NaN all give a code from 0 to
// 15.
TEST(Sensitivity, CodeStaysInANibbleWhateverTheValue) {
    const double values[] = {0, -3, 1, 14.9, 1e9, -1e9, 1e300, std::nan("")};
    for (int input = 0; input < kSensInputs; ++input) {
        for (double v : values) {
            int s = sensCode(input, v);
            EXPECT_GE(s, 0) << input << " " << v;
            EXPECT_LE(s, 15) << input << " " << v;
        }
    }
    EXPECT_EQ(sensCode(kEdr1 - 1, 5), 0);      // below the scale
    EXPECT_EQ(sensCode(kEdr1 - 1, 5000), 15);  // above it
    // 0.1 lies below the lowest temperature value, 0.33, so it takes code 0.
    EXPECT_EQ(sensCode(kTemp1 - 1, 0.1), 0);

    // A code beyond a nibble never spills into its neighbour.
    BfControls c;
    // 200 is clamped to 15 before packing. Byte 17 then holds 0xF from sens[0] in its low nibble
    // and 3 from sens[1] in its high nibble, giving 0x3F.
    c.sens[0] = 200;
    c.sens[1] = 3;
    EXPECT_EQ(buildBfBlock(c)[17], 0x3F);
}

// Sample controls with a distinct value in most fields, shared by the round-trip and record tests
// below.
BfControls sampleControls() {
    BfControls c;
    c.sensor = {kEdr1, kTemp1, kEdr2, kHb1, kTemp2, kHb2, kEdr1, kEdr2};
    c.start = {123, 3, 5, 0, 40, 2, 7, 2};
    c.finish = {500, 15, 77, 9, 600, 14, 15, 3};
    c.sens = {1, 15, 7, 0, 12, 4};
    c.extra = {true, false, true, true, false, true};
    c.soundTable = 2;
    return c;
}

TEST(BfBlock, DecodesBackIntoTheControls) {
    BfControls c = sampleControls();
    BfBlock b = buildBfBlock(c);
    EXPECT_EQ(b[13], 0x41);  // LFO #1 EDR 1, Pitch Temp 2
    EXPECT_EQ(b[16], 0x25);  // LF #2 Brite HB 1, X-Fade EDR 2
    EXPECT_EQ(b[7], 0x42);
    EXPECT_EQ(b[8], 0x0F);
    EXPECT_EQ(b[9], 0x20 | 0x02 | 0x04 | 0x08);  // dual BBs, LFO #2 half steps (0.5, 7.7 Hz)
    EXPECT_EQ(b[21], 0x40);
    EXPECT_EQ(b[22], 0xE2);
    // Decoding against the original controls must reproduce them exactly, so every field of the
    // sample survives one build.
    EXPECT_EQ(decodeBfBlock(b, c), c);

    // Turning on the recalibrate extra sets the low bit of byte 21, so 0x40 becomes 0x41.
    c.extra[kExRecalibrate] = true;
    EXPECT_EQ(buildBfBlock(c)[21], 0x41);
}

TEST(BfBlock, PitchKeepsItsTensAndValuesAreClampedForCoding) {
    BfControls c;
    c.start[kColPitch] = 270;    // 27 tens: nibble 6, low bits 3
    c.finish[kColPitch] = 9000;  // beyond the range: coded as 600
    c.start[kColLfo1] = 0;       // coded as 0.5 Hz
    c.start[kColBrite1] = 40;    // coded as 15
    BfBlock b = buildBfBlock(c);
    BfControls d = decodeBfBlock(b);
    EXPECT_EQ(d.start[kColPitch], 270);
    EXPECT_EQ(d.finish[kColPitch], 600);
    EXPECT_EQ(d.start[kColLfo1], 5);
    EXPECT_EQ(d.start[kColBrite1], 15);
}

TEST(BfBlock, DefaultSettingsBlockDecodes) {
    // The stored default block decodes to LFO tenths 30 and 60, brightness 15 down to 5 and pitch
    // 100 to 250.
    BfControls c = decodeBfBlock(session::kDefaultBfBlock);
    EXPECT_EQ(c.start[kColLfo1], 30);
    EXPECT_EQ(c.finish[kColLfo1], 60);
    EXPECT_EQ(c.start[kColBrite1], 15);
    EXPECT_EQ(c.finish[kColBrite1], 5);
    EXPECT_EQ(c.start[kColPitch], 100);
    EXPECT_EQ(c.finish[kColPitch], 250);
    EXPECT_EQ(c.sensor[kColLfo1], kEdr1);
    EXPECT_EQ(c.sensor[kColPitch], kEdr1);
    EXPECT_EQ(c.sensor[kColVolume], kSensorNone);
    EXPECT_EQ(c.sens[kTemp1 - 1], 12);
    // Built again, only the bits the controls own remain, with both kinds set.
    BfBlock b = buildBfBlock(c);
    EXPECT_EQ(b[7], 0x40);
    EXPECT_EQ(b[9], 0x23);
    EXPECT_EQ(b[21], 0x40);
    EXPECT_EQ(decodeBfBlock(b), c);
}

TEST(BfRecords, SplitTheBlockAndShowTheValues) {
    BfBlock b = buildBfBlock(sampleControls());
    // Records are numbered from the given segment, 4 and 5 here. The first record carries the
    // frequencies in Hz, brightness and pitch. The second reuses the same fields for
    // sensitivities, volume and master brightness.
    auto r = bfRecords(b, 4);
    EXPECT_EQ(r[0].segTime(), "BF Seg1");
    EXPECT_EQ(r[1].segTime(), "BF Seg2");
    EXPECT_EQ(r[0].SegNum, 4);
    EXPECT_EQ(r[1].SegNum, 5);
    EXPECT_EQ(r[0].kind(), session::Kind::Bf1);
    EXPECT_EQ(r[1].kind(), session::Kind::Bf2);
    EXPECT_EQ(blockOfPair(r[0], r[1]), b);

    EXPECT_FLOAT_EQ(r[0].StartFreq1, 12.3f);
    EXPECT_FLOAT_EQ(r[0].FinFreq1, 50.0f);
    EXPECT_FLOAT_EQ(r[0].StartFreq2, 0.5f);
    EXPECT_FLOAT_EQ(r[0].FinFreq2, 7.7f);
    EXPECT_EQ(r[0].StartBrite1, 3);
    EXPECT_EQ(r[0].FinBrite2, 9);
    EXPECT_EQ(r[0].StartPitch, 40);
    EXPECT_EQ(r[0].FinPitch, 600);

    // The second record's frequency and pitch fields hold shown sensitivities; for example, code
    // 15 of an EDR input appears as 1000.
    EXPECT_FLOAT_EQ(r[1].StartFreq1, static_cast<float>(sensShown(kTemp1 - 1, 7)));
    EXPECT_FLOAT_EQ(r[1].FinFreq1, 0.33f);
    EXPECT_FLOAT_EQ(r[1].StartFreq2, static_cast<float>(sensShown(kEdr1 - 1, 1)));
    EXPECT_FLOAT_EQ(r[1].FinFreq2, 1000.0f);
    EXPECT_EQ(r[1].StartPitch, sensShown(kHb1 - 1, 12));
    EXPECT_EQ(r[1].FinPitch, sensShown(kHb2 - 1, 4));
    EXPECT_EQ(r[1].StartBrite1, 2);  // volume
    EXPECT_EQ(r[1].FinBrite1, 14);
    EXPECT_EQ(r[1].StartBrite2, 7);  // master brightness
    EXPECT_EQ(r[1].FinBrite2, 15);
}

TEST(BfRecords, SurviveTheFileUnchanged) {
    testing::TempDir dir;
    BfBlock b = buildBfBlock(sampleControls());
    auto r = bfRecords(b, 1);
    // A regular record follows the pair so the file holds more than the pair alone. Both BF
    // records must load back equal field by field and still join into the same block.
    std::vector<SegmentRecord> records{r[0], r[1], testing::regular()};
    ASSERT_TRUE(session::saveRecords(dir / "s.LX2", records));
    auto back = session::loadRecords(dir / "s.LX2");
    ASSERT_TRUE(back);
    EXPECT_EQ(blockOfPair((*back)[0], (*back)[1]), b);
    EXPECT_EQ((*back)[0], r[0]);
    EXPECT_EQ((*back)[1], r[1]);
}

// One lookup: a pattern, a 1-based record number within it, and the pair start expected, or
// nullopt.
struct PairCase {
    const char* pattern;
    int record;
    std::optional<int> start;
};

// A BF pair takes two records, so in R BF R the pair is records 2 and 3 and both map to start 2.
// Record 0 and record 5, past the four records, give nullopt. An SS special record is not a pair.
TEST(BfPairStart, FindsOnlyWellFormedPairs) {
    testing::TempDir dir;
    const PairCase cases[] = {
        {"R BF R", 2, 2},
        {"R BF R", 3, 2},
        {"R BF R", 1, std::nullopt},
        {"BF R", 1, 1},
        {"BF R", 2, 1},
        {"R BF R", 0, std::nullopt},
        {"R BF R", 5, std::nullopt},
        {"SS R", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        testing::writePattern(dir / "s.LX2", c.pattern);
        session::SegmentTable table;
        ASSERT_EQ(table.open(dir / "s.LX2"), session::SegmentTable::OpenResult::Ok);
        EXPECT_EQ(bfPairStart(table, c.record), c.start) << c.pattern << " @" << c.record;
    }
}

TEST(BfPairStart, BrokenPairsAreNotPairs) {
    testing::TempDir dir;
    using session::Kind;
    // A second record first in the file, a first record at the end, a first
    // record followed by a regular one, two second records in a row.
    const std::vector<std::vector<Kind>> tables = {
        {Kind::Bf2, Kind::Regular},
        {Kind::Regular, Kind::Bf1},
        {Kind::Bf1, Kind::Regular, Kind::Regular},
        {Kind::Regular, Kind::Bf2, Kind::Bf2, Kind::Regular},
    };
    // Every record of each malformed table must give nullopt, including Bf1 and Bf2 records that
    // look like half a pair.
    for (const auto& kinds : tables) {
        std::vector<SegmentRecord> recs;
        // testing::special builds a record of the given kind, so each table is written with
        // exactly the listed kinds.
        for (Kind k : kinds)
            recs.push_back(k == Kind::Regular ? testing::regular() : testing::special(k));
        ASSERT_TRUE(session::saveRecords(dir / "s.LX2", recs));
        session::SegmentTable table;
        ASSERT_EQ(table.open(dir / "s.LX2"), session::SegmentTable::OpenResult::Ok);
        for (int n = 1; n <= table.count(); ++n)
            EXPECT_FALSE(bfPairStart(table, n)) << n;
    }
}

}  // namespace
}  // namespace lumivex::editing
