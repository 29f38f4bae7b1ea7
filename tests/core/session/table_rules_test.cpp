/*
 * Checks the session-table rules: which consistency rule a table of segment kinds breaks first,
 * whether deleting a marked range or inserting content before a position is refused and with which
 * message, the start and end classes of a range, and how typed boundaries become marks. Every test
 * builds a KindMap from a short pattern through kinds() and runs one rule function over a table of
 * cases. Each case streams its pattern into the failure output, so a failing row can be found. A
 * refusal is compared by title only, with the empty string standing for an allowed change.
 */
#include "session/table_rules.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumivex::session {
namespace {

// Kinds from a pattern such as "R BF R SS R"; "B1" and "B2" give a lone record
// of a pair, for broken tables.
KindMap kinds(const std::string& pattern) {
    // Tokens are split on whitespace and each adds kinds in order, so positions in later cases
    // count kinds, not tokens, starting at 1: 'R BF R' gives four kinds and its last R is position
    // 4. A token matching none of the tests adds nothing, and an empty pattern gives an empty map.
    std::istringstream in(pattern);
    std::vector<Kind> k;
    std::string t;
    while (in >> t) {
        if (t == "R") k.push_back(Kind::Regular);
        if (t == "SS") k.push_back(Kind::Supplemental);
        // These are separate ifs, not else-if, so 'BF' passes both and pushes Bf1 then Bf2, while
        // 'B1' or 'B2' passes only one and leaves half a pair.
        if (t == "BF" || t == "B1") k.push_back(Kind::Bf1);
        if (t == "BF" || t == "B2") k.push_back(Kind::Bf2);
    }
    return KindMap(k);
}

// Only the title is kept, so two refusals with the same title but different text compare equal
// here.
std::string titleOf(const std::optional<platform::Message>& m) {
    return m ? m->title : "";
}

// The whole=false rows show the flag drops the no-regular and last-special findings: 'SS BF'
// passes although it has no regular record and ends on a special one, while 'BF BF' and 'R B2' are
// still reported.
TEST(TableRules, BrokenRuleNamesTheFirstRuleATableBreaks) {
    struct Case {
        const char* pattern;
        bool whole;
        BrokenRule rule;
    };
    // A Supplemental record does not separate two Biofeedback pairs, nor a pair two Supplemental
    // records: 'BF SS BF R' breaks TwoBf and 'SS BF SS R' breaks TwoSs. A single pair next to an
    // SS, as in 'BF SS R', is allowed.
    const Case cases[] = {
        {"R", true, BrokenRule::None},           {"R BF R", true, BrokenRule::None},
        {"R SS BF R", true, BrokenRule::None},   {"BF SS R", true, BrokenRule::None},
        {"BF R BF R", true, BrokenRule::None},   {"", true, BrokenRule::NoRegular},
        {"SS", true, BrokenRule::NoRegular},     {"R SS", true, BrokenRule::LastSpecial},
        {"BF SS BF R", true, BrokenRule::TwoBf}, {"SS BF SS R", true, BrokenRule::TwoSs},
        {"B2 R", true, BrokenRule::SplitPair},   {"R B1 R", true, BrokenRule::SplitPair},
        {"SS BF", false, BrokenRule::None},      {"BF BF", false, BrokenRule::TwoBf},
        {"R B2", false, BrokenRule::SplitPair},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brokenRule(kinds(c.pattern), c.whole), c.rule) << c.pattern;
}

// Titles and texts are compared character for character, including the CRLF breaks and the blanks
// that follow them, so any change of wording must be made in these rows too. The deletion and
// insertion numbers here are the titles the check tests below expect.
TEST(TableRules, EveryMessageReadsExactly) {
    using platform::Message;
    struct Case {
        Message m;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {messages::deletionError(1), "Deletion error (1)!", "File is corrupt!"},
        {messages::deletionError(2), "Deletion error (2)!", "Can not cut all the segments"},
        {messages::deletionError(3), "Deletion error (3)!",
         "Deletion not allowed!\r\nThe last segment cannot be a Biofeedback or\r\na Supplemental "
         "Command segment."},
        {messages::deletionError(4), "Deletion error (4)!",
         "Deletion not allowed!\r\nThere must be at least one regular\r\nsegment in the session "
         "table."},
        {messages::deletionError(5), "Deletion error (5)!",
         "Deletion not allowed!\r\nThere must be one regular segment placed\r\nbetween two "
         "Biofeedback control\r\n"
         "segments in the session table."},
        {messages::deletionError(6), "Deletion error (6)!",
         "Deletion not allowed!\r\nThere must be one regular segment placed\r\nbetween two "
         "supplemental command\r\n"
         "segments in the session table."},
        {messages::insertionError(1), "Insertion error (1)!", "File is corrupt!"},
        {messages::insertionError(2), "Insertion error (2)!",
         "Insertion not allowed!\r\nThere must be one regular segment placed\r\nbetween two "
         "Biofeedback control\r\n"
         "segments in the session table."},
        {messages::insertionError(3), "Insertion error (3)!",
         "Insertion not allowed!\r\nThere must be one regular segment placed\r\nbetween two "
         "Supplementary Command\r\n"
         "segments in the session table."},
        {messages::markingError(), "Marking error (1)!", "File is corrupt!"},
        {messages::insertRowError(), "Insert row ERROR (1)",
         "File corrupt!\r\n Last segment is not a regular segments !"},
        {messages::pasteLimit(), "",
         "Cannot Paste so many segments\r\nMaximum number of segmnets =  500"},
        {messages::deleteQuestion(), "", "Do you really want to delete this segment?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.title, c.title);
        EXPECT_EQ(c.m.text(), c.text) << c.title;
    }
    EXPECT_EQ(messages::deleteQuestion().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(messages::deleteQuestion().icon, platform::Icon::Exclamation);
}

// Range is the marked range after the check and is compared even when the deletion is refused.
// Traced example: in 'R BF R SS BF R' position 4 is the R between the two pairs, and removing it
// leaves 'R BF SS BF R', two pairs with only an SS between, so error 5 results.
TEST(TableRules, DeletionCheck) {
    struct Case {
        const char* pattern;
        int s;
        int f;
        const char* refusal;
        Marks range;
    };
    // Removing everything, as in 'R' 1..1, gives error 2. In 'R R SS' 1..2 the remainder 'SS' both
    // lacks a regular record and ends on a special one, and error 4 is reported. A table holding a
    // lone B1 is refused with error 1 even when the range lies away from it, as in 'R B1 R SS R'
    // 3..3.
    const Case cases[] = {
        {"R", 1, 1, "Deletion error (2)!", {1, 1}},
        {"R R R", 1, 3, "Deletion error (2)!", {1, 3}},
        {"R BF R", 4, 4, "Deletion error (3)!", {4, 4}},
        {"R SS R", 3, 3, "Deletion error (3)!", {3, 3}},
        {"R BF R", 1, 1, "", {1, 1}},
        {"R R SS", 1, 2, "Deletion error (4)!", {1, 2}},  // a broken table: nothing regular stays
        {"BF R BF R", 3, 3, "Deletion error (5)!", {3, 3}},
        {"SS R SS R", 2, 2, "Deletion error (6)!", {2, 2}},
        {"R SS R BF R", 3, 3, "", {3, 3}},
        {"R BF R SS BF R", 4, 4, "Deletion error (5)!", {4, 4}},
        {"R BF R", 1, 2, "", {1, 3}},  // a range ending inside a pair takes it whole
        {"R R B1", 2, 2, "Deletion error (1)!", {2, 2}},  // a pair cut off by the end
        {"SS R BF SS R", 2, 2, "Deletion error (6)!", {2, 2}},
        {"SS R BF R", 2, 2, "", {2, 2}},
        {"BF SS R BF R", 4, 4, "Deletion error (5)!", {4, 4}},
        {"BF R SS R", 3, 3, "", {3, 3}},  // the pair opens the table
        {"R BF R SS R", 4, 4, "", {4, 4}},
        {"SS BF R SS R", 4, 4, "Deletion error (6)!", {4, 4}},
        {"R B1 R SS R", 3, 3, "Deletion error (1)!", {3, 3}},
        {"R BF R SS R", 1, 1, "", {1, 1}},
    };
    for (const Case& c : cases) {
        DeletionCheck d = checkDeletion(kinds(c.pattern), {c.s, c.f});
        EXPECT_EQ(titleOf(d.refusal), c.refusal) << c.pattern << " " << c.s << ".." << c.f;
        EXPECT_EQ(d.range, c.range) << c.pattern << " " << c.s << ".." << c.f;
    }
}

// Content holds the classes of the first and last inserted record, and position is where the
// insertion goes after adjustment. A position on the second record of a pair moves back to the
// pair: 'R BF R' before 3 gives 2. That move happens even when the table is refused, so 'B2 R'
// before 1 reports position 0 with error 1.
TEST(TableRules, InsertionCheck) {
    // These match what contentClasses gives for inserting one regular, BF or SS segment, as the
    // next test checks.
    const RangeClasses reg{1, 1}, bf{2, 2}, ss{3, 3};
    struct Case {
        const char* pattern;
        int p;
        RangeClasses content;
        const char* refusal;
        int position;
    };
    // Both seams are checked, the record before the position and the record at it. BF content
    // right before or right after a pair is refused, and SS content likewise around an SS, while
    // BF beside SS is allowed in either order. A table ending on an SS, 'R SS', is refused as
    // corrupt.
    const Case cases[] = {
        {"R BF R", 2, bf, "Insertion error (2)!", 2},
        {"R BF R", 2, ss, "", 2},                      // SS directly before BF
        {"R BF R", 3, bf, "Insertion error (2)!", 2},  // on BF Seg2: moves back to the pair
        {"R BF SS R", 2, ss, "Insertion error (3)!", 2},
        {"R SS R", 2, {1, 3}, "Insertion error (3)!", 2},  // clipboard ends with SS before an SS
        {"R BF R", 4, reg, "", 4},                         // regular segments right after a BF
        {"R BF R", 4, bf, "Insertion error (2)!", 4},      // left seam
        {"R SS R", 3, ss, "Insertion error (3)!", 3},
        {"R SS R", 3, bf, "", 3},
        {"R SS BF R", 5, ss, "Insertion error (3)!", 5},
        {"R SS BF R", 2, bf, "Insertion error (2)!", 2},
        {"R SS R", 3, {130, 1}, "Insertion error (3)!", 3},
        {"R BF R", 2, {1, 130}, "Insertion error (2)!", 2},
        {"R BF R", 2, {1, 3}, "", 2},
        {"R R", 1, {131, 130}, "", 1},
        {"B2 R", 1, reg, "Insertion error (1)!", 0},
        {"R B1", 2, reg, "Insertion error (1)!", 2},
        {"R SS", 2, reg, "Insertion error (1)!", 2},
        {"R B1 R R", 3, reg, "Insertion error (1)!", 3},
        {"R R", 1, reg, "", 1},
    };
    for (const Case& c : cases) {
        InsertionCheck i = checkInsertion(kinds(c.pattern), c.p, c.content);
        EXPECT_EQ(titleOf(i.refusal), c.refusal) << c.pattern << " before " << c.p;
        EXPECT_EQ(i.position, c.position) << c.pattern << " before " << c.p;
    }
}

// A lone half of a pair at either end gives no classes at all. For Paste the classes given are
// passed through unchanged, while each insert operation gives a fixed pair.
TEST(TableRules, RangeClassesOfBothEnds) {
    struct Case {
        const char* pattern;
        int s;
        int f;
        std::optional<RangeClasses> classes;
    };
    const Case cases[] = {
        {"R R", 1, 2, RangeClasses{1, 1}},
        {"R SS R", 1, 2, RangeClasses{1, 3}},
        {"R BF R", 3, 3, RangeClasses{2, 2}},  // a mark on BF Seg2 takes the pair
        {"R BF R", 1, 2, RangeClasses{1, 2}},
        {"R BF SS R", 2, 4, RangeClasses{130, 131}},
        {"R SS BF R", 2, 4, RangeClasses{131, 130}},
        {"R BF SS R", 2, 5, RangeClasses{130, 1}},
        {"R SS BF R", 1, 4, RangeClasses{1, 130}},
        {"B2 R", 1, 1, std::nullopt},
        {"R B1", 2, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rangeClasses(kinds(c.pattern), {c.s, c.f}), c.classes) << c.pattern << " " << c.s;
    }
    EXPECT_EQ(contentClasses(PendingOp::InsertRegular), (RangeClasses{1, 1}));
    EXPECT_EQ(contentClasses(PendingOp::InsertBf), (RangeClasses{2, 2}));
    EXPECT_EQ(contentClasses(PendingOp::InsertSs), (RangeClasses{3, 3}));
    EXPECT_EQ(contentClasses(PendingOp::Paste, {131, 3}), (RangeClasses{131, 3}));
}

// The table size is 5. A boundary that is no number or lies outside 1..5 keeps the current start
// or finish, so '0' and '9' leave {2, 4}, and halves round to even. When the start ends above the
// finish, the start drops to the finish: 4 and 2 give {2, 2}, and '5' with a kept finish of 3
// gives {3, 3}.
TEST(TableRules, SegmentBoundariesKeepTheCurrentMarkForValuesOutsideTheTable) {
    struct Case {
        const char* s;
        const char* f;
        Marks current;
        Marks result;
    };
    const Case cases[] = {
        {"2", "3", {1, 1}, {2, 3}},   {"0", "9", {2, 4}, {2, 4}},     {"4", "2", {1, 1}, {2, 2}},
        {"abc", "5", {3, 3}, {3, 5}}, {"2.5", "3.5", {1, 1}, {2, 4}},  // halves to even
        {"5", "x", {1, 3}, {3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundaries(c.s, c.f, c.current, 5), c.result) << c.s << "," << c.f;
}

}  // namespace
}  // namespace lumivex::session
