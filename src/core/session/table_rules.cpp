/*
 * Checks edits against the session table's structure rules, working on a map of segment kinds:
 * regular records, pairs of a Bf1 followed by its Bf2, and Supplemental records. KindMap reduces
 * records to their kinds. brokenRule checks a whole table or a clipboard. checkDeletion and
 * checkInsertion judge an edit by the runs of special records on either side of it and carry the
 * message to show. rangeClasses and contentClasses sum up what sits at the two ends of the content
 * being inserted. Positions are 1-based throughout, and the numbers the checks return choose the
 * numbered messages.
 */
#include "session/table_rules.h"

#include <algorithm>
#include <string>

#include "platform/numtext.h"
#include "session/segment_table.h"

namespace lumivex::session {
using platform::Buttons;
using platform::Icon;
using platform::Message;

// There is one kind per record, in order, so entry i of the map is record i.
KindMap KindMap::of(const std::vector<SegmentRecord>& records) {
    std::vector<Kind> kinds;
    kinds.reserve(records.size());
    for (const auto& r : records)
        kinds.push_back(r.kind());
    return KindMap(std::move(kinds));
}

KindMap KindMap::of(const SegmentTable& table) {
    auto records = table.readAll();
    // A table that cannot be read gives an empty map.
    return records ? of(*records) : KindMap();
}

// With wholeTable set, the table also needs at least one regular record, and its last record must
// be regular. The scan then requires each Bf1 to be followed by its Bf2, and allows at most one
// pair and one Supplemental between regular records. Example: R, Bf1, Bf2, S, R passes; R, S, S, R
// gives TwoSs.
BrokenRule brokenRule(const KindMap& k, bool wholeTable) {
    const int n = k.count();
    if (wholeTable) {
        bool anyRegular = false;
        for (int i = 1; i <= n; ++i)
            anyRegular = anyRegular || k.regular(i);
        if (!anyRegular) return BrokenRule::NoRegular;
        if (!k.regular(n)) return BrokenRule::LastSpecial;
    }
    // Specials seen since the last regular segment.
    int bf = 0;
    int ss = 0;
    for (int i = 1; i <= n; ++i) {
        switch (k.at(i)) {
            case Kind::Regular:
                bf = ss = 0;
                break;
            case Kind::Bf1:
                if (!k.inside(i + 1) || k.at(i + 1) != Kind::Bf2) return BrokenRule::SplitPair;
                if (++bf > 1) return BrokenRule::TwoBf;
                // Skipping the Bf2 counts the pair once, so the Bf2 case below only catches a Bf2
                // without its Bf1.
                ++i;  // the pair's second record
                break;
            case Kind::Bf2:
                return BrokenRule::SplitPair;  // a second record without its first
            case Kind::Supplemental:
                if (++ss > 1) return BrokenRule::TwoSs;
                break;
        }
    }
    return BrokenRule::None;
}

// ---- messages ----------------------------------------------------------------

namespace messages {
namespace {
Message error(std::string title, std::vector<std::string> lines) {
    return {std::move(title), std::move(lines), Buttons::Ok, Icon::Exclamation};
}
const char* const kRegularBetween = "There must be one regular segment placed";
}  // namespace

// Numbers 2 to 6 have their own text. Any other number, 0 included, gives the corrupt-file message
// titled (1).
Message deletionError(int number) {
    const std::string title = "Deletion error (" + std::to_string(number) + ")!";
    switch (number) {
        case 2:
            return error(title, {"Can not cut all the segments"});
        case 3:
            return error(title,
                         {"Deletion not allowed!", "The last segment cannot be a Biofeedback or",
                          "a Supplemental Command segment."});
        case 4:
            return error(title, {"Deletion not allowed!", "There must be at least one regular",
                                 "segment in the session table."});
        case 5:
            return error(
                title, {"Deletion not allowed!", kRegularBetween, "between two Biofeedback control",
                        "segments in the session table."});
        case 6:
            return error(title,
                         {"Deletion not allowed!", kRegularBetween,
                          "between two supplemental command", "segments in the session table."});
        default:
            return error("Deletion error (1)!", {"File is corrupt!"});
    }
}

// Only 2 (two pairs meeting) and 3 (two Supplementals meeting) have their own text; every other
// number reads as a corrupt file.
Message insertionError(int number) {
    switch (number) {
        case 2:
            return error("Insertion error (2)!",
                         {"Insertion not allowed!", kRegularBetween,
                          "between two Biofeedback control", "segments in the session table."});
        case 3:
            return error("Insertion error (3)!",
                         {"Insertion not allowed!", kRegularBetween,
                          "between two Supplementary Command", "segments in the session table."});
        default:
            return error("Insertion error (1)!", {"File is corrupt!"});
    }
}

Message markingError() {
    return error("Marking error (1)!", {"File is corrupt!"});
}

Message insertRowError() {
    return error("Insert row ERROR (1)",
                 {"File corrupt!", " Last segment is not a regular segments !"});
}

Message pasteLimit() {
    return error(
        "", {"Cannot Paste so many segments",
             "Maximum number of segmnets = " + std::string(" ") + std::to_string(kMaxSegments)});
}

Message insertLimit() {
    return error("", {"Cannot insert another segment",
                      "Maximum number of segments = " + std::to_string(kMaxSegments)});
}

Message deleteQuestion() {
    return {"",
            {"Do you really want to delete this segment?"},
            Buttons::YesNo,
            Icon::Exclamation,
            platform::Answer::No};
}
}  // namespace messages

// ---- marks and classes -------------------------------------------------------

std::optional<Marks> widenToPairs(const KindMap& k, Marks m) {
    // A mark on a Bf2 moves back to its Bf1, and a mark on a Bf1 moves forward to its Bf2, so a
    // range never splits a pair. Widening below record 1, or onto or past the last record, gives
    // nothing. Example: with kinds R, Bf1, Bf2, R, marks 3..4 become 2..4.
    if (k.at(m.start) == Kind::Bf2) {
        if (--m.start < 1) return std::nullopt;
    }
    if (k.at(m.finish) == Kind::Bf1) {
        if (++m.finish >= k.count()) return std::nullopt;
    }
    return m;
}

// Each end of the widened range is classed as regular, BF or SS. kClassWithOther is added when the
// other special kind sits next to that end inside the range. Example: a range opening S, Bf1, Bf2,
// R gives first = kClassSs | kClassWithOther.
std::optional<RangeClasses> rangeClasses(const KindMap& k, Marks marks) {
    auto w = widenToPairs(k, marks);
    if (!w) return std::nullopt;
    const int s = w->start;
    const int f = w->finish;
    RangeClasses c;
    switch (k.at(s)) {
        case Kind::Bf1:
            c.first = kClassBf;
            if (s + 2 <= f && k.at(s + 2) == Kind::Supplemental) c.first |= kClassWithOther;
            break;
        case Kind::Supplemental:
            c.first = kClassSs;
            if (s + 1 <= f && k.at(s + 1) == Kind::Bf1) c.first |= kClassWithOther;
            break;
        default:
            c.first = kClassRegular;
            break;
    }
    switch (k.at(f)) {
        case Kind::Bf2:
            c.last = kClassBf;
            if (f - 2 >= s && k.at(f - 2) == Kind::Supplemental) c.last |= kClassWithOther;
            break;
        case Kind::Supplemental:
            c.last = kClassSs;
            if (f - 1 >= s && k.at(f - 1) == Kind::Bf2) c.last |= kClassWithOther;
            break;
        default:
            c.last = kClassRegular;
            break;
    }
    return c;
}

// Single inserted records have fixed classes at both ends; only Paste takes its classes from the
// clipboard.
RangeClasses contentClasses(PendingOp op, RangeClasses clipboard) {
    switch (op) {
        case PendingOp::InsertRegular:
            return {kClassRegular, kClassRegular};
        case PendingOp::InsertBf:
            return {kClassBf, kClassBf};
        case PendingOp::InsertSs:
            return {kClassSs, kClassSs};
        case PendingOp::Paste:
            return clipboard;
    }
    return clipboard;
}

// ---- deletion check ----------------------------------------------------------

namespace {
bool anyRegularAfter(const KindMap& k, int f) {
    for (int i = f + 1; i <= k.count(); ++i) {
        if (k.regular(i)) return true;
    }
    return false;
}

// A BF segment (its first record at f + 1) follows the range.
int bfFollows(const KindMap& k, int s, int f) {
    // Returns a deletion error number: 0 when the records before the range may meet the following
    // pair, 5 when two pairs would meet, 6 when two Supplementals would, and 1 otherwise. A pair
    // with nothing after it gives 1.
    if (f + 3 > k.count()) return 1;
    // Whether a Supplemental follows the pair; a Supplemental just before the range would then
    // meet it.
    const bool bfThenSs = k.at(f + 3) == Kind::Supplemental;
    // A range that starts at record 1 leaves nothing before it for the following run to clash
    // with.
    if (s == 1) return 0;
    switch (k.at(s - 1)) {
        case Kind::Regular:
            return 0;
        case Kind::Bf1:
            return 1;
        case Kind::Bf2:
            // Example: with kinds R, Bf1, Bf2, S, R, Bf1, Bf2, R, deleting 5..5 leaves S at 4 and
            // Bf2 at 3 before the range, so two pairs would meet (5).
            return 5;
        case Kind::Supplemental:
            if (bfThenSs) return 6;
            if (s - 2 < 1) return 0;
            switch (k.at(s - 2)) {
                case Kind::Regular:
                    return 0;
                case Kind::Bf2:
                    return 5;
                default:
                    return 1;
            }
    }
    return 1;
}

// An SS segment (at f + 1) follows the range.
int ssFollows(const KindMap& k, int s, int f) {
    // This mirrors bfFollows for a Supplemental at f + 1. A Supplemental just before the range
    // gives 6. A pair just before it gives 5 when a Bf1 follows the Supplemental; otherwise the
    // record before that pair decides.
    if (f + 2 > k.count()) return 1;
    const bool ssThenBf = k.at(f + 2) == Kind::Bf1;
    if (s == 1) return 0;
    switch (k.at(s - 1)) {
        case Kind::Regular:
            return 0;
        case Kind::Bf1:
            return 1;
        case Kind::Supplemental:
            return 6;
        case Kind::Bf2:
            if (ssThenBf) return 5;
            if (s - 2 == 1) return 0;  // the pair opens the table
            switch (k.at(s - 3)) {
                case Kind::Regular:
                    return 0;
                case Kind::Supplemental:
                    return 6;
                default:
                    return 1;
            }
    }
    return 1;
}
}  // namespace

// A range that reaches the end is judged by what would become the last record: the whole table
// gives 2, and a special record before the range gives 3. Otherwise the record just after the
// range decides.
DeletionCheck checkDeletion(const KindMap& k, Marks r) {
    const int n = k.count();
    auto verdict = [&](int error) {
        DeletionCheck c{std::nullopt, r};
        if (error) c.refusal = messages::deletionError(error);
        return c;
    };
    const int s = r.start;
    if (r.finish >= n) {
        if (s <= 1) return verdict(2);
        return verdict(k.regular(s - 1) ? 0 : 3);
    }
    // Example: with kinds R, R, S, deleting 1..2 leaves only the Supplemental, so the answer is 4.
    if (s == 1 && !anyRegularAfter(k, r.finish)) return verdict(4);
    for (;;) {
        switch (k.at(r.finish + 1)) {
            case Kind::Regular:
                return verdict(0);
            case Kind::Bf2:
                // The range ends inside a pair: take the pair whole.
                if (++r.finish >= n) return verdict(1);
                continue;
            case Kind::Bf1:
                return verdict(bfFollows(k, s, r.finish));
            case Kind::Supplemental:
                return verdict(ssFollows(k, s, r.finish));
        }
    }
}

// ---- insertion check ---------------------------------------------------------

namespace {
// Counts of pairs and Supplementals in one run of special records between regular ones.
struct Run {
    int bf = 0;
    int ss = 0;
};

Run runOfClass(std::uint8_t c) {
    // An end that holds both kinds counts one of each.
    if (c & kClassWithOther) return {1, 1};
    if (c == kClassBf) return {1, 0};
    if (c == kClassSs) return {0, 1};
    return {};
}

// The special run that starts at p.
Run runFrom(const KindMap& k, int p) {
    // Only the layouts a valid run allows are read: a pair, then perhaps a Supplemental; or a
    // Supplemental, then perhaps a pair.
    switch (k.at(p)) {
        case Kind::Bf1:
            return {1, k.at(p + 2) == Kind::Supplemental ? 1 : 0};
        case Kind::Supplemental:
            return {k.at(p + 1) == Kind::Bf1 ? 1 : 0, 1};
        default:
            return {};
    }
}

// The special run that ends at p - 1.
Run runBefore(const KindMap& k, int p) {
    // An insertion at record 1 has no run before it.
    if (p <= 1) return {};
    switch (k.at(p - 1)) {
        case Kind::Bf2:
            return {1, k.at(p - 3) == Kind::Supplemental && p - 3 >= 1 ? 1 : 0};
        case Kind::Supplemental:
            return {k.at(p - 2) == Kind::Bf2 && p - 2 >= 1 ? 1 : 0, 1};
        default:
            return {};
    }
}

// 0 when the joined run keeps rules 3 and 4, else the insertion error.
int seam(Run a, Run b) {
    // Example: content ending in a pair, inserted before a run Bf1, Bf2, S, adds {1,0} to {1,1}.
    // That makes two pairs, so the answer is 2.
    if (a.bf + b.bf > 1) return 2;
    if (a.ss + b.ss > 1) return 3;
    return 0;
}

// The table counts as corrupt at p when p is below 1, a Bf1 at p lacks its Bf2, a Supplemental at
// p is the last record, or the record before p is a Bf1 or a Bf2 without its Bf1.
bool brokenAt(const KindMap& k, int p) {
    const int n = k.count();
    if (p < 1) return true;
    if (k.at(p) == Kind::Bf1 && (p + 2 > n || k.at(p + 1) != Kind::Bf2)) return true;
    if (k.at(p) == Kind::Supplemental && p + 1 > n) return true;
    if (k.at(p - 1) == Kind::Bf1) return true;
    if (k.at(p - 1) == Kind::Bf2 && k.at(p - 2) != Kind::Bf1) return true;
    return false;
}
}  // namespace

InsertionCheck checkInsertion(const KindMap& k, int p, RangeClasses content) {
    InsertionCheck c;
    // A position on a Bf2 moves back to its Bf1, so content goes in before the whole pair; the
    // moved position is returned even when the insertion is refused.
    while (p >= 1 && k.at(p) == Kind::Bf2)
        --p;
    c.position = p;
    if (brokenAt(k, p)) {
        c.refusal = messages::insertionError(1);
        return c;
    }
    // The content's last end must fit the run starting at p, and its first end the run that ends
    // just before p.
    int error = seam(runOfClass(content.last), runFrom(k, p));
    if (!error) error = seam(runBefore(k, p), runOfClass(content.first));
    if (error) c.refusal = messages::insertionError(error);
    return c;
}

Marks boundaries(std::string_view startText, std::string_view finishText, Marks current,
                 int count) {
    // Each text's leading number is rounded half to even. A value outside 1..count keeps the
    // current mark, and a start past the finish is pulled down to the finish. Example: a start
    // reading 2.5 and a finish of 9, with count 6 and marks 1..4, give 2..4.
    long long s = platform::roundHalfEvenToInt(platform::leadingNumber(startText));
    long long f = platform::roundHalfEvenToInt(platform::leadingNumber(finishText));
    if (s < 1 || s > count) s = current.start;
    if (f < 1 || f > count) f = current.finish;
    if (s > f) s = f;
    return {static_cast<int>(s), static_cast<int>(f)};
}

}  // namespace lumivex::session
