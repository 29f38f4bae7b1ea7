/*
 * Exercises deleteSegment, insertSegment, insertPrepared, copyMarked, paste, cutMarked, selectAll
 * and applyBoundaries through a TableHost that binds a SegmentTable, the program folder and a
 * scripted prompter. Session files are written from patterns of kinds: R regular, SS supplemental,
 * BF a Bf1 and Bf2 pair, B1 and B2 lone halves. patternOf reads a file back into that form. After
 * each change expectWholeTable checks numbering, kind rules, the count and the scratch file. After
 * each refusal expectRefused checks that the bytes, marks and dirty flag are unchanged. The last
 * tests run a seeded random series of operations and two threads that share one program folder.
 */
#include "session/table_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::session {
namespace {
using platform::Answer;
namespace fs = std::filesystem;

// Turns records back into a pattern. A Bf1 directly followed by a Bf2 becomes one BF token and the
// Bf2 is skipped, so BF always stands for two records. For kinds Regular, Bf1, Bf2, Regular the
// result is "R BF R". A Bf1 with no Bf2 after it gives B1, and a Bf2 on its own gives B2. No
// records give "".
std::string patternOf(const std::vector<SegmentRecord>& recs) {
    std::string out;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const char* t = "R";
        switch (recs[i].kind()) {
            case Kind::Regular:
                t = "R";
                break;
            case Kind::Supplemental:
                t = "SS";
                break;
            case Kind::Bf2:
                t = "B2";
                break;
            case Kind::Bf1:
                if (i + 1 < recs.size() && recs[i + 1].kind() == Kind::Bf2) {
                    t = "BF";
                    ++i;
                } else {
                    t = "B1";
                }
                break;
        }
        // The space goes only between tokens, so the result can be compared with a literal
        // pattern.
        out += (out.empty() ? "" : " ") + std::string(t);
    }
    return out;
}

// Like testing::writePattern, with "B1" and "B2" for a lone record of a pair.
void writeKinds(const fs::path& path, const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<SegmentRecord> recs;
    std::string t;
    // Unknown tokens add nothing. For BF both of the following Bf checks match, so it adds Bf1
    // then Bf2.
    while (in >> t) {
        if (t == "R") recs.push_back(testing::regular());
        if (t == "SS") recs.push_back(testing::special(Kind::Supplemental));
        if (t == "BF" || t == "B1") recs.push_back(testing::special(Kind::Bf1));
        if (t == "BF" || t == "B2") recs.push_back(testing::special(Kind::Bf2));
    }
    // Records are numbered 1..n before saving, the same numbering expectWholeTable requires after
    // every change.
    for (std::size_t i = 0; i < recs.size(); ++i)
        recs[i].SegNum = static_cast<std::int16_t>(i + 1);
    saveRecords(path, recs);
}

class TableOps : public ::testing::Test {
  protected:
    // The program folder is the app subdirectory, created here so clipboard and scratch files can
    // be written. The session file sits outside it.
    void SetUp() override { fs::create_directories(folder.dir()); }

    void open(const std::string& pattern, int current = 1) {
        writeKinds(file, pattern);
        openFile(current);
    }
    void openFile(int current = 1) {
        ASSERT_EQ(table.open(file), SegmentTable::OpenResult::Ok);
        // Current record and both marks all start on current, so every operation starts from a
        // single-record selection.
        table.selectOnly(current);
        // Opening leaves no change pending, so any dirty flag seen later comes from the operation
        // under test.
        table.clearDirty();
    }
    std::vector<SegmentRecord> records() const { return *loadRecords(file); }
    std::string pattern() const { return patternOf(records()); }

    // What every operation that changes the table leaves behind.
    void expectWholeTable() {
        auto recs = records();
        for (std::size_t i = 0; i < recs.size(); ++i)
            EXPECT_EQ(recs[i].SegNum, static_cast<int>(i + 1));
        // The kinds of the file as a whole must break no rule; the failure message shows the
        // pattern.
        EXPECT_EQ(brokenRule(KindMap::of(recs)), BrokenRule::None) << patternOf(recs);
        EXPECT_EQ(table.count(), static_cast<int>(recs.size()));
        // The kTemp scratch file used for rewriting must be gone after every operation.
        EXPECT_FALSE(fs::exists(folder.file(platform::names::kTemp)));
    }

