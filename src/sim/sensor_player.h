#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::sim {

// Frames of the biofeedback unit, played on a schedule or from a script.
std::vector<std::uint8_t> summedFrame(int channel, int first, int second = 0,
                                      bool badCheck = false);
std::vector<std::uint8_t> plainFrame(int value);

struct SensorEvent {
    double atMs = 0;  // since the start
    std::vector<std::uint8_t> bytes;
};

// A script holds one event a line: DELAY_MS then "summed CH V1 [V2]",
// "bad CH V1" (a wrong check word), "plain V" or "raw B B ..." (decimal or
// 0x-hex bytes); the delay counts from the previous line. '#' starts a
// comment. Returns nothing and sets `error` on a line it cannot read.
std::optional<std::vector<SensorEvent>> parseSensorScript(const std::string& text,
                                                          std::string& error);

}  // namespace lumivex::sim
