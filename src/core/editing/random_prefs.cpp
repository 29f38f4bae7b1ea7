/*
 * Converts the random preferences between the in-memory struct and the fixed 66-byte file record,
 * and loads or saves that record. Pairs are read and written through one offset table, each
 * maximum before its minimum. Each text is seven raw bytes with no terminator. A pair left out of
 * randomizing is kept negated in storage, and storedPair and shownValue convert between that
 * stored form and the values a window shows.
 */
#include "editing/random_prefs.h"

#include <bit>
#include <cmath>
#include <vector>

#include "platform/bytes.h"
#include "platform/files.h"

namespace lumivex::editing {
namespace {
using platform::getF32;
using platform::putF32;

// Indexed by RandomPair, with [0] the maximum offset and [1] the minimum offset. Decoding and
// encoding both walk this table, so they stay mirror images.
constexpr std::size_t kPairOffsets[kPairCount][2] = {{kRpFreq1Max, kRpFreq1Min},
                                                     {kRpBrite1Max, kRpBrite1Min},
                                                     {kRpFreq2Max, kRpFreq2Min},
                                                     {kRpBrite2Max, kRpBrite2Min},
                                                     {kRpPitchMax, kRpPitchMin}};

// Compares bit patterns rather than values. This makes a NaN read from a file equal to itself, and
// keeps -0.0 distinct from 0.0.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Copies exactly seven bytes with no terminator; off + 7 must lie within b.
PrefsText readText(std::span<const std::uint8_t> b, std::size_t off) {
    PrefsText t{};
    for (std::size_t i = 0; i < kPrefsTextLength; ++i)
        t[i] = static_cast<char>(b[off + i]);
    return t;
}

void writeText(std::span<std::uint8_t> b, std::size_t off, const PrefsText& t) {
    for (std::size_t i = 0; i < kPrefsTextLength; ++i)
        b[off + i] = static_cast<std::uint8_t>(t[i]);
}

}  // namespace

PrefsText prefsText(std::string_view text) {
    PrefsText t;
    t.fill(' ');
    for (std::size_t i = 0; i < kPrefsTextLength && i < text.size(); ++i)
        t[i] = text[i];
    return t;
}

std::string prefsTextString(const PrefsText& text) {
    return std::string(text.begin(), text.end());
}

ValuePair storedPair(float max, float min, bool enabled) {
    if (enabled) return {max, min};
    // Negating 0 would give -0.0, which still passes max >= 0, so 0 becomes kDisabledZero instead.
    // fabs keeps an already negative value negative. For example, shown values 15 and 0, disabled,
    // are stored as -15 and -10000.
    auto negate = [](float v) { return v == 0.0f ? kDisabledZero : -std::fabs(v); };
    return {negate(max), negate(min)};
}

float shownValue(float stored) {
    // Reverses storedPair: -10000 shows as 0, and any other value shows as its magnitude.
    if (stored == kDisabledZero) return 0.0f;
    return std::fabs(stored);
}

bool RandomPrefs::operator==(const RandomPrefs& other) const {
    for (int i = 0; i < kPairCount; ++i) {
        if (!sameBits(pairs[i].max, other.pairs[i].max) ||
            !sameBits(pairs[i].min, other.pairs[i].min)) {
            return false;
        }
    }
    return sameBits(unused, other.unused) && timeMax == other.timeMax && timeMin == other.timeMin &&
           timeMark == other.timeMark && options == other.options;
}

RandomPrefs defaultRandomPrefs() {
    RandomPrefs p;
    p.pairs[kPairFreq1] = {20.0f, 4.0f};
    p.pairs[kPairBrite1] = {15.0f, 0.0f};
    p.pairs[kPairFreq2] = {20.0f, 4.0f};
    p.pairs[kPairBrite2] = {15.0f, 0.0f};
    p.pairs[kPairPitch] = {350.0f, 150.0f};
    p.unused = 0.0f;
    p.timeMax = prefsText("1:00.0");
    p.timeMin = prefsText("0:10.0");
    p.timeMark = prefsText(kTimeMarkOn);
    // 255 sets all eight bits, including the two above the six option boxes.
    p.options = 255;
    return p;
}

// Fields are read at their fixed offsets as they are, without range checks on the floats.
RandomPrefs decodeRandomPrefs(std::span<const std::uint8_t, kRandomPrefsSize> b) {
    RandomPrefs p;
    for (int i = 0; i < kPairCount; ++i) {
        p.pairs[i].max = getF32(b, kPairOffsets[i][0]);
        p.pairs[i].min = getF32(b, kPairOffsets[i][1]);
    }
    p.unused = getF32(b, kRpUnused);
    p.timeMax = readText(b, kRpTimeMax);
    p.timeMin = readText(b, kRpTimeMin);
    p.timeMark = readText(b, kRpTimeMark);
    p.options = b[kRpOptions];
    return p;
}

std::array<std::uint8_t, kRandomPrefsSize> encodeRandomPrefs(const RandomPrefs& p) {
    std::array<std::uint8_t, kRandomPrefsSize> out{};
    std::span<std::uint8_t> b(out);
    for (int i = 0; i < kPairCount; ++i) {
        putF32(b, kPairOffsets[i][0], p.pairs[i].max);
        putF32(b, kPairOffsets[i][1], p.pairs[i].min);
    }
    putF32(b, kRpUnused, p.unused);
    writeText(b, kRpTimeMax, p.timeMax);
    writeText(b, kRpTimeMin, p.timeMin);
    writeText(b, kRpTimeMark, p.timeMark);
    b[kRpOptions] = p.options;
    return out;
}

RandomPrefs loadRandomPrefs(const std::filesystem::path& file, std::string* error) {
    std::string readError;
    auto bytes = platform::readAll(file, &readError);
    // The file exists but could not be read. The read error is reported, the defaults are
    // returned, and the file is not rewritten.
    if (!bytes && platform::fileExists(file)) {
        // A file we may not read is left alone; its preferences are not ours
        // to overwrite.
        if (error) *error = readError;
        return defaultRandomPrefs();
    }
    // Only a record of exactly 66 bytes is decoded.
    if (bytes && bytes->size() == kRandomPrefsSize) {
        return decodeRandomPrefs(
            std::span<const std::uint8_t, kRandomPrefsSize>(bytes->data(), kRandomPrefsSize));
    }
    // Any other length means a damaged or foreign file: the whole file is
    // replaced, so no stale bytes survive behind the record.
    RandomPrefs defaults = defaultRandomPrefs();
    // A missing file also reaches this point and gets the defaults written. A failed write shows
    // only through error; the defaults are returned either way.
    saveRandomPrefs(file, defaults, error);
    return defaults;
}

bool saveRandomPrefs(const std::filesystem::path& file, const RandomPrefs& prefs,
                     std::string* error) {
    auto bytes = encodeRandomPrefs(prefs);
    // Returns whatever platform::writeAtomically reports for the 66 encoded bytes.
    return platform::writeAtomically(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                     error);
}

}  // namespace lumivex::editing
