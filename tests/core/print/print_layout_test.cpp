/*
 * Checks how composeSession turns segment records into a Document of sections, each with a table
 * kind, a head count and lines of fields. It also checks how documentLines, splitFields and
 * joinFields turn those into comma-separated text. Consecutive regular or Supplemental records
 * share one set of heads, and a Biofeedback pair becomes one block. Each row builder gives one
 * field per column sample of its table.
 */
#include "print/print_layout.h"

#include <gtest/gtest.h>

#include <limits>

#include "print_fixture.h"
#include "session/segment_table.h"
#include "test_support.h"

namespace lumivex::print {
namespace {
using session::SegmentRecord;
using testing::mixedSession;
using testing::mixedSessionLines;

TEST(PrintLayout, MixedSessionComposesEveryLineExactly) {
    auto lines = documentLines(composeSession(mixedSession(), "Demo.LX2"));
    auto expected = mixedSessionLines();
    ASSERT_EQ(lines.size(), expected.size());
    // Compared line by line so that a mismatch names its line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(PrintLayout, RegularOnlySessionIsPageHeadHeadsAndOneRowPerRecord) {
    std::vector<SegmentRecord> records(3, session::defaultRecord());
    for (int i = 0; i < 3; ++i)
        records[i].SegNum = static_cast<std::int16_t>(i + 1);
    Document doc = composeSession(records, "Three.LX2");
    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.sections[0].headCount, 3);
    auto lines = documentLines(doc);
    // One page head, three heads and three rows; three default records give 00:01:00.
    ASSERT_EQ(lines.size(), 1u + 3u + 3u);
    EXPECT_EQ(lines[0], ",Name:,,Three.LX2,,,,,,,,,,,,,,,Session Time,,,,,00:01:00,,,,,");
    EXPECT_EQ(lines[1], mixedSessionLines()[1]);
    EXPECT_EQ(lines[6].substr(0, 10), ",3,0:20.0,");
}

TEST(PrintLayout, RowsHaveAFieldForEveryColumnOfTheirTable) {
    auto r = mixedSession();
    EXPECT_EQ(regularRow(r[0]).size(), columnSamples(Table::Regular).size());
    EXPECT_EQ(splitFields(mixedSessionLines()[1]).size(), columnSamples(Table::Regular).size());
    Section bf = biofeedbackBlock(r[1], &r[2]);
    // Biofeedback lines carry one field more than the table has column samples.
    EXPECT_EQ(bf.lines[2].fields.size(), columnSamples(Table::Biofeedback).size() + 1);
    EXPECT_EQ(supplementalRow(r[4])[15], "Mono-color OK");
}

TEST(PrintLayout, SupplementalRatioByCode) {
    const std::pair<std::uint8_t, const char*> cases[] = {{0, "2.0"},  {1, "1.5"},  {2, "1.33"},
                                                          {3, "0.75"}, {4, "0.67"}, {5, "0.50"},
                                                          {6, "2.0"},  {255, "2.0"}};
    SegmentRecord r = mixedSession()[4];
    for (auto [code, text] : cases) {
        r.Codes[8] = code;
        EXPECT_EQ(supplementalRow(r)[13], text) << int(code);
    }
}

TEST(PrintLayout, SensorCodesThatNameNoSensorPrintNone) {
    auto r = mixedSession();
    r[2].Codes[1] = 0x7F;  // LFO #1 code 15, Pitch code 7
    Section bf = biofeedbackBlock(r[1], &r[2]);
    // Codes that name no sensor print "none" in both the LFO #1 and Pitch sensor fields.
    EXPECT_EQ(joinFields(bf.lines[2].fields).substr(0, 12), ",2,none,,,,T");
    EXPECT_EQ(joinFields(bf.lines[5].fields).substr(0, 11), ",,none,,,,T");
}

TEST(PrintLayout, BiofeedbackPairsAndDamagedPairs) {
    auto r = mixedSession();
    // A second record alone prints nothing; a first record alone prints its
    // block with nothing controlled by the missing half.
    std::vector<SegmentRecord> stray{r[0], r[2], r[5], r[1]};
    // The order is regular, lone second half, regular, lone first half. The lone second half
    // prints nothing, so both regulars share one section of 3 heads and 2 rows.
    Document doc = composeSession(stray, "Odd.LX2");
    ASSERT_EQ(doc.sections.size(), 2u);
    EXPECT_EQ(doc.sections[0].lines.size(), 3u + 2u);
    EXPECT_EQ(doc.sections[1].table, Table::Biofeedback);
    // The lone first half prints its block with every sensor "none".
    EXPECT_EQ(joinFields(doc.sections[1].lines[2].fields), ",2,none,,,,none,,,,none,,,,none,,,,");
}

TEST(PrintLayout, SupplementalRowsInARowShareTheirHeads) {
    auto r = mixedSession();
    Document doc = composeSession({r[0], r[4], r[4], r[5]}, "x");
    ASSERT_EQ(doc.sections.size(), 3u);
    // Two Supplemental records in a row get 2 heads and 2 rows, and the record after them opens a
    // new regular section.
    EXPECT_EQ(doc.sections[1].lines.size(), 2u + 2u);
    EXPECT_EQ(doc.sections[2].table, Table::Regular);
}

TEST(PrintLayout, ACommaInTheNameStaysInItsField) {
    // Fields stay apart, so a comma in the name does not shift later indices.
    Fields head = pageHead("a,b.LX2", "00:00:20");
    EXPECT_EQ(head[3], "a,b.LX2");
    EXPECT_EQ(head[18], "Session Time");
    EXPECT_EQ(head[23], "00:00:20");
}

TEST(PrintLayout, DamagedValuesStillPrint) {
    SegmentRecord r = session::defaultRecord();
    r.StartFreq1 = std::numeric_limits<float>::quiet_NaN();
    r.FinFreq1 = 0.25f;
    Fields f = regularRow(r);
    // A NaN frequency prints as "0".
    EXPECT_EQ(f[3], "0");
    EXPECT_EQ(f[4], ".25");
}

TEST(PrintLayout, ComposesTheOpenSessionFromItsWorkingFile) {
    testing::TempDir dir;
    testing::writePattern(dir / "w.LX2", "R BF R SS R");
    session::SegmentTable table;
    ASSERT_EQ(table.open(dir / "w.LX2"), session::SegmentTable::OpenResult::Ok);
    table.setFileName("Mine.LX2");
    auto doc = composeSession(table);
    ASSERT_TRUE(doc);
    // The name comes from setFileName, not from the file on disk.
    EXPECT_EQ((*doc).pageHead[3], "Mine.LX2");
    // For "R BF R SS R" the counts are: page head 1, regular 3 heads + 1 row, Biofeedback block 6,
    // regular 4, Supplemental 2 heads + 1 row, regular 4.
    EXPECT_EQ(documentLines(*doc).size(), 1u + 4u + 6u + 4u + 3u + 4u);
}

TEST(PrintLayout, SplitAndJoinKeepEmptyFields) {
    EXPECT_EQ(splitFields(",a,,"), (Fields{"", "a", "", ""}));
    // An empty line is one empty field, so split then join gives back every fixture line
    // unchanged.
    EXPECT_EQ(splitFields(""), (Fields{""}));
    for (const auto& line : mixedSessionLines())
        EXPECT_EQ(joinFields(splitFields(line)), line);
}

}  // namespace
}  // namespace lumivex::print
