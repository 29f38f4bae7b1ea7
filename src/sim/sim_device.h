#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image_decoder.h"

namespace lumivex::sim {

// The device's end of the serial protocol: frames are cut from the byte
// stream, their headers and check words checked, and what a device keeps is
// kept. Each frame becomes one JSON line for the log.
class SimDevice {
  public:
    // Feeds received bytes; calls `log` with one JSON object per frame.
    void receive(const std::uint8_t* bytes, std::size_t n, double nowMs);
    // The kept state as one JSON object.
    std::string stateJson() const;
    bool stateChanged() { return std::exchange(changed_, false); }

    std::function<void(const std::string&)> log;

  private:
    struct Frame {
        std::string kind;
        std::vector<std::uint8_t> bytes;
        bool hasCheck = true;
        bool checkValid = true;
        std::size_t payloadFrom = 3;
        std::size_t payloadLen = 0;
    };
    std::optional<std::size_t> frameLength() const;
    Frame cut(std::size_t len);
    void apply(const Frame& f);
    void endSection(std::uint16_t announced);

    std::vector<std::uint8_t> buf_;
    std::vector<std::uint8_t> noise_;
    bool changed_ = false;

    // Real-time state.
    std::optional<std::vector<std::uint8_t>> preview_, run_, special_, specialDefault_;
    std::optional<std::vector<std::uint8_t>> bfFirst_, bf_, bfDefault_;
    bool playing_ = false;
    int frames_ = 0, badFrames_ = 0, relays_ = 0;

    // Upload state.
    bool unlocked_ = false;
    std::optional<std::uint16_t> address_;
    std::vector<std::uint8_t> section_;
    int dataPackets_ = 0;
    std::optional<DecodedImage> primary_, utility_;
    std::vector<std::vector<std::uint8_t>> soundTables_;
    std::map<std::uint16_t, std::vector<std::uint8_t>> code_;
    std::vector<std::string> uploadErrors_;
};

}  // namespace lumivex::sim
