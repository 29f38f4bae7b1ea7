/*
 * Rebuilds the values a device would play from a regular segment record. It runs the code-building
 * step on a copy, then unpacks the resulting code bytes into start/finish pairs and flags.
 */
#include "editing/played_values.h"

#include "session/segment_code.h"
#include "session/time_value.h"

namespace lumivex::editing {
namespace b = session::bits;

PlayedValues playedValues(const session::SegmentRecord& record) {
    session::SegmentRecord r = record;
    session::applyCode(r);
    const session::CodeBytes& c = r.Codes;
    PlayedValues v;
    // Each frequency is a code byte doubled plus one low bit taken from byte 6 (frequency 1) or
    // byte 9 (frequency 2). For example, c[1] = 30 with bit 2 of c[6] set gives 61.
    v.freq1[0] = c[1] * 2 + ((c[6] >> 2) & 1);
    v.freq1[1] = c[2] * 2 + ((c[6] >> 3) & 1);
    v.freq2[0] = c[10] * 2 + ((c[9] >> 2) & 1);
    v.freq2[1] = c[11] * 2 + ((c[9] >> 3) & 1);
    v.brite1[0] = c[3] & 0x0F;
    v.brite1[1] = c[3] >> 4;
    v.brite2[0] = c[4] & 0x0F;
    v.brite2[1] = c[4] >> 4;
    // A pitch is a nibble times 4 plus two bits of c[6], then times 10. For example, nibble 5 with
    // bits 2 gives 22, which becomes 220.
    v.pitch[0] = ((c[5] & 0x0F) * 4 + ((c[6] >> 4) & 3)) * 10;
    v.pitch[1] = ((c[5] >> 4) * 4 + ((c[6] >> 6) & 3)) * 10;
    v.tenths = session::playedTenths(c);
    v.lightActive = (c[8] & b::kLfActive) != 0;
    v.soundActive = (c[8] & b::kSndActive) != 0;
    v.dualLfo = (c[9] & b::kDualLfo) != 0;
    return v;
}

}  // namespace lumivex::editing
