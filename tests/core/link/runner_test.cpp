/*
 * Tests the segment runner: it sends coded segments from a run file over the link and times each
 * one in ticks. It repeats passes after a delay and can be cancelled or cut off when viewing is
 * switched off. RunRig adds a segment table saved to and opened from s.LX2. Its commands() helper
 * lists each written frame's command code with the tick of its first byte, so tests can measure
 * the gaps between commands in ticks of 10 ms.
 */
#include <gtest/gtest.h>

#include "link/buffer_code_view.h"
#include "link_rig.h"
#include "session/segment_table.h"

namespace lumivex::link {
namespace {
using testing::LinkRig;

struct RunRig : LinkRig {
    session::SegmentTable table;
    // Commands written to the port, with the tick of each.
    std::vector<std::pair<int, int>> commands() const {
        std::vector<std::pair<int, int>> out;
        std::size_t at = 0;
        // A frame is all the bytes written in one tick, and byte 2 of each is its command code.
        for (auto& f : port.frames()) {
            out.push_back({port.writeTick[at], f[2]});
            at += f.size();
        }
        return out;
    }
    void openTable(const std::vector<session::SegmentRecord>& records) {
        // Saving and then opening gives the runner a table to read its range of records from.
        ASSERT_TRUE(session::saveRecords(dir / "s.LX2", records));
        ASSERT_EQ(table.open(dir / "s.LX2"), session::SegmentTable::OpenResult::Ok);
    }
    Runner& runner() { return dev.runner; }
};

TEST(LinkRunner, OneSegmentOfTwentySecondsWithoutRepeat) {
    RunRig rig;
    auto& r = rig.runner();
    r.setDontRepeat(true);
    int passEnded = 0;
    r.onPassEnded = [&] { ++passEnded; };
    rig.openAt(kRealTimeSpeed);
    // Segment number 0 makes the progress read "-Buffer" instead of a segment number.
    ASSERT_TRUE(r.runSegment(session::defaultRecord(), 0));
    EXPECT_TRUE(std::filesystem::exists(r.runFile()));
    rig.ticks(1);
    EXPECT_EQ(r.view().progressText, "Running Segment -Buffer");
    EXPECT_FALSE(r.view().runButtonsEnabled);
    rig.ticks(1000);  // 10 s
    // The default record runs 20 s, so 1000 ticks of 10 ms is about halfway.
    EXPECT_NEAR(r.view().progressValue, 50, 1);
    rig.ticks(1010);
    auto cmds = rig.commands();
    ASSERT_EQ(cmds.size(), 3u);  // Stop of opening, the segment, Stop of the end
    EXPECT_EQ(cmds[1].second, command::kRunSegment);
    EXPECT_EQ(cmds[2].second, command::kStop);
    int gapTicks = cmds[2].first - cmds[1].first;
    // 20 s is 2000 ticks; up to three more ticks are allowed before the closing Stop.
    EXPECT_GE(gapTicks, 2000);
    EXPECT_LE(gapTicks, 2003);
    EXPECT_FALSE(r.active());
    EXPECT_TRUE(r.view().runButtonsEnabled);
    EXPECT_FALSE(r.view().progressShown);
    EXPECT_FALSE(std::filesystem::exists(r.runFile()));
    EXPECT_EQ(passEnded, 1);
    // The port was opened by openAt and is left open once the run ends.
    EXPECT_TRUE(rig.port.isOpen());  // viewing still on
    // The first record went out marked as the first of its pass.
    auto frames = rig.port.frames();
    // Payload byte 9 sits at wire index 3 + 9; it keeps its value 1 with 0x80 added.
    EXPECT_EQ(frames[1][3 + 9], 1 | 0x80);
}

TEST(LinkRunner, RepeatWithDelayZeroStartsAgainAfterThreeTicks) {
    RunRig rig;
    auto& r = rig.runner();
    r.setRepeatDelay(0);
    rig.openTable({testing::regular(8.0f, " 0:00.5")});
    rig.openAt(kRealTimeSpeed);
    ASSERT_TRUE(r.runSession(rig.table));
    rig.ticks(200);
    auto cmds = rig.commands();
    std::vector<int> stops, runs;
    for (auto [tick, c] : cmds)
        (c == command::kStop ? stops : runs).push_back(tick);
    ASSERT_GE(stops.size(), 3u);
    ASSERT_GE(runs.size(), 3u);
    // Stop of the first pass, then record 1 again about three ticks later.
    EXPECT_EQ(runs[1] - stops[1], 3);
    EXPECT_TRUE(r.active());
}

TEST(LinkRunner, SpecialRecordsTakeOneTickEach) {
    RunRig rig;
    auto& r = rig.runner();
    r.setDontRepeat(true);
    testing::writePattern(rig.dir / "p.LX2", "BF SS R");
    ASSERT_EQ(rig.table.open(rig.dir / "p.LX2"), session::SegmentTable::OpenResult::Ok);
    auto before = testing::readBytes(rig.dir / "p.LX2");
    rig.openAt(kRealTimeSpeed);
    ASSERT_TRUE(r.runSegments(rig.table, 1, 4));
    rig.ticks(5);
    auto cmds = rig.commands();
    // The BF record sends two frames and each special record takes one tick before the regular one
    // follows.
    ASSERT_EQ(cmds.size(), 5u);  // Stop, BF1, BF2, SS, regular
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(cmds[i].first - cmds[i - 1].first, 1) << i;
    // The session file is only read.
    EXPECT_EQ(testing::readBytes(rig.dir / "p.LX2"), before);
    // 2100 ticks cover the regular record's run, and with no repeat the runner stops.
    rig.ticks(2100);
    EXPECT_FALSE(r.active());
}

TEST(LinkRunner, RunFilePreparedFromTheRangeWithoutTouchingTheSession) {
    RunRig rig;
    auto& r = rig.runner();
    std::vector<session::SegmentRecord> recs(4, testing::regular());
    // A record not yet prepared gets a prepared copy in the run file, while the session file stays
    // byte for byte the same.
    recs[2].Codes[7] = 0;  // not prepared: the run file gets its prepared copy
    rig.openTable(recs);
    auto before = testing::readBytes(rig.dir / "s.LX2");
    rig.openAt(kRealTimeSpeed);
    ASSERT_TRUE(r.runSegments(rig.table, 2, 4));
    auto run = session::loadRecords(r.runFile());
    ASSERT_TRUE(run);
    ASSERT_EQ(run->size(), 3u);
    // The run file keeps each record's own segment number, and only the last of the range is
    // marked as the last segment.
    EXPECT_EQ((*run)[0].SegNum, 2);
    EXPECT_EQ((*run)[2].SegNum, 4);
    EXPECT_TRUE((*run)[2].Codes[7] & session::bits::kLastSegment);
    EXPECT_FALSE((*run)[1].Codes[7] & session::bits::kLastSegment);
    EXPECT_EQ(testing::readBytes(rig.dir / "s.LX2"), before);
    EXPECT_EQ(rig.table.current(), 1);
    rig.ticks(2);
    run = session::loadRecords(r.runFile());
    // After the first ticks, the run file's first record carries the run-first mark, and the
    // progress shows its segment number 2.
    EXPECT_TRUE((*run)[0].Codes[9] & session::bits::kRunFirst);
    EXPECT_EQ(r.view().progressText, "Running Segment -2");
}

TEST(LinkRunner, CancelDuringTheRepeatDelay) {
    RunRig rig;
    auto& r = rig.runner();
    r.setRepeatDelay(1);  // 100 ticks
    rig.openAt(kRealTimeSpeed);
    auto seg = testing::regular(8.0f, " 0:00.5");
    ASSERT_TRUE(r.runSegment(seg, 1));
    rig.ticks(60);  // the 0.5 s segment has played
    // The 0.5 s segment ends at about 50 ticks, so after 60 the repeat delay is counting.
    ASSERT_TRUE(r.repeatDelayRunning());
    r.cancel();
    EXPECT_FALSE(r.active());
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_FALSE(std::filesystem::exists(r.runFile()));
    EXPECT_EQ(rig.commands().back().second, command::kStop);
    // cancel stops the run, closes the port and deletes the run file, but it leaves the delay to
    // finish counting.
    EXPECT_TRUE(r.repeatDelayRunning());  // the delay keeps counting down
    // A run started now waits for the rest of the delay.
    double left = r.repeatCountdown();
    ASSERT_GT(left, 10);
    rig.port.wire.clear();
    rig.port.writeTick.clear();
    ASSERT_TRUE(r.runSegment(seg, 1));
    int started = rig.port.tick;
    rig.ticks(static_cast<int>(left) + 5);
    auto cmds = rig.commands();
    ASSERT_EQ(cmds.size(), 2u);  // Stop of opening, then the segment after the delay
    // The new run opens the port and sends its Stop at once, but the segment waits for the rest of
    // the delay, at most one tick early.
    EXPECT_GE(cmds[1].first - started, static_cast<int>(left) - 1);
}

TEST(LinkRunner, ViewingOnCancelsAndOpensOffCloses) {
    RunRig rig;
    auto& r = rig.runner();
    // Viewing on opens the port at 4800, and previews are wanted only while no run is going and
    // the first argument is false.
    EXPECT_TRUE(r.setViewing(true));
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_EQ(rig.link().commSpeed(), "4800");
    EXPECT_TRUE(r.shouldPreview(false, false));
    EXPECT_FALSE(r.shouldPreview(true, false));
    ASSERT_TRUE(r.runSegment(session::defaultRecord(), 1));
    EXPECT_FALSE(r.shouldPreview(false, false));
    r.setViewing(false);
    EXPECT_FALSE(rig.port.isOpen());
    // Viewing off closes the port under a running run; the run keeps stepping while the link drops
    // its frames.
    EXPECT_TRUE(r.active());  // the run keeps stepping; its frames are dropped
    rig.ticks(3);
    EXPECT_TRUE(r.active());
}

TEST(LinkRunner, RunThatCannotOpenThePortSaysSo) {
    RunRig rig;
    rig.port.openErrors[2] = platform::OpenError::Other;
    // A run whose port cannot be opened shows the error box, returns false and never becomes
    // active.
    EXPECT_FALSE(rig.runner().runSegment(session::defaultRecord(), 1));
    EXPECT_EQ(rig.prompter.last().title, "ERROR!");
    EXPECT_FALSE(rig.runner().active());
}

TEST(LinkRunner, DurationOfACodedTime) {
    session::CodeBytes c{250, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(runDuration(c), 400.0);
    // Setting byte 9 to 0x60 brings the duration of the same codes down from 400 s to 0.
    c[9] = 0x60;
    EXPECT_DOUBLE_EQ(runDuration(c), 0.0);
    EXPECT_EQ(bufferCodeValues(session::defaultRecord().Codes)[0], "200");
}

}  // namespace
}  // namespace lumivex::link
