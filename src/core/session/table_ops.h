#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/app_folder.h"
#include "platform/prompter.h"
#include "session/outcome.h"
#include "session/segment_record.h"
#include "session/segment_table.h"
#include "session/table_rules.h"

namespace lumivex::session {

// What a table operation needs from its caller: the open session, the folder
// of the clipboard and scratch files, and the message boxes.
struct TableHost {
    SegmentTable& table;
    const platform::AppFolder& folder;
    platform::Prompter& prompter;
};

// The operations end with an Outcome: Refused when a table rule said no (its
// message was shown), Cancelled when the user said no or there was nothing to
// do; in both the file, the marks and the dirty flag are as they were.

// The clipboard "Temp.clp" in the application folder. It outlives the session
// (and the process), so everything Paste needs is read back from the file:
// the records and the classes of their two ends.
struct Clipboard {
    std::vector<SegmentRecord> records;
    RangeClasses classes;
    bool intact = true;  // whole pairs, no two BF or two SS without a regular between
};
// Nothing when the clipboard is missing, empty or not a whole number of records.
std::optional<Clipboard> readClipboard(const platform::AppFolder& folder);
// Records in the clipboard; Paste is enabled while this is not 0.
int clipboardCount(const platform::AppFolder& folder);

// "All": the whole table.
void selectAll(SegmentTable& table);
// "Okay" of "Select Segment Boundaries".
void applyBoundaries(SegmentTable& table, std::string_view startText, std::string_view finishText);

// Copy the marked range (widened to whole pairs first) to the clipboard.
Outcome copyMarked(TableHost& host);
// Copy, then delete the marked range; the copy stays even when the deletion is refused.
Outcome cutMarked(TableHost& host);
// Insert the clipboard before the current segment.
Outcome paste(TableHost& host);
// Insert a new regular segment, leading from the segment before into the one after.
Outcome insertSegment(TableHost& host);
// Ask, then delete the current segment (a whole pair when it is one).
Outcome deleteSegment(TableHost& host);

// The record Insert Segment builds for an insertion before record p of
// `records` (prepared as record 1); nothing when no regular record lies at or
// after p.
std::optional<SegmentRecord> newSegmentBefore(const std::vector<SegmentRecord>& records, int p);

// Inserts the prepared records (one regular/SS record, or a BF pair) before the current segment
// under the table rules; for InsertBf/InsertSs the current segment becomes P + M afterwards.
// Refuses past 500 segments with the paste limit's message.
Outcome insertPrepared(TableHost& host, const std::vector<SegmentRecord>& records, PendingOp op);

}  // namespace lumivex::session
