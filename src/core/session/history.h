#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "session/segment_record.h"

namespace lumivex::session {

class SegmentTable;

// The undo history of the open session, from Open or New until Close.
//
// It keeps the records as they stood after the last step. When an action a
// person sees as one has ended, checkpoint() compares the session with them
// and keeps only the part that differs: the run of records between the common
// beginning and the common end. A step holds one side of that run at a time:
// the records that undoing (or, once undone, redoing) it puts back. Undo and
// redo are the same move, so each swaps the side it holds with the one it
// replaces, and a step costs the records it changed, once.
//
// Steps of the same length change records in place; steps that insert or
// remove records put the whole table in place at once.
class History {
  public:
    // Starts the history at the session as it is now; earlier steps are gone.
    // A closed table leaves the history empty.
    void reset(const SegmentTable& table);
    void clear();

    // Whatever changed since the last step becomes a step named `label`
    // ("Insert Segment"). Nothing changed: no step. Any undone steps are
    // dropped once a new one is made. Returns whether a step was made.
    bool checkpoint(const SegmentTable& table, const std::string& label);
    // Takes the session as it is now for the state after the last step,
    // without a step: for changes that are not edits (a preparation that
    // rewrites the same records). A change of the record count ends the
    // history, as the steps no longer fit.
    void rebase(const SegmentTable& table);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // The names of the steps the next undo and redo take back ("" when none).
    std::string undoLabel() const;
    std::string redoLabel() const;

    // The segments a step changed, shown after undo or redo: the first one
    // and the last (the same one when the step only removed records).
    struct Changed {
        int first = 1;
        int last = 1;
    };
    // Puts the session back as it was before the last step (a change not yet
    // made a step becomes one first, named `pendingLabel`). Sets the dirty
    // flag, makes the first changed segment current and marks the changed
    // ones. False, with the session unchanged, when the file cannot be written.
    bool undo(SegmentTable& table, Changed* changed = nullptr, std::string* error = nullptr,
              const std::string& pendingLabel = "Edit");
    bool redo(SegmentTable& table, Changed* changed = nullptr, std::string* error = nullptr);

    std::size_t stepCount() const { return steps_.size(); }
    // Memory the history holds: the records of the last state and of every
    // step, with their names.
    std::size_t memoryBytes() const;

  private:
    struct Step {
        std::string label;
        std::size_t prefix = 0;    // unchanged records before the run
        std::size_t replaced = 0;  // the run's length in the session as it is
        std::vector<SegmentRecord> side;
    };
    bool apply(SegmentTable& table, Step& step, Changed* changed, std::string* error);

    std::vector<SegmentRecord> last_;
    std::vector<Step> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) can be undone, the rest redone
    bool started_ = false;
};

}  // namespace lumivex::session
