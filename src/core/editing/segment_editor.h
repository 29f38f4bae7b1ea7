#pragma once

#include <array>
#include <optional>
#include <string>

#include "editing/option_boxes.h"
#include "editing/parameters.h"
#include "session/segment_record.h"

namespace lumivex::editing {

// The segment editor without its widgets: the parameter labels as texts, the
// option boxes, the selected parameter and the slider. The window only wires
// widgets to it.
class SegmentEditor {
  public:
    // Loads a regular record: labels from its fields, boxes from its flags.
    // Special records are not loaded here (returns false).
    bool load(const session::SegmentRecord& record);

    // Reads the labels back into the editor record and rebuilds the code with
    // the boxes as flags source. `segmentCount` decides the last-segment bit.
    const session::SegmentRecord& store(int segmentCount);

    // Selecting parameter k sets the slider up and returns its value (the
    // label's value clamped to the bounds; the label is corrected to match).
    struct Slider {
        SliderSetup setup;
        int value = 0;
        bool ticksOnFinishSide = false;
    };
    std::optional<Slider> select(int param);
    int selected() const { return selected_; }
    bool finishSide() const { return isFinishSide(selected_); }

    // Mouse press with modifiers: chooses the click step.
    int press(bool shift, bool ctrl);
    int clickStep() const { return clickStep_; }
    SliderSteps& steps() { return steps_; }

    // Slider moved to `value`: label text follows (the caller then stores).
    void sliderMoved(int value);
    // Right-button release at x twips on the slider: the new slider value.
    int jump(double xTwips) const;

    // A box click: the enabling rules, then the selection moves to the
    // Channel 1 frequency of the highlighted side (the caller then stores).
    void boxClicked(int box, bool checked);
    void tableChosen(int table);

    // Sets a label as the user or a command would; the text is corrected.
    void setLabel(int param, std::string_view text);
    const std::string& label(int param) const { return labels_[param]; }
    const OptionBoxes& boxes() const { return boxes_; }
    const session::SegmentRecord& record() const { return record_; }
    bool paramEnabled(int param) const;

    TypedValue& typed() { return typed_; }

  private:
    session::SegmentRecord record_;
    std::array<std::string, kParamCount> labels_{};
    OptionBoxes boxes_;
    int selected_ = kStartFreq1;
    int clickStep_ = 10;
    SliderSteps steps_{10, 50};
    TypedValue typed_;
};

// Label texts of a record's values (index = parameter).
std::array<std::string, kParamCount> labelsOf(const session::SegmentRecord& record);

// Texts of one row of the session table: the number, ten values, the time or
// tag. Special segments show "-" in the value cells.
struct RowTexts {
    std::array<std::string, kParamCount> cells;
    bool channel2Dimmed = false;
};
RowTexts rowTexts(const session::SegmentRecord& record);

}  // namespace lumivex::editing
