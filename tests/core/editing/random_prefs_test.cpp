/*
 * Checks the 66-byte random-preferences record and the model behind its window. decodeRandomPrefs
 * and encodeRandomPrefs map eleven 4-byte floats at offsets 0 to 40, three 7-character texts at 44
 * to 64 and an option byte at 65 to RandomPrefs and back. loadRandomPrefs replaces a missing or
 * wrongly sized file with the defaults, and saveRandomPrefs writes exactly 66 bytes.
 * RandomPrefsForm shows stored pairs without their sign, greys disabled columns, turns slider
 * moves into labels and rebuilds a record on okay.
 */
#include "editing/random_prefs.h"

#include <gtest/gtest.h>

#include "editing/random_prefs_form.h"
#include "platform/bytes.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// A record with a different value in every field, laid out by hand at the
// file's offsets, so that a swapped or shifted field shows.
std::vector<std::uint8_t> handMadeRecord() {
    // Floats go at 4*i from offset 0 as max and min pairs in the order Freq1, Brite1, Freq2,
    // Brite2, Pitch, with one more at 40. The 21 text bytes fill offsets 44 to 64.
    std::vector<std::uint8_t> b(66, 0);
    const float values[11] = {25.5f,  2.5f,      14.0f,  3.0f,   30.0f, 6.5f,
                              -12.0f, -10000.0f, 500.0f, 100.0f, 0.0f};
    for (int i = 0; i < 11; ++i)
        platform::putF32(b, static_cast<std::size_t>(4 * i), values[i]);
    // Time maximum, time minimum and time mark take seven bytes each, and the trailing spaces
    // belong to the first two.
    const std::string texts = "1:30.0 0:05.5 1234567";
    for (std::size_t i = 0; i < texts.size(); ++i)
        b[44 + i] = static_cast<std::uint8_t>(texts[i]);
    b[65] = 0x25;
    return b;
}

TEST(RandomPrefs, DecodesEveryFieldAtItsOffsetAndEncodesBack) {
    auto bytes = handMadeRecord();
    RandomPrefs p = decodeRandomPrefs(std::span<const std::uint8_t, 66>(bytes.data(), 66));
    EXPECT_EQ(p.pairs[kPairFreq1], (ValuePair{25.5f, 2.5f}));
    EXPECT_EQ(p.pairs[kPairBrite1], (ValuePair{14.0f, 3.0f}));
    EXPECT_EQ(p.pairs[kPairFreq2], (ValuePair{30.0f, 6.5f}));
    EXPECT_EQ(p.pairs[kPairBrite2], (ValuePair{-12.0f, -10000.0f}));
    EXPECT_FALSE(p.pairs[kPairBrite2].enabled());
    EXPECT_EQ(p.pairs[kPairPitch], (ValuePair{500.0f, 100.0f}));
    EXPECT_EQ(prefsTextString(p.timeMax), "1:30.0 ");
    EXPECT_EQ(prefsTextString(p.timeMin), "0:05.5 ");
    // A time mark of 1234567 reads as time disabled, while the default 7654321 reads as enabled.
    EXPECT_FALSE(p.timeEnabled());
    EXPECT_EQ(p.options, 0x25);
    auto again = encodeRandomPrefs(p);
    // Encoding the decoded record gives back every byte, including the float at offset 40 that no
    // pair holds.
    EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.end()), bytes);
}

TEST(RandomPrefs, DefaultsAsStored) {
    RandomPrefs d = defaultRandomPrefs();
    auto b = encodeRandomPrefs(d);
    std::span<const std::uint8_t> s(b);
    // The defaults are frequency 20 to 4, brightness 15 to 0, pitch 350 to 150 and time 1:00.0 to
    // 0:10.0, with every option bit set.
    EXPECT_EQ(platform::getF32(s, 0), 20.0f);
    EXPECT_EQ(platform::getF32(s, 4), 4.0f);
    EXPECT_EQ(platform::getF32(s, 8), 15.0f);
    EXPECT_EQ(platform::getF32(s, 12), 0.0f);
    EXPECT_EQ(platform::getF32(s, 32), 350.0f);
    EXPECT_EQ(platform::getF32(s, 36), 150.0f);
    EXPECT_EQ(platform::getF32(s, 40), 0.0f);
    EXPECT_EQ(std::string(b.begin() + 44, b.begin() + 65), "1:00.0 0:10.0 7654321");
    EXPECT_EQ(b[65], 255);
    EXPECT_TRUE(d.timeEnabled());
}

