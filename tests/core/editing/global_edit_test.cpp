/*
 * Exercises range edits on a SegmentTable. applyValueOverRange, applyBoxOverRange and
 * applyTableOverRange write one parameter, option box or sound table into the regular segments
 * between the marks, leave BF and SS records alone, and set the dirty flag only when a record
 * changes. GlobalMode ties this to the editor: a heading click starts it and returns a slider,
 * tick blinks the heading mark, valueChanged spreads a slider value over the range, and end stops
 * it. Each test writes a pattern file, prepares it and reopens it with marks set.
 */
#include "editing/global_edit.h"

#include <gtest/gtest.h>

#include "editing/option_boxes.h"
#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::Kind;
using session::SegmentRecord;
using session::SegmentTable;
namespace fs = std::filesystem;

class GlobalEdit : public ::testing::Test {
  protected:
    // Preparing happens in a separate table that is closed before the fixture's table opens the
    // same file, so the tested table starts from the prepared records. before keeps those records
    // for comparison.
    void open(const std::string& pattern, int first, int last) {
        testing::writePattern(file, pattern);
        SegmentTable prep;
        ASSERT_EQ(prep.open(file), SegmentTable::OpenResult::Ok);
        prep.prepareAll(session::PrepareContext{1, false, false, true, 0});
        prep.close();
        ASSERT_EQ(table.open(file), SegmentTable::OpenResult::Ok);
        table.setMarks(first, last);
        before = records();
    }
    std::vector<SegmentRecord> records() const { return *session::loadRecords(file); }

    testing::TempDir dir;
    fs::path file = dir / "g.LX2";
    SegmentTable table;
    std::vector<SegmentRecord> before;
};

TEST_F(GlobalEdit, ValueLandsInTheRegularSegmentsOfTheRangeOnly) {
    open("R R BF R R", 2, 5);  // records 2, 3-4 (BF), 5 of six
    // The return value counts the changed regular segments, 2 and 5 here. The BF pair at 3-4 and
    // record 6, outside the marks, stay exactly as before.
    EXPECT_EQ(applyValueOverRange(table, kFinBrite1, "7"), 2);
    auto after = records();
    for (int n : {2, 5}) {
        EXPECT_EQ(after[n - 1].FinBrite1, 7) << n;
        // Finish brightness 7 lands in the high nibble of code byte 3, which the test expects as
        // 7*16+15 = 127.
        EXPECT_EQ(after[n - 1].Codes[3], 7 * 16 + 15) << n;
        EXPECT_EQ(after[n - 1].Codes[7], before[n - 1].Codes[7]) << n;  // option flags stay
    }
    for (int n : {1, 3, 4, 6})
        EXPECT_EQ(after[n - 1], before[n - 1]) << n;
    EXPECT_TRUE(table.dirty());
}

TEST_F(GlobalEdit, TimeUpdatesTheTimeCodeAndASameValueLeavesTheSessionClean) {
    open("R R R", 1, 9);  // a finish beyond the session is cut to the last segment
    // 0:30.0 is 300 tenths. The time code is a quarter of that, 75, and the low two bits of
    // Codes[6] become 1.
    EXPECT_EQ(applyValueOverRange(table, kTime, "0:30.0"), 3);
    for (const auto& r : records()) {
        EXPECT_EQ(r.Codes[0], 75);  // 300 tenths / 4
        EXPECT_EQ(r.Codes[6] & 3, 1);
        EXPECT_EQ(r.segTime().substr(0, 6), "0:30.0");
    }
    // Once cleared, writing values the segments already hold must not mark the session dirty; the
    // test expects the same for a start frequency of 8.
    table.clearDirty();
    applyValueOverRange(table, kTime, "0:30.0");
    EXPECT_FALSE(table.dirty());
    applyValueOverRange(table, kStartFreq1, "8");
    EXPECT_FALSE(table.dirty());
}

TEST_F(GlobalEdit, RightClickOnSoftOnKeepsItOnTheFirstSegment) {
    open("R R R R", 1, 3);
    for (const auto& r : before)
        ASSERT_TRUE(r.Codes[7] & 0x20 || r.SegNum != 1);
    // Make segments 2 and 3 soft-on too, then clear them with a right click on the checked box.
    applyBoxOverRange(table, kLfSoftOn, false);
    table.clearDirty();
    // A right click on the checked box clears soft-on across the range but keeps it on the range's
    // first segment. The call returns false and still counts as an edit.
    EXPECT_FALSE(applyBoxOverRange(table, kLfSoftOn, true));
    auto after = records();
    EXPECT_EQ(after[0].Codes[7] & 0x20, 0x20);
    EXPECT_EQ(after[1].Codes[7] & 0x20, 0);
    EXPECT_EQ(after[2].Codes[7] & 0x20, 0);
    EXPECT_TRUE(table.dirty());  // global right clicks count as edits
}

