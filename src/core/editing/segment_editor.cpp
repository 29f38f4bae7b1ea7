/*
 * Holds the segment editor's working state, one label text per parameter plus the option boxes,
 * and moves it between a regular record and the window. load fills the labels and boxes from a
 * record. Selection, slider moves, modifier clicks, box clicks and typed labels then edit that
 * state. store parses each label back into its field with clamping and rebuilds the code bytes
 * from the boxes. rowTexts reuses the same label formatting for the session table.
 */
#include "editing/segment_editor.h"

#include <algorithm>

#include "platform/numtext.h"
#include "session/segment_code.h"
#include "session/time_value.h"

namespace lumivex::editing {
using platform::leadingNumber;
using platform::numberText;
using platform::roundHalfEvenToInt;
using session::SegmentRecord;

// Frequencies go through numberText and integers through to_string. The time is trimmed of blanks,
// and store compares against that same trimmed form.
std::array<std::string, kParamCount> labelsOf(const SegmentRecord& r) {
    std::array<std::string, kParamCount> l;
    l[kSegNumber] = std::to_string(r.SegNum);
    l[kStartFreq1] = numberText(r.StartFreq1);
    l[kStartBrite1] = std::to_string(r.StartBrite1);
    l[kStartFreq2] = numberText(r.StartFreq2);
    l[kStartBrite2] = std::to_string(r.StartBrite2);
    l[kStartPitch] = std::to_string(r.StartPitch);
    l[kFinFreq1] = numberText(r.FinFreq1);
    l[kFinBrite1] = std::to_string(r.FinBrite1);
    l[kFinFreq2] = numberText(r.FinFreq2);
    l[kFinBrite2] = std::to_string(r.FinBrite2);
    l[kFinPitch] = std::to_string(r.FinPitch);
    l[kTime] = platform::trim(r.segTime());
    return l;
}

// Special records show "-" in every value cell but keep their number and untrimmed time text. For
// regular records, the Channel 2 cells are dimmed when the code bytes say the channel is not
// shown.
RowTexts rowTexts(const SegmentRecord& r) {
    RowTexts row;
    if (!r.isRegular()) {
        row.cells.fill("-");
        row.cells[kSegNumber] = std::to_string(r.SegNum);
        row.cells[kTime] = r.segTime();
        return row;
    }
    row.cells = labelsOf(r);
    row.channel2Dimmed = !channel2Shown(r.Codes);
    return row;
}

// A special record leaves the editor unchanged. applyCode runs on the copy before labels and boxes
// are taken from it.
bool SegmentEditor::load(const SegmentRecord& record) {
    if (!record.isRegular()) return false;
    record_ = record;
    applyCode(record_);
    labels_ = labelsOf(record_);
    boxes_ = boxesFromCodes(record_.Codes);
    return true;
}

namespace {
// Reads the label's leading number, rounds it half to even and clamps it: "300" gives 255, "-4"
// gives 0 and "6.5" gives 6.
std::uint8_t byteOf(const std::string& text) {
    return static_cast<std::uint8_t>(
        std::clamp<long long>(roundHalfEvenToInt(leadingNumber(text)), 0, 255));
}
// Same reading with the int16 range: "40000" gives 32767.
std::int16_t int16Of(const std::string& text) {
    return static_cast<std::int16_t>(
        std::clamp<long long>(roundHalfEvenToInt(leadingNumber(text)), -32768, 32767));
}
}  // namespace

// Frequencies are stored as floats without rounding or clamping. The last-segment bit compares the
// label's segment number with segmentCount, so editing that label can change the bit.
const SegmentRecord& SegmentEditor::store(int segmentCount) {
    SegmentRecord& r = record_;
    r.SegNum = int16Of(labels_[kSegNumber]);
    r.StartFreq1 = static_cast<float>(leadingNumber(labels_[kStartFreq1]));
    r.StartBrite1 = byteOf(labels_[kStartBrite1]);
    r.StartFreq2 = static_cast<float>(leadingNumber(labels_[kStartFreq2]));
    r.StartBrite2 = byteOf(labels_[kStartBrite2]);
    r.StartPitch = int16Of(labels_[kStartPitch]);
    r.FinFreq1 = static_cast<float>(leadingNumber(labels_[kFinFreq1]));
    r.FinBrite1 = byteOf(labels_[kFinBrite1]);
    r.FinFreq2 = static_cast<float>(leadingNumber(labels_[kFinFreq2]));
    r.FinBrite2 = byteOf(labels_[kFinBrite2]);
    r.FinPitch = int16Of(labels_[kFinPitch]);
    // An unchanged time keeps its stored form (" 0:20.0" of the template has a
    // leading blank), so storing an untouched segment never changes the file.
    if (labels_[kTime] != platform::trim(r.segTime())) r.setSegTime(labels_[kTime]);
    applyCode(r, flagBytesFromBoxes(boxes_, r.SegNum == segmentCount));
    return r;
}

bool SegmentEditor::paramEnabled(int param) const {
    if (param == kStartFreq2 || param == kFinFreq2) return boxes_.ch2LabelsEnabled;
    return true;
}

// Returns nothing for an index outside the range, for the segment number (which still becomes
// selected) and for a disabled parameter (the selection stays as it was).
std::optional<SegmentEditor::Slider> SegmentEditor::select(int param) {
    if (param < 0 || param >= kParamCount) return std::nullopt;
    if (param == kSegNumber) {
        selected_ = param;
        return std::nullopt;  // the segment selector takes over
    }
    if (!paramEnabled(param)) return std::nullopt;
    selected_ = param;
    Slider s;
    s.setup = sliderSetup(param);
    // A setup with largeStep 0 inherits the previous large step, so the user's step carries across
    // parameters.
    if (s.setup.largeStep == 0) s.setup.largeStep = steps_.largeStep;
    steps_ = {s.setup.smallStep, s.setup.largeStep};
    s.value = sliderValueFromLabel(param, labels_[param]);
    // A label beyond a bound shows the bound.
    double shown = leadingNumber(labels_[param]);
    SliderSetup b = sliderSetup(param);
    // Times above the maximum show "20:00", and frequencies outside 0.5–50 show the nearer bound.
    // Any other parameter outside its bounds shows the slider value, which is computed before this
    // correction.
    if (paramType(param) == ParamType::Time) {
        if (session::textToTenths(labels_[param]) > b.max) labels_[param] = "20:00";
    } else if (paramType(param) == ParamType::Frequency) {
        if (shown > 50)
            labels_[param] = "50";
        else if (shown < 0.5)
            labels_[param] = "0.5";
    } else if (shown > b.max || shown < b.min) {
        labels_[param] = std::to_string(s.value);
    }
    s.ticksOnFinishSide = isFinishSide(param);
    typed_.reset(param);
    return s;
}

// The chosen step is kept for jump, which uses the most recent press.
int SegmentEditor::press(bool shift, bool ctrl) {
    clickStep_ = applyModifierSteps(selected_, shift, ctrl, steps_);
    return clickStep_;
}

void SegmentEditor::sliderMoved(int value) {
    // Ignores the segment number and any index outside the range; the new label is corrected like
    // a typed one.
    if (selected_ <= kSegNumber || selected_ >= kParamCount) return;
    labels_[selected_] = correctLabel(selected_, labelFromSliderValue(selected_, value));
}

int SegmentEditor::jump(double xTwips) const {
    SliderSetup s = sliderSetup(selected_);
    return rightClickJump(s.min, s.max, s.widthTwips, clickStep_, xTwips);
}

void SegmentEditor::boxClicked(int box, bool checked) {
    if (box < 0 || box >= kBoxCount) return;
    boxes_.checked[box] = checked;
    applyEnablingRules(boxes_);
    // After any box click, the selection moves to Channel 1 frequency on the side currently
    // selected, whatever was selected before.
    selected_ = finishSide() ? kFinFreq1 : kStartFreq1;
}

void SegmentEditor::tableChosen(int table) {
    // Sound table indices outside 0..3 are pulled to the nearer end.
    boxes_.soundTable = std::clamp(table, 0, 3);
}

void SegmentEditor::setLabel(int param, std::string_view text) {
    if (param < 0 || param >= kParamCount) return;
    labels_[param] = correctLabel(param, text);
}

}  // namespace lumivex::editing
