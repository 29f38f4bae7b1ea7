#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/segment_record.h"

namespace lumivex::session {

// A segment time has three forms: the text m:ss.s stored in SegTime, tenths of
// a second (the time slider), and the device's one-byte mantissa with a 2-bit
// power-of-4 prescale (Codes[0] and bits 0-1 of Codes[6]).

inline constexpr int kMinTenths = 5;
inline constexpr int kMaxTenths = 12000;

// Tenths to text in half-second steps: 150 -> "0:15.0", 157 -> "0:15.5".
std::string tenthsToText(int tenths);

// Text to tenths, computed in single precision as the device tools always did.
// A text without ':' codes as "0:15.0".
float textToTenths(std::string_view text);

struct TimeCode {
    std::uint8_t mantissa = 0;
    std::uint8_t prescale = 0;
    bool operator==(const TimeCode&) const = default;
};

// Tenths to the device code. Times beyond what the code can hold (read from a
// damaged or foreign file) clamp to the longest code, 255 with prescale 3;
// negative times code as 0.
TimeCode timeCode(float tenths);

// Time the device plays for a regular segment's code bytes, in tenths.
std::int32_t playedTenths(const CodeBytes& codes);

// Tenths rounded to whole seconds (halves up) as hh:mm:ss.
std::string hms(std::int64_t tenths);

}  // namespace lumivex::session
