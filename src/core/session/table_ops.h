#pragma once

#include <cstdint>
#include <vector>

#include "platform/app_folder.h"
#include "platform/prompter.h"
#include "session/segment_record.h"
#include "session/segment_table.h"

namespace lumivex::session {

// What the insertion check is about to insert; it decides the classes of the
// inserted content's two ends.
enum class PendingOp : std::uint8_t { InsertRegular = 1, InsertBf = 2, InsertSs = 3, Paste = 4 };

// What a table operation needs from its caller: the open session, the folder
// of the clipboard and scratch files, and the message boxes.
struct TableHost {
    SegmentTable& table;
    const platform::AppFolder& folder;
    platform::Prompter& prompter;
};

enum class OpStatus { Done, Refused, Cancelled, Failed };

// Inserts the prepared records (one regular/SS record, or a BF pair) before the current segment
// under the table rules; for InsertBf/InsertSs the current segment becomes P + M afterwards.
// Refuses past 500 segments with the paste limit's message.
OpStatus insertPrepared(TableHost& host, const std::vector<SegmentRecord>& records, PendingOp op);

}  // namespace lumivex::session
