/*
 * Tests the Biofeedback and Supplemental editors against a real session file on disk. Each fixture
 * test writes a table, opens it through SegmentTable, places the current segment, and then checks
 * what an editor's open, store and send do to the file bytes, the record kinds, the current
 * segment and the dirty flag. The editors take their starting values in open() and write back
 * through a TableHost that joins the table, the program folder and a scripted prompter, so a
 * refusal can be read back as the last message on the prompter. The tests without the fixture
 * drive slider setup, typed entry and block building on an editor alone.
 */
#include <gtest/gtest.h>

#include "editing/bf_editor.h"
#include "editing/supplemental_editor.h"
#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::Kind;
using session::Outcome;
using session::SegmentRecord;
using session::SegmentTable;

// A session file in a fresh folder, opened, with the folder as the program's.
class SpecialFixture : public ::testing::Test {
  protected:
    // Writes a pattern of record kinds, such as "R BF SS R", to the fixture's file and reopens the
    // table on it with the given record current.
    void open(const std::string& pattern, int current) {
        testing::writePattern(dir / "s.LX2", pattern);
        openFile(current);
    }
    // Writes the given records as they are and reopens, for tests that need exact field values
    // rather than a pattern.
    void openRecords(const std::vector<SegmentRecord>& records, int current) {
        ASSERT_TRUE(session::saveRecords(dir / "s.LX2", records));
        openFile(current);
    }
    // Closes first so a test can rewrite the same file and reopen it. selectOnly and clearDirty
    // run afterwards so every test starts with one selected record and a clean table, and a later
    // dirty() check reflects only what the editor stored.
    void openFile(int current) {
        table.close();
        ASSERT_EQ(table.open(dir / "s.LX2"), SegmentTable::OpenResult::Ok);
        table.selectOnly(current);
        table.clearDirty();
    }
    // Reads the kinds back from disk rather than from the open table, so the check covers what
    // store really wrote. If the load fails, the vector is empty.
    std::vector<Kind> kinds() const {
        std::vector<Kind> k;
        auto records = session::loadRecords(dir / "s.LX2");
        if (records) {
            for (const auto& r : *records)
                k.push_back(r.kind());
        }
        return k;
    }
    std::vector<std::uint8_t> fileBytes() const { return testing::readBytes(dir / "s.LX2"); }

    // The declaration order matters: folder is built from dir's path, and host takes references to
    // table, folder and prompter, so all of them must be declared above host to be constructed
    // before it.
    testing::TempDir dir;
    platform::AppFolder folder{dir.path()};
    testing::ScriptedPrompter prompter;
    SegmentTable table;
    session::TableHost host{table, folder, prompter};
};

// The refusal expected whenever an inserted Biofeedback pair would sit directly next to another
// one.
const platform::Message kBfBetweenBf{
    "Insertion error (2)!",
    {"Insertion not allowed!", "There must be one regular segment placed",
     "between two Biofeedback control", "segments in the session table."},
    platform::Buttons::Ok,
    platform::Icon::None};

// Returns the message's lines as a vector so EXPECT_EQ compares all of them at once and prints
// both sides when they differ.
std::vector<std::string> lines(const platform::Message& m) {
    return m.lines;
}

// ---- Biofeedback editor ----------------------------------------------------

