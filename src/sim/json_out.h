#pragma once

#include <cstdint>
#include <span>
#include <sstream>
#include <string>

namespace lumivex::sim {

// Just enough JSON for the simulator's log and state files.
inline std::string jsonBytes(std::span<const std::uint8_t> bytes) {
    std::string out = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(bytes[i]);
    }
    return out + "]";
}

inline std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace lumivex::sim
