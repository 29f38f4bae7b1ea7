#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumivex::sim {

// A session area as the device holds it, read back into its sessions: the
// count, the rounded size, each session's address, total time and records of
// twelve code bytes.
struct DecodedSession {
    std::uint16_t address = 0;
    std::uint16_t totalSeconds = 0;
    std::vector<std::vector<std::uint8_t>> records;
};

struct DecodedImage {
    std::uint16_t base = 0;
    int count = 0;
    std::uint16_t size = 0;
    std::vector<DecodedSession> sessions;
    bool erased = false;                       // an all-0xFF image
    std::optional<std::uint16_t> trailerSize;  // Utility area only
    std::optional<std::uint16_t> trailerBase;
    std::string error;  // why decoding stopped early

    std::string json() const;
};

// `image` starts at device address `base`. The last session of the image
// ends at its record marked as the last segment.
DecodedImage decodeImage(std::span<const std::uint8_t> image, std::uint16_t base, bool utility);

}  // namespace lumivex::sim
