#include "link/sensor_view.h"

namespace lumivex::link {
namespace {
constexpr std::size_t kRing = 2 * kSensorFrameSize;
constexpr std::uint8_t kSummed1 = 0xA3, kSummed2 = 0x9A;
constexpr std::uint8_t kPlain1 = 0xAA, kPlain2 = 0x01;
constexpr std::uint8_t kFirstChannel = '#', kLastChannel = '(';
constexpr int kPlainChannel = 1;
}  // namespace

std::array<std::uint8_t, kSensorFrameSize> SensorParser::frameBefore(std::size_t h) const {
    // The nine bytes that precede a header position in the ring are the
    // frame the header has just closed.
    std::array<std::uint8_t, kSensorFrameSize> f{};
    for (std::size_t k = 0; k < kSensorFrameSize; ++k)
        f[k] = ring_[(h + kSensorFrameSize + k) % kRing];
    return f;
}

std::optional<SensorFrame> SensorParser::findSummed() const {
    for (std::size_t i = 0; i < kSensorFrameSize; ++i) {
        std::size_t h = writePos_ + i;
        if (ring_[h % kRing] != kSummed1 || ring_[(h + 1) % kRing] != kSummed2) continue;
        auto f = frameBefore(h);
        if (f[2] < kFirstChannel || f[2] > kLastChannel) continue;
        unsigned sum = 0;
        for (std::size_t k = 0; k < 7; ++k)
            sum += f[k];
        if (static_cast<unsigned>(f[7] * 256 + f[8]) != sum) continue;
        return SensorFrame{true, f[2] - kFirstChannel, f[3] * 256 + f[4], f, Relay::Off};
    }
    return std::nullopt;
}

std::optional<SensorFrame> SensorParser::findPlain() const {
    for (std::size_t i = 0; i < kSensorFrameSize; ++i) {
        std::size_t h = writePos_ + i;
        if (ring_[h % kRing] != kPlain1 || ring_[(h + 1) % kRing] != kPlain1 ||
            ring_[(h + 2) % kRing] != kPlain2)
            continue;
        auto f = frameBefore(h);
        // A plain frame carries its value low byte first.
        return SensorFrame{false, kPlainChannel, f[5] * 256 + f[4], f, Relay::Off};
    }
    return std::nullopt;
}

std::optional<SensorFrame> SensorParser::parseSensorChunk(
    std::span<const std::uint8_t, kSensorFrameSize> chunk) {
    for (std::size_t i = 0; i < kSensorFrameSize; ++i)
        ring_[writePos_ + i] = chunk[i];
    // Until two chunks have arrived, the bytes before a header are the
    // ring's initial zeros, not a frame: a plain header in the very first
    // chunk would otherwise show a reading of 0 that never came.
    std::optional<SensorFrame> frame;
    filled_ = filled_ || writePos_ != 0;
    if (filled_) {
        frame = findSummed();
        if (!frame) frame = findPlain();
    }
    writePos_ = (writePos_ + kSensorFrameSize) % kRing;
    return frame;
}

void SensorView::show(const SensorFrame& frame) {
    if (frame.channel < 0 || frame.channel >= kSensorChannels) return;
    auto ch = static_cast<std::size_t>(frame.channel);
    labels_[ch] = std::to_string(frame.value);
    marks_[ch] = true;
    if (onFrame) onFrame(frame);
    if (onChanged) onChanged();
}

void SensorView::timerStep(bool visible) {
    if (!visible) return;
    if (countdown_ > 0) {
        --countdown_;
        return;
    }
    countdown_ = 20;
    for (std::size_t ch = 0; ch < kSensorChannels; ++ch) {
        dark_[ch] = marks_[ch];
        marks_[ch] = false;
    }
    if (onChanged) onChanged();
}

}  // namespace lumivex::link
