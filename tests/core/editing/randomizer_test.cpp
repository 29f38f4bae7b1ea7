/*
 * Tests the randomizer in three layers: the RandomGenerator sequence, randomizeValues on one
 * SegmentRecord, and randomizeSelected over the records of an opened SegmentTable. The generator
 * is pinned to exact outputs, both as raw 64-bit words and as doubles in [0, 1). Pinned outputs
 * only stay valid if every later draw keeps the same order. randomizeValues draws a start and
 * finish value for each enabled pair of RandomPrefs, then the segment time if the time mark is on,
 * and brings each value into the editor's ranges. The session tests compare the file's 45-byte
 * records before the table is opened and after it is closed, to see which records changed.
 */
#include "editing/randomizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "session/segment_code.h"
#include "session/session_file.h"
#include "session/time_value.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::SegmentRecord;
using session::SegmentTable;
using testing::readBytes;
using testing::TempDir;

TEST(RandomGenerator, IsSplitMix64FromAFixedStart) {
    // The published first outputs of SplitMix64 from state 0.
    RandomGenerator zero(0);
    // Exact equality on the raw words checks the whole mixing step, not only the range of the
    // output.
    EXPECT_EQ(zero.nextBits(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(zero.nextBits(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(zero.nextBits(), 0x06C45D188009454FULL);

    // The program's own start: these values are what every run draws first.
    RandomGenerator gen;
    // A default-constructed generator does not start from state 0. EXPECT_EQ on doubles is
    // deliberate: the conversion from bits to double must give the same value on every run.
    EXPECT_EQ(gen.next(), 0.9654786954896396);
    EXPECT_EQ(gen.next(), 0.932744933190044);
    EXPECT_EQ(gen.next(), 0.6977784556653981);
    EXPECT_EQ(gen.next(), 0.955441399450759);
}

TEST(RandomGenerator, StaysInsideZeroToOneAndIsOneForTheProgram) {
    RandomGenerator gen;
    double lowest = 1.0, highest = 0.0;
    // 100000 draws must each lie in [0, 1). The lowest and highest values must come within 0.001
    // of both ends, which shows the whole interval is reached and not only a narrow part of it.
    for (int i = 0; i < 100000; ++i) {
        double r = gen.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, 0.001);
    EXPECT_GT(highest, 0.999);
    // programGenerator hands out one shared object, so all callers draw from one sequence.
    EXPECT_EQ(&programGenerator(), &programGenerator());
}

TEST(Randomizer, FirstDrawsWithTheDefaultsArePinned) {
    // A change to the generator or to the order of the draws shows here.
    RandomGenerator gen;
    SegmentRecord r = session::defaultRecord();
    // One call draws the values in a fixed order. Frequencies come in tenths of a hertz,
    // brightness in whole steps, pitch in tens, and time in tenths of a second with a trailing
    // blank.
    randomizeValues(r, defaultRandomPrefs(), gen);
    EXPECT_EQ(r.StartFreq1, 19.4f);
    EXPECT_EQ(r.FinFreq1, 18.9f);
    EXPECT_EQ(r.StartBrite1, 10);
    EXPECT_EQ(r.FinBrite1, 14);
    EXPECT_EQ(r.StartFreq2, 8.2f);
    EXPECT_EQ(r.FinFreq2, 15.6f);
    EXPECT_EQ(r.StartBrite2, 5);
    EXPECT_EQ(r.FinBrite2, 9);
    EXPECT_EQ(r.StartPitch, 310);
    EXPECT_EQ(r.FinPitch, 250);
    EXPECT_EQ(r.segTime(), "0:27.0 ");
    // A second call on the same generator continues the sequence, so every value differs from the
    // first call.
    randomizeValues(r, defaultRandomPrefs(), gen);
    EXPECT_EQ(r.StartFreq1, 5.3f);
    EXPECT_EQ(r.FinFreq1, 4.0f);
    EXPECT_EQ(r.StartPitch, 160);
    EXPECT_EQ(r.segTime(), "0:29.0 ");
}

TEST(Randomizer, DefaultsKeepEveryValueInItsRange) {
    RandomGenerator gen;
    std::set<int> brightness, pitches;
    // 3000 records use the defaults. Frequencies fall in 4.0 to 19.9 and brightness is at most 15.
    // Pitch falls in 150 to 350 in tens. Time runs from 100 to 600 tenths in half-second steps,
    // and t[5] is the tenths digit of "m:ss.t".
    for (int i = 0; i < 3000; ++i) {
        SegmentRecord r = session::defaultRecord();
        randomizeValues(r, defaultRandomPrefs(), gen);
        for (float f : {r.StartFreq1, r.FinFreq1, r.StartFreq2, r.FinFreq2}) {
            ASSERT_GE(f, 4.0f);
            ASSERT_LE(f, 19.9f);
            // The value is rounded to tenths and then cast to float, because a float cannot hold
            // most tenths exactly.
            ASSERT_EQ(f, static_cast<float>(std::round(f * 10.0) / 10.0)) << "not in tenths: " << f;
        }
        for (int b : {r.StartBrite1, r.FinBrite1, r.StartBrite2, r.FinBrite2}) {
            ASSERT_LE(b, 15);
            brightness.insert(b);
        }
        for (int p : {r.StartPitch, r.FinPitch}) {
            ASSERT_GE(p, 150);
            ASSERT_LE(p, 350);
            ASSERT_EQ(p % 10, 0);
            pitches.insert(p);
        }
        const std::string t = r.segTime();
        ASSERT_TRUE(t[5] == '0' || t[5] == '5') << t;
        float tenths = session::textToTenths(t);
        ASSERT_GE(tenths, 100.0f) << t;
        ASSERT_LE(tenths, 600.0f) << t;
    }
    // 16 distinct values can only be 0 through 15, so both ends of the brightness range were
    // drawn.
    EXPECT_EQ(brightness.size(), 16u);  // 0..15, both ends reached
    EXPECT_EQ(pitches.size(), 21u);     // 150..350 in tens
}

// With max equal to min the draw adds nothing. 0.5 Hz and brightness 0 show that low limits pass
// through unchanged.
TEST(Randomizer, EqualLimitsAlwaysGiveThatValue) {
    RandomPrefs p;
    p.pairs[kPairFreq1] = {12.3f, 12.3f};
    p.pairs[kPairBrite1] = {7.0f, 7.0f};
    p.pairs[kPairFreq2] = {0.5f, 0.5f};
    p.pairs[kPairBrite2] = {0.0f, 0.0f};
    p.pairs[kPairPitch] = {440.0f, 440.0f};
    p.timeMax = p.timeMin = prefsText("0:45.5");
    p.timeMark = prefsText(kTimeMarkOn);
    RandomGenerator gen;
    for (int i = 0; i < 50; ++i) {
        SegmentRecord r = session::defaultRecord();
        randomizeValues(r, p, gen);
        EXPECT_EQ(r.StartFreq1, 12.3f);
        EXPECT_EQ(r.FinFreq1, 12.3f);
        EXPECT_EQ(r.StartBrite1, 7);
        EXPECT_EQ(r.FinFreq2, 0.5f);
        EXPECT_EQ(r.FinBrite2, 0);
        EXPECT_EQ(r.StartPitch, 440);
        EXPECT_EQ(r.FinPitch, 440);
        EXPECT_EQ(r.segTime(), "0:45.5 ");
    }
}

// The false argument to storedPair disables a pair, and the time mark off disables the time. Only
// the pitch pair still draws.
TEST(Randomizer, DisabledPairsAndTimeStayAndTakeNoDraws) {
    RandomPrefs p = defaultRandomPrefs();
    p.pairs[kPairFreq1] = storedPair(20.0f, 4.0f, false);
    p.pairs[kPairBrite1] = storedPair(15.0f, 0.0f, false);
    p.pairs[kPairFreq2] = storedPair(20.0f, 4.0f, false);
    p.pairs[kPairBrite2] = storedPair(15.0f, 0.0f, false);
    p.timeMark = prefsText(kTimeMarkOff);
    RandomGenerator gen;
    SegmentRecord r = session::defaultRecord();
    randomizeValues(r, p, gen);
    SegmentRecord expected = session::defaultRecord();
    // Pitch alone draws, so it takes the first two values of the sequence.
    RandomGenerator fresh;
    expected.StartPitch =
        static_cast<std::int16_t>(std::lround(150 + fresh.next() * 200 + 5) / 10 * 10);
    expected.FinPitch =
        static_cast<std::int16_t>(std::lround(150 + fresh.next() * 200 + 5) / 10 * 10);
    EXPECT_EQ(r, expected);
    // Equal generator states prove that exactly two draws were taken.
    EXPECT_EQ(gen.state(), fresh.state());
}

// Both limits lack a colon, so both count as 15 s, and the result is 0:15.0 whatever the draw.
TEST(Randomizer, TimeWithoutColonCountsAsFifteenSeconds) {
    RandomPrefs p = defaultRandomPrefs();
    for (auto& pair : p.pairs)
        pair = storedPair(pair.max, pair.min, false);
    p.timeMax = prefsText("abc");
    p.timeMin = prefsText("15");
    RandomGenerator gen;
    SegmentRecord r = session::defaultRecord();
    randomizeValues(r, p, gen);
    EXPECT_EQ(r.segTime(), "0:15.0 ");
}

// These limits are clamped: frequency to 0.5 to 50, brightness to at most 15, pitch to 40 to 600,
// and time to 5 to 12000 tenths. A NaN maximum leaves the pair disabled.
TEST(Randomizer, LimitsBeyondTheEditorsRangesAreBroughtIntoThem) {
    // A hand-made preferences file: no value the editor could not show may
    // reach a record, and nothing overflows.
    RandomPrefs p;
    p.pairs[kPairFreq1] = {1.0e30f, -5.0f};
    p.pairs[kPairBrite1] = {300.0f, std::nanf("")};
    p.pairs[kPairFreq2] = {std::numeric_limits<float>::infinity(), 60.0f};
    p.pairs[kPairBrite2] = {std::nanf(""), 3.0f};  // NaN maximum: not enabled
    p.pairs[kPairPitch] = {1.0e9f, 1.0f};
    p.timeMax = prefsText("9999:00");
    p.timeMin = prefsText("-3:00.0");
    p.timeMark = prefsText(kTimeMarkOn);
    RandomGenerator gen;
    for (int i = 0; i < 200; ++i) {
        SegmentRecord r = session::defaultRecord();
        randomizeValues(r, p, gen);
        for (float f : {r.StartFreq1, r.FinFreq1, r.StartFreq2, r.FinFreq2}) {
            ASSERT_GE(f, 0.5f);
            ASSERT_LE(f, 50.0f);
        }
        ASSERT_LE(r.StartBrite1, 15);
        ASSERT_EQ(r.StartBrite2, 15);  // untouched default
        ASSERT_GE(r.StartPitch, 40);
        ASSERT_LE(r.FinPitch, 600);
        float t = session::textToTenths(r.segTime());
        ASSERT_GE(t, 5.0f);
        ASSERT_LE(t, 12000.0f);
    }
}

// ---- over a session ----------------------------------------------------------

std::vector<std::uint8_t> recordBytes(const std::vector<std::uint8_t>& file, int n) {
    // Records are 45 bytes long and numbered from 1. Record 2, for example, is bytes 45 to 89.
    return {file.begin() + (n - 1) * 45, file.begin() + n * 45};
}

TEST(Randomizer, ChangesOnlyTheSelectedRegularSegments) {
    TempDir dir;
    testing::writePattern(dir / "s.LX2", "R R BF SS R R R");  // records 1-2 R, 3-4 BF, 5 SS, 6-8 R
    const auto before = readBytes(dir / "s.LX2");
    SegmentTable table;
    ASSERT_EQ(table.open(dir / "s.LX2"), SegmentTable::OpenResult::Ok);
    RandomGenerator gen;
    // Range 2 to 6 holds regular records 2 and 6 and special records 3, 4 and 5. That gives
    // randomized 2 and skipped 3.
    auto result = randomizeSelected(table, 2, 6, defaultRandomPrefs(), gen);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.randomized, 2);
    EXPECT_EQ(result.skipped, 3);
    EXPECT_TRUE(table.dirty());
    table.close();
    const auto after = readBytes(dir / "s.LX2");
    ASSERT_EQ(after.size(), before.size());
    for (int n : {1, 3, 4, 5, 7, 8})
        EXPECT_EQ(recordBytes(after, n), recordBytes(before, n)) << "record " << n;
    for (int n : {2, 6})
        EXPECT_NE(recordBytes(after, n), recordBytes(before, n)) << "record " << n;
}

TEST(Randomizer, WrittenRecordsArePreparedForStorage) {
    TempDir dir;
    testing::writePattern(dir / "s.LX2", "R R R");
    SegmentTable table;
    ASSERT_EQ(table.open(dir / "s.LX2"), SegmentTable::OpenResult::Ok);
    RandomGenerator gen;
    // Each written record must carry its own position as SegNum. Its code bytes must equal what
    // applyCode recomputes from its fields, and Codes[8] must keep the default.
    randomizeSelected(table, 1, 3, defaultRandomPrefs(), gen);
    for (int n = 1; n <= 3; ++n) {
        SegmentRecord r = *table.read(n);
        EXPECT_EQ(r.SegNum, n);
        SegmentRecord recoded = r;
        applyCode(recoded);
        EXPECT_EQ(r.Codes, recoded.Codes) << "record " << n << " keeps stale code bytes";
        EXPECT_EQ(r.Codes[8], session::defaultRecord().Codes[8]) << "option flags are not touched";
    }
    // These masks pin bits of Codes[7] for the first three drawn records, so they change if the
    // draw order changes.
    EXPECT_EQ(table.read(1)->Codes[7] & 0x28, 0x28);
    EXPECT_EQ(table.read(2)->Codes[7] & 0x80, 0);
    EXPECT_EQ(table.read(3)->Codes[7] & 0x94, 0x94);
}

TEST(Randomizer, RangeIsKeptInsideTheTable) {
    TempDir dir;
    testing::writePattern(dir / "s.LX2", "R R");
    SegmentTable table;
    ASSERT_EQ(table.open(dir / "s.LX2"), SegmentTable::OpenResult::Ok);
    RandomGenerator gen;
    // Limits of 0 and 9 on a 2-record table are clamped to 1 and 2. The table gains no records.
    auto result = randomizeSelected(table, 0, 9, defaultRandomPrefs(), gen);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.randomized, 2);
    EXPECT_EQ(table.count(), 2);
}

TEST(Randomizer, TwoRunsFromTheStartGiveTheSameSessionAndALaterDrawDoesNot) {
    TempDir dir;
    testing::writePattern(dir / "a.LX2", "R R R R");
    testing::writePattern(dir / "b.LX2", "R R R R");
    testing::writePattern(dir / "c.LX2", "R R R R");
    auto runOn = [&](const char* name, RandomGenerator& gen) {
        SegmentTable table;
        ASSERT_EQ(table.open(dir / name), SegmentTable::OpenResult::Ok);
        randomizeSelected(table, 1, 4, defaultRandomPrefs(), gen);
    };
    // Two fresh generators give byte-equal files. Continuing to draw from one generator gives a
    // different file.
    RandomGenerator first, second;
    runOn("a.LX2", first);
    runOn("b.LX2", second);
    runOn("c.LX2", second);  // the same generator, drawn on
    EXPECT_EQ(readBytes(dir / "a.LX2"), readBytes(dir / "b.LX2"));
    EXPECT_NE(readBytes(dir / "a.LX2"), readBytes(dir / "c.LX2"));
}

}  // namespace
}  // namespace lumivex::editing
