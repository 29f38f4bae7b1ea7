#pragma once

#include <cstdint>
#include <optional>

#include "session/segment_record.h"

namespace lumivex::session {

// Option bytes rebuilt from the editor's boxes (Codes[7], Codes[8] and the
// option bits 0-1 of Codes[9]).
struct FlagBytes {
    std::uint8_t codes7 = 0;
    std::uint8_t codes8 = 0;
    std::uint8_t codes9 = 0;  // only bits 0-1 are taken
};

// Coding of single values. Out-of-range values (a file written elsewhere) are
// clamped to the editor's ranges for the coding only; the record keeps them.
int freqTenths(float hz);                       // F10, clamped to 5..500
std::uint8_t brightnessNibble(std::uint8_t b);  // clamped to 0..15
int pitchTens(std::int16_t pitch);              // pitch / 10, clamped to 4..60

// The code-building rule: the twelve device bytes of a regular segment. With
// no flag bytes given, the record's own option flags stay (only bits 2-3 of
// Codes[9] change); with flag bytes, Codes[7..9] are rebuilt from them.
CodeBytes buildCode(const SegmentRecord& record,
                    const std::optional<FlagBytes>& fromBoxes = std::nullopt);

// Runs the rule on the record in place, taking Codes[0..6], Codes[9] and
// Codes[10..11] (and with flag bytes Codes[7..8]) from its result.
void applyCode(SegmentRecord& record, const std::optional<FlagBytes>& fromBoxes = std::nullopt);

}  // namespace lumivex::session
