#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/prompter.h"
#include "session/segment_record.h"

namespace lumivex::session {

class SegmentTable;

// What the insertion check is about to insert; it decides the classes of the
// inserted content's two ends.
enum class PendingOp : std::uint8_t { InsertRegular = 1, InsertBf = 2, InsertSs = 3, Paste = 4 };

// The kinds of a table's records, record n (1-based) at index n - 1. The device
// can only play a table whose special segments keep to the rules below, so the
// checks look at kinds alone. A look outside 1..count sees a regular record:
// no rule ever reads before the first or past the last record.
class KindMap {
  public:
    KindMap() = default;
    explicit KindMap(std::vector<Kind> kinds) : kinds_(std::move(kinds)) {}
    static KindMap of(const std::vector<SegmentRecord>& records);
    static KindMap of(const SegmentTable& table);

    int count() const { return static_cast<int>(kinds_.size()); }
    bool inside(int n) const { return n >= 1 && n <= count(); }
    Kind at(int n) const { return inside(n) ? kinds_[n - 1] : Kind::Regular; }
    bool regular(int n) const { return at(n) == Kind::Regular; }

  private:
    std::vector<Kind> kinds_;
};

// The rules a table keeps, in the order they are checked.
enum class BrokenRule {
    None,
    NoRegular,    // no regular segment at all
    LastSpecial,  // the last segment is special
    TwoBf,        // two BF segments without a regular one between them
    TwoSs,        // two SS segments without a regular one between them
    SplitPair,    // a BF pair split
};
// The first rule a table breaks. A copied range is checked without NoRegular
// and LastSpecial (it may hold only special segments and end on one).
BrokenRule brokenRule(const KindMap& kinds, bool wholeTable = true);

// Messages of the table operations, exactly as the program shows them.
namespace messages {
platform::Message deletionError(int number);   // 1..6
platform::Message insertionError(int number);  // 1..3
platform::Message markingError();
platform::Message insertRowError();
// Insert Segment on a full session (a paste has its own message).
platform::Message insertLimit();
platform::Message pasteLimit();
platform::Message deleteQuestion();
}  // namespace messages

struct Marks {
    int start = 1;
    int finish = 1;
    bool operator==(const Marks&) const = default;
};

// Widens a range to whole Biofeedback pairs. Nothing when the start would fall
// below 1 or the finish reach the last record (a pair there breaks the table).
std::optional<Marks> widenToPairs(const KindMap& kinds, Marks marks);

// Class of one end of a copied range: the kind of the end segment, plus 128
// when a special segment of the other kind lies directly next to it inside
// the range (130: one BF and one SS with BF at the outside, 131: SS outside).
inline constexpr std::uint8_t kClassRegular = 1;
inline constexpr std::uint8_t kClassBf = 2;
inline constexpr std::uint8_t kClassSs = 3;
inline constexpr std::uint8_t kClassWithOther = 128;

struct RangeClasses {
    std::uint8_t first = kClassRegular;
    std::uint8_t last = kClassRegular;
    bool operator==(const RangeClasses&) const = default;
};
// Classes of the range (widened to whole pairs first); nothing on a marking error.
std::optional<RangeClasses> rangeClasses(const KindMap& kinds, Marks marks);
// Classes of the inserted content for an operation; Paste takes the clipboard's.
RangeClasses contentClasses(PendingOp op, RangeClasses clipboard = {});

// Outcome of a check: either a refusal to show, or the range/position the
// operation works on (a check may widen it over a whole pair).
struct DeletionCheck {
    std::optional<platform::Message> refusal;
    Marks range;
};
DeletionCheck checkDeletion(const KindMap& kinds, Marks range);

struct InsertionCheck {
    std::optional<platform::Message> refusal;
    int position = 1;  // the inserted records come before this record
};
InsertionCheck checkInsertion(const KindMap& kinds, int position, RangeClasses content);

// The "Okay" of Segment Boundaries: out-of-table values keep the current mark.
Marks boundaries(std::string_view startText, std::string_view finishText, Marks current, int count);

}  // namespace lumivex::session
