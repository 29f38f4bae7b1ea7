#pragma once

#include <array>
#include <string>
#include <string_view>

#include "session/segment_record.h"

namespace lumivex::link {

// The "View Buffer Codes" panel: the editor segment's twelve code bytes in
// decimal under fixed headings.
inline constexpr std::array<std::string_view, 9> kBufferCodeHeadings = {
    "Time",
    "LFO frequency Start Finish",
    "LFO frequency Start Finish",
    "Brightness LF #1 LF #2",
    "Sound Pitch",
    "XtraBits",
    "Ctrl 1",
    "Ctrl 2",
    "Ctrl 3"};

inline std::array<std::string, session::kCodeCount> bufferCodeValues(
    const session::CodeBytes& codes) {
    std::array<std::string, session::kCodeCount> texts;
    for (std::size_t i = 0; i < codes.size(); ++i)
        texts[i] = std::to_string(codes[i]);
    return texts;
}

}  // namespace lumivex::link
