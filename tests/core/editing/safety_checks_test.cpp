/*
 * Tests checkSession, which turns a list of records and CheckLimits into Warnings, each carrying a
 * 1-based segment, a kind and a text. It reports three kinds of problem: a flicker rate inside the
 * band at or above a brightness level, steps between played segments across specials, and
 * session-level faults. The session faults are a special segment first, a biofeedback record
 * without its partner, and a total time longer than a 16-bit count of seconds. Helpers build
 * records from regular() and recode them with applyCode. The file also covers limitsValid,
 * warningsTip, and the upload question, which reads session files with warnedSessions and asks
 * through a scripted prompter.
 */
#include "editing/safety_checks.h"

#include <gtest/gtest.h>

#include "session/segment_code.h"
#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::Kind;
using session::SegmentRecord;
using testing::regular;
using testing::special;

// A regular segment ramping Channel 1 from f0 to f1 Hz at brightness b0 to b1;
// Channel 2 at a calm 4 Hz, dim, unless set.
SegmentRecord ch1(float f0, float f1, int b0, int b1) {
    // applyCode runs after the fields are set, so the code bytes agree with them.
    SegmentRecord r = regular();
    r.StartFreq1 = f0;
    r.FinFreq1 = f1;
    r.StartBrite1 = static_cast<std::uint8_t>(b0);
    r.FinBrite1 = static_cast<std::uint8_t>(b1);
    r.StartBrite2 = r.FinBrite2 = 3;
    session::applyCode(r);
    return r;
}

// Joins segment and text so a whole list of warnings compares in one line.
std::vector<std::string> texts(const std::vector<Warning>& ws) {
    std::vector<std::string> out;
    for (const auto& w : ws)
        out.push_back(std::to_string(w.segment) + ": " + w.text);
    return out;
}

struct FlickerCase {
    const char* name;
    float f0, f1;
    int b0, b1;
    const char* expected;  // "" for no warning
};

class Flicker : public ::testing::TestWithParam<FlickerCase> {};