TEST(RandomPrefs, DisabledPairsAreNegatedWithZeroAsMinusTenThousand) {
    // Disabling negates both values, and a 0, which has no negative, is stored as -10000;
    // shownValue undoes both.
    EXPECT_EQ(storedPair(15.0f, 0.0f, false), (ValuePair{-15.0f, -10000.0f}));
    EXPECT_EQ(storedPair(0.0f, 0.0f, false), (ValuePair{-10000.0f, -10000.0f}));
    EXPECT_EQ(storedPair(20.0f, 4.0f, true), (ValuePair{20.0f, 4.0f}));
    // A pair of zeros counts as enabled.
    EXPECT_TRUE((ValuePair{0.0f, 0.0f}).enabled());
    EXPECT_EQ(shownValue(-15.0f), 15.0f);
    EXPECT_EQ(shownValue(-10000.0f), 0.0f);
    EXPECT_EQ(shownValue(4.0f), 4.0f);
}

TEST(RandomPrefs, MissingFileIsWrittenWithTheDefaults) {
    TempDir dir;
    std::string error;
    // A missing file is not an error: the defaults come back and are written to disk.
    EXPECT_EQ(loadRandomPrefs(dir / "RndmPref.da2", &error), defaultRandomPrefs());
    EXPECT_TRUE(error.empty());
    auto expected = encodeRandomPrefs(defaultRandomPrefs());
    EXPECT_EQ(readBytes(dir / "RndmPref.da2"),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST(RandomPrefs, FileOfWrongLengthIsRewrittenAtExactly66Bytes) {
    auto expected = encodeRandomPrefs(defaultRandomPrefs());
    // Lengths both shorter and longer than 66, including a double-length file, must all give the
    // defaults and leave exactly the 66 default bytes.
    for (std::size_t length : {0u, 1u, 65u, 67u, 132u}) {
        SCOPED_TRACE(length);
        TempDir dir;
        // A longer file starts with a valid-looking record: it must not be
        // taken, and nothing of it may stay behind the new record.
        auto bytes = handMadeRecord();
        bytes.resize(length, 0xEE);
        writeBytes(dir / "RndmPref.da2", bytes);
        EXPECT_EQ(loadRandomPrefs(dir / "RndmPref.da2"), defaultRandomPrefs());
        EXPECT_EQ(readBytes(dir / "RndmPref.da2"),
                  std::vector<std::uint8_t>(expected.begin(), expected.end()));
    }
}

TEST(RandomPrefs, SavedPreferencesLoadBackUnchanged) {
    TempDir dir;
    RandomPrefs p = defaultRandomPrefs();
    p.pairs[kPairBrite1] = storedPair(15.0f, 0.0f, false);
    p.timeMark = prefsText(kTimeMarkOff);
    p.options = 0x21;
    // Saving writes the record exactly, including the disabled pair, the time-off mark and options
    // 0x21.
    ASSERT_TRUE(saveRandomPrefs(dir / "RndmPref.da2", p));
    EXPECT_EQ(readBytes(dir / "RndmPref.da2").size(), 66u);
    EXPECT_EQ(loadRandomPrefs(dir / "RndmPref.da2"), p);
}

// ---- the window's model ------------------------------------------------------

TEST(RandomPrefsForm, ShowsStoredValuesWithoutSignAndGreysDisabledColumns) {
    RandomPrefs p = defaultRandomPrefs();
    p.pairs[kPairBrite1] = storedPair(15.0f, 0.0f, false);
    p.timeMark = prefsText(kTimeMarkOff);
    // 0x09 sets options 0 and 3.
    p.options = 0x09;
    RandomPrefsForm form(p);
    EXPECT_FALSE(form.enabled(kRndBrite1));
    EXPECT_EQ(form.maxText(kRndBrite1), "15");
    EXPECT_EQ(form.minText(kRndBrite1), "0");
    EXPECT_TRUE(form.enabled(kRndFreq1));
    // label indexes run through the columns' max and min values: 0 and 1 are Freq1, and 8 is the
    // pitch maximum.
    EXPECT_EQ(form.label(0), "20");
    EXPECT_EQ(form.label(1), "4");
    EXPECT_EQ(form.label(8), "350");
    EXPECT_FALSE(form.enabled(kRndTime));
    EXPECT_EQ(form.maxText(kRndTime), "1:00.0");
    EXPECT_EQ(form.minText(kRndTime), "0:10.0");
    EXPECT_TRUE(form.option(0));
    EXPECT_FALSE(form.option(1));
    EXPECT_TRUE(form.option(3));
    // A disabled column offers no slider.
    EXPECT_FALSE(form.selectColumn(kRndBrite1).has_value());
}

TEST(RandomPrefsForm, SlidersRewriteLabelsInEachColumnsTextForm) {
    RandomPrefsForm form(defaultRandomPrefs());
    auto s = form.selectColumn(kRndFreq2);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->setup.min, 5);
    EXPECT_EQ(s->setup.max, 500);
    // Frequency slider values are tenths, so the defaults of 20 and 4 Hz become 200 and 40. Each
    // move rewrites the label in the column's text form.
    EXPECT_EQ(s->maxValue, 200);
    EXPECT_EQ(s->minValue, 40);
    form.sliderMoved(0, 125);
    EXPECT_EQ(form.maxText(kRndFreq2), "12.5");
    form.sliderMoved(1, 5);
    EXPECT_EQ(form.minText(kRndFreq2), ".5");

    ASSERT_TRUE(form.selectColumn(kRndPitch));
    form.sliderMoved(0, 347);
    // Pitch labels move in tens, so 347 shows as 340.
    EXPECT_EQ(form.maxText(kRndPitch), "340");

    s = form.selectColumn(kRndTime);
    ASSERT_TRUE(s);
    // The time slider counts tenths up to 1200, which is two minutes, and 157 shows as 0:15.5.
    EXPECT_EQ(s->setup.max, 1200);
    EXPECT_EQ(s->maxValue, 600);
    EXPECT_EQ(s->minValue, 100);
    form.sliderMoved(0, 1200);
    EXPECT_EQ(form.maxText(kRndTime), "2:00.0");
    form.sliderMoved(1, 157);
    EXPECT_EQ(form.minText(kRndTime), "0:15.5");
}

TEST(RandomPrefsForm, OkayStoresLabelsMarksAndOptionSum) {
    RandomPrefsForm form(defaultRandomPrefs());
    form.setEnabled(kRndBrite1, false);
    form.setEnabled(kRndTime, false);
    form.setOption(5, false);
    RandomPrefs p = form.okay();
    // okay negates disabled pairs and writes the time-off mark 1234567 while keeping the times.
    // Options come out as 0x1F once option 5 is cleared, with nothing above it carried over from
    // the loaded 255.
    EXPECT_EQ(p.pairs[kPairBrite1], (ValuePair{-15.0f, -10000.0f}));
    EXPECT_EQ(p.pairs[kPairFreq1], (ValuePair{20.0f, 4.0f}));
    EXPECT_EQ(prefsTextString(p.timeMark), "1234567");
    EXPECT_EQ(prefsTextString(p.timeMax), "1:00.0 ");
    EXPECT_EQ(p.options, 0x1F);

    // Re-enabling shows the same values, and the time mark the window writes.
    RandomPrefsForm again(p);
    EXPECT_EQ(again.maxText(kRndBrite1), "15");
    again.setEnabled(kRndBrite1, true);
    again.setEnabled(kRndTime, true);
    RandomPrefs q = again.okay();
    EXPECT_EQ(q.pairs[kPairBrite1], (ValuePair{15.0f, 0.0f}));
    EXPECT_EQ(prefsTextString(q.timeMark), "7654321");
    // A record the window wrote comes back from it unchanged.
    EXPECT_EQ(RandomPrefsForm(q).okay(), q);
}

}  // namespace
}  // namespace lumivex::editing
