/*
 * Packs a regular segment's values into its twelve code bytes. Each value is first coded as a
 * whole number in the editor's range, then split across bytes. buildCode only computes the bytes;
 * applyCode stores them in the record.
 */
#include "session/segment_code.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"
#include "session/time_value.h"

namespace lumivex::session {

int freqTenths(float hz) {
    // NaN or infinity codes as the minimum, 5. For example, 12.34 Hz gives 123.4, which rounds to
    // 123.
    if (!std::isfinite(hz)) return 5;
    float f10 = hz * 10.0f;
    long long v = platform::roundHalfEvenToInt(f10);
    return static_cast<int>(std::clamp<long long>(v, 5, 500));
}

std::uint8_t brightnessNibble(std::uint8_t b) {
    return std::min<std::uint8_t>(b, 15);
}

int pitchTens(std::int16_t pitch) {
    // For example, 437 stays as it is and divides to 43, while 700 clamps to 600 and gives 60.
    return std::clamp<int>(pitch, 40, 600) / 10;
}

CodeBytes buildCode(const SegmentRecord& r, const std::optional<FlagBytes>& fromBoxes) {
    CodeBytes c = r.Codes;
    session::TimeCode t = session::timeCode(session::textToTenths(r.segTime()));
    int s1 = freqTenths(r.StartFreq1), f1 = freqTenths(r.FinFreq1);
    int s2 = freqTenths(r.StartFreq2), f2 = freqTenths(r.FinFreq2);
    int sp = pitchTens(r.StartPitch), fp = pitchTens(r.FinPitch);

    c[0] = t.mantissa;
    // Frequency tenths are split: half goes here and the odd bit into Codes[6], so 123 gives 61
    // and sets bit 2.
    c[1] = static_cast<std::uint8_t>(s1 / 2);
    c[2] = static_cast<std::uint8_t>(f1 / 2);
    c[3] = static_cast<std::uint8_t>(brightnessNibble(r.FinBrite1) * 16 +
                                     brightnessNibble(r.StartBrite1));
    c[4] = static_cast<std::uint8_t>(brightnessNibble(r.FinBrite2) * 16 +
                                     brightnessNibble(r.StartBrite2));
    // Pitch tens are split: the quotient by 4 goes in a nibble here and the remainder in two bits
    // of Codes[6], so 43 gives nibble 10 and remainder 3.
    c[5] = static_cast<std::uint8_t>((fp / 4) * 16 + sp / 4);
    c[6] = static_cast<std::uint8_t>(t.prescale | ((s1 & 1) << 2) | ((f1 & 1) << 3) |
                                     ((sp & 3) << 4) | ((fp & 3) << 6));
    std::uint8_t halves = static_cast<std::uint8_t>(((s2 & 1) << 2) | ((f2 & 1) << 3));
    if (fromBoxes) {
        c[7] = fromBoxes->codes7;
        c[8] = fromBoxes->codes8;
        // Any bits of codes9 above bit 1 are dropped; bits 2-3 always hold the Channel 2 halves.
        c[9] = static_cast<std::uint8_t>((fromBoxes->codes9 & 0x03) | halves);
    } else {
        c[9] = static_cast<std::uint8_t>((c[9] & ~session::bits::kCh2Halves) | halves);
    }
    c[10] = static_cast<std::uint8_t>(s2 / 2);
    c[11] = static_cast<std::uint8_t>(f2 / 2);
    return c;
}

void applyCode(SegmentRecord& record, const std::optional<FlagBytes>& fromBoxes) {
    record.Codes = buildCode(record, fromBoxes);
}

}  // namespace lumivex::session