TEST_F(SpecialFixture, BfEditorStartsFromTheLastBlockSent) {
    // "R R" holds no Biofeedback pair at record 1, so a request to update falls back to insertion
    // and the editor starts from the default block.
    open("R R", 1);
    BfEditor ed;  // the settings' default block
    EXPECT_EQ(ed.open(table, StoreMode::Update), StoreMode::Insert);
    EXPECT_STREQ(ed.storeCaption(), "Insert into Session Table");
    EXPECT_EQ(ed.controls(), decodeBfBlock(session::kDefaultBfBlock));
    EXPECT_EQ(ed.valueText(kColLfo1, false), "3");
    EXPECT_EQ(ed.sensorText(kColLfo1), "EDR 1");

    // send hands back the built block and asks to store it as the default only once updateDefault
    // is set.
    ed.chooseSensor(kColVolume, kTemp2);
    auto sent = ed.send();
    EXPECT_EQ(sent.block, ed.block());
    EXPECT_FALSE(sent.storeAsDefault);
    ed.updateDefault = true;
    EXPECT_TRUE(ed.send().storeAsDefault);

    // Closing and opening again starts over from what was sent.
    ed.chooseSensor(kColVolume, kEdr1);
    // Reopening starts from the last block sent, so the kEdr1 choice made after send is dropped
    // and kTemp2 comes back.
    ed.open(table, StoreMode::Insert);
    EXPECT_EQ(ed.controls().sensor[kColVolume], kTemp2);

    // writeTo puts the sent block into the settings, and an editor constructed from that block
    // rebuilds the same bytes.
    session::Settings s;
    ed.writeTo(s);
    EXPECT_EQ(s.bfBlock, sent.block);
    BfEditor next(s.bfBlock);
    EXPECT_EQ(next.block(), sent.block);
}

// A pair built for segment 2 fills records 2 and 3 (their SegNum is checked below). Opening from
// either record edits segment 2, and returnTo keeps the record the user was on.
TEST_F(SpecialFixture, BfUpdateFromEitherRecordEditsTheSamePair) {
    BfControls c;
    c.start[kColLfo1] = 123;
    c.sensor[kColPitch] = kHb2;  // stored although the list does not offer it
    c.sens[kHb2 - 1] = 9;
    // bfRecords splits one block over two records. blockOfPair joins them again for the
    // comparisons below.
    auto pair = bfRecords(buildBfBlock(c), 2);
    openRecords({testing::regular(), pair[0], pair[1], testing::regular()}, 2);

    // Both records of the pair must lead to the same segment and the same block.
    for (int current : {2, 3}) {
        table.setCurrent(current);
        BfEditor ed;
        EXPECT_EQ(ed.open(table, StoreMode::Update), StoreMode::Update) << current;
        EXPECT_STREQ(ed.storeCaption(), "Update Session Table");
        EXPECT_EQ(ed.segment(), 2);
        EXPECT_EQ(ed.returnTo(), current);
        EXPECT_EQ(ed.block(), blockOfPair(pair[0], pair[1]));
        EXPECT_EQ(ed.sensorText(kColPitch), "HB 2");

        // Nothing changed: nothing written, the table stays clean.
        auto before = fileBytes();
        // A store with no change still reports Done, but it leaves the file byte for byte as it
        // was and the table clean.
        EXPECT_EQ(ed.store(host), Outcome::Done);
        EXPECT_FALSE(table.dirty());
        EXPECT_EQ(fileBytes(), before);
    }

    table.setCurrent(3);
    BfEditor ed;
    ed.open(table, StoreMode::Update);
    // The true argument picks the finish value. The slider works in tenths, so 77 is stored as 7.7
    // in FinFreq1 of the pair's first record (recs[1]).
    ASSERT_TRUE(ed.selectValue(kColLfo1, true));
    ed.sliderMoved(77);
    BfBlock edited = ed.block();
    EXPECT_EQ(ed.store(host), Outcome::Done);
    EXPECT_TRUE(table.dirty());
    auto recs = *session::loadRecords(dir / "s.LX2");
    EXPECT_EQ(blockOfPair(recs[1], recs[2]), edited);
    EXPECT_FLOAT_EQ(recs[1].FinFreq1, 7.7f);
    // Storing keeps each record's segment number.
    EXPECT_EQ(recs[1].SegNum, 2);
    EXPECT_EQ(recs[2].SegNum, 3);

    // bfBlockAt gives the same block from either record of the pair and nothing for the regular
    // record 4.
    EXPECT_EQ(bfBlockAt(table, 2), edited);
    EXPECT_EQ(bfBlockAt(table, 3), edited);
    EXPECT_FALSE(bfBlockAt(table, 4));

    // Loaded back and built again: the same 24 bytes.
    BfEditor again;
    table.setCurrent(2);
    again.open(table, StoreMode::Update);
    EXPECT_EQ(again.block(), edited);
}