TEST_P(Flicker, BandAndBrightnessAlongTheRamp) {
    const FlickerCase& c = GetParam();
    auto ws = checkSession({ch1(c.f0, c.f1, c.b0, c.b1)}, CheckLimits{});
    // An empty expected string means no warning. The streamed message is built only on failure,
    // which is when ws has an element to show.
    if (*c.expected == 0) {
        EXPECT_TRUE(ws.empty()) << texts(ws)[0];
    } else {
        ASSERT_EQ(ws.size(), 1u);
        EXPECT_EQ(ws[0].kind, Warning::Kind::Flicker);
        EXPECT_EQ(ws[0].text, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Flicker,
    ::testing::Values(
        FlickerCase{"Inside", 18, 18, 15, 15,
                    "Channel 1 flickers at 18.0 Hz at brightness 15 (band 15\u201325 Hz)"},
        FlickerCase{"LowEdgeCounts", 15, 15, 12, 12,
                    "Channel 1 flickers at 15.0 Hz at brightness 12 (band 15\u201325 Hz)"},
        FlickerCase{"HighEdgeCounts", 25, 25, 12, 12,
                    "Channel 1 flickers at 25.0 Hz at brightness 12 (band 15\u201325 Hz)"},
        FlickerCase{"JustBelowBand", 14.9f, 14.9f, 15, 15, ""},
        FlickerCase{"JustAboveBand", 25.1f, 25.1f, 15, 15, ""},
        FlickerCase{"DimInside", 18, 18, 11, 11, ""},
        FlickerCase{"RampsThrough", 10, 30, 15, 15,
                    "Channel 1 flickers at 15.0 to 25.0 Hz (ramp 10.0 to 30.0 Hz) at brightness "
                    "15 (band 15\u201325 Hz)"},
        FlickerCase{"RampsDownThrough", 40, 5, 13, 13,
                    "Channel 1 flickers at 25.0 to 15.0 Hz (ramp 40.0 to 5.0 Hz) at brightness "
                    "13 (band 15\u201325 Hz)"},
        // 10 -> 30 Hz while brightness rises 0 -> 15: in the band (a quarter to
        // three quarters of the way) it reaches only 11.25.
        FlickerCase{"BrightOnlyOutsideTheBand", 10, 30, 0, 15, ""},
        // 10 -> 20 Hz, brightness 0 -> 15: from half way the rate is in the
        // band, and it ends there at full brightness.
        FlickerCase{"BrightensInsideTheBand", 10, 20, 0, 15,
                    "Channel 1 flickers at 15.0 to 20.0 Hz (ramp 10.0 to 20.0 Hz) at brightness "
                    "15 (band 15\u201325 Hz)"},
        FlickerCase{"RampsBelowTheBand", 5, 14, 15, 15, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlickerChannels, Channel2OnlyWithDualLfosAndLightOnlyWhenActive) {
    SegmentRecord r = regular();  // Channel 1 at 8 Hz
    r.StartFreq2 = r.FinFreq2 = 20;
    session::applyCode(r);
    auto ws = checkSession({r}, CheckLimits{});
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0].text, "Channel 2 flickers at 20.0 Hz at brightness 15 (band 15\u201325 Hz)");

    // Without the dual-LFO bit, Channel 2's 20 Hz is not checked.
    r.Codes[9] &= static_cast<std::uint8_t>(~session::bits::kDualLfo);
    EXPECT_TRUE(checkSession({r}, CheckLimits{}).empty());

    SegmentRecord dark = ch1(18, 18, 15, 15);
    // With the light inactive, Channel 1 raises no flicker warning even at 18 Hz and brightness
    // 15.
    dark.Codes[8] &= static_cast<std::uint8_t>(~session::bits::kLfActive);
    EXPECT_TRUE(checkSession({dark}, CheckLimits{}).empty());
}

TEST(FlickerChannels, ValuesAreThoseTheDevicePlays) {
    // Stale code bytes and a value beyond the range: the checks code the
    // record first (70 Hz plays as 50, 18 Hz is what the codes will say).
    SegmentRecord r = ch1(18, 18, 15, 15);
    // The code bytes are changed by hand, yet the check still sees 18 Hz, because it recodes from
    // the fields.
    r.Codes[1] = r.Codes[2] = 4;  // as if 8 Hz
    EXPECT_EQ(checkSession({r}, CheckLimits{}).size(), 1u);
    SegmentRecord fast = ch1(70, 70, 15, 15);
    CheckLimits wide;
    // The band is widened so that 70 Hz, played as 50 Hz, falls inside it.
    wide.bandHighHz = 50;
    ASSERT_EQ(checkSession({fast}, wide).size(), 1u);
    EXPECT_NE(checkSession({fast}, wide)[0].text.find("50.0 Hz"), std::string::npos);
}

TEST(FlickerChannels, TheUsersBandAndLevelApply) {
    CheckLimits l;
    l.bandLowHz = 7.5;
    l.bandHighHz = 9;
    l.brightness = 15;
    // A band of 7.5 to 9 Hz catches regular()'s 8 Hz. A level of 16 lies above the brightness
    // maximum of 15, so nothing warns.
    auto ws = checkSession({regular()}, l);  // 8 Hz at 15
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0].text, "Channel 1 flickers at 8.0 Hz at brightness 15 (band 7.5\u20139 Hz)");
    l.brightness = 16;  // never reached
    EXPECT_TRUE(checkSession({regular()}, l).empty());
}

TEST(AbruptChange, StepsBeyondTheLimitsAcrossSpecialSegments) {
    SegmentRecord a = ch1(8, 10, 5, 5);
    SegmentRecord b = ch1(14.1f, 8, 12, 5);  // +4.1 Hz, +7 steps
    b.StartPitch = 360;                      // 150 -> 360: 210
    session::applyCode(b);
    // The special record is skipped, so the finish of segment 1 is compared with the start of
    // segment 3. Each of the three steps exceeds its default limit by one unit or less: 4 Hz, 6
    // steps and 200.
    auto ws = checkSession({a, special(Kind::Supplemental), b}, CheckLimits{});
    EXPECT_EQ(texts(ws),
              (std::vector<std::string>{
                  "3: Channel 1 frequency jumps by 4.1 Hz from segment 1 (10.0 to 14.1 Hz, limit "
                  "4 Hz)",
                  "3: Channel 1 brightness jumps by 7 from segment 1 (5 to 12, limit 6)",
                  "3: Pitch jumps by 210 from segment 1 (150 to 360, limit 200)"}));
}

