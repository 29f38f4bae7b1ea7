#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "session/segment_record.h"

namespace lumivex::session {
struct Settings;
class SegmentTable;
}  // namespace lumivex::session

namespace lumivex::editing {

// The twelve code bytes of a Supplemental Command segment: the device's special
// values that regular segments borrow ("Do Spcl ..."), master volume, overall
// brightness and the ratio of the two binaural-beat base frequencies.
inline constexpr std::size_t kSsBlockSize = 12;
using SsBlock = std::array<std::uint8_t, kSsBlockSize>;

namespace ss {
enum Offset : std::size_t {
    kLfo1 = 0,  // coded float, 2 bytes
    kLfo2 = 2,
    kPitch = 4,
    kVolume = 6,
    kBrightness = 7,
    kRatio = 8,
    kFlags = 9,  // kind 0x60 and which of volume, brightness, ratio, mono are set
};
static_assert(kFlags + 3 == kSsBlockSize);
inline constexpr std::uint8_t kKind = 0x60;
inline constexpr std::uint8_t kVolumeOn = 0x01;
inline constexpr std::uint8_t kBrightnessOn = 0x02;
inline constexpr std::uint8_t kRatioOn = 0x04;
inline constexpr std::uint8_t kMonoOk = 0x08;
inline constexpr std::uint8_t kPresent = 0x80;  // first byte of a coded float
}  // namespace ss

// The six special values (index of their check box and label).
enum SpecialValue : int {
    kSpLfo1 = 0,
    kSpLfo2 = 1,
    kSpPitch = 2,
    kSpVolume = 3,
    kSpBrightness = 4,
    kSpRatio = 5,
};
inline constexpr int kSpecialCount = 6;
const char* specialCaption(int index);

// A value sent as a 12-bit mantissa with a 3-bit binary exponent:
// v = m / (M * 2^e). Values are clamped to their range before coding so the
// exponent stays in 0..7 and the mantissa in 12 bits.
struct CodedFloatScale {
    int k;
    int m;
    double min;
    double max;
};
inline constexpr CodedFloatScale kLfoScale{5, 64, 0.20, 51.10};
inline constexpr CodedFloatScale kPitchScale{9, 4, 40.0, 999.9};
std::array<std::uint8_t, 2> codeFloat(double value, const CodedFloatScale& scale);
// The value the device reads back; nothing when the present bit is clear.
std::optional<double> decodeFloat(std::uint8_t first, std::uint8_t second,
                                  const CodedFloatScale& scale);

// The six ratios, by slider position 0..5; their code in the block is 5 - position.
inline constexpr int kRatioCount = 6;
const char* ratioText(int position);  // "0.50", "0.67", "0.75", "1.33", "1.5", "2.0"
int ratioPosition(double value);      // by thresholds: any value falls on one ratio
int ratioCode(double value);          // 2.0 -> 0 ... 0.50 -> 5

// What the editor shows: the check boxes, the label texts, mono mode.
struct SsControls {
    std::array<bool, kSpecialCount> checked{};
    std::array<std::string, kSpecialCount> labels{};
    bool mono = false;

    bool operator==(const SsControls&) const = default;
};
// The defaults of the settings file: check states and texts of items 34-45.
SsControls ssControlsFrom(const session::Settings& settings);
void storeSpecials(const SsControls& controls, session::Settings& settings);

SsBlock buildSsBlock(const SsControls& controls);
// The record that stores a block: its tag, the block as code bytes, and the
// three coded values as shown (floats), so that the editor shows them again.
session::SegmentRecord ssRecord(const SsControls& controls, int n = 1);
// Loads a record: LFO and pitch texts from its floats, the rest from the block.
SsControls ssControlsOf(const session::SegmentRecord& record);
// The block stored by record n when it is a Supplemental Command segment.
std::optional<SsBlock> ssBlockAt(const session::SegmentTable& table, int n);

}  // namespace lumivex::editing
