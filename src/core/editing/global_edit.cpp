/*
 * Global edits that set one parameter, option bit or sound table in every regular record of the
 * table's marked range, plus the state behind global mode. Each edit reads a record, changes a
 * copy, compares it with the stored one to set the dirty flag and writes it back; special records
 * are skipped. Value edits only cut the marks to the table, while box and table edits first store
 * normalised marks. GlobalMode starts on a heading click, takes each slider value through
 * valueChanged, flashes through tick and stops at end.
 */
#include "editing/global_edit.h"

#include <algorithm>

#include "editing/option_boxes.h"
#include "platform/numtext.h"
#include "session/prepare.h"

namespace lumivex::editing {
using platform::leadingNumber;
using platform::roundHalfEvenToInt;
using session::SegmentRecord;
using session::SegmentTable;

namespace {
// Leading number rounded half to even and clamped to a byte: "15.5" gives 16, "300" gives 255,
// "-2" gives 0.
std::uint8_t byteOf(std::string_view text) {
    return static_cast<std::uint8_t>(
        std::clamp<long long>(roundHalfEvenToInt(leadingNumber(text)), 0, 255));
}
std::int16_t int16Of(std::string_view text) {
    return static_cast<std::int16_t>(
        std::clamp<long long>(roundHalfEvenToInt(leadingNumber(text)), -32768, 32767));
}
// Frequencies keep the leading number as it is, with no rounding or clamping here.
float floatOf(std::string_view text) {
    return static_cast<float>(leadingNumber(text));
}

// The range of a global edit, cut to the table.
struct Range {
    int first;
    int last;
};
// The marks are cut to 1..count but not stored or reordered: marks 3..9 on a 5-segment table give
// 3..5, and reversed marks give an empty loop.
Range valueRange(const SegmentTable& t) {
    return {std::max(t.selStart(), 1), std::min(t.selFinish(), t.count())};
}

// The marks as a right click normalises them (they stay normalised).
Range normalisedMarks(SegmentTable& t) {
    // Finish is raised to start so the stored range is never reversed: marks 4..2 on a 10-segment
    // table become 4..4.
    const int finish = std::min(t.selFinish(), t.count());
    const int start = std::max(t.selStart(), 1);
    t.setMarks(start, std::max(finish, start));
    return {t.selStart(), std::min(t.selFinish(), t.count())};
}

void prepareAs(SegmentRecord& r, int n, int count) {
    // The context carries only the segment count, which prepareRecord uses when it derives the
    // record as segment n.
    session::PrepareContext ctx;
    ctx.count = count;
    session::prepareRecord(r, n, ctx);
}
}  // namespace

// Parameters outside 1..11 leave the record untouched; the time text goes through the record's own
// setter.
void setParamField(SegmentRecord& r, int param, std::string_view text) {
    switch (param) {
        case kStartFreq1:
            r.StartFreq1 = floatOf(text);
            break;
        case kStartBrite1:
            r.StartBrite1 = byteOf(text);
            break;
        case kStartFreq2:
            r.StartFreq2 = floatOf(text);
            break;
        case kStartBrite2:
            r.StartBrite2 = byteOf(text);
            break;
        case kStartPitch:
            r.StartPitch = int16Of(text);
            break;
        case kFinFreq1:
            r.FinFreq1 = floatOf(text);
            break;
        case kFinBrite1:
            r.FinBrite1 = byteOf(text);
            break;
        case kFinFreq2:
            r.FinFreq2 = floatOf(text);
            break;
        case kFinBrite2:
            r.FinBrite2 = byteOf(text);
            break;
        case kFinPitch:
            r.FinPitch = int16Of(text);
            break;
        case kTime:
            r.setSegTime(text);
            break;
        default:
            break;
    }
}

int applyValueOverRange(SegmentTable& t, int param, std::string_view text) {
    // The segment number column (or any index outside 1..11) writes nothing and returns 0.
    if (param < kStartFreq1 || param > kTime) return 0;
    const Range range = valueRange(t);
    int written = 0;
    for (int n = range.first; n <= range.last; ++n) {
        auto stored = t.read(n);
        if (!stored || !stored->isRegular()) continue;
        SegmentRecord r = *stored;
        setParamField(r, param, text);
        // Dirtiness is judged before preparation, on the edited field alone.
        if (!(r == *stored)) t.markDirty();
        // Only the one value and the code bytes derived from it change.
        prepareAs(r, n, t.count());
        // Only writes the table accepts are counted.
        if (t.write(n, r)) ++written;
    }
    return written;
}

bool applyBoxOverRange(SegmentTable& t, int box, bool boxChecked) {
    // The new state is the opposite of what the box shows, and it is returned even for an unknown
    // box index, which touches no record.
    const bool set = !boxChecked;
    if (box < 0 || box >= kBoxCount) return set;
    const BoxBit bit = boxBit(box);
    const Range range = normalisedMarks(t);
    // The device fades in on the first segment and out on the last, so those
    // marks survive a global clear.
    const bool keepOnFirst = box == kLfSoftOn || box == kSndSoftOn;
    const bool keepOnLast = box == kLfSoftOff || box == kSndSoftOff;
    for (int n = range.first; n <= range.last; ++n) {
        auto stored = t.read(n);
        if (!stored || !stored->isRegular()) continue;
        SegmentRecord r = *stored;
        std::uint8_t& byte = r.Codes[bit.byte];
        // Example: clearing "Soft on" over segments 1..10 leaves its bit on segment 1; setting
        // still sets it in every regular record of the range.
        const bool kept = (keepOnFirst && n == 1) || (keepOnLast && n == t.count());
        if (set) {
            byte |= bit.mask;
        } else if (!kept) {
            byte &= static_cast<std::uint8_t>(~bit.mask);
        }
        // Preparation comes before the comparison here, so a change it makes also sets the dirty
        // flag; every regular record is written, changed or not.
        prepareAs(r, n, t.count());
        if (!(r == *stored)) t.markDirty();
        t.write(n, r);
    }
    return set;
}

void applyTableOverRange(SegmentTable& t, int soundTable) {
    // Out-of-range options are clamped to 0..3, so option 5 writes the bits of option 3.
    const auto bitsOfTable = static_cast<std::uint8_t>(std::clamp(soundTable, 0, 3));
    const Range range = normalisedMarks(t);
    for (int n = range.first; n <= range.last; ++n) {
        auto stored = t.read(n);
        if (!stored || !stored->isRegular()) continue;
        SegmentRecord r = *stored;
        r.Codes[7] =
            static_cast<std::uint8_t>((r.Codes[7] & ~session::bits::kTableMask) | bitsOfTable);
        // Only changed records are written, and without preparation, so no derived code byte is
        // recomputed.
        if (!(r == *stored)) {
            t.markDirty();
            t.write(n, r);
        }
    }
}

// ---- global mode -------------------------------------------------------------

std::optional<SegmentEditor::Slider> GlobalMode::headingClicked(SegmentEditor& editor) {
    const int k = editor.selected();
    // Only a selection in the parameter columns (after the segment number, below kParamCount) can
    // start global mode.
    if (k <= kSegNumber || k >= kParamCount) return std::nullopt;
    auto slider = editor.select(k);
    if (!slider) return std::nullopt;
    // State changes only once the editor has set up a slider; marked_ starts true so the heading
    // shows marked at once.
    on_ = true;
    param_ = k;
    marked_ = true;
    return slider;
}

bool GlobalMode::valueChanged(SegmentEditor& editor, SegmentTable& table, int sliderValue) {
    if (!on_) return false;
    // The slider value becomes a label and is then clamped: a frequency slider at 500 gives "50".
    const std::string text = correctLabel(param_, labelFromSliderValue(param_, sliderValue));
    // The editor's own segment takes the value only when it is in the range;
    // outside it the editor keeps the segment's value, which its next store
    // writes back unchanged.
    const int current = table.current();
    // This range test uses the raw marks, not the marks cut to the table.
    const bool inRange = current >= table.selStart() && current <= table.selFinish();
    if (editor.selected() == param_ && inRange) editor.sliderMoved(sliderValue);
    applyValueOverRange(table, param_, text);
    return true;
}

void GlobalMode::end() {
    on_ = false;
    marked_ = false;
}

void GlobalMode::tick() {
    // The marking only flips while global mode is on; end() leaves it unmarked.
    if (on_) marked_ = !marked_;
}

}  // namespace lumivex::editing
