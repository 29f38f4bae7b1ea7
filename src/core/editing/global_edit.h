#pragma once

#include <optional>
#include <string_view>

#include "editing/segment_editor.h"
#include "session/segment_table.h"

namespace lumivex::editing {

// Global editing: one parameter or option set in every regular segment of the
// marked range. Special segments in the range keep their blocks.

// Sets parameter `param` (1..11, as the editor's labels) to the label text
// `text` in every regular record of the marked range (cut to the table),
// prepares each record and writes it back. The dirty flag is set when a
// stored value differed. Returns the number of records written.
int applyValueOverRange(session::SegmentTable& table, int param, std::string_view text);

// Sets one field of a record from a label text, as the editor stores it.
void setParamField(session::SegmentRecord& record, int param, std::string_view text);

// Right click on option box `box` (0..14) while it shows `boxChecked`: the
// box's bit becomes the opposite state in every regular record of the range,
// except that clearing leaves "Soft on" on segment 1 and "Soft off" on the last
// segment of the session. The marks are normalised first. A record that
// changed sets the dirty flag. Returns the new state, which the caller then
// gives the box itself (its ordinary click handling for the editor's segment).
bool applyBoxOverRange(session::SegmentTable& table, int box, bool boxChecked);

// Right click on sound table option `soundTable` (0..3): bits 0-1 of Codes[7]
// in every regular record of the range, written as they are (no preparation).
// A record that changed sets the dirty flag.
void applyTableOverRange(session::SegmentTable& table, int soundTable);

// Global mode of the editor: on from a click on a column heading until any
// other part of the editor is clicked. The heading of the global parameter
// flashes, toggled by the timer.
class GlobalMode {
  public:
    // A heading click. With the segment number selected nothing happens;
    // otherwise global mode starts for the editor's selected parameter and the
    // slider is set up for it.
    std::optional<SegmentEditor::Slider> headingClicked(SegmentEditor& editor);
    // A new slider value while global mode is on: the label text it gives is
    // applied over the range, and to the editor when its segment (the table's
    // current one) is inside the range. The caller then stores the editor's
    // own segment as in single editing. Returns whether global mode took the
    // value.
    bool valueChanged(SegmentEditor& editor, session::SegmentTable& table, int sliderValue);
    void end();
    // One timer tick: the heading's marking flips while global mode is on.
    void tick();

    bool on() const { return on_; }
    int param() const { return param_; }
    bool headingMarked() const { return marked_; }

  private:
    bool on_ = false;
    int param_ = 0;
    bool marked_ = false;
};

}  // namespace lumivex::editing
