/*
 * Checks how segment times held in tenths of a second are shown as text, parsed back from typed
 * text, coded as a mantissa and prescale that decide what the segment actually plays, and summed
 * into hours, minutes and seconds for a session.
 */
#include "session/time_value.h"

#include <gtest/gtest.h>

namespace lumivex::session {
namespace {

// Shown times fall to the half second below, so 157 shows as 0:15.5 and 154 as 0:15.0.
TEST(TimeText, TenthsShowInHalfSeconds) {
    struct Case {
        int tenths;
        const char* text;
    };
    for (Case c : {Case{150, "0:15.0"},
                   {157, "0:15.5"},
                   {154, "0:15.0"},
                   {12000, "20:00.0"},
                   {5, "0:00.5"},
                   {605, "1:00.5"},
                   {1875, "3:07.5"}}) {
        EXPECT_EQ(tenthsToText(c.tenths), c.text) << c.tenths;
    }
}

TEST(TimeText, ParsesMinutesAndSecondsTrimmingBlanks) {
    EXPECT_FLOAT_EQ(textToTenths("0:15.0"), 150);
    EXPECT_FLOAT_EQ(textToTenths(" 0:20.0"), 200);
    EXPECT_FLOAT_EQ(textToTenths("1:00.0"), 600);
    EXPECT_FLOAT_EQ(textToTenths("x:15.0"), 150);   // a part that is no number counts 0
    EXPECT_FLOAT_EQ(textToTenths("BF Seg1"), 150);  // no ':' codes as 0:15.0
}

// In every row the played time is the mantissa times 4 to the power of the prescale, with the
// mantissa cut to a whole number. For example, 1021 is above 255 × 4, so prescale 2 gives 1021 /
// 16 = 63.8, kept as 63, and the segment plays 63 × 16 = 1008.
TEST(TimeCode, FirstMatchingRowApplies) {
    struct Case {
        float tenths;
        TimeCode code;
        std::int32_t played;
    };
    for (Case c : {Case{150, {150, 0}, 150},
                   {255, {255, 0}, 255},
                   {260, {65, 1}, 260},
                   {600, {150, 1}, 600},
                   {1020, {255, 1}, 1020},
                   {1021, {63, 2}, 1008},
                   {12000, {187, 3}, 11968},
                   {16320, {255, 3}, 16320}}) {
        TimeCode t = timeCode(c.tenths);
        EXPECT_EQ(t, c.code) << c.tenths;
        // The mantissa goes at byte 0 and the prescale at byte 6, with the rest zero; that is
        // where playedTenths finds them.
        CodeBytes codes{};
        codes[0] = t.mantissa;
        codes[6] = t.prescale;
        EXPECT_EQ(playedTenths(codes), c.played) << c.tenths;
    }
}

TEST(TimeCode, TimesBeyondTheCodeClampToTheLongestCode) {
    EXPECT_EQ(timeCode(16321), (TimeCode{255, 3}));
    EXPECT_EQ(timeCode(600000), (TimeCode{255, 3}));
    EXPECT_EQ(timeCode(-50), (TimeCode{0, 0}));
}

// Halves of a second go up, so 5995 tenths become 600 s and 5994 become 599 s. Hours are neither
// wrapped nor held to two digits.
TEST(SessionTimes, RoundHalvesUpToWholeSeconds) {
    EXPECT_EQ(hms(0), "00:00:00");
    EXPECT_EQ(hms(5995), "00:10:00");
    EXPECT_EQ(hms(5994), "00:09:59");
    EXPECT_EQ(hms(600), "00:01:00");
    EXPECT_EQ(hms(36000 * 3 + 5), "03:00:01");
    // 500 segments of the longest code still sum without overflow
    EXPECT_EQ(hms(500LL * 16320), "226:40:00");
}

}  // namespace
}  // namespace lumivex::session
