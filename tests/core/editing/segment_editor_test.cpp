/*
 * Tests the segment editor model. applyEnablingRules derives each box's enabled state from the
 * checked boxes, and boxesFromCodes with flagBytesFromBoxes map code bytes to boxes and back.
 * SegmentEditor follows a load, select, sliderMoved, store cycle, writing the selected label's
 * slider value into the record and recoding it. rowTexts produces the table's cell texts.
 */
#include "editing/segment_editor.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::SegmentRecord;

TEST(EnablingRules, FollowTheActiveBoxesAndBinauralBeat) {
    OptionBoxes o;
    o.checked[kLfActive] = false;
    o.checked[kSndActive] = true;
    o.checked[kBinBeat] = true;
    o.checked[kDualBb] = true;
    // With the light inactive, its dependent boxes are disabled. Dual B B stays enabled while
    // sound and binaural beat are checked.
    applyEnablingRules(o);
    for (int b : {kLfSoftOn, kLfSoftOff, kDualLfo, kSpclLf1, kSpclLf2})
        EXPECT_FALSE(o.enabled[b]) << b;
    EXPECT_TRUE(o.enabled[kDualBb]);
    EXPECT_TRUE(o.ch2LabelsEnabled);
    EXPECT_TRUE(o.enabled[kSync]);

    o.checked[kSndActive] = false;  // sound off: Dual B B disabled, keeps its check
    applyEnablingRules(o);
    EXPECT_FALSE(o.enabled[kDualBb]);
    EXPECT_TRUE(o.checked[kDualBb]);
    EXPECT_FALSE(o.tablesEnabled);
    EXPECT_FALSE(o.ch2LabelsEnabled);
    EXPECT_FALSE(o.enabled[kSync]);  // neither active
    EXPECT_EQ(flagBytesFromBoxes(o, false).codes9 & 0x02, 0);

    o.checked[kLfActive] = true;
    o.checked[kDualLfo] = true;
    applyEnablingRules(o);
    // Sync is disabled when neither light nor sound is active, and also when dual LFOs are on.
    EXPECT_FALSE(o.enabled[kSync]);  // dual LFOs on
    EXPECT_TRUE(o.ch2LabelsEnabled);
}

TEST(FlagBytes, DefaultSegmentBoxesGiveItsFlags) {
    OptionBoxes o = boxesFromCodes(session::defaultRecord().Codes);
    FlagBytes f = flagBytesFromBoxes(o, false);
    EXPECT_EQ(f.codes7, 64);
    EXPECT_EQ(f.codes8, 3);
    EXPECT_EQ(f.codes9, 1);
    // The second argument adds 0x80 to codes7.
    EXPECT_EQ(flagBytesFromBoxes(o, true).codes7, 64 | 0x80);
}

TEST(SegmentEditor, LoadMoveStoreChangesFieldAndCode) {
    SegmentEditor ed;
    ASSERT_TRUE(ed.load(testing::regular()));
    EXPECT_EQ(ed.label(kStartFreq1), "8");
    EXPECT_EQ(ed.label(kTime), "0:20.0");
    auto s = ed.select(kStartFreq1);
    ASSERT_TRUE(s);
    // Frequency sliders count in tenths: 8 Hz shows as 80, and 125 stores 12.5 Hz. The time slider
    // works the same way, so 260 stores 0:26.0.
    EXPECT_EQ(s->value, 80);
    ed.sliderMoved(125);
    const SegmentRecord& r = ed.store(3);
    EXPECT_FLOAT_EQ(r.StartFreq1, 12.5f);
    EXPECT_EQ(r.Codes[1], 62);
    EXPECT_EQ((r.Codes[6] >> 2) & 1, 1);
    EXPECT_EQ(r.Codes[7] & 0x80, 0);

    ASSERT_TRUE(ed.select(kTime));
    ed.sliderMoved(260);
    EXPECT_EQ(ed.store(3).segTime(), "0:26.0 ");
    EXPECT_EQ(ed.record().Codes[0], 65);
}