TEST(AbruptChange, StepsAtTheLimitAndWithoutTheLightOrSoundPass) {
    SegmentRecord a = ch1(8, 10, 5, 5);
    SegmentRecord b = ch1(14, 8, 11, 5);  // exactly 4 Hz and 6 steps
    b.StartPitch = 350;                   // exactly 200
    session::applyCode(b);
    // The limits are inclusive: steps of exactly 4 Hz, 6 and 200 pass.
    EXPECT_TRUE(checkSession({a, b}, CheckLimits{}).empty());

    SegmentRecord c = ch1(30, 30, 0, 0);  // dark: in the band at brightness 0
    c.Codes[8] &= static_cast<std::uint8_t>(~session::bits::kLfActive);
    c.Codes[8] &= static_cast<std::uint8_t>(~session::bits::kSndActive);
    c.StartPitch = 600;
    session::applyCode(c);
    EXPECT_TRUE(checkSession({a, c}, CheckLimits{}).empty());

    // Channel 2's rate is compared only where both play it.
    CheckLimits highBand;
    // The band is moved to 45 to 50 Hz so that no flicker warning appears and only the step shows.
    highBand.bandLowHz = 45;
    highBand.bandHighHz = 50;
    SegmentRecord d = regular(), e = regular();
    e.StartFreq2 = 20;
    e.Codes[9] &= static_cast<std::uint8_t>(~session::bits::kDualLfo);
    session::applyCode(e);
    EXPECT_TRUE(checkSession({d, e}, highBand).empty());
    // The bit is set again without applyCode; the check recodes the record itself.
    e.Codes[9] |= session::bits::kDualLfo;
    EXPECT_EQ(texts(checkSession({d, e}, highBand)),
              (std::vector<std::string>{"2: Channel 2 frequency jumps by 16.0 Hz from segment 1 "
                                        "(4.0 to 20.0 Hz, limit 4 Hz)"}));
}

TEST(Consistency, BrokenPairsSpecialFirstAndTooLong) {
    const SegmentRecord r = regular();
    // Bf1 first gives two warnings. Bf2 at segment 3 follows a regular record, so it too lacks its
    // partner. Bf1 directly followed by Bf2 passes.
    EXPECT_EQ(texts(checkSession({special(Kind::Bf1), r, special(Kind::Bf2), r}, CheckLimits{})),
              (std::vector<std::string>{
                  "1: The session starts with a special segment (Biofeedback control)",
                  "1: Biofeedback record without its partner (BF Seg1 not followed by BF Seg2)",
                  "3: Biofeedback record without its partner (BF Seg2 not after BF Seg1)"}));
    EXPECT_EQ(texts(checkSession({special(Kind::Supplemental), r}, CheckLimits{})),
              (std::vector<std::string>{
                  "1: The session starts with a special segment (Supplemental Command)"}));
    EXPECT_TRUE(
        checkSession({r, special(Kind::Bf1), special(Kind::Bf2), r}, CheckLimits{}).empty());

    // A segment of 20:00.0 plays 1196.8 s, counted as 1196 whole seconds by
    // the device's 16-bit word: 54 of them fit it, 55 do not.
    SegmentRecord longest = regular(8.0f, "20:00.0");
    std::vector<SegmentRecord> records(54, longest);  // 54 x 1196 = 64584 s
    EXPECT_TRUE(checkSession(records, CheckLimits{}).empty());
    // 55 x 1196 = 65780 s, more than the 65535 s a 16-bit word holds. The warning goes on segment
    // 55, the one that crosses the limit.
    records.push_back(longest);  // 65780 s
    auto ws = checkSession(records, CheckLimits{});
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0].segment, 55);
    // 65780 s is 18:16:20 and 65535 s is 18:12:15.
    EXPECT_EQ(ws[0].text, "The session plays 18:16:20, longer than the device can time (18:12:15)");
}

