#pragma once

#include <cstdint>

#include "session/segment_record.h"

namespace lumivex::editing {

// A regular segment's values as the device plays them: the code-building rule
// run on a copy of the record, then read back from the code bytes (tenths of
// a hertz, brightness nibbles, pitch in tens, the time the code holds). A
// record written elsewhere, with values out of range or stale code bytes, is
// seen exactly as it would be sent.
struct PlayedValues {
    int freq1[2] = {0, 0};  // tenths of Hz, [0] start, [1] finish
    int freq2[2] = {0, 0};
    int brite1[2] = {0, 0};
    int brite2[2] = {0, 0};
    int pitch[2] = {0, 0};  // pitch number, a multiple of 10
    std::int32_t tenths = 0;
    bool lightActive = false;
    bool soundActive = false;
    bool dualLfo = false;
};

// For a regular record only; special records play nothing of these.
PlayedValues playedValues(const session::SegmentRecord& record);

}  // namespace lumivex::editing