    // A refusal shows its message and leaves file, marks and dirty flag alone.
    void expectRefused(Outcome status, const std::string& title,
                       const std::vector<std::uint8_t>& before, Marks marks, bool dirty) {
        EXPECT_EQ(status, Outcome::Refused);
        ASSERT_FALSE(prompter.shown().empty());
        EXPECT_EQ(prompter.last().title, title);
        EXPECT_EQ(testing::readBytes(file), before);
        EXPECT_EQ((Marks{table.selStart(), table.selFinish()}), marks);
        EXPECT_EQ(table.dirty(), dirty);
    }

    testing::TempDir dir;
    platform::AppFolder folder{dir.path() / "app"};
    fs::path file = dir / "s.LX2";
    SegmentTable table;
    testing::ScriptedPrompter prompter;
    TableHost host{table, folder, prompter};
};

TEST_F(TableOps, DeleteSegmentCases) {
    struct Case {
        const char* pattern;
        int current;
        const char* refusal;
        const char* after;
        int newCurrent;
    };
    // Deletion of current. In "R BF R" removing 1 gives "BF R". Removing either half of the pair
    // at 2 or 3 removes both, giving "R R" with current 2. Removing the last R at 4 would leave
    // the file ending on BF, error 3. The only segment gives error 2 and a lone B1 gives error 1.
    // Results that would put specials side by side give 5 or 6: "BF R BF R" at 3 and "SS R SS R"
    // at 2. "R SS BF R" is allowed.
    const Case cases[] = {
        {"R", 1, "Deletion error (2)!", "", 0},
        {"R BF R", 4, "Deletion error (3)!", "", 0},
        {"R BF R", 1, "", "BF R", 1},
        {"R BF R", 3, "", "R R", 2},  // on BF Seg2: the whole pair goes
        {"R BF R", 2, "", "R R", 2},
        {"BF R BF R", 3, "Deletion error (5)!", "", 0},
        {"SS R SS R", 2, "Deletion error (6)!", "", 0},
        {"R SS R BF R", 3, "", "R SS BF R", 3},
        {"R BF R SS BF R", 4, "Deletion error (5)!", "", 0},
        {"R R R", 3, "", "R R", 2},
        {"R R B1", 3, "Deletion error (1)!", "", 0},  // a pair cut off by the end of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " delete " + std::to_string(c.current));
        open(c.pattern, c.current);
        // Marks apart from current, so the checks show that deletion leaves the marks where they
        // were.
        table.setMarks(1, 1);
        auto before = testing::readBytes(file);
        // The Yes is queued for the confirmation, which is asked before any rule check, as the
        // last check in the loop shows for refusals too.
        prompter.answer(Answer::Yes);
        Outcome s = deleteSegment(host);
        // A non-empty refusal title marks a case that must be refused.
        if (*c.refusal) {
            expectRefused(s, c.refusal, before, {1, 1}, false);
        } else {
            EXPECT_EQ(s, Outcome::Done);
            EXPECT_EQ(pattern(), c.after);
            EXPECT_EQ(table.current(), c.newCurrent);
            EXPECT_TRUE(table.dirty());
            EXPECT_EQ((Marks{table.selStart(), table.selFinish()}), (Marks{1, 1}));  // marks stay
            expectWholeTable();
        }
        EXPECT_EQ(prompter.shown().front().text(), "Do you really want to delete this segment?");
        // The next case rewrites the same file, so the table is closed and the prompter history
        // cleared.
        table.close();
        prompter.clear();
    }
}

TEST_F(TableOps, DeleteSegmentAnsweredNoChangesNothing) {
    open("R R", 1);
    auto before = testing::readBytes(file);
    prompter.answer(Answer::No);
    // No gives Cancelled, not Refused, and nothing is written.
    EXPECT_EQ(deleteSegment(host), Outcome::Cancelled);
    EXPECT_EQ(testing::readBytes(file), before);
    EXPECT_FALSE(table.dirty());
}

