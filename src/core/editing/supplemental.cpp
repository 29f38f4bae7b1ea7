/*
 * Converts between the Supplemental Command controls shown in the editor, their defaults in the
 * settings, and the block and record that store them. A coded float packs a value into a present
 * bit, a 3-bit exponent and a 12-bit mantissa. The ratio is stored as a code that counts down from
 * the largest ratio. buildSsBlock and ssRecord go from controls to bytes; ssControlsOf goes back,
 * taking the LFO and pitch texts from the record's floats rather than decoding the block.
 */
#include "editing/supplemental.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/numtext.h"
#include "session/segment_table.h"
#include "session/settings.h"

namespace lumivex::editing {
using platform::leadingNumber;
using session::SegmentRecord;

const char* specialCaption(int index) {
    static const char* captions[kSpecialCount] = {"LFO #1", "LFO #2",     "Pitch",
                                                  "Volume", "Brightness", "BB2 / BB1"};
    // Indices outside the table give an empty caption.
    return index >= 0 && index < kSpecialCount ? captions[index] : "";
}

namespace {
constexpr int kMaxExponent = 7;
constexpr long kMaxMantissa = 4095;

// The whole part of a product read through its decimal text (15 significant
// digits), so that a product meant to be whole is not lowered by binary fuzz.
long wholePartOfDecimal(double x) {
    char buf[40];
    // Printing to 15 significant digits absorbs binary error: a product stored as
    // 1023.9999999999999 prints as "1024" and gives 1024 rather than 1023.
    std::snprintf(buf, sizeof buf, "%.15g", x);
    return static_cast<long>(std::floor(std::strtod(buf, nullptr)));
}

long mantissaFor(double v, const CodedFloatScale& s, int e) {
    // Adding 0.5 before taking the whole part rounds v * M * 2^e half up.
    return wholePartOfDecimal(v * s.m * std::ldexp(1.0, e) + 0.5);
}
}  // namespace

std::array<std::uint8_t, 2> codeFloat(double value, const CodedFloatScale& s) {
    double v = std::isfinite(value) ? std::clamp(value, s.min, s.max) : s.min;
    // A non-finite value codes as the minimum. The exponent puts v * M * 2^e high in the 12-bit
    // range: for an LFO of 10 Hz, log2 floors to 3 and e = 5 - 3 = 2.
    int e = std::clamp(s.k - static_cast<int>(std::floor(std::log2(v))), 0, kMaxExponent);
    // Continuing the example, m = 10 * 64 * 4 + 0.5 floored, which is 2560. For 0.99995 Hz, e = 6
    // gives 4096, so the retry below uses e = 5 and m = 2048.
    long m = mantissaFor(v, s, e);
    // Rounding just below a power of two can carry into a 13th bit: the same
    // value then takes the next smaller exponent.
    if (m > kMaxMantissa && e > 0) m = mantissaFor(v, s, --e);
    m = std::clamp(m, 0L, kMaxMantissa);
    // First byte: the present bit, the exponent in bits 4–6 and the top 4 mantissa bits; second
    // byte: the low 8 mantissa bits.
    return {static_cast<std::uint8_t>(ss::kPresent | (e << 4) | (m >> 8)),
            static_cast<std::uint8_t>(m & 0xFF)};
}

std::optional<double> decodeFloat(std::uint8_t first, std::uint8_t second,
                                  const CodedFloatScale& s) {
    if (!(first & ss::kPresent)) return std::nullopt;
    int e = (first >> 4) & kMaxExponent;
    int m = (first & 0x0F) * 256 + second;
    // Example: exponent 2 and mantissa 2560 on the LFO scale read back as 2560 / (64 * 4) = 10.
    return m / (s.m * std::ldexp(1.0, e));
}

const char* ratioText(int position) {
    static const char* texts[kRatioCount] = {"0.50", "0.67", "0.75", "1.33", "1.5", "2.0"};
    // Positions outside 0..5 fall to the nearer end.
    return texts[std::clamp(position, 0, kRatioCount - 1)];
}

int ratioPosition(double v) {
    // Each threshold lies between two neighbouring ratios, and a value on a threshold moves up:
    // 1.0 gives position 3 ("1.33"), while 0.9 gives position 2 ("0.75").
    static const double below[] = {0.58, 0.71, 1.0, 1.41, 1.75};
    int p = 0;
    while (p < 5 && !(v < below[p]))
        ++p;
    return p;
}

int ratioCode(double v) {
    return kRatioCount - 1 - ratioPosition(v);
}

// Mono is not taken from the settings and stays false; storeSpecials likewise writes only the
// check states and texts.
SsControls ssControlsFrom(const session::Settings& settings) {
    SsControls c;
    for (int i = 0; i < kSpecialCount; ++i) {
        c.checked[i] = settings.specials[i].enabled;
        c.labels[i] = settings.specials[i].text;
    }
    return c;
}

void storeSpecials(const SsControls& c, session::Settings& settings) {
    for (int i = 0; i < kSpecialCount; ++i)
        settings.specials[i] = {c.checked[i], c.labels[i]};
}

namespace {
// Same reading as the segment editor's: leading number, rounded half to even, clamped to 0..255.
std::uint8_t byteOfLabel(const std::string& label) {
    return static_cast<std::uint8_t>(
        std::clamp<long long>(platform::roundHalfEvenToInt(leadingNumber(label)), 0, 255));
}

void putFloat(SsBlock& b, std::size_t at, const std::string& label, const CodedFloatScale& s) {
    auto bytes = codeFloat(leadingNumber(label), s);
    b[at] = bytes[0];
    b[at + 1] = bytes[1];
}
}  // namespace

// Starts from zeros with the kind in the flags byte. An unchecked value leaves its bytes at zero,
// so its coded float lacks the present bit, and volume, brightness and ratio lack their flag.
SsBlock buildSsBlock(const SsControls& c) {
    SsBlock b{};
    b[ss::kFlags] = ss::kKind;
    if (c.checked[kSpLfo1]) putFloat(b, ss::kLfo1, c.labels[kSpLfo1], kLfoScale);
    if (c.checked[kSpLfo2]) putFloat(b, ss::kLfo2, c.labels[kSpLfo2], kLfoScale);
    if (c.checked[kSpPitch]) putFloat(b, ss::kPitch, c.labels[kSpPitch], kPitchScale);
    if (c.checked[kSpVolume]) {
        b[ss::kVolume] = byteOfLabel(c.labels[kSpVolume]);
        b[ss::kFlags] |= ss::kVolumeOn;
    }
    if (c.checked[kSpBrightness]) {
        b[ss::kBrightness] = byteOfLabel(c.labels[kSpBrightness]);
        b[ss::kFlags] |= ss::kBrightnessOn;
    }
    if (c.checked[kSpRatio]) {
        b[ss::kRatio] = static_cast<std::uint8_t>(ratioCode(leadingNumber(c.labels[kSpRatio])));
        b[ss::kFlags] |= ss::kRatioOn;
    }
    if (c.mono) b[ss::kFlags] |= ss::kMonoOk;
    return b;
}

SegmentRecord ssRecord(const SsControls& c, int n) {
    SegmentRecord r;
    // Record numbers beyond the int16 range are clamped.
    r.SegNum = static_cast<std::int16_t>(std::clamp(n, -32768, 32767));
    // Only the three coded values are kept in fields; the others mean nothing
    // for this kind and stay 0.
    r.StartFreq1 = static_cast<float>(leadingNumber(c.labels[kSpLfo1]));
    r.StartFreq2 = static_cast<float>(leadingNumber(c.labels[kSpLfo2]));
    r.FinFreq1 = static_cast<float>(leadingNumber(c.labels[kSpPitch]));
    r.FinFreq2 = 0;
    r.StartBrite1 = r.StartBrite2 = r.FinBrite1 = r.FinBrite2 = 0;
    r.StartPitch = r.FinPitch = 0;
    // The time field carries this tag instead of a time.
    r.setSegTime("SpclSeg");
    r.Codes = buildSsBlock(c);
    return r;
}

// The three coded values come from the float fields rather than the block, so they show as typed.
// Volume and brightness labels show the stored bytes even when their flags are clear.
SsControls ssControlsOf(const SegmentRecord& r) {
    const session::CodeBytes& b = r.Codes;
    SsControls c;
    c.labels[kSpLfo1] = platform::numberText(r.StartFreq1);
    c.labels[kSpLfo2] = platform::numberText(r.StartFreq2);
    c.labels[kSpPitch] = platform::numberText(r.FinFreq1);
    c.labels[kSpVolume] = std::to_string(b[ss::kVolume]);
    c.labels[kSpBrightness] = std::to_string(b[ss::kBrightness]);
    // Codes above 5 read as 5, which is position 0, "0.50".
    int code = std::min<int>(b[ss::kRatio], kRatioCount - 1);
    c.labels[kSpRatio] = ratioText(kRatioCount - 1 - code);
    c.checked[kSpLfo1] = (b[ss::kLfo1] & ss::kPresent) != 0;
    c.checked[kSpLfo2] = (b[ss::kLfo2] & ss::kPresent) != 0;
    c.checked[kSpPitch] = (b[ss::kPitch] & ss::kPresent) != 0;
    c.checked[kSpVolume] = (b[ss::kFlags] & ss::kVolumeOn) != 0;
    c.checked[kSpBrightness] = (b[ss::kFlags] & ss::kBrightnessOn) != 0;
    c.checked[kSpRatio] = (b[ss::kFlags] & ss::kRatioOn) != 0;
    c.mono = (b[ss::kFlags] & ss::kMonoOk) != 0;
    return c;
}

// Returns nothing when the record cannot be read or is of another kind.
std::optional<SsBlock> ssBlockAt(const session::SegmentTable& table, int n) {
    auto r = table.read(n);
    if (!r || r->kind() != session::Kind::Supplemental) return std::nullopt;
    return r->Codes;
}

}  // namespace lumivex::editing