TEST(Consistency, DamagedRecordsNeverCrash) {
    SegmentRecord r = regular();
    r.StartFreq1 = std::numeric_limits<float>::quiet_NaN();
    r.FinFreq1 = std::numeric_limits<float>::infinity();
    r.StartBrite1 = 255;
    r.StartPitch = -32768;
    r.setSegTime("xx");
    // The records hold NaN, infinity, brightness 255, the lowest pitch and an unreadable time. The
    // call only has to return; its warnings are not checked. An empty list gives no warnings.
    checkSession({r, r, special(Kind::Bf2)}, CheckLimits{});
    EXPECT_TRUE(checkSession({}, CheckLimits{}).empty());
}

TEST(Limits, ValidityAndTips) {
    std::string why;
    EXPECT_TRUE(limitsValid(CheckLimits{}));
    CheckLimits l;
    l.bandLowHz = 30;
    // The reason pointer is optional and is filled only when the limits are invalid.
    EXPECT_FALSE(limitsValid(l, &why));
    EXPECT_EQ(why, "the flicker band's low end is above its high end");
    // Each lambda sets one field outside what limitsValid accepts, including a NaN band end.
    for (auto set : std::vector<void (*)(CheckLimits&)>{
             [](CheckLimits& x) { x.bandLowHz = 0.1; }, [](CheckLimits& x) { x.bandHighHz = 60; },
             [](CheckLimits& x) { x.brightness = 16; }, [](CheckLimits& x) { x.stepHz = -1; },
             [](CheckLimits& x) { x.stepBrightness = 16; },
             [](CheckLimits& x) { x.stepPitch = 601; },
             [](CheckLimits& x) { x.bandHighHz = std::numeric_limits<double>::quiet_NaN(); }}) {
        CheckLimits bad;
        set(bad);
        EXPECT_FALSE(limitsValid(bad));
    }
    std::vector<Warning> ws{{2, Warning::Kind::Flicker, "a"},
                            {3, Warning::Kind::Abrupt, "b"},
                            {2, Warning::Kind::Abrupt, "c"}};
    // Texts of the given segment's warnings are joined with newlines in list order. A segment with
    // none gives "".
    EXPECT_EQ(warningsTip(ws, 2), "a\nc");
    EXPECT_EQ(warningsTip(ws, 1), "");
}

TEST(UploadQuestion, ListsTheWarnedSessionsAndDefaultsToNo) {
    testing::TempDir dir;
    session::saveRecords(dir / "Calm.LX2", {regular()});
    session::saveRecords(dir / "Flash.LX2", {ch1(18, 18, 15, 15), ch1(20, 20, 15, 15)});
    testing::writeText(dir / "Broken.LX2", "short");
    // Only files with warnings are listed, by name and count. Flash has two flickering segments.
    // The short file and the missing file are left out without an error.
    auto warned = warnedSessions(
        {dir / "Calm.LX2", dir / "Flash.LX2", dir / "Broken.LX2", dir / "Missing.LX2"},
        CheckLimits{});
    ASSERT_EQ(warned, (std::vector<SessionWarnings>{{"Flash.LX2", 2}}));

    testing::ScriptedPrompter p;
    // With no scripted answer the prompter returns No, so the call returns false. The message
    // defaults to No.
    EXPECT_FALSE(confirmUploadWithWarnings(p, warned));  // the safe answer
    ASSERT_EQ(p.shown().size(), 1u);
    const platform::Message& m = p.last();
    EXPECT_EQ(m.lines, (std::vector<std::string>{"This session has warnings:",
                                                 "  Flash.LX2: 2 warnings", "", "Upload anyway?"}));
    EXPECT_EQ(m.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(m.defaultAnswer, platform::Answer::No);
    p.answer(platform::Answer::Yes);
    EXPECT_TRUE(confirmUploadWithWarnings(p, warned));
    p.clear();
    // An empty list returns true without showing any message.
    EXPECT_TRUE(confirmUploadWithWarnings(p, {}));
    EXPECT_TRUE(p.shown().empty());
}

}  // namespace
}  // namespace lumivex::editing
