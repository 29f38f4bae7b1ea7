#pragma once

#include <vector>

#include "session/segment_record.h"

namespace lumivex::session {

// Options of one pass of record preparation over a table.
struct PrepareContext {
    int count = 1;                      // records in the table
    bool runInProgress = false;         // a real-time run leaves the last-segment marks alone
    bool suppressFirstMarking = false;  // while Insert Segment and Paste rebuild the file
    bool softStartRequest = false;      // the first regular record processed gets soft-on bits
    int firstMarked = 0;                // record that received the first-segment marking, or 0
};

// Prepares record n for storage: renumbers it and, for a regular record, sets
// the first- and last-segment soft flags and rebuilds its code bytes with the
// record's own option flags.
void prepareRecord(SegmentRecord& record, int n, PrepareContext& ctx);

// Prepares records[0..] as records 1..size in turn.
void prepareRecords(std::vector<SegmentRecord>& records, PrepareContext& ctx);

}  // namespace lumivex::session