// Bf2 at record 1 has no first record before it, and Bf1 at record 3 has a regular record after
// it, so neither forms a pair.
TEST_F(SpecialFixture, BfBrokenPairOpensAsANewSegment) {
    // A first record followed by a regular one, and a second record at the start.
    openRecords({testing::special(Kind::Bf2), testing::regular(), testing::special(Kind::Bf1),
                 testing::regular()},
                1);
    // From either broken record the editor opens for insertion with no segment and the default
    // controls.
    for (int current : {1, 3}) {
        table.setCurrent(current);
        BfEditor ed;
        EXPECT_EQ(ed.open(table, StoreMode::Update), StoreMode::Insert) << current;
        EXPECT_FALSE(ed.segment());
        EXPECT_EQ(ed.controls(), decodeBfBlock(session::kDefaultBfBlock));
    }
}

// The pitch slider runs from 40 to 600. Moving it to 277 keeps 270 in both the text and the
// controls, which shows that pitch snaps down to tens.
TEST(BfEditor, SlidersFollowTheirColumns) {
    BfEditor ed;
    auto s = ed.selectValue(kColPitch, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->setup.min, 40);
    EXPECT_EQ(s->setup.max, 600);
    EXPECT_EQ(s->setup.largeStep, 50);
    EXPECT_EQ(s->setup.tickEvery, 100);
    ed.sliderMoved(277);
    EXPECT_EQ(ed.valueText(kColPitch, false), "270");
    EXPECT_EQ(ed.controls().start[kColPitch], 270);

    // LFO values are in tenths, so slider 125 reads "12.5".
    s = ed.selectValue(kColLfo2, true);
    EXPECT_EQ(s->setup.smallStep, 5);
    ed.sliderMoved(125);
    EXPECT_EQ(ed.valueText(kColLfo2, true), "12.5");

    s = ed.selectValue(kColXFade, false);
    EXPECT_EQ(s->setup.max, 4);
    ed.sliderMoved(3);
    EXPECT_EQ(ed.valueText(kColXFade, false), "3");
    // The cross-fade slider changes the text only. Moving it from 3 to 4 leaves the block
    // unchanged.
    BfBlock before = ed.block();
    ed.sliderMoved(4);
    EXPECT_EQ(ed.block(), before);  // the cross-fade values are shown only

    // Sensitivity slots are indexed from zero, hence kEdr2 - 1. A slider value above the maximum
    // of 15 is held at 15.
    s = ed.selectSensitivity(kEdr2 - 1);
    EXPECT_EQ(s->setup.max, 15);
    ed.sliderMoved(15);
    EXPECT_EQ(ed.sensText(kEdr2 - 1), "1000");
    ed.sliderMoved(99);
    EXPECT_EQ(ed.controls().sens[kEdr2 - 1], 15);
}

// A value from a file that lies outside a slider's range is clamped when that value is selected.
// The LFO byte reads above the maximum, so the slider shows 500 and the text "50". Pitch 0 is
// raised to the minimum of 40.
TEST(BfEditor, ValueBeyondABoundIsTheBoundWhenSelected) {
    BfBlock b = buildBfBlock(BfControls{});
    b[bf::kLfo1Start] = 255;  // 51.0 Hz from a file
    b[bf::kPitch] = 0;        // pitch 0
    BfEditor ed(b);
    EXPECT_EQ(ed.selectValue(kColLfo1, false)->value, 500);
    EXPECT_EQ(ed.valueText(kColLfo1, false), "50");
    EXPECT_EQ(ed.selectValue(kColPitch, false)->value, 40);
}

// One typed entry: which selection to make, the keys to type in order, and the stored value
// expected after Enter.
struct TypedCase {
    bool sensitivity;
    int index;
    bool finish;
    const char* keys;
    int value;  // slider value after Enter
};

