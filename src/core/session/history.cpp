/*
 * Keeps undo and redo for the open session by comparing whole snapshots. last_ holds every record
 * as of the last checkpoint. checkpoint compares the table with last_, trims the common prefix and
 * suffix, and stores the old middle as a Step. apply swaps a step's records with the table's and
 * keeps what it replaced, so one step serves both undo and redo. done_ counts the applied steps:
 * undo uses steps_[done_ - 1] and redo uses steps_[done_]. reset must run after a session opens,
 * because nothing is recorded until it sets started_.
 */
#include "session/history.h"

#include <algorithm>

#include "session/segment_table.h"

namespace lumivex::session {

// Starts a new history from the table as it is now. A closed table or a failed read leaves the
// history cleared and not started, so checkpoint records nothing.
void History::reset(const SegmentTable& table) {
    clear();
    if (!table.isOpen()) return;
    auto records = table.readAll();
    if (!records) return;
    last_ = std::move(*records);
    started_ = true;
}

void History::clear() {
    last_.clear();
    steps_.clear();
    done_ = 0;
    started_ = false;
}

bool History::checkpoint(const SegmentTable& table, const std::string& label) {
    if (!started_ || !table.isOpen()) return false;
    auto now = table.readAll();
    if (!now || *now == last_) return false;
    // Example: last_ A B C D and now A X Y C D give prefix 1 and suffix 2, so the step replaces 2
    // records (X Y) at index 1 and keeps B to put back. Bounding the suffix by shorter - prefix
    // keeps the prefix and suffix from overlapping: A A becoming A A A gives prefix 2, suffix 0,
    // one inserted record and an empty side.
    const std::size_t shorter = std::min(now->size(), last_.size());
    std::size_t prefix = 0;
    while (prefix < shorter && (*now)[prefix] == last_[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           (*now)[now->size() - 1 - suffix] == last_[last_.size() - 1 - suffix])
        ++suffix;
    Step step;
    step.label = label;
    step.prefix = prefix;
    step.replaced = now->size() - prefix - suffix;
    step.side.assign(last_.begin() + static_cast<std::ptrdiff_t>(prefix),
                     last_.end() - static_cast<std::ptrdiff_t>(suffix));
    // Drops any steps past done_, the ones that could still have been redone, before the new step
    // is added.
    steps_.resize(done_);
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    last_ = std::move(*now);
    return true;
}

// Takes the table as the new baseline without recording a step, so that change cannot be undone. A
// failed read or a change of length resets the whole history instead.
void History::rebase(const SegmentTable& table) {
    if (!started_) return;
    auto now = table.readAll();
    if (!now || now->size() != last_.size()) {
        reset(table);
        return;
    }
    last_ = std::move(*now);
}

std::string History::undoLabel() const {
    return canUndo() ? steps_[done_ - 1].label : std::string();
}

std::string History::redoLabel() const {
    return canRedo() ? steps_[done_].label : std::string();
}

bool History::undo(SegmentTable& table, Changed* changed, std::string* error,
                   const std::string& pendingLabel) {
    // Edits made since the last checkpoint are first recorded under pendingLabel, so this undo
    // takes them back first.
    checkpoint(table, pendingLabel);
    if (!canUndo()) return false;
    if (!apply(table, steps_[done_ - 1], changed, error)) return false;
    --done_;
    return true;
}

bool History::redo(SegmentTable& table, Changed* changed, std::string* error) {
    // A change made after an undo starts a new line of steps; there is then
    // nothing to redo.
    if (checkpoint(table, "Edit") || !canRedo()) return false;
    if (!apply(table, steps_[done_], changed, error)) return false;
    ++done_;
    return true;
}

bool History::apply(SegmentTable& table, Step& step, Changed* changed, std::string* error) {
    // out takes the records now in the step's range from last_, which checkpoint has just made
    // equal to the table.
    const auto at = last_.begin() + static_cast<std::ptrdiff_t>(step.prefix);
    std::vector<SegmentRecord> out(at, at + static_cast<std::ptrdiff_t>(step.replaced));
    if (step.side.size() == step.replaced) {
        // Same length: only the changed records are written, in place.
        for (std::size_t i = 0; i < step.side.size(); ++i) {
            if (step.side[i] == out[i]) continue;
            // Rows are 1-based: record index prefix + i is row prefix + i + 1.
            if (!table.write(static_cast<int>(step.prefix + i + 1), step.side[i])) {
                // Put back what was already written, so the session stays whole.
                for (std::size_t j = 0; j < i; ++j)
                    table.write(static_cast<int>(step.prefix + j + 1), out[j]);
                // A message already in error is kept.
                if (error && error->empty()) *error = "The session file cannot be written.";
                return false;
            }
        }
        std::copy(step.side.begin(), step.side.end(), at);
    } else {
        std::vector<SegmentRecord> whole;
        whole.reserve(last_.size() - step.replaced + step.side.size());
        whole.insert(whole.end(), last_.begin(), at);
        whole.insert(whole.end(), step.side.begin(), step.side.end());
        whole.insert(whole.end(), at + static_cast<std::ptrdiff_t>(step.replaced), last_.end());
        // A change of length rewrites the whole table. If that fails, last_ and the step are left
        // as they were.
        if (!table.replaceAll(whole, error)) return false;
        last_ = std::move(whole);
    }
    const std::size_t length = step.side.size();
    // The step now holds what was just replaced, so applying it again reverses this call. After an
    // undo, it serves as the redo.
    step.side = std::move(out);
    step.replaced = length;

    const int count = table.count();
    Changed shown;
    // Example: undoing an insertion of a last record leaves count 3, prefix 3 and length 0. first
    // is clamped from 4 to 3, and last equals first. A table left empty still gives row 1.
    shown.first = std::clamp(static_cast<int>(step.prefix) + 1, 1, std::max(count, 1));
    shown.last = length ? static_cast<int>(step.prefix + length) : shown.first;
    table.markDirty();
    table.setCurrent(shown.first);
    table.setMarks(shown.first, shown.last);
    table.normalise();
    if (changed) *changed = shown;
    return true;
}

std::size_t History::memoryBytes() const {
    // This is an estimate from capacities, so reserved but unused space is counted too.
    std::size_t bytes = sizeof(*this) + last_.capacity() * sizeof(SegmentRecord);
    for (const Step& s : steps_)
        bytes += sizeof(Step) + s.label.capacity() + s.side.capacity() * sizeof(SegmentRecord);
    return bytes;
}

}  // namespace lumivex::session
