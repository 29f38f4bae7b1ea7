/*
 * Exercises SegmentTable, the open session. Files open only if their size is whole records, store
 * writes at once and marks the table dirty, and prepareAll and prepareRecord renumber records and
 * set first and last flags through a PrepareContext carried from record to record. Also covered
 * are played-time sums, selection marks, the claim that keeps a second writer out, and
 * TableChange, which holds many writes in memory until one commit puts them on disk whole.
 */
#include "session/segment_table.h"

#include <gtest/gtest.h>

#include "session/session_file.h"
#include "session/time_value.h"
#include "test_support.h"

namespace lumivex::session {
namespace {
using testing::TempDir;

TEST(SegmentTable, OpensOnlyWholeRecordFiles) {
    TempDir dir;
    struct Case {
        std::size_t bytes;
        SegmentTable::OpenResult result;
    };
    for (Case c : {Case{0, SegmentTable::OpenResult::BadLength},
                   {45, SegmentTable::OpenResult::Ok},
                   {46, SegmentTable::OpenResult::BadLength},
                   {90, SegmentTable::OpenResult::Ok}}) {
        auto path = dir / ("f" + std::to_string(c.bytes));
        std::vector<std::uint8_t> bytes(c.bytes, 0);
        testing::writeBytes(path, bytes);
        SegmentTable t;
        EXPECT_EQ(t.open(path), c.result) << c.bytes;
        EXPECT_EQ(t.isOpen(), c.result == SegmentTable::OpenResult::Ok);
        if (t.isOpen()) {
            // 45 bytes make one record and 90 make two.
            EXPECT_EQ(t.count(), static_cast<int>(c.bytes / 45));
        }
    }
    SegmentTable t;
    EXPECT_EQ(t.open(dir / "missing"), SegmentTable::OpenResult::CannotOpen);
    auto m = badSessionFileMessage();
    EXPECT_EQ(m.title, "File read ERROR!");
    EXPECT_EQ(m.text(),
              "Improper file structure or file corrupt.\r\nUse 'NEW FILE' as a starting file.");
    EXPECT_EQ(m.icon, platform::Icon::Exclamation);
}

TEST(SegmentTable, StoreWritesAndSetsDirtyOnlyWhenSomethingDiffers) {
    TempDir dir;
    auto path = dir / "s.LX2";
    saveRecords(path, {defaultRecord(), defaultRecord()});
    SegmentTable t;
    ASSERT_EQ(t.open(path), SegmentTable::OpenResult::Ok);
    // A record equal to the stored one returns false and leaves dirty unset, so only real changes
    // count as unsaved.
    EXPECT_FALSE(t.store(1, defaultRecord()));
    EXPECT_FALSE(t.dirty());
    SegmentRecord r = defaultRecord();
    r.FinBrite2 = 3;
    EXPECT_TRUE(t.store(1, r));
    EXPECT_TRUE(t.dirty());
    // The changed record is already on disk without a save.
    EXPECT_EQ(loadRecords(path)->at(0).FinBrite2, 3);
    EXPECT_FALSE(t.store(3, r));  // beyond the table: nothing written
    EXPECT_EQ(t.count(), 2);
}

TEST(PrepareRecord, SaveMarksFirstAndLastAndRenumbers) {
    TempDir dir;
    auto path = dir / "s.LX2";
    // The BF token yields two records, so the file holds six, with Bf1 at index 2 and the
    // Supplemental at index 4.
    testing::writePattern(path, "R R BF SS R");
    // scramble numbers and flags as a foreign file might have them
    auto recs = *loadRecords(path);
    for (auto& r : recs)
        r.SegNum = 99;
    recs[0].Codes[7] = 0x80;
    recs[1].Codes[7] = 0xC0;
    saveRecords(path, recs);

    SegmentTable t;
    ASSERT_EQ(t.open(path), SegmentTable::OpenResult::Ok);
    PrepareContext ctx;
    ctx.softStartRequest = true;
    // prepareAll renumbers 1 to 6 over the scrambled 99s and rewrites the first and last flags in
    // byte 7, whatever they were before.
    ASSERT_TRUE(t.prepareAll(ctx));
    auto out = *loadRecords(path);
    ASSERT_EQ(out.size(), 6u);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(out[n - 1].SegNum, n);
    EXPECT_EQ(out[0].Codes[7] & 0xA8, 0x28);  // soft on, not last
    EXPECT_EQ(out[1].Codes[7] & 0x80, 0);     // last bit cleared on a middle record
    EXPECT_EQ(out[5].Codes[7] & 0x94, 0x94);  // last, LF soft off, sound soft off
    // special records keep their code bytes
    EXPECT_EQ(out[2].Codes, testing::special(Kind::Bf1).Codes);
    EXPECT_EQ(out[4].Codes, testing::special(Kind::Supplemental).Codes);
}

TEST(PrepareRecord, SoftStartRequestWaitsForTheFirstRegularRecord) {
    std::vector<SegmentRecord> recs{testing::special(Kind::Bf1), testing::special(Kind::Bf2),
                                    testing::regular(), testing::regular()};
    for (auto& r : recs)
        r.Codes[7] &= ~0x28;
    recs[0].Codes[9] = 0x20;
    // a run that starts at a BF pair: the first regular segment starts softly
    PrepareContext ctx;
    ctx.count = 4;
    ctx.softStartRequest = true;
    ctx.runInProgress = true;
    // Record 1 is not prepared. Starting at 2 with runInProgress and softStartRequest, the request
    // carries in ctx past the Bf pair until record 3, the first regular one, takes the soft bits
    // 0x28 and is stored in firstMarked; record 4 gets none.
    for (int n = 2; n <= 4; ++n)
        prepareRecord(recs[n - 1], n, ctx);
    EXPECT_EQ(recs[2].Codes[7] & 0x28, 0x28);
    EXPECT_EQ(recs[3].Codes[7] & 0x28, 0);
    EXPECT_EQ(recs[3].Codes[7] & 0x80, 0);  // a run leaves the last marks alone
    EXPECT_EQ(ctx.firstMarked, 3);
}

TEST(PrepareRecord, SuppressedFirstMarkingLeavesRecordOneAlone) {
    SegmentRecord r = testing::regular();
    r.Codes[7] = 0x40;
    PrepareContext ctx;
    ctx.count = 3;
    ctx.suppressFirstMarking = true;
    prepareRecord(r, 1, ctx);
    // With suppressFirstMarking, the first record's flag byte comes back exactly as it went in.
    EXPECT_EQ(r.Codes[7], 0x40);
}

TEST(SessionTimes, SumPlayedTimeOfRegularRecordsOnly) {
    TempDir dir;
    auto path = dir / "s.LX2";
    std::vector<SegmentRecord> recs{testing::regular(8, "1:00.0"),
                                    testing::special(Kind::Supplemental),
                                    testing::regular(8, "20:00.0")};
    recs[1].Codes[0] = 200;  // special code bytes never count as time
    saveRecords(path, recs);
    SegmentTable t;
    ASSERT_EQ(t.open(path), SegmentTable::OpenResult::Ok);
    // Times are in tenths of a second: up to record 2 only the regular first record counts, 600
    // for 1:00.0. The total adds 11968 for 20:00.0, and hms shows 12568 tenths (1256.8 s) as
    // 00:20:57, so it rounds.
    auto times = t.times(2);
    EXPECT_EQ(times.toSelected, 600);
    EXPECT_EQ(times.total, 600 + 11968);
    EXPECT_EQ(hms(times.toSelected), "00:01:00");
    EXPECT_EQ(hms(times.total), "00:20:57");
}

TEST(SegmentTable, MarksNormaliseAndWidenToWholePairs) {
    TempDir dir;
    auto path = dir / "s.LX2";
    testing::writePattern(path, "R BF R BF R");
    SegmentTable t;
    ASSERT_EQ(t.open(path), SegmentTable::OpenResult::Ok);
    // The pattern gives seven records; normalise pulls current 40 down to 7 and the marks -2 and
    // 99 to 1 and 7.
    t.setCurrent(40);
    t.setMarks(-2, 99);
    t.normalise();
    EXPECT_EQ(t.current(), 7);
    EXPECT_EQ(t.selStart(), 1);
    EXPECT_EQ(t.selFinish(), 7);
    t.setMarks(3, 5);  // second record of the first pair, first record of the second
    // Records 2–3 and 5–6 are the pairs; a mark inside one moves out to cover the whole pair, so
    // 3..5 becomes 2..6.
    t.widenMarksToPairs();
    EXPECT_EQ(t.selStart(), 2);
    EXPECT_EQ(t.selFinish(), 6);
}

TEST(SegmentTable, AChangingTableKeepsItsClaimThroughEveryRewrite) {
    TempDir dir;
    auto path = dir / "s.LX2";
    saveRecords(path, {testing::regular(1), testing::regular(2), testing::regular(3)});
    SegmentTable mine, other, reader;
    mine.setLocking(true, 0);
    other.setLocking(true, 0.05);
    ASSERT_EQ(mine.open(path), SegmentTable::OpenResult::Ok);
    std::string error;
    // mine holds the claim, so other, which also locks, is refused with a message naming the file.
    EXPECT_EQ(other.open(path, &error), SegmentTable::OpenResult::Busy);
    EXPECT_EQ(error, "s.LX2 is open in another Lumivex program");
    EXPECT_FALSE(other.isOpen());
    // Reading is never refused.
    EXPECT_EQ(reader.open(path), SegmentTable::OpenResult::Ok);
    // claimedElsewhere answers from the asker's view: for mine the claim is its own, for other it
    // is someone else's.
    EXPECT_FALSE(mine.claimedElsewhere(path));
    EXPECT_TRUE(other.claimedElsewhere(path));

    // A new version put in place, a close and a reopen (Save) keep the claim.
    auto records = *mine.readAll();
    records.pop_back();
    ASSERT_TRUE(mine.replaceAll(records));
    EXPECT_EQ(mine.count(), 2);
    EXPECT_EQ(other.open(path), SegmentTable::OpenResult::Busy);
    // Close keeps the claim, so Save's close and reopen cannot let another writer in; only release
    // gives it up.
    mine.close();
    EXPECT_EQ(other.open(path), SegmentTable::OpenResult::Busy);
    ASSERT_EQ(mine.open(path), SegmentTable::OpenResult::Ok);
    EXPECT_EQ(other.open(path), SegmentTable::OpenResult::Busy);

    mine.release();
    EXPECT_EQ(other.open(path), SegmentTable::OpenResult::Ok);
    // other now sees the two-record version that replaceAll put in place.
    EXPECT_EQ(other.count(), 2);
}

TEST(SegmentTable, AChangeOfManyRecordsReachesTheFileWholeOrNotAtAll) {
    TempDir dir;
    auto path = dir / "s.LX2";
    saveRecords(path, {testing::regular(1), testing::regular(2), testing::regular(3)});
    const auto before = testing::readBytes(path);
    SegmentTable t;
    ASSERT_EQ(t.open(path), SegmentTable::OpenResult::Ok);
    {
        // Inside a TableChange, write updates what read returns but nothing reaches the file.
        TableChange change(t);
        for (int n = 1; n <= 3; ++n) {
            auto r = *t.read(n);
            r.StartFreq1 = 20;
            ASSERT_TRUE(t.write(n, r));
            EXPECT_EQ(t.read(n)->StartFreq1, 20);
        }
        EXPECT_EQ(testing::readBytes(path), before);  // nothing on disk yet
        // Dropped without a commit.
    }
    // Leaving scope without a commit throws the writes away, both on disk and in the table.
    EXPECT_EQ(testing::readBytes(path), before);
    EXPECT_EQ(t.read(2)->StartFreq1, 2);

    TableChange change(t);
    for (int n = 1; n <= 3; ++n) {
        auto r = *t.read(n);
        r.StartFreq1 = 20;
        t.write(n, r);
    }
    {
        // Its commit succeeds but writes nothing; the outer change decides.
        TableChange inner(t);  // joins the change under way
        EXPECT_TRUE(inner.commit());
        EXPECT_EQ(testing::readBytes(path), before);
    }
    {
        // A limit of 16 bytes, below the three-record file's 135, makes the outer commit fail.
        testing::FileSizeLimit full(16);
        EXPECT_FALSE(change.commit());
    }
    // The failed commit leaves the file as it was, keeps the table open and drops the pending
    // writes.
    EXPECT_EQ(testing::readBytes(path), before);
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.read(2)->StartFreq1, 2);
    TableChange again(t);
    auto r = *t.read(2);
    r.StartFreq1 = 20;
    t.write(2, r);
    ASSERT_TRUE(again.commit());
    // A new change after the failure commits normally.
    EXPECT_EQ(loadRecords(path)->at(1).StartFreq1, 20);
    EXPECT_EQ(t.read(2)->StartFreq1, 20);
}

TEST(SessionFile, CreateMakesAFileOfItsOwnNeverWritingThroughALink) {
    TempDir dir;
    testing::writeText(dir / "victim.txt", "keep me");
    std::filesystem::create_symlink(dir / "victim.txt", dir / "Segs2Run.tmp");
    SessionFile run;
    // create puts a file of its own in place of the link instead of writing through it.
    ASSERT_TRUE(run.create(dir / "Segs2Run.tmp"));
    ASSERT_TRUE(run.write(1, testing::regular(3)));
    EXPECT_EQ(testing::readText(dir / "victim.txt"), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "Segs2Run.tmp"));

    // A second creator gets a new file; the first keeps reading its own records.
    SessionFile other;
    ASSERT_TRUE(other.create(dir / "Segs2Run.tmp"));
    ASSERT_TRUE(other.write(1, testing::regular(9)));
    // run's open handle still reads the 3 it wrote, while the path now shows other's 9.
    EXPECT_EQ(run.read(1)->StartFreq1, 3);
    EXPECT_EQ(loadRecords(dir / "Segs2Run.tmp")->at(0).StartFreq1, 9);
}

}  // namespace
}  // namespace lumivex::session