// For example, "12.3" on LFO 1 becomes 123 tenths, "255" on pitch becomes 250 because pitch keeps
// tens, and "40" on volume is held at 15.
TEST(BfEditor, TypedValues) {
    const TypedCase cases[] = {
        {false, kColLfo1, false, "12.3", 123},
        {false, kColLfo1, false, "99", 500},    // the box turns into "50"
        {false, kColLfo1, false, ".1", 5},      // raised to the minimum
        {false, kColPitch, true, "255", 250},   // down to tens
        {false, kColBrite1, false, "1.2", 12},  // no point for steps
        {false, kColVolume, true, "40", 15},
        {true, kEdr1 - 1, false, "100", 7},
        {true, kEdr1 - 1, false, "5", 0},  // below the scale: its lowest code
        {true, kHb2 - 1, false, "5000", 15},
        {true, kTemp1 - 1, false, "20", 15},
        {true, kTemp1 - 1, false, ".42", 1},
    };
    // A fresh editor for each case, so no entry carries over into the next.
    for (const auto& c : cases) {
        BfEditor ed;
        if (c.sensitivity)
            ed.selectSensitivity(c.index);
        else
            ed.selectValue(c.index, c.finish);
        for (const char* k = c.keys; *k; ++k)
            ed.typed().key(*k);
        // enterTyped returns the slider value. The lines below then check that the same value
        // reached the matching controls array and that the entry box has closed.
        EXPECT_EQ(ed.enterTyped(), c.value) << c.keys;
        // Reads from sens, finish or start according to the case, indexed by the same column or
        // slot.
        int stored = c.sensitivity
                         ? ed.controls().sens[c.index]
                         : (c.finish ? ed.controls().finish : ed.controls().start)[c.index];
        EXPECT_EQ(stored, c.value) << c.keys;
        EXPECT_FALSE(ed.typed().visible());
    }
}

// Extras, the sound table and captions are checked against fixed bytes and exact strings.
TEST(BfEditor, ExtrasAndTable) {
    BfEditor ed(buildBfBlock(BfControls{}));
    ed.setExtra(kExSync, true);
    ed.setExtra(kExRecalibrate, true);
    ed.setSoundTable(3);
    BfBlock b = ed.block();
    EXPECT_EQ(b[8], 0x07);
    EXPECT_EQ(b[21], 0x41);
    EXPECT_EQ(b[7], 0x03);
    EXPECT_STREQ(bfExtraCaption(kExBinBeat), "Binaraul Beats");
    EXPECT_STREQ(bfColumnCaption(kColMaster), "Master Brigtness");
}

// Inserting with record 2 current puts the pair before it, so the regular record that was current
// moves to record 4 and stays current.
TEST_F(SpecialFixture, BfInsertionGoesThroughTheTableRules) {
    open("R R", 2);
    BfEditor ed;
    ed.open(table, StoreMode::Insert);
    BfBlock b = ed.block();
    EXPECT_EQ(ed.store(host), Outcome::Done);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Regular, Kind::Bf1, Kind::Bf2, Kind::Regular}));
    EXPECT_EQ(table.current(), 4);
    EXPECT_TRUE(table.dirty());
    auto recs = *session::loadRecords(dir / "s.LX2");
    EXPECT_EQ(blockOfPair(recs[1], recs[2]), b);
    EXPECT_EQ(recs[1].SegNum, 2);
    EXPECT_EQ(recs[2].SegNum, 3);

    // Loaded back from the second record and built again: the same bytes.
    table.setCurrent(3);
    // This editor is constructed from another block, so the check shows that open with Update
    // replaces it with the stored pair.
    BfEditor again(buildBfBlock(BfControls{}));
    again.open(table, StoreMode::Update);
    EXPECT_EQ(again.block(), b);
}