TEST_F(TableOps, InsertSegmentLeadsFromTheSegmentBeforeIntoTheSegmentAfter) {
    auto left = testing::regular();
    left.FinFreq1 = 10.0f;
    left.FinPitch = 300;
    auto right = testing::regular(4.0f, " 1:00.0");
    right.StartBrite2 = 3;
    // The SS between left and right is skipped: the new segment's start values come from left, the
    // nearest regular before it.
    saveRecords(file, {left, testing::special(Kind::Supplemental), right, testing::regular()});
    // Current is right, so the new segment is inserted at 3, ahead of it, and becomes current.
    openFile(3);
    ASSERT_EQ(insertSegment(host), Outcome::Done);
    auto recs = records();
    ASSERT_EQ(patternOf(recs), "R SS R R R");
    const SegmentRecord& added = recs[2];
    EXPECT_FLOAT_EQ(added.StartFreq1, 10.0f);  // the left neighbour's finish
    EXPECT_EQ(added.StartPitch, 300);
    EXPECT_FLOAT_EQ(added.FinFreq1, 4.0f);  // the right neighbour's start
    EXPECT_EQ(added.FinBrite2, 3);
    EXPECT_EQ(added.segTime(), " 1:00.0");
    EXPECT_EQ(added.Codes[0], right.Codes[0]);
    EXPECT_EQ(table.current(), 3);
    EXPECT_TRUE(table.dirty());
    // The new record goes in through kTempPaste, which holds exactly one record afterwards.
    EXPECT_EQ(testing::readBytes(folder.file(platform::names::kTempPaste)).size(), kRecordSize);
    expectWholeTable();
}

TEST_F(TableOps, InsertSegmentBeforeTheLastCopiesItWithoutItsLastMarks) {
    open("R R", 2);
    // prepareAll sets marks on the first and last records that the Codes[7] checks below read.
    table.prepareAll(PrepareContext{2, false, false, true, 0});
    ASSERT_EQ(insertSegment(host), Outcome::Done);
    auto recs = records();
    EXPECT_EQ(recs[1].Codes[7] & 0x94, 0);     // not last, no soft off copied
    EXPECT_EQ(recs[2].Codes[7] & 0x94, 0x94);  // the last one keeps them
}

TEST_F(TableOps, InsertSegmentAtTheTopTakesOverTheSoftStart) {
    open("R R", 1);
    table.prepareAll(PrepareContext{2, false, false, true, 0});
    ASSERT_EQ(records()[0].Codes[7] & 0x28, 0x28);
    ASSERT_EQ(insertSegment(host), Outcome::Done);
    auto recs = records();
    EXPECT_EQ(recs[0].Codes[7] & 0x28, 0x28);
    // Inserting at 1 moves the first-record marks onto the new record.
    EXPECT_EQ(recs[1].Codes[7] & 0x28, 0);  // the old first one is first no more
    expectWholeTable();
}

TEST_F(TableOps, InsertingBeforeASpecialFirstRecordLeavesItsBlockAlone) {
    auto ss = testing::special(Kind::Supplemental);
    // In a special record Codes[7] belongs to its block. Inserting before it must leave those
    // bytes alone, not treat them as a regular first record's marks.
    ss.Codes[7] = 0x2C;  // block bytes that happen to look like soft-on bits
    saveRecords(file, {ss, testing::regular()});
    openFile(1);
    ASSERT_EQ(insertSegment(host), Outcome::Done);
    auto recs = records();
    ASSERT_EQ(patternOf(recs), "R SS R");
    EXPECT_EQ(recs[1].Codes, ss.Codes);
}

TEST_F(TableOps, InsertSegmentRefusals) {
    // Insertion takes its values from a regular segment at or after the insertion point; "R SS"
    // from 2 has none.
    open("R SS", 2);  // no regular segment at or after the insertion point
    auto before = testing::readBytes(file);
    Outcome s = insertSegment(host);
    expectRefused(s, "Insert row ERROR (1)", before, {2, 2}, false);
    EXPECT_EQ(prompter.last().text(), "File corrupt!\r\n Last segment is not a regular segments !");
    table.close();

    // A full table: one more segment is refused with an empty title.
    saveRecords(file, std::vector<SegmentRecord>(kMaxSegments, testing::regular()));
    openFile(5);
    before = testing::readBytes(file);
    expectRefused(insertSegment(host), "", before, {5, 5}, false);
    // Insert speaks of inserting, not of Paste.
    EXPECT_EQ(prompter.last().text(),
              "Cannot insert another segment\r\nMaximum number of segments = 500");
}

