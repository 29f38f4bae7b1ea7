/*
 * Backs the Set Random Preferences window. It maps its six columns to slider ranges and label
 * texts, and holds the window's editable state between opening and Okay. The constructor turns a
 * loaded record into labels and enable flags. selectColumn and sliderMoved move values between the
 * labels and the two sliders of the one selected column. okay() builds the record to store from
 * the labels, starting from the loaded record, so fields the window does not edit, such as unused,
 * are carried through.
 */
#include "editing/random_prefs_form.h"

#include <algorithm>

#include "platform/numtext.h"
#include "session/time_value.h"

namespace lumivex::editing {
using platform::leadingNumber;
using platform::numberText;
using platform::roundHalfEvenToInt;

std::string_view randomOptionCaption(int index) {
    static constexpr std::string_view captions[kOptionCount] = {
        "Lights Dual LFOs", "Lights Sync/Alt", "Sound Dual BBs",
        "Sound Binaual",    "Sound Mod",       "Allow transistional jumps"};
    // An out-of-range index is clamped to the first or last caption instead of reading outside the
    // array.
    return captions[std::clamp(index, 0, kOptionCount - 1)];
}

ColumnType columnType(int column) {
    switch (column) {
        case kRndFreq1:
        case kRndFreq2:
            return ColumnType::Frequency;
        case kRndBrite1:
        case kRndBrite2:
            return ColumnType::Brightness;
        case kRndPitch:
            return ColumnType::Pitch;
        // Any column other than 0-4, including an out-of-range one, is treated as time.
        default:
            return ColumnType::Time;
    }
}

RandomSliderSetup randomSliderSetup(int column) {
    switch (columnType(column)) {
        case ColumnType::Frequency:
            // Fields are min, max and tick spacing. Frequency runs 5..500 tenths, that is 0.5 to
            // 50 Hz. Time runs 5..1200 tenths and has no ticks.
            return {5, 500, 50};
        case ColumnType::Brightness:
            return {0, 15, 1};
        case ColumnType::Pitch:
            return {40, 600, 50};
        case ColumnType::Time:
            return {5, 1200, 0};
    }
    return {};
}

std::string randomLabelFromSlider(int column, int value) {
    switch (columnType(column)) {
        case ColumnType::Frequency:
            return numberText(value / 10.0);
        case ColumnType::Brightness:
            return std::to_string(value);
        case ColumnType::Pitch:
            // Integer division drops the last digit, so slider value 347 shows as "340".
            return std::to_string(value / 10 * 10);
        case ColumnType::Time:
            return session::tenthsToText(value);
    }
    return {};
}

int randomSliderFromLabel(int column, std::string_view label) {
    RandomSliderSetup s = randomSliderSetup(column);
    long long v = 0;
    switch (columnType(column)) {
        case ColumnType::Frequency:
            // Labels show hertz, so the number is scaled to tenths and rounded half-even. For
            // example, "12.25" gives 122.5, which becomes 122.
            v = roundHalfEvenToInt(leadingNumber(label) * 10.0);
            break;
        case ColumnType::Brightness:
        case ColumnType::Pitch:
            v = roundHalfEvenToInt(leadingNumber(label));
            break;
        case ColumnType::Time:
            v = roundHalfEvenToInt(session::textToTenths(label));
            break;
    }
    // Clamping happens in long long before narrowing, so a huge typed number cannot overflow the
    // int.
    return static_cast<int>(std::clamp<long long>(v, s.min, s.max));
}

RandomPrefsForm::RandomPrefsForm(const RandomPrefs& loaded)
    : loaded_(loaded), options_(loaded.options) {
    for (int c = 0; c < kPairCount; ++c) {
        const ValuePair& p = loaded.pairs[c];
        enabled_[c] = p.enabled();
        // Labels show magnitudes, so a disabled pair stored as -15 and -10000 shows "15" and "0".
        labels_[2 * c] = numberText(shownValue(p.max));
        labels_[2 * c + 1] = numberText(shownValue(p.min));
    }
    enabled_[kRndTime] = loaded.timeEnabled();
    // Trims the blanks that prefsText padded the stored texts with.
    labels_[2 * kRndTime] = platform::trim(prefsTextString(loaded.timeMax));
    labels_[2 * kRndTime + 1] = platform::trim(prefsTextString(loaded.timeMin));
}

void RandomPrefsForm::setEnabled(int column, bool on) {
    enabled_.at(column) = on;
    // Disabling the selected column deselects it, so slider moves stop rewriting its labels.
    if (!on && selected_ == column) selected_ = -1;
}

std::optional<RandomPrefsForm::Sliders> RandomPrefsForm::selectColumn(int column) {
    // An out-of-range or disabled column leaves the current selection unchanged.
    if (column < 0 || column >= kColumnCount || !enabled_[column]) return std::nullopt;
    selected_ = column;
    return Sliders{randomSliderSetup(column), randomSliderFromLabel(column, maxText(column)),
                   randomSliderFromLabel(column, minText(column))};
}

void RandomPrefsForm::sliderMoved(int slider, int value) {
    // Moves are ignored when no column is selected or the slider is not 0 or 1. The value is
    // clamped to the column's range before it becomes a label.
    if (selected_ < 0 || (slider != 0 && slider != 1)) return;
    RandomSliderSetup s = randomSliderSetup(selected_);
    labels_[2 * selected_ + slider] =
        randomLabelFromSlider(selected_, std::clamp(value, s.min, s.max));
}

void RandomPrefsForm::setOption(int index, bool on) {
    if (index < 0 || index >= kOptionCount) return;
    // Box i maps to bit 1 << i, the same layout as the randombits constants.
    const auto bit = static_cast<std::uint8_t>(1u << index);
    options_ =
        on ? static_cast<std::uint8_t>(options_ | bit) : static_cast<std::uint8_t>(options_ & ~bit);
}

RandomPrefs RandomPrefsForm::okay() const {
    // Copying the loaded record keeps the unused float as it was read.
    RandomPrefs p = loaded_;
    for (int c = 0; c < kPairCount; ++c) {
        // Each label is parsed by its leading number. storedPair negates both values when the
        // column is disabled.
        p.pairs[c] = storedPair(static_cast<float>(leadingNumber(maxText(c))),
                                static_cast<float>(leadingNumber(minText(c))), enabled_[c]);
    }
    p.timeMax = prefsText(maxText(kRndTime));
    p.timeMin = prefsText(minText(kRndTime));
    p.timeMark = prefsText(enabled_[kRndTime] ? kTimeMarkOn : kTimeMarkOff);
    // The sum of the ticked boxes: bits 6-7 of a loaded file are not kept.
    p.options = static_cast<std::uint8_t>(options_ & 0x3F);
    return p;
}

}  // namespace lumivex::editing