TEST_F(SpecialFixture, BfNextToBfIsRefused) {
    // Records 2 and 3 are the two records of the pair and 4 is the record after it, so every
    // insertion point touches the pair.
    for (int current : {2, 3, 4}) {  // before the pair (either record) and right after it
        open("R BF R", current);
        auto before = fileBytes();
        BfEditor ed;
        ed.open(table, StoreMode::Insert);
        EXPECT_EQ(ed.store(host), Outcome::Refused) << current;
        ASSERT_FALSE(prompter.shown().empty());
        EXPECT_EQ(prompter.last().title, kBfBetweenBf.title);
        EXPECT_EQ(lines(prompter.last()), kBfBetweenBf.lines);
        // A refusal leaves the file bytes unchanged and the table clean.
        EXPECT_EQ(fileBytes(), before);
        EXPECT_FALSE(table.dirty());
        // Cleared on each pass so that last() and the emptiness check see only this pass's
        // message.
        prompter.clear();
    }
}

// Builds n regular records numbered 1 to n.
std::vector<SegmentRecord> regulars(int n) {
    std::vector<SegmentRecord> r(n, testing::regular());
    for (int i = 0; i < n; ++i)
        r[i].SegNum = static_cast<std::int16_t>(i + 1);
    return r;
}

TEST_F(SpecialFixture, InsertingPastFiveHundredSegmentsIsRefused) {
    // 499 records plus a two-record pair would make 501, which is over the limit of 500, so the
    // store is refused with an untitled message.
    openRecords(regulars(499), 10);
    BfEditor ed;
    ed.open(table, StoreMode::Insert);
    auto before = fileBytes();
    EXPECT_EQ(ed.store(host), Outcome::Refused);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.last().title, "");
    EXPECT_EQ(prompter.last().text(),
              "Cannot Paste so many segments\r\nMaximum number of segmnets =  500");
    EXPECT_EQ(fileBytes(), before);

    // With 498 records the same still-open editor fits its pair exactly, reaching 500.
    openRecords(regulars(498), 10);
    EXPECT_EQ(ed.store(host), Outcome::Done);
    EXPECT_EQ(table.count(), 500);

    // A supplemental segment is a single record, yet one more on a full table is refused with the
    // same message.
    SupplementalEditor ss;
    ss.open(table, StoreMode::Insert);
    prompter.clear();
    EXPECT_EQ(ss.store(host), Outcome::Refused);
    ASSERT_FALSE(prompter.shown().empty());
    EXPECT_EQ(prompter.last().text(),
              "Cannot Paste so many segments\r\nMaximum number of segmnets =  500");
    EXPECT_EQ(table.count(), 500);
}

// ---- Supplemental editor ---------------------------------------------------

TEST(SupplementalEditor, SelectingAndSliding) {
    SupplementalEditor ed;              // default settings: only LFO #1 checked
    EXPECT_FALSE(ed.select(kSpRatio));  // unchecked: its label cannot be selected
    auto s = ed.select(kSpLfo1);
    ASSERT_TRUE(s);
    // The LFO value is in hundredths: 783 is 7.83, the slider's maximum 5110 reads "51.1", and the
    // minimum 20 reads ".2".
    EXPECT_EQ(s->value, 783);
    EXPECT_EQ(s->setup.min, 20);
    EXPECT_EQ(s->setup.max, 5110);
    ed.sliderMoved(5110);
    EXPECT_EQ(ed.label(kSpLfo1), "51.1");
    ed.sliderMoved(20);
    EXPECT_EQ(ed.label(kSpLfo1), ".2");

    // The ratio's default 37 shows unchanged until selected, then "2".
    ed.setChecked(kSpRatio, true);
    EXPECT_EQ(ed.label(kSpRatio), "37");
    s = ed.select(kSpRatio);
    EXPECT_EQ(ed.label(kSpRatio), "2");
    EXPECT_EQ(s->value, 5);
    // Ratio slider positions map to ratio texts: position 3 reads "1.33". Typing "1.0" selects
    // position 3 again, and the block stores code 2, which is 5 minus the position.
    ed.sliderMoved(3);
    EXPECT_EQ(ed.label(kSpRatio), "1.33");
    ed.setLabel(kSpRatio, "1.0");
    EXPECT_EQ(ed.select(kSpRatio)->value, 3);
    EXPECT_EQ(ed.block()[8], 2);

    // Typed labels are clamped when selected: pitch "1200" becomes "999.9", which is 9999 tenths,
    // and volume "-4" becomes 0.
    ed.setChecked(kSpPitch, true);
    ed.setLabel(kSpPitch, "1200");
    s = ed.select(kSpPitch);
    EXPECT_EQ(ed.label(kSpPitch), "999.9");
    EXPECT_EQ(s->value, 9999);
    ed.setChecked(kSpVolume, true);
    ed.setLabel(kSpVolume, "-4");
    EXPECT_EQ(ed.select(kSpVolume)->value, 0);
    EXPECT_EQ(ed.label(kSpVolume), "0");

    // Unchecking the selected value clears the selection.
    ed.setChecked(kSpVolume, false);
    EXPECT_EQ(ed.selected(), -1);
}