TEST_F(TableOps, InsertPreparedSpecialSegments) {
    struct Case {
        const char* pattern;
        int current;
        PendingOp op;
        const char* refusal;
        const char* after;
        int newCurrent;
    };
    // The record that was current keeps that role and moves down by the number inserted. "R R"
    // before 2 with a pair gives current 2 + 2 = 4. On Bf2 at 3, the SS goes before the whole pair
    // and current becomes 3, its Bf1. A BF before a Bf1 gives error 2, and "R BF SS R" refuses an
    // SS before 2 with error 3.
    const Case cases[] = {
        {"R R", 2, PendingOp::InsertBf, "", "R BF R", 4},
        {"R R", 1, PendingOp::InsertSs, "", "SS R R", 2},
        {"R BF R", 2, PendingOp::InsertBf, "Insertion error (2)!", "", 0},
        {"R BF R", 3, PendingOp::InsertSs, "", "R SS BF R", 3},  // SS directly before BF
        {"R BF SS R", 2, PendingOp::InsertSs, "Insertion error (3)!", "", 0},
        {"R SS R", 3, PendingOp::InsertBf, "", "R SS BF R", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " before " + std::to_string(c.current));
        open(c.pattern, c.current);
        std::vector<SegmentRecord> content;
        if (c.op == PendingOp::InsertBf) {
            content = {testing::special(Kind::Bf1), testing::special(Kind::Bf2)};
        } else {
            content = {testing::special(Kind::Supplemental)};
        }
        auto before = testing::readBytes(file);
        Outcome s = insertPrepared(host, content, c.op);
        if (*c.refusal) {
            expectRefused(s, c.refusal, before, {c.current, c.current}, false);
            EXPECT_EQ(table.current(), c.current);
        } else {
            EXPECT_EQ(s, Outcome::Done);
            EXPECT_EQ(pattern(), c.after);
            EXPECT_EQ(table.current(), c.newCurrent);
            EXPECT_TRUE(table.dirty());
            expectWholeTable();
        }
        table.close();
    }
}

TEST_F(TableOps, InsertPreparedRespectsTheSegmentLimitAndTheShapeOfItsContent) {
    // One below the limit: a pair would exceed it, while a single SS fills the table exactly.
    saveRecords(file, std::vector<SegmentRecord>(kMaxSegments - 1, testing::regular()));
    openFile(3);
    auto before = testing::readBytes(file);
    std::vector<SegmentRecord> bf{testing::special(Kind::Bf1), testing::special(Kind::Bf2)};
    expectRefused(insertPrepared(host, bf, PendingOp::InsertBf), "", before, {3, 3}, false);
    EXPECT_EQ(prompter.last().text(),
              "Cannot Paste so many segments\r\nMaximum number of segmnets =  500");
    EXPECT_EQ(insertPrepared(host, {testing::special(Kind::Supplemental)}, PendingOp::InsertSs),
              Outcome::Done);
    EXPECT_EQ(table.count(), kMaxSegments);

    // Content that does not match its operation, a lone Bf2 or a pair given as SS, comes out
    // Failed, not Refused, even with the table full.
    EXPECT_EQ(insertPrepared(host, {bf[1]}, PendingOp::InsertBf), Outcome::Failed);
    EXPECT_EQ(insertPrepared(host, bf, PendingOp::InsertSs), Outcome::Failed);
}

TEST_F(TableOps, CopyWidensToWholePairsAndMarksTheClipboard) {
    open("R BF R R", 3);  // the mark starts on BF Seg2
    // selStart is still the current record 3, the Bf2 of the pair.
    table.setMarks(table.selStart(), 5);
    ASSERT_EQ(copyMarked(host), Outcome::Done);
    // The start is widened to 2 so the pair is copied whole.
    EXPECT_EQ((Marks{table.selStart(), table.selFinish()}), (Marks{2, 5}));
    auto clip = readClipboard(folder);
    ASSERT_TRUE(clip);
    EXPECT_EQ(patternOf(clip->records), "BF R R");
    EXPECT_EQ(clip->records.front().SegNum, 2);  // numbers as in the table
    EXPECT_EQ(clip->classes, (RangeClasses{2, 1}));
    // The clipboard count is 4: Bf1, Bf2 and two regular records.
    EXPECT_EQ(clipboardCount(folder), 4);
    // The copied last segment loses every Codes[7] bit but table and binaural beat.
    EXPECT_EQ(clip->records.back().Codes[7], records().back().Codes[7] & 0x43);
    // Copying changes nothing in the table.
    EXPECT_FALSE(table.dirty());
}

