#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace lumivex::editing {

// The random preferences: the limits Randomize Selected Segments draws
// between, kept as the one 66-byte record of "RndmPref.da2" in the program's
// folder (packed, little-endian).
inline constexpr std::size_t kRandomPrefsSize = 66;
inline constexpr std::size_t kPrefsTextLength = 7;

enum RandomPrefsOffset : std::size_t {
    kRpFreq1Max = 0,
    kRpFreq1Min = 4,
    kRpBrite1Max = 8,
    kRpBrite1Min = 12,
    kRpFreq2Max = 16,
    kRpFreq2Min = 20,
    kRpBrite2Max = 24,
    kRpBrite2Min = 28,
    kRpPitchMax = 32,
    kRpPitchMin = 36,
    kRpUnused = 40,
    kRpTimeMax = 44,
    kRpTimeMin = 51,
    kRpTimeMark = 58,
    kRpOptions = 65,
};
static_assert(kRpTimeMax + kPrefsTextLength == kRpTimeMin);
static_assert(kRpTimeMin + kPrefsTextLength == kRpTimeMark);
static_assert(kRpTimeMark + kPrefsTextLength == kRpOptions);
static_assert(kRpOptions + 1 == kRandomPrefsSize);

// The value pairs, in the order of the file and of the drawing.
enum RandomPair : int { kPairFreq1 = 0, kPairBrite1, kPairFreq2, kPairBrite2, kPairPitch };
inline constexpr int kPairCount = 5;

// Option bits (boxes of "Check options to be randomized"). They are kept and
// shown; randomizing does not act on them.
namespace randombits {
inline constexpr std::uint8_t kDualLfos = 0x01;
inline constexpr std::uint8_t kSyncAlt = 0x02;
inline constexpr std::uint8_t kDualBbs = 0x04;
inline constexpr std::uint8_t kBinaural = 0x08;
inline constexpr std::uint8_t kSoundMod = 0x10;
inline constexpr std::uint8_t kTransitionalJumps = 0x20;
}  // namespace randombits

// The time mark that turns off randomizing of the segment time, and the one
// the preferences window writes when it is on.
inline constexpr std::string_view kTimeMarkOff = "1234567";
inline constexpr std::string_view kTimeMarkOn = "7654321";

using PrefsText = std::array<char, kPrefsTextLength>;
PrefsText prefsText(std::string_view text);  // blank-padded or cut to 7
std::string prefsTextString(const PrefsText& text);

// A pair left out of randomizing is stored with both values negated, and 0 as
// -10000 so that it still reads as negative.
struct ValuePair {
    float max = 0.0f;
    float min = 0.0f;
    bool enabled() const { return max >= 0.0f; }
    bool operator==(const ValuePair&) const = default;
};
inline constexpr float kDisabledZero = -10000.0f;
// The stored form of a value pair with the given shown values.
ValuePair storedPair(float max, float min, bool enabled);
// The value a window shows for a stored value: without sign, -10000 as 0.
float shownValue(float stored);

struct RandomPrefs {
    std::array<ValuePair, kPairCount> pairs{};
    float unused = 0.0f;
    PrefsText timeMax{};
    PrefsText timeMin{};
    PrefsText timeMark{};
    std::uint8_t options = 255;

    bool timeEnabled() const { return prefsTextString(timeMark) != kTimeMarkOff; }
    bool operator==(const RandomPrefs& other) const;
};

RandomPrefs defaultRandomPrefs();

RandomPrefs decodeRandomPrefs(std::span<const std::uint8_t, kRandomPrefsSize> bytes);
std::array<std::uint8_t, kRandomPrefsSize> encodeRandomPrefs(const RandomPrefs& prefs);

// Reads the preferences file. A missing file, or one of any length but 66
// bytes, is replaced by the defaults written at exactly 66 bytes, without a
// message; `error` tells when that rewrite failed (the defaults are still
// returned and used).
RandomPrefs loadRandomPrefs(const std::filesystem::path& file, std::string* error = nullptr);
bool saveRandomPrefs(const std::filesystem::path& file, const RandomPrefs& prefs,
                     std::string* error = nullptr);

}  // namespace lumivex::editing