// A typed entry for a supplemental value, with the slider value and label expected after Enter.
struct SsTypedCase {
    int index;
    const char* keys;
    int value;
    const char* label;
};

// For example, "60" on LFO 1 is held at 5110 and reads "51.1", and ratio "9" goes to the last
// position, 5, which reads "2.0".
TEST(SupplementalEditor, TypedValues) {
    const SsTypedCase cases[] = {
        {kSpLfo1, "12.34", 1234, "12.34"},  {kSpLfo1, "60", 5110, "51.1"},
        {kSpLfo2, ".1", 20, ".2"},          {kSpPitch, "273.2", 2732, "273.2"},
        {kSpPitch, "2000", 9999, "999.9"},  {kSpVolume, "2.5", 25, "25"},
        {kSpBrightness, "300", 255, "255"}, {kSpRatio, "1", 3, "1.33"},
        {kSpRatio, "9", 5, "2.0"},
    };
    for (const auto& c : cases) {
        SupplementalEditor ed;
        // Each value is checked first, because an unchecked value cannot be selected.
        ed.setChecked(c.index, true);
        ASSERT_TRUE(ed.select(c.index));
        for (const char* k = c.keys; *k; ++k)
            ed.typed().key(*k);
        EXPECT_EQ(ed.enterTyped(), c.value) << c.keys;
        EXPECT_EQ(ed.label(c.index), c.label) << c.keys;
    }
}

// The stored record is built by an editor whose volume default is "200". StartPitch is set to show
// that storing leaves fields this kind does not use as they were.
TEST_F(SpecialFixture, SupplementalUpdateAndInsert) {
    session::Settings s;
    s.specials[kSpVolume] = {true, "200"};
    SupplementalEditor ed(s);
    SegmentRecord stored = ed.record(2);
    stored.StartPitch = 77;  // a field with no meaning for this kind, kept as the file holds it
    openRecords({testing::regular(), stored, testing::regular()}, 2);

    EXPECT_EQ(ed.open(table, StoreMode::Update), StoreMode::Update);
    EXPECT_STREQ(ed.storeCaption(), "Update Session Table");
    EXPECT_EQ(ed.segment(), 2);
    auto before = fileBytes();
    EXPECT_EQ(ed.store(host), Outcome::Done);
    EXPECT_FALSE(table.dirty());
    EXPECT_EQ(fileBytes(), before);

    // Moving volume to 90 changes byte 6 of the block, which is the volume byte.
    ed.select(kSpVolume);
    ed.sliderMoved(90);
    EXPECT_EQ(ed.store(host), Outcome::Done);
    EXPECT_TRUE(table.dirty());
    SegmentRecord back = *table.read(2);
    EXPECT_EQ(back.Codes[6], 90);
    EXPECT_EQ(ssBlockAt(table, 2), back.Codes);
    // ssBlockAt gives nothing for a regular record.
    EXPECT_FALSE(ssBlockAt(table, 1));
    EXPECT_EQ(back.StartPitch, 77);

    // Loaded again (a fresh editor with other defaults) it builds the same 12 bytes.
    SupplementalEditor other;
    other.open(table, StoreMode::Update);
    EXPECT_EQ(other.block(), back.Codes);

    // From the menu the values shown stay and storing inserts.
    table.setCurrent(3);
    // On a regular record, Update falls back to Insert, and the editor keeps the values it shows.
    EXPECT_EQ(other.open(table, StoreMode::Update), StoreMode::Insert);
    EXPECT_EQ(other.label(kSpVolume), "90");
    // Inserting at record 1 puts the new segment first, so the record that was current moves to 2.
    table.setCurrent(1);
    EXPECT_EQ(other.store(host), Outcome::Done);
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Supplemental, Kind::Regular, Kind::Supplemental,
                                          Kind::Regular}));
    EXPECT_EQ(table.current(), 2);
}