TEST_F(TableOps, CopyOfABrokenPairIsAMarkingError) {
    open("R R", 2);
    auto recs = records();
    // The file now ends on the pair, with no regular segment after it.
    recs[1] = testing::special(Kind::Bf1);  // a pair cut off by the end of the file
    recs.push_back(testing::special(Kind::Bf2));
    saveRecords(file, recs);
    openFile(2);
    auto before = testing::readBytes(file);
    expectRefused(copyMarked(host), "Marking error (1)!", before, {2, 2}, false);
    // Refused before anything is written: the clipboard stays empty.
    EXPECT_EQ(clipboardCount(folder), 0);
}

TEST_F(TableOps, PasteInAnotherSessionReadsTheClipboardFile) {
    open("R SS R BF R", 2);
    // Marks 2..3 copy "SS R".
    table.setMarks(table.selStart(), 3);
    ASSERT_EQ(copyMarked(host), Outcome::Done);
    table.close();

    // Another session, another table object: only the clipboard file is shared.
    auto other = dir / "other.LX2";
    testing::writePattern(other, "R R");
    SegmentTable second;
    ASSERT_EQ(second.open(other), SegmentTable::OpenResult::Ok);
    second.setCurrent(2);
    TableHost h2{second, folder, prompter};
    // Pasted ahead of current 2, so "R R" becomes "R SS R R", and current points at the first
    // pasted record.
    ASSERT_EQ(paste(h2), Outcome::Done);
    EXPECT_EQ(patternOf(*loadRecords(other)), "R SS R R");
    EXPECT_EQ(second.current(), 2);
    EXPECT_TRUE(second.dirty());
    // The paste goes through kTempPaste, which ends up as a byte copy of the clipboard.
    EXPECT_EQ(testing::readBytes(folder.file(platform::names::kTempPaste)),
              testing::readBytes(folder.file(platform::names::kClipboard)));
}

