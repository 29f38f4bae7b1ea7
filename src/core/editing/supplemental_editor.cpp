/*
 * Maps each special value between its label text and a slider position, and drives the
 * supplemental editor's selection, slider, typed box and storing. A label's leading number is
 * scaled into slider units and clamped to the slider's bounds. The scale is hundredths for the LFO
 * values, tenths for pitch, a ratio position for the ratio and whole units otherwise; specialLabel
 * turns a slider value back into text. open() decides between inserting and updating and remembers
 * the segment that store() later writes. sliderMoved() and enterTyped() do nothing until select()
 * has picked a checked value.
 */
#include "editing/supplemental_editor.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"

namespace lumivex::editing {
using platform::leadingNumber;
using platform::numberText;
using platform::roundHalfEvenToInt;
using session::Outcome;

// Bounds are in slider units and agree with boundText once divided: 20..5110 hundredths is
// .2..51.1, and 400..9999 tenths is 40..999.9.
SliderSetup specialSlider(int index) {
    switch (index) {
        case kSpLfo1:
        case kSpLfo2:
            return {20, 5110, 5, 50, 500};
        case kSpPitch:
            return {400, 9999, 10, 50, 1000};
        case kSpVolume:
        case kSpBrightness:
            return {0, 255, 1, 10, 50};
        default:
            // The ratio and any other index take one slider step per ratio position, from 0 to
            // kRatioCount - 1.
            return {0, kRatioCount - 1, 1, 1, 1};
    }
}

namespace {
// Display value -> slider value, before clamping.
long long scaled(int index, double v) {
    // For example, an LFO label of 12.34 gives 1234 and a pitch label of 123.4 gives 1234. The
    // caller clamps the result, so it may lie outside the slider.
    switch (index) {
        case kSpLfo1:
        case kSpLfo2:
            return roundHalfEvenToInt(v * 100.0);
        case kSpPitch:
            return roundHalfEvenToInt(v * 10.0);
        case kSpRatio:
            return ratioPosition(v);
        default:
            return roundHalfEvenToInt(v);
    }
}

// The text a label takes when its value lies beyond a bound; empty when it
// lies within.
std::string boundText(int index, double v) {
    // The lower bounds are written as the labels show them, without a leading zero (".2", ".5").
    switch (index) {
        case kSpLfo1:
        case kSpLfo2:
            return v > 51.1 ? "51.1" : v < 0.2 ? ".2" : "";
        case kSpPitch:
            return v > 999.9 ? "999.9" : v < 40 ? "40" : "";
        case kSpVolume:
        case kSpBrightness:
            return v > 255 ? "255" : v < 0 ? "0" : "";
        default:
            return v > 2 ? "2" : v < 0.5 ? ".5" : "";
    }
}

// Limits are in label units for the TypedBox; volume and brightness take whole numbers only, so
// the point key is ignored for them.
TypingRule typingOf(int index) {
    switch (index) {
        case kSpLfo1:
        case kSpLfo2:
            return {0.2, 51.1, "51.1", true};
        case kSpPitch:
            return {40, 999.9, "999.9", true};
        case kSpVolume:
        case kSpBrightness:
            return {0, 255, "255", false};
        default:
            return {0.5, 2.0, "2", true};
    }
}
}  // namespace

// For example, a pitch label of "1234" scales to 12340 and is clamped to 9999.
int specialSliderValue(int index, const std::string& label) {
    SliderSetup s = specialSlider(index);
    return static_cast<int>(
        std::clamp<long long>(scaled(index, leadingNumber(label)), s.min, s.max));
}

// This inverts scaled(): LFO 1234 becomes numberText(12.34), and pitch 1234 becomes
// numberText(123.4). Volume and brightness are shown as whole numbers.
std::string specialLabel(int index, int value) {
    switch (index) {
        case kSpLfo1:
        case kSpLfo2:
            return numberText(value / 100.0);
        case kSpPitch:
            return numberText(value / 10.0);
        case kSpRatio:
            return ratioText(value);
        default:
            return std::to_string(value);
    }
}

SupplementalEditor::SupplementalEditor(const session::Settings& settings)
    : controls_(ssControlsFrom(settings)) {}

// Each opening clears the selection and the typed box. When Update is asked for but the current
// record is missing or not Supplemental, the editor falls back to Insert with no segment, and the
// controls keep what they showed before.
StoreMode SupplementalEditor::open(const session::SegmentTable& table, StoreMode requested) {
    returnTo_ = table.current();
    selected_ = -1;
    typed_.escape();
    mode_ = StoreMode::Insert;
    segment_.reset();
    if (requested != StoreMode::Update) return mode_;
    auto rec = table.read(table.current());
    if (!rec || rec->kind() != session::Kind::Supplemental) return mode_;
    load(*rec);
    mode_ = StoreMode::Update;
    segment_ = table.current();
    return mode_;
}

// Unchecking the selected value drops the selection, so later slider moves cannot write to its
// label.
void SupplementalEditor::setChecked(int index, bool on) {
    if (index < 0 || index >= kSpecialCount) return;
    controls_.checked[index] = on;
    if (!on && selected_ == index) selected_ = -1;
}

void SupplementalEditor::setLabel(int index, std::string text) {
    if (index >= 0 && index < kSpecialCount) controls_.labels[index] = std::move(text);
}

// An out-of-range label is first replaced by its bound's text, so that the returned slider value
// and the label agree. The typed box then takes this value's typing rule.
std::optional<SpecialSlider> SupplementalEditor::select(int index) {
    if (index < 0 || index >= kSpecialCount || !controls_.checked[index]) return std::nullopt;
    std::string& label = controls_.labels[index];
    if (std::string bound = boundText(index, leadingNumber(label)); !bound.empty()) label = bound;
    selected_ = index;
    typed_.reset(typingOf(index));
    return SpecialSlider{specialSlider(index), specialSliderValue(index, label)};
}

void SupplementalEditor::sliderMoved(int value) {
    if (selected_ < 0) return;
    SliderSetup s = specialSlider(selected_);
    // The value is clamped before it is formatted, so the label never shows a value beyond the
    // slider's range.
    controls_.labels[selected_] = specialLabel(selected_, std::clamp(value, s.min, s.max));
}

// The typed number already lies within the rule's limits; it is scaled, clamped, written to the
// label through sliderMoved and returned for the slider. For example, pitch 123.4 gives 1234. It
// returns nothing when the box was empty or nothing is selected.
std::optional<int> SupplementalEditor::enterTyped() {
    auto typed = typed_.enter();
    if (!typed || selected_ < 0) return std::nullopt;
    SliderSetup s = specialSlider(selected_);
    int value = static_cast<int>(std::clamp<long long>(scaled(selected_, *typed), s.min, s.max));
    sliderMoved(value);
    return value;
}

Outcome SupplementalEditor::store(session::TableHost& host) {
    if (mode_ == StoreMode::Insert) {
        return session::insertPrepared(host, {record()}, session::PendingOp::InsertSs);
    }
    // Update needs the remembered segment to still hold a Supplemental record; otherwise nothing
    // is written.
    auto stored = segment_ ? host.table.read(*segment_) : std::nullopt;
    if (!stored || stored->kind() != session::Kind::Supplemental) return Outcome::Failed;
    // Fields that mean nothing for this kind keep what the file holds, so an
    // unchanged segment is not written.
    session::SegmentRecord fresh = record();
    session::SegmentRecord r = *stored;
    r.StartFreq1 = fresh.StartFreq1;
    r.StartFreq2 = fresh.StartFreq2;
    r.FinFreq1 = fresh.FinFreq1;
    r.SegTime = fresh.SegTime;
    r.Codes = fresh.Codes;
    host.table.store(*segment_, r);
    auto back = host.table.read(*segment_);
    // Done only when reading the segment back yields exactly the record that was stored.
    return back && *back == r ? Outcome::Done : Outcome::Failed;
}

}  // namespace lumivex::editing
