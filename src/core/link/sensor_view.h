#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumivex::link {

inline constexpr std::size_t kSensorFrameSize = 9;
inline constexpr int kSensorChannels = 6;

// What became of a frame on its way on to the device ("Send QL data to
// Lumivex"). The relay never waits for a slot: with 100 packets waiting, or
// while the port closes, the frame is dropped.
enum class Relay { Off, Queued, Dropped };

// One sensor frame taken from the line.
struct SensorFrame {
    bool summed = true;  // a summed frame (with check word) or a plain one
    int channel = 0;     // 0..5, in the order of the sensor view
    int value = 0;
    std::array<std::uint8_t, kSensorFrameSize> bytes{};  // as received, for the relay
    Relay relay = Relay::Off;
};

// The receiver of the biofeedback unit's frames. Bytes arrive in chunks of
// nine that need not line up with frames, so the last two chunks are kept in
// a ring and a frame is taken once the header of the frame after it shows
// where it ends.
class SensorParser {
  public:
    std::optional<SensorFrame> parseSensorChunk(
        std::span<const std::uint8_t, kSensorFrameSize> chunk);

  private:
    std::optional<SensorFrame> findSummed() const;
    std::optional<SensorFrame> findPlain() const;
    std::array<std::uint8_t, kSensorFrameSize> frameBefore(std::size_t h) const;

    std::array<std::uint8_t, 2 * kSensorFrameSize> ring_{};
    std::size_t writePos_ = 0;  // 0 or 9
    bool filled_ = false;       // both halves of the ring hold received bytes
};

// The "View ADC Data" panel without its widgets: six value texts and the
// activity marks that darken a label for one refresh period after data came.
class SensorView {
  public:
    static constexpr std::array<std::string_view, kSensorChannels> kHeadings = {
        "Temp 1", "EDR 1", "Delta t HB1", "Temp 2", "EDR 2", "Delta t HB2"};
    static constexpr std::string_view kRelayCaption = "Send QL data to Lumivex";

    // A frame arrived: its value becomes the channel's text and marks it.
    void show(const SensorFrame& frame);
    // Timer step: while the panel is visible, once every 21 ticks each label
    // turns dark if data came since the last refresh, light otherwise.
    void timerStep(bool visible);

    const std::string& label(int channel) const {
        return labels_.at(static_cast<std::size_t>(channel));
    }
    bool dark(int channel) const { return dark_.at(static_cast<std::size_t>(channel)); }
    bool marked(int channel) const { return marks_.at(static_cast<std::size_t>(channel)); }

    bool relay = false;  // "Send QL data to Lumivex"
    std::function<void()> onChanged;
    std::function<void(const SensorFrame&)> onFrame;  // each frame taken

  private:
    std::array<std::string, kSensorChannels> labels_{};
    std::array<bool, kSensorChannels + 1> marks_{};
    std::array<bool, kSensorChannels> dark_{};
    int countdown_ = 0;
};

}  // namespace lumivex::link