TEST_F(TableOps, PasteChecksTheClipboardsEnds) {
    struct Case {
        const char* source;
        Marks copied;
        const char* target;
        int before;
        const char* refusal;
        const char* after;
    };
    // Each case copies from the source, closes it, rewrites the same path with the target pattern
    // and pastes ahead of the before record. The clipboard lives in the program folder, so it
    // outlasts the close. The clipboard's first and last records are checked against the records
    // they would land next to.
    const Case cases[] = {
        {"R R SS R", {2, 3}, "R SS R", 2, "Insertion error (3)!", ""},  // ends with SS, before an
                                                                        // SS
        {"R R SS R", {2, 3}, "R BF R", 2, "", "R R SS BF R"},
        {"R R R", {1, 2}, "R BF R", 4, "", "R BF R R R"},                // regular after a BF
        {"R BF SS R", {2, 4}, "R SS R", 3, "Insertion error (3)!", ""},  // class 130 after an SS
        {"R BF SS R", {2, 4}, "R R", 2, "", "R BF SS R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " into " + c.target);
        open(c.source, c.copied.start);
        table.setMarks(table.selStart(), c.copied.finish);
        ASSERT_EQ(copyMarked(host), Outcome::Done);
        table.close();
        open(c.target, c.before);
        auto before = testing::readBytes(file);
        Outcome s = paste(host);
        if (*c.refusal) {
            expectRefused(s, c.refusal, before, {c.before, c.before}, false);
        } else {
            EXPECT_EQ(s, Outcome::Done);
            EXPECT_EQ(pattern(), c.after);
            expectWholeTable();
        }
        table.close();
    }
}

TEST_F(TableOps, PasteLimitIsFiveHundredSegments) {
    open("R R R", 1);
    table.setMarks(table.selStart(), 3);
    ASSERT_EQ(copyMarked(host), Outcome::Done);
    table.close();

    // 498 + 3 copied = 501 is refused; with 497 the result is 500, which is accepted.
    saveRecords(file, std::vector<SegmentRecord>(498, testing::regular()));
    openFile(1);
    auto before = testing::readBytes(file);
    expectRefused(paste(host), "", before, {1, 1}, false);
    EXPECT_EQ(prompter.last().text(),
              "Cannot Paste so many segments\r\nMaximum number of segmnets =  500");
    table.close();

    saveRecords(file, std::vector<SegmentRecord>(497, testing::regular()));
    openFile(1);
    EXPECT_EQ(paste(host), Outcome::Done);
    EXPECT_EQ(table.count(), 500);
}

TEST_F(TableOps, PasteAtTheTopKeepsTheFirstMarkingSuppressed) {
    open("R R", 2);
    table.prepareAll(PrepareContext{2, false, false, true, 0});
    table.setMarks(table.selStart(), 2);
    ASSERT_EQ(copyMarked(host), Outcome::Done);  // the last one, soft-on bits cleared
    table.setCurrent(1);
    // Unlike insertSegment at the top, paste does not put the first-record bits on the new first
    // record.
    ASSERT_EQ(paste(host), Outcome::Done);
    auto recs = records();
    EXPECT_EQ(recs[0].Codes[7] & 0x28, 0);  // pasted as copied
    EXPECT_EQ(recs[1].Codes[7] & 0x28, 0);  // the old first lost them
    EXPECT_EQ(table.current(), 1);
}

TEST_F(TableOps, PasteOfNothingOrOfABrokenClipboard) {
    open("R R", 1);
    auto before = testing::readBytes(file);
    // With no clipboard file, paste cancels without a message.
    EXPECT_EQ(paste(host), Outcome::Cancelled);  // no clipboard yet
    EXPECT_TRUE(prompter.shown().empty());

    saveRecords(folder.file(platform::names::kClipboard),
                {testing::special(Kind::Bf2), testing::regular()});
    expectRefused(paste(host), "Insertion error (1)!", before, {1, 1}, false);
    EXPECT_FALSE(readClipboard(folder)->intact);

    // A 50-byte clipboard is read as holding no records, so paste cancels.
    testing::writeBytes(folder.file(platform::names::kClipboard), std::vector<std::uint8_t>(50, 0));
    EXPECT_EQ(clipboardCount(folder), 0);
    EXPECT_EQ(paste(host), Outcome::Cancelled);
}

TEST_F(TableOps, CutDeletesTheWidenedRangeAndKeepsTheCopyWhenRefused) {
    open("R BF R R", 3);
    table.setMarks(table.selStart(), 4);
    // From the Bf2 at 3 the range widens to 2..4, and "BF R" is both copied and removed.
    ASSERT_EQ(cutMarked(host), Outcome::Done);
    EXPECT_EQ(pattern(), "R R");
    EXPECT_EQ(table.current(), 2);
    // Current and marks end on 2, the record that followed the removed range.
    EXPECT_EQ((Marks{table.selStart(), table.selFinish()}), (Marks{2, 2}));
    EXPECT_EQ(patternOf(readClipboard(folder)->records), "BF R");
    table.close();

    open("BF R BF R", 3);  // cutting the regular between two BF segments
    auto before = testing::readBytes(file);
    expectRefused(cutMarked(host), "Deletion error (5)!", before, {3, 3}, false);
    // The copy is made before the deletion is checked, so the clipboard keeps the regular even
    // though the cut is refused.
    EXPECT_EQ(patternOf(readClipboard(folder)->records), "R");
}

TEST_F(TableOps, SelectAllAndBoundaries) {
    open("R R R R R", 2);
    selectAll(table);
    EXPECT_EQ((Marks{table.selStart(), table.selFinish()}), (Marks{1, 5}));
    applyBoundaries(table, "2", "9");
    // A finish past the end is held to the count, 5; the start of 2 is kept.
    EXPECT_EQ((Marks{table.selStart(), table.selFinish()}), (Marks{2, 5}));
}

TEST_F(TableOps, AFailedRewriteLeavesTheSessionAsItWas) {
    open("R R R", 2);
    auto before = testing::readBytes(file);
    prompter.answer(Answer::Yes);
    {
        // A disk that takes no more: the new version cannot be written.
        testing::FileSizeLimit full(16);
        EXPECT_EQ(deleteSegment(host), Outcome::Failed);
    }
    // A write failure is reported as Failed with its own title, unlike a refusal. The file, count,
    // dirty flag and open state stay as before.
    EXPECT_EQ(prompter.last().title, "Session file error");
    EXPECT_EQ(testing::readBytes(file), before);
    EXPECT_FALSE(table.dirty());
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.count(), 3);
}

