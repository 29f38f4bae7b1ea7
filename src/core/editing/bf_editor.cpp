/*
 * Edits one Biofeedback control block. BfEditor keeps the controls decoded from a block and lets
 * one value or sensitivity at a time be selected for the slider or for typed entry. It then either
 * stores the coded controls as a pair of records or remembers them as the last block sent. open
 * must come first for each use. It clears the selection and the typing, loads the last block sent,
 * then loads the pair at the table's current record, and decides whether store inserts a new pair
 * or updates that one.
 */
#include "editing/bf_editor.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"

namespace lumivex::editing {
using platform::roundHalfEvenToInt;
using session::Outcome;

// Min and max match bfValueRange. The LFOs count in tenths of Hz, so 5..500 covers 0.5..50 Hz.
SliderSetup bfValueSlider(int column) {
    switch (column) {
        case kColLfo1:
        case kColLfo2:
            return {5, 500, 5, 50, 50};
        case kColPitch:
            return {40, 600, 10, 50, 100};
        case kColXFade:
            return {1, 4, 1, 1, 1};
        default:
            return {0, 15, 1, 5, 3};
    }
}

SliderSetup bfSensitivitySlider() {
    return {0, 15, 1, 1, 1};
}

// LFO tenths are shown as Hz, so 125 shows as 12.5. A pitch shows with its units digit dropped, so
// 475 shows as "470".
std::string bfValueText(int column, int value) {
    if (column == kColLfo1 || column == kColLfo2) return platform::numberText(value / 10.0);
    if (column == kColPitch) return std::to_string((value / 10) * 10);
    return std::to_string(value);
}

namespace {
// The bounds are in the label's unit, not slider units: the LFOs take 0.5..50 Hz where the slider
// runs 5..500.
TypingRule valueTyping(int column) {
    switch (column) {
        case kColLfo1:
        case kColLfo2:
            return {0.5, 50, "50", true};
        case kColPitch:
            return {40, 600, "600", true};
        case kColXFade:
            return {1, 4, "4", false};
        default:
            return {0, 15, "15", false};
    }
}

// The bounds are the values shown for codes 0 and 15, so typing covers exactly the coded range.
TypingRule sensTyping(int input) {
    if (isTempInput(input)) return {sensShown(input, 0), sensShown(input, 15), "10", true};
    return {sensShown(input, 0), sensShown(input, 15), "1000", true};
}

// A typed number in the label's unit as a slider value.
int sliderValueOfTyped(int column, double v) {
    // 12.34 Hz gives 123 tenths and pitch 475 gives 470. Other columns round half to even, so 6.5
    // gives 6 and 7.5 gives 8.
    if (column == kColLfo1 || column == kColLfo2)
        return static_cast<int>(roundHalfEvenToInt(v * 10.0));
    if (column == kColPitch) return static_cast<int>(std::floor(v / 10.0)) * 10;
    return static_cast<int>(roundHalfEvenToInt(v));
}
}  // namespace

BfEditor::BfEditor(const BfBlock& lastSent) : lastSent_(lastSent) {
    load(lastSent_);
}

// Passing the current controls as `shownOnly` carries the cross-fade values, which no block holds,
// from one load to the next.
void BfEditor::load(const BfBlock& block) {
    controls_ = decodeBfBlock(block, controls_);
}

StoreMode BfEditor::open(const session::SegmentTable& table, StoreMode requested) {
    returnTo_ = table.current();
    selected_ = {};
    typed_.escape();
    // The last block sent is loaded first, so the editor starts from it when the current record is
    // not part of a pair.
    load(lastSent_);
    std::optional<int> pair = bfPairStart(table, table.current());
    if (pair) {
        auto first = table.read(*pair);
        auto second = table.read(*pair + 1);
        if (first && second) load(blockOfPair(*first, *second));
    }
    // Update is chosen only when it was requested and a pair was found. For example, with the
    // current record a Bf2 at 5 paired from 4, a requested Update gives Update with segment 4.
    // Otherwise the mode is Insert and no segment is kept.
    mode_ = requested == StoreMode::Update && pair ? StoreMode::Update : StoreMode::Insert;
    segment_ = mode_ == StoreMode::Update ? pair : std::nullopt;
    return mode_;
}

std::string BfEditor::valueText(int column, bool finish) const {
    if (column < 0 || column >= kBfColumns) return {};
    return bfValueText(column, finish ? controls_.finish[column] : controls_.start[column]);
}

void BfEditor::chooseSensor(int column, int code) {
    if (column < 0 || column >= kBfColumns || code < 0 || code > 15) return;
    controls_.sensor[column] = static_cast<std::uint8_t>(code);
}

std::optional<SpecialSlider> BfEditor::selectValue(int column, bool finish) {
    if (column < 0 || column >= kBfColumns) return std::nullopt;
    SpecialSlider s{bfValueSlider(column), 0};
    int& v = finish ? controls_.finish[column] : controls_.start[column];
    // A decoded value outside the slider's range is clamped in the controls themselves, so the
    // slider and the stored value agree.
    v = std::clamp(v, s.setup.min, s.setup.max);
    s.value = v;
    selected_ = {Selection::What::Value, column, finish};
    typed_.reset(valueTyping(column));
    return s;
}

std::optional<SpecialSlider> BfEditor::selectSensitivity(int input) {
    if (input < 0 || input >= kSensInputs) return std::nullopt;
    controls_.sens[input] =
        static_cast<std::uint8_t>(std::clamp<int>(controls_.sens[input], 0, 15));
    selected_ = {Selection::What::Sensitivity, input, false};
    typed_.reset(sensTyping(input));
    return SpecialSlider{bfSensitivitySlider(), controls_.sens[input]};
}

// selected_.index is a column for a value and an input for a sensitivity. A move with nothing
// selected is ignored.
void BfEditor::sliderMoved(int value) {
    const int i = selected_.index;
    switch (selected_.what) {
        case Selection::What::None:
            return;
        case Selection::What::Sensitivity:
            controls_.sens[i] = static_cast<std::uint8_t>(std::clamp(value, 0, 15));
            return;
        case Selection::What::Value: {
            SliderSetup s = bfValueSlider(i);
            int v = std::clamp(value, s.min, s.max);
            // A pitch always shows, and is kept, as a multiple of 10.
            if (i == kColPitch) v = (v / 10) * 10;
            (selected_.finish ? controls_.finish : controls_.start)[i] = v;
            return;
        }
    }
}

// The typed number becomes a slider value (for a sensitivity, the shown value becomes its code)
// and goes through sliderMoved, so the same clamping and pitch rounding apply. The value returned
// is the one kept.
std::optional<int> BfEditor::enterTyped() {
    auto typed = typed_.enter();
    if (!typed) return std::nullopt;
    int value = 0;
    switch (selected_.what) {
        case Selection::What::None:
            return std::nullopt;
        case Selection::What::Sensitivity:
            value = sensCode(selected_.index, *typed);
            break;
        case Selection::What::Value:
            value = sliderValueOfTyped(selected_.index, *typed);
            break;
    }
    sliderMoved(value);
    if (selected_.what == Selection::What::Sensitivity) return controls_.sens[selected_.index];
    return (selected_.finish ? controls_.finish : controls_.start)[selected_.index];
}

void BfEditor::setExtra(int extra, bool on) {
    if (extra >= 0 && extra < kBfExtras) controls_.extra[extra] = on;
}

void BfEditor::setSoundTable(int table) {
    controls_.soundTable = std::clamp(table, 0, 3);
}

Outcome BfEditor::store(session::TableHost& host) {
    if (mode_ == StoreMode::Insert) {
        auto pair = records();
        // The new pair goes to insertPrepared in a single call, as one InsertBf operation.
        return session::insertPrepared(host, {pair[0], pair[1]}, session::PendingOp::InsertBf);
    }
    // The pair must still be where the editor found it.
    if (!segment_ || bfPairStart(host.table, *segment_) != segment_) return Outcome::Failed;
    auto pair = records(*segment_);
    // The record numbers already in the table are kept in place of those records() gave.
    for (int i = 0; i < 2; ++i) {
        if (auto stored = host.table.read(*segment_ + i)) pair[i].SegNum = stored->SegNum;
    }
    host.table.store(*segment_, pair[0]);
    host.table.store(*segment_ + 1, pair[1]);
    auto a = host.table.read(*segment_);
    auto b = host.table.read(*segment_ + 1);
    // Success is judged by reading both records back and comparing them with what was written; a
    // failed read or a mismatch gives Failed.
    return a && b && *a == pair[0] && *b == pair[1] ? Outcome::Done : Outcome::Failed;
}

BfEditor::Send BfEditor::send() {
    // Remembered so that the next open, when the current record is not part of a pair, starts from
    // this block.
    lastSent_ = block();
    return {lastSent_, updateDefault};
}

}  // namespace lumivex::editing