TEST_F(GlobalEdit, RightClickOnSoftOffKeepsItOnTheLastSegment) {
    open("R R R", 2, 3);
    // Soft-off, bit 0x04 of Codes[7], mirrors soft-on: a right click keeps it only on the last
    // segment of the range, 3 here.
    applyBoxOverRange(table, kSndSoftOff, true);
    auto after = records();
    EXPECT_EQ(after[1].Codes[7] & 0x04, 0);
    EXPECT_EQ(after[2].Codes[7] & 0x04, 0x04);
}

TEST_F(GlobalEdit, RightClickOnSyncSetsItInRegularSegmentsOnly) {
    open("R BF R", 1, 9);
    // Sync is bit 0x04 of Codes[8]. Marks 1 to 9 over four records are cut to 1 to 4, and the BF
    // pair at 2-3 is left as it was.
    EXPECT_TRUE(applyBoxOverRange(table, kSync, false));
    auto after = records();
    EXPECT_EQ(after[0].Codes[8] & 0x04, 0x04);
    EXPECT_EQ(after[3].Codes[8] & 0x04, 0x04);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ((std::pair{table.selStart(), table.selFinish()}),
              (std::pair{1, 4}));  // marks normalised
}

TEST_F(GlobalEdit, RightClickOnASoundTable) {
    open("R SS R", 1, 3);
    // The table number goes into the low two bits of Codes[7] of each regular segment, while the
    // SS record keeps its bytes.
    applyTableOverRange(table, 2);
    auto after = records();
    EXPECT_EQ(after[0].Codes[7] & 3, 2);
    EXPECT_EQ(after[2].Codes[7] & 3, 2);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_TRUE(table.dirty());
}

TEST_F(GlobalEdit, GlobalModeFollowsTheHeadingAndEndsOnAnotherClick) {
    open("R R R", 2, 3);
    SegmentEditor editor;
    ASSERT_TRUE(editor.load(before[0]));
    GlobalMode mode;
    editor.select(kSegNumber);
    // The segment-number heading offers no slider and does not start global mode.
    EXPECT_FALSE(mode.headingClicked(editor));
    EXPECT_FALSE(mode.on());

    editor.select(kStartPitch);
    auto slider = mode.headingClicked(editor);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->setup.max, 600);
    EXPECT_TRUE(mode.on());
    EXPECT_EQ(mode.param(), kStartPitch);
    // tick flips the heading mark, so the heading blinks while global mode is on.
    bool marked = mode.headingMarked();
    mode.tick();
    EXPECT_NE(mode.headingMarked(), marked);

    // The editor shows segment 1, outside the range: it keeps its own value,
    // so the next store of the editor cannot carry the range's into it.
    ASSERT_EQ(table.current(), 1);
    // Segment 1 lies outside marks 2-3, so its label and stored StartPitch stay 150 while segments
    // 2 and 3 take 420.
    EXPECT_TRUE(mode.valueChanged(editor, table, 420));
    EXPECT_EQ(editor.label(kStartPitch), "150");
    auto after = records();
    EXPECT_EQ(after[0].StartPitch, 150);
    EXPECT_EQ(after[1].StartPitch, 420);
    EXPECT_EQ(after[2].StartPitch, 420);
    // Inside the range the editor follows.
    table.setCurrent(2);
    ASSERT_TRUE(editor.load(records()[1]));
    EXPECT_TRUE(mode.valueChanged(editor, table, 430));
    EXPECT_EQ(editor.label(kStartPitch), "430");
    EXPECT_EQ(records()[1].StartPitch, 430);

    // After end, valueChanged writes nothing and returns false, and the heading mark stays off
    // through further ticks.
    mode.end();
    EXPECT_FALSE(mode.valueChanged(editor, table, 500));
    EXPECT_EQ(records()[1].StartPitch, 430);
    mode.tick();
    EXPECT_FALSE(mode.headingMarked());
}

}  // namespace
}  // namespace lumivex::editing
