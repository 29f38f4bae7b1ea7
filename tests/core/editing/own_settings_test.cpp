/*
 * Checks the program's own settings file, Lumivex.cfg. loadOwnSettings falls back to the
 * CheckLimits defaults 15, 25, 12, 4, 6 and 200 when the file is missing. parseOwnSettings reads
 * key=value lines and rejects single bad values or limits that do not fit together.
 * saveOwnSettings writes the known keys in a fixed order with CR LF, keeps unknown keys, and
 * leaves the old file in place when the write fails; Lumivex.In2 beside it stays untouched.
 */
#include "editing/own_settings.h"

#include <gtest/gtest.h>

#include "platform/app_folder.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {

TEST(OwnSettings, MissingFileGivesTheDefaults) {
    testing::TempDir dir;
    const OwnSettings s = loadOwnSettings(dir.path());
    EXPECT_EQ(s.limits, (CheckLimits{15, 25, 12, 4, 6, 200}));
    EXPECT_FALSE(s.timelineVisible);
}

TEST(OwnSettings, RoundTripKeepsValuesAndUnknownLinesAndNeverTouchesTheSharedFile) {
    testing::TempDir dir;
    testing::writeText(dir / "Lumivex.In2", "shared");
    // The value of an unknown key may itself contain '=', and a line starting with '#' is read but
    // not written back.
    testing::writeText(dir / "Lumivex.cfg", "future_key=a=b\r\nflicker_brightness=9\n# note\n");
    OwnSettings s = loadOwnSettings(dir.path());
    EXPECT_EQ(s.limits.brightness, 9);
    s.limits.bandLowHz = 12.25;
    s.limits.stepPitch = 0;
    s.timelineVisible = true;
    ASSERT_TRUE(saveOwnSettings(dir.path(), s));
    // Known keys come first in a fixed order, each ended by CR LF, followed by the unknown line.
    EXPECT_EQ(testing::readText(dir / "Lumivex.cfg"),
              "flicker_band_low_hz=12.25\r\nflicker_band_high_hz=25\r\nflicker_brightness=9\r\n"
              "step_frequency_hz=4\r\nstep_brightness=6\r\nstep_pitch=0\r\n"
              "timeline_visible=1\r\nfuture_key=a=b\r\n");
    EXPECT_EQ(loadOwnSettings(dir.path()), s);
    EXPECT_EQ(testing::readText(dir / "Lumivex.In2"), "shared");
}

struct BadCase {
    const char* text;
    CheckLimits expected;
};

class BadValues : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadValues, FallBackToTheDefaults) {
    EXPECT_EQ(parseOwnSettings(GetParam().text).limits, GetParam().expected);
}

// Each case parses one text and compares the limits. A single rejected value falls back alone, as
// step_pitch=300 survives beside a bad brightness. Limits out of range or out of order, such as a
// low band of 30 above the high band of 25, reset all six.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    ::testing::Values(
        // A value that is not a number: that one limit is the default.
        BadCase{"flicker_brightness=12abc\nstep_pitch=300\n", {15, 25, 12, 4, 6, 300}},
        BadCase{"step_frequency_hz=\nstep_brightness=2.5\n", {15, 25, 12, 4, 6, 200}},
        BadCase{"flicker_band_high_hz=nan\nflicker_band_low_hz=inf\n", {15, 25, 12, 4, 6, 200}},
        // Limits that do not hold together: all of them are the defaults.
        BadCase{"flicker_band_low_hz=30\nstep_pitch=300\n", {15, 25, 12, 4, 6, 200}},
        BadCase{"flicker_brightness=99\n", {15, 25, 12, 4, 6, 200}},
        BadCase{"step_pitch=-5\n", {15, 25, 12, 4, 6, 200}},
        // Blanks around values are read; CR LF or LF.
        BadCase{" flicker_band_low_hz = 10 \r\nflicker_band_high_hz=20\r\n",
                {10, 20, 12, 4, 6, 200}}));

// Parsing must accept any bytes, including an embedded NUL and lines that are a bare '='. The
// value yes does not turn timeline_visible on.
TEST(OwnSettings, AnyBytesParse) {
    std::string junk;
    for (int i = 0; i < 512; ++i)
        junk.push_back(static_cast<char>((i * 37) % 256));
    parseOwnSettings(junk);
    parseOwnSettings(std::string("=\n=\r\n\0=1", 8));
    EXPECT_FALSE(parseOwnSettings("timeline_visible=yes\n").timelineVisible);
}

TEST(OwnSettings, AFailedWriteLeavesTheOldFile) {
    testing::TempDir dir;
    testing::writeText(dir / "Lumivex.cfg", "timeline_visible=1\r\n");
    // UnwritableFile makes the file refuse writes where the file system allows it. Saving must
    // then fail with a message, and the old file must still load with its timeline flag set.
    testing::UnwritableFile lock(dir / "Lumivex.cfg");
    if (!lock.works()) GTEST_SKIP() << "this file system cannot refuse the write";
    std::string error;
    EXPECT_FALSE(saveOwnSettings(dir.path(), OwnSettings{}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(loadOwnSettings(dir.path()).timelineVisible);
}

}  // namespace
}  // namespace lumivex::editing