TEST(SegmentEditor, StoringAnUntouchedSegmentGivesTheSameRecord) {
    SegmentRecord r = session::defaultRecord();  // " 0:20.0" with its leading blank
    r.SegNum = 2;
    SegmentEditor ed;
    ASSERT_TRUE(ed.load(r));
    // An untouched store returns the loaded record exactly, leading blank included. After a slider
    // move the time is rewritten as "m:ss.t ".
    EXPECT_EQ(ed.store(3), r);
    ed.select(kTime);
    ed.sliderMoved(210);
    EXPECT_EQ(ed.store(3).segTime(), "0:21.0 ");
}

TEST(SegmentEditor, SpecialRecordsAreNotLoaded) {
    SegmentEditor ed;
    EXPECT_FALSE(ed.load(testing::special(session::Kind::Bf1)));
    EXPECT_FALSE(ed.load(testing::special(session::Kind::Supplemental)));
}

TEST(SegmentEditor, Channel2LabelsCannotBeSelectedWhileUnused) {
    SegmentRecord r = testing::regular();
    r.Codes[9] = 0;  // no dual LFOs
    SegmentEditor ed;
    ed.load(r);
    EXPECT_FALSE(ed.select(kStartFreq2));
    ed.boxClicked(kDualLfo, true);
    EXPECT_TRUE(ed.select(kFinFreq2));
}

TEST(SegmentEditor, BoxClickMovesSelectionToChannel1OfTheHighlightedSide) {
    SegmentEditor ed;
    ed.load(testing::regular());
    ed.select(kFinPitch);
    // A box click moves the selection to the Channel 1 frequency of the highlighted side: FinPitch
    // goes to FinFreq1 and StartBrite2 goes to StartFreq1.
    ed.boxClicked(kSync, true);
    EXPECT_EQ(ed.selected(), kFinFreq1);
    ed.select(kStartBrite2);
    ed.boxClicked(kSync, false);
    EXPECT_EQ(ed.selected(), kStartFreq1);
}

TEST(SegmentEditor, SelectingClampsAnOutOfRangeLabel) {
    SegmentRecord r = testing::regular();
    r.StartPitch = 900;
    r.setSegTime("25:00.0");
    SegmentEditor ed;
    ed.load(r);
    // Selection clamps values: pitch 900 becomes 600, and 25:00.0 becomes 12000 tenths, shown as
    // 20:00.
    EXPECT_EQ(ed.select(kStartPitch)->value, 600);
    EXPECT_EQ(ed.label(kStartPitch), "600");
    EXPECT_EQ(ed.select(kTime)->value, 12000);
    EXPECT_EQ(ed.label(kTime), "20:00");
}

TEST(RowTexts, RegularAndSpecialRows) {
    SegmentRecord r = testing::regular(12.5f, "0:15.0");
    r.Codes[9] = 0;  // no dual: Channel 2 dimmed
    // Channel 2 is dimmed unless the light is active and dual LFOs are set. Special rows show "-"
    // in value cells and the record's kind in the time cell.
    RowTexts row = rowTexts(r);
    EXPECT_EQ(row.cells[kStartFreq1], "12.5");
    EXPECT_EQ(row.cells[kStartPitch], "150");
    EXPECT_EQ(row.cells[kTime], "0:15.0");
    EXPECT_TRUE(row.channel2Dimmed);
    r.Codes[9] = 1;
    EXPECT_FALSE(rowTexts(r).channel2Dimmed);
    r.Codes[8] &= ~1;  // light inactive: dual LFOs no longer count
    EXPECT_TRUE(rowTexts(r).channel2Dimmed);

    RowTexts bf = rowTexts(testing::special(session::Kind::Bf2));
    EXPECT_EQ(bf.cells[kStartFreq1], "-");
    EXPECT_EQ(bf.cells[kTime], "BF Seg2");
}

}  // namespace
}  // namespace lumivex::editing
