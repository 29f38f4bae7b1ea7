/*
 * Prepares records for storage: each gets its number, and regular ones get first- and last-segment
 * soft flags and rebuilt code bytes, with the context shared across a pass.
 */
#include "session/prepare.h"

#include "session/segment_code.h"

namespace lumivex::session {

void prepareRecord(SegmentRecord& r, int n, PrepareContext& ctx) {
    r.SegNum = static_cast<std::int16_t>(n);
    if (!r.isRegular()) return;
    if (!ctx.runInProgress) {
        // Only the record numbered count gets the last-segment and soft-off bits; each earlier
        // record loses the last-segment bit.
        if (n < ctx.count) {
            r.Codes[7] &= static_cast<std::uint8_t>(~bits::kLastSegment);
        } else {
            r.Codes[7] |= bits::kLastSegment | bits::kLfSoftOff | bits::kSndSoftOff;
        }
    }
    if (!ctx.suppressFirstMarking && (n == 1 || ctx.softStartRequest)) {
        r.Codes[7] |= bits::kLfSoftOn | bits::kSndSoftOn;
        if (!ctx.firstMarked) ctx.firstMarked = n;
        ctx.softStartRequest = false;
    }
    session::applyCode(r);
}

void prepareRecords(std::vector<SegmentRecord>& records, PrepareContext& ctx) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        prepareRecord(records[i], static_cast<int>(i + 1), ctx);
    }
}

}  // namespace lumivex::session