// Many operations in a row: every change leaves numbered records and a table
// that keeps the rules; every refusal leaves the bytes alone.
TEST_F(TableOps, EveryChangeKeepsTheRules) {
    open("R BF R SS R R SS BF R", 1);
    // A fixed seed makes the series repeat exactly.
    std::mt19937 rng(7);
    int done = 0, refused = 0;
    for (int step = 0; step < 300; ++step) {
        const int n = table.count();
        // Current and start mark are drawn from 1..n; the finish is start plus 0..2, held to n.
        table.setCurrent(1 + static_cast<int>(rng() % n));
        table.setMarks(1 + static_cast<int>(rng() % n),
                       std::min(n, table.selStart() + static_cast<int>(rng() % 3)));
        auto before = testing::readBytes(file);
        Outcome s = Outcome::Cancelled;
        switch (rng() % 6) {
            case 0:
                prompter.answer(Answer::Yes);
                s = deleteSegment(host);
                break;
            case 1:
                s = insertSegment(host);
                break;
            case 2:
                s = copyMarked(host);
                if (s == Outcome::Done) s = paste(host);
                break;
            case 3:
                s = cutMarked(host);
                break;
            case 4:
                s = insertPrepared(host, {testing::special(Kind::Bf1), testing::special(Kind::Bf2)},
                                   PendingOp::InsertBf);
                break;
            case 5:
                s = insertPrepared(host, {testing::special(Kind::Supplemental)},
                                   PendingOp::InsertSs);
                break;
        }
        // Failed is never acceptable here; only Done, Refused or Cancelled.
        ASSERT_NE(s, Outcome::Failed);
        if (s == Outcome::Refused) {
            ++refused;
            ASSERT_EQ(testing::readBytes(file), before) << prompter.last().title;
        } else if (s == Outcome::Done) {
            ++done;
        }
        expectWholeTable();
        // Stops at the first failure, so one broken state does not pile up hundreds of follow-on
        // errors.
        if (HasFailure()) return;
    }
    // Lower bounds make sure both the change path and the refusal path were actually exercised.
    EXPECT_GT(done, 50);
    EXPECT_GT(refused, 10);
}

// Two programs, each changing its own session with the same program folder:
// every rewrite goes through a scratch file of its own, so neither session
// ever takes the other's records.
TEST(TableOpsSideBySide, TwoProgramsKeepTheirOwnRecords) {
    testing::TempDir dir;
    platform::AppFolder folder{dir.path()};
    auto worker = [&](const fs::path& file, float mark) {
        // Every record carries the worker's mark as StartFreq1, so a record that reached the wrong
        // file would show the other mark.
        saveRecords(file, {testing::regular(mark), testing::regular(mark), testing::regular(mark)});
        SegmentTable table;
        table.setLocking(true, 5);
        // If the file cannot be opened the worker stops, and the file keeps the three records just
        // saved.
        if (table.open(file) != SegmentTable::OpenResult::Ok) return;
        testing::ScriptedPrompter prompter;
        TableHost host{table, folder, prompter};
        for (int round = 0; round < 150; ++round) {
            // Each round inserts at 2, making the new record current, then deletes it again, so a
            // correct run leaves exactly three records.
            table.setCurrent(2);
            insertSegment(host);
            prompter.answer(Answer::Yes);
            table.setCurrent(2);
            deleteSegment(host);
        }
    };
    const fs::path a = dir / "A.LX2", b = dir / "B.LX2";
    std::thread one(worker, a, 1.0f), two(worker, b, 2.0f);
    one.join();
    two.join();
    for (auto [file, mark] : {std::pair{a, 1.0f}, std::pair{b, 2.0f}}) {
        auto recs = loadRecords(file);
        ASSERT_TRUE(recs);
        ASSERT_EQ(recs->size(), 3u) << file;
        for (const auto& r : *recs)
            EXPECT_EQ(r.StartFreq1, mark) << file;
    }
}

}  // namespace
}  // namespace lumivex::session
