/*
 * Converts segment times between m:ss.s text, tenths of a second and the device's
 * mantissa-and-prescale code. timeCode and playedTenths are the two directions of that code, and
 * hms formats a tenths total as clock time.
 */
#include "session/time_value.h"

#include <cmath>

#include "platform/numtext.h"

namespace lumivex::session {
using platform::leadingNumber;
using platform::zeroPad;

std::string tenthsToText(int tenths) {
    if (tenths < 0) tenths = 0;
    // The seconds part comes from three digits of tenths: 157 gives "157", which is seconds "15"
    // with a last digit 7, shown as .5.
    std::string s = zeroPad(tenths % 600, 3);
    char tenth = (s.back() >= '5') ? '5' : '0';
    std::string secs = s.substr(0, 2) + "." + tenth;
    return std::to_string(tenths / 600) + ":" + secs;
}

float textToTenths(std::string_view text) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) text = "0:15.0", colon = 1;
    float minutes = static_cast<float>(leadingNumber(text.substr(0, colon)));
    float seconds = static_cast<float>(leadingNumber(text.substr(colon + 1)));
    return minutes * 600.0f + seconds * 10.0f;
}

TimeCode timeCode(float tenths) {
    if (!std::isfinite(tenths) || tenths <= 0.0f) return {0, 0};
    if (tenths > 16320.0f) return {255, 3};
    // Each prescale step divides by 4 with truncation, so 1019 codes as 254 with prescale 1 and
    // plays back as 1016; the clamp limit 16320 is 255 × 64.
    long long t = platform::roundHalfEvenToInt(tenths);
    if (tenths <= 255.0f) return {static_cast<std::uint8_t>(t), 0};
    if (tenths <= 1020.0f) return {static_cast<std::uint8_t>(t / 4), 1};
    if (tenths <= 4080.0f) return {static_cast<std::uint8_t>(t / 16), 2};
    return {static_cast<std::uint8_t>(t / 64), 3};
}

std::int32_t playedTenths(const CodeBytes& codes) {
    return static_cast<std::int32_t>(codes[0]) << (2 * (codes[6] & 3));
}

std::string hms(std::int64_t tenths) {
    if (tenths < 0) tenths = 0;
    std::int64_t seconds = (tenths + 5) / 10;
    return zeroPad(seconds / 3600, 2) + ":" + zeroPad((seconds / 60) % 60, 2) + ":" +
           zeroPad(seconds % 60, 2);
}

}  // namespace lumivex::session