TEST_F(SpecialFixture, SsNextToSsIsRefused) {
    const platform::Message expected{
        "Insertion error (3)!",
        {"Insertion not allowed!", "There must be one regular segment placed",
         "between two Supplementary Command", "segments in the session table."}};
    // Record 2 is the existing supplemental record and record 3 is the one after it, so both
    // insertion points would put two of them side by side.
    for (int current : {2, 3}) {
        open("R SS R", current);
        auto before = fileBytes();
        SupplementalEditor ed;
        ed.open(table, StoreMode::Insert);
        EXPECT_EQ(ed.store(host), Outcome::Refused) << current;
        ASSERT_FALSE(prompter.shown().empty());
        EXPECT_EQ(prompter.last().title, expected.title);
        EXPECT_EQ(lines(prompter.last()), expected.lines);
        EXPECT_EQ(fileBytes(), before);
        prompter.clear();
    }
    // Table R, BF, SS, R with the current segment on the BF: SS, BF, SS.
    open("R BF SS R", 2);
    SupplementalEditor ed;
    ed.open(table, StoreMode::Insert);
    EXPECT_EQ(ed.store(host), Outcome::Refused);
    EXPECT_EQ(prompter.last().title, expected.title);
    // An SS directly before a BF is allowed.
    open("R BF R", 2);
    prompter.clear();
    EXPECT_EQ(ed.store(host), Outcome::Done);
    EXPECT_TRUE(prompter.shown().empty());
}

// Both editors open for update on real segments, and then the file is rewritten under them with
// every record regular.
TEST_F(SpecialFixture, UpdateNeverWritesOverASegmentThatIsNoLongerThere) {
    open("R BF SS R", 2);
    BfEditor bf;
    ASSERT_EQ(bf.open(table, StoreMode::Update), StoreMode::Update);
    table.setCurrent(4);
    SupplementalEditor ss;
    ASSERT_EQ(ss.open(table, StoreMode::Update), StoreMode::Update);

    // The table changes under the open editors (every record now regular).
    testing::writePattern(dir / "s.LX2", "R R R R");
    openFile(2);
    auto before = fileBytes();
    // Each store finds no matching segment at its record and fails without writing.
    EXPECT_EQ(bf.store(host), Outcome::Failed);
    EXPECT_EQ(ss.store(host), Outcome::Failed);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(table.dirty());
}

// The default block starts with 191, the first coded byte of 7.83 Hz on the LFO scale.
TEST(SupplementalEditor, SendKeepsTheEditorAndTellsTheDefault) {
    SupplementalEditor ed;
    auto s = ed.send();
    EXPECT_EQ(s.block, ed.block());
    EXPECT_EQ(s.block[0], 191);
    EXPECT_FALSE(s.storeAsDefault);
    ed.updateDefault = true;
    EXPECT_TRUE(ed.send().storeAsDefault);
    session::Settings settings;
    // writeTo saves both the checked state and the label text of every value, here brightness with
    // its default text "192".
    ed.setChecked(kSpBrightness, true);
    ed.writeTo(settings);
    EXPECT_TRUE(settings.specials[kSpBrightness].enabled);
    EXPECT_EQ(settings.specials[kSpBrightness].text, "192");
}

}  // namespace
}  // namespace lumivex::editing
