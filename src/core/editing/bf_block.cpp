/*
 * Converts between the Biofeedback editor's controls and the 24-byte block the device takes, and
 * between that block and the pair of table records that stores it. buildBfBlock clamps each
 * control to its column's range and packs it into whole bytes, nibbles or single bits.
 * decodeBfBlock reads the same positions back. bfRecords puts the block's bytes into the two
 * records' Codes and fills their value fields with decoded values for display, and blockOfPair
 * joins the Codes back into a block. bfPairStart and bfBlockAt find a well-formed pair in a
 * SegmentTable from either of its record numbers.
 */
#include "editing/bf_block.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"
#include "session/segment_table.h"

namespace lumivex::editing {
using session::Kind;
using session::SegmentRecord;

namespace {
// Growth factors of the sensitivity scales and their natural logarithms.
constexpr double kEdrBase = 1.323104;
constexpr double kEdrLog = 0.2799803;
constexpr double kTempBase = 1.254512;
constexpr double kTempLog = 0.2267465;

std::uint8_t lowNibble(std::uint8_t b) {
    return b & 0x0F;
}
std::uint8_t highNibble(std::uint8_t b) {
    return static_cast<std::uint8_t>(b >> 4);
}
// Only the low four bits of each argument are kept, so a value above 15 wraps instead of clamping;
// callers clamp first where the range matters.
std::uint8_t nibbles(int high, int low) {
    return static_cast<std::uint8_t>(((high & 0x0F) << 4) | (low & 0x0F));
}

// Byte and nibble (false = low) of each column's sensor code.
struct SensorSlot {
    std::size_t byte;
    bool high;
};
// Columns 0 to 3 take the low nibbles of bytes kSensors..kSensors+3, and columns 4 to 7 the high
// nibbles of the same bytes, so each byte carries two columns' sensors: byte kSensors holds LFO #1
// low and Pitch high.
constexpr SensorSlot kSensorSlots[kBfColumns] = {
    {bf::kSensors, false},     {bf::kSensors + 1, false}, {bf::kSensors + 2, false},
    {bf::kSensors + 3, false}, {bf::kSensors, true},      {bf::kSensors + 1, true},
    {bf::kSensors + 2, true},  {bf::kSensors + 3, true}};

int clampTo(int column, int value) {
    ValueRange r = bfValueRange(column);
    return std::clamp(value, r.min, r.max);
}

struct Frequency {
    std::uint8_t byte;
    int half;
};
// Splits tenths of Hz into a byte of fifths of Hz and a half bit. For example 12.5 Hz is 125,
// stored as byte 62 with half bit 1, and decoding gives 62*2+1 = 125. The value is clamped to
// 5..500 first, so the byte never exceeds 250.
Frequency frequency(int column, int f10) {
    int v = clampTo(column, f10);
    return {static_cast<std::uint8_t>(v / 2), v & 1};
}

// The pitch is clamped to 40..600 and kept in tens with the units digit dropped: 470 and 475 both
// give 47.
int pitchTensOf(int pitch) {
    return clampTo(kColPitch, pitch) / 10;
}

// Finish goes to the high nibble and start to the low. Each is clamped to the column's range,
// which for these columns is 0..15, so nothing is lost.
std::uint8_t stepPair(const BfControls& c, int column) {
    return nibbles(clampTo(column, c.finish[column]), clampTo(column, c.start[column]));
}
}  // namespace

const char* bfColumnCaption(int column) {
    static const char* captions[kBfColumns] = {"LFO #1",           "LF #1 Brite",     "LFO #2",
                                               "LF #2 Brite",      "Pitch",           "Volume",
                                               "Master Brigtness", "X-Fade Snd Table"};
    // A column outside 0..7 gets an empty caption instead of reading past the table.
    return column >= 0 && column < kBfColumns ? captions[column] : "";
}

const char* sensorName(int code) {
    static const char* names[kSensorCount] = {"none",   "EDR 1", "EDR 2", "Temp 1",
                                              "Temp 2", "HB 1",  "HB 2"};
    return code > 0 && code < kSensorCount ? names[code] : "none";
}

const char* bfExtraCaption(int extra) {
    static const char* captions[kBfExtras] = {
        "Binaraul Beats", "Recalibrate if end of range is reached",
        "Sync",           "Sound Modulation",
        "Dual LFOs",      "Dual BBs"};
    return extra >= 0 && extra < kBfExtras ? captions[extra] : "";
}

// Inputs are indexed by sensor code minus one, so the Temp inputs are 2 and 3.
bool isTempInput(int input) {
    return input == kTemp1 - 1 || input == kTemp2 - 1;
}

// The code is clamped to 0..15 and the shown value grows geometrically with it. For EDR and HB it
// is 15 times kEdrBase to the code, rounded to a whole number, so code 0 shows 15. For Temp it is
// 33.33 times kTempBase to the code, rounded to hundredths, so code 0 shows floor(33.83)/100 =
// 0.33.
double sensShown(int input, int code) {
    int s = std::clamp(code, 0, 15);
    if (isTempInput(input)) return std::floor(33.33 * std::pow(kTempBase, s) + 0.5) / 100.0;
    return std::floor(15.0 * std::pow(kEdrBase, s) + 0.5);
}

// Reverses sensShown: the log of the shown value over the code-0 value, divided by the scale's log
// factor, rounded to the nearest code. EDR 15 gives log(1) = 0, code 0. A negative value gives NaN
// and returns 0, and zero gives minus infinity, which the clamp turns into 0.
int sensCode(int input, double shown) {
    double s =
        isTempInput(input) ? std::log(shown / 0.3333) / kTempLog : std::log(shown / 15.0) / kEdrLog;
    if (std::isnan(s)) return 0;
    return static_cast<int>(std::clamp(std::floor(s + 0.5), 0.0, 15.0));
}

std::string sensText(int input, int code) {
    return platform::numberText(sensShown(input, code));
}

// Every column starts at its minimum except the cross-fade's finish, which starts at the top of
// its range, 4.
BfControls::BfControls() {
    for (int c = 0; c < kBfColumns; ++c)
        start[c] = finish[c] = bfValueRange(c).min;
    finish[kColXFade] = bfValueRange(kColXFade).max;
}

// The same bounds as bfValueSlider's min and max, in slider units.
ValueRange bfValueRange(int column) {
    switch (column) {
        case kColLfo1:
        case kColLfo2:
            return {5, 500};
        case kColPitch:
            return {40, 600};
        case kColXFade:
            return {1, 4};
        default:
            return {0, 15};
    }
}

// The block starts zeroed and many bytes are built with OR. kKind1 gets kPairFirst here and later
// LFO #2's half bits and the dual flags, and each sensor byte gets two columns' nibbles.
BfBlock buildBfBlock(const BfControls& c) {
    BfBlock b{};
    b[bf::kKind1] = bf::kPairFirst;
    b[bf::kKind2] = bf::kPairSecond;

    Frequency s1 = frequency(kColLfo1, c.start[kColLfo1]),
              f1 = frequency(kColLfo1, c.finish[kColLfo1]);
    Frequency s2 = frequency(kColLfo2, c.start[kColLfo2]),
              f2 = frequency(kColLfo2, c.finish[kColLfo2]);
    int sp = pitchTensOf(c.start[kColPitch]), fp = pitchTensOf(c.finish[kColPitch]);
    b[bf::kLfo1Start] = s1.byte;
    b[bf::kLfo1Finish] = f1.byte;
    b[bf::kLfo2Start] = s2.byte;
    b[bf::kLfo2Finish] = f2.byte;
    b[bf::kBrite1] = stepPair(c, kColBrite1);
    b[bf::kBrite2] = stepPair(c, kColBrite2);
    b[bf::kVolume] = stepPair(c, kColVolume);
    b[bf::kMaster] = stepPair(c, kColMaster);
    // Pitch tens are split across two bytes: tens / 4 goes in the nibble and tens % 4 in two bits
    // of kHalvesPitch. For 470, the 47 tens give nibble 11 and low bits 3. Pitch 600 gives 60 tens
    // and nibble 15, so the nibble never overflows.
    b[bf::kPitch] = nibbles(fp / 4, sp / 4);
    // Bits 2 and 3 hold LFO #1's start and finish half steps, bits 4-5 the start pitch's low bits
    // and bits 6-7 the finish pitch's.
    b[bf::kHalvesPitch] = static_cast<std::uint8_t>((s1.half << 2) | (f1.half << 3) |
                                                    ((sp & 3) << 4) | ((fp & 3) << 6));
    // LFO #2's half bits sit in bits 2 and 3 of the first kind byte, beside the pair marker and
    // above the dual flags set below.
    b[bf::kKind1] |= static_cast<std::uint8_t>((s2.half << 2) | (f2.half << 3));

    for (int col = 0; col < kBfColumns; ++col) {
        const SensorSlot& slot = kSensorSlots[col];
        // Codes 7..15, which name no sensor, are stored as given; only the nibble mask applies.
        std::uint8_t code = c.sensor[col] & 0x0F;
        b[slot.byte] |= slot.high ? static_cast<std::uint8_t>(code << 4) : code;
    }
    // There is one byte per sensor type in input order: input 2*pair goes in the low nibble and
    // 2*pair+1 in the high. So byte kSensitivity holds EDR 1 low and EDR 2 high.
    for (int pair = 0; pair < 3; ++pair) {
        b[bf::kSensitivity + pair] = nibbles(std::clamp<int>(c.sens[2 * pair + 1], 0, 15),
                                             std::clamp<int>(c.sens[2 * pair], 0, 15));
    }

    b[bf::kOptions] = static_cast<std::uint8_t>((std::clamp(c.soundTable, 0, 3)) |
                                                (c.extra[kExBinBeat] ? bf::kBinBeatBit : 0));
    // kAlwaysOn is set whatever the extras are.
    b[bf::kModes] =
        static_cast<std::uint8_t>(bf::kAlwaysOn | (c.extra[kExSync] ? bf::kSyncBit : 0) |
                                  (c.extra[kExSndMod] ? bf::kSndModBit : 0));
    b[bf::kKind1] |= static_cast<std::uint8_t>((c.extra[kExDualLfo] ? bf::kDualLfoBit : 0) |
                                               (c.extra[kExDualBb] ? bf::kDualBbBit : 0));
    if (c.extra[kExRecalibrate]) b[bf::kKind2] |= bf::kRecalibrateBit;
    return b;
}

// Every field of the default controls is overwritten, the cross-fade's from `shownOnly` and the
// rest from the block. Decoded values are not clamped to the column ranges.
BfControls decodeBfBlock(const BfBlock& b, const BfControls& shownOnly) {
    BfControls c;
    c.start[kColXFade] = shownOnly.start[kColXFade];
    c.finish[kColXFade] = shownOnly.finish[kColXFade];

    std::uint8_t h6 = b[bf::kHalvesPitch], k9 = b[bf::kKind1];
    c.start[kColLfo1] = b[bf::kLfo1Start] * 2 + ((h6 >> 2) & 1);
    c.finish[kColLfo1] = b[bf::kLfo1Finish] * 2 + ((h6 >> 3) & 1);
    c.start[kColLfo2] = b[bf::kLfo2Start] * 2 + ((k9 >> 2) & 1);
    c.finish[kColLfo2] = b[bf::kLfo2Finish] * 2 + ((k9 >> 3) & 1);
    // Reverses the pitch split as nibble*40 + low bits*10: 11*40 + 3*10 = 470. A decoded pitch is
    // always a multiple of 10.
    c.start[kColPitch] = lowNibble(b[bf::kPitch]) * 40 + ((h6 >> 4) & 3) * 10;
    c.finish[kColPitch] = highNibble(b[bf::kPitch]) * 40 + ((h6 >> 6) & 3) * 10;
    const std::pair<int, std::size_t> steps[] = {{kColBrite1, bf::kBrite1},
                                                 {kColBrite2, bf::kBrite2},
                                                 {kColVolume, bf::kVolume},
                                                 {kColMaster, bf::kMaster}};
    for (auto [col, at] : steps) {
        c.start[col] = lowNibble(b[at]);
        c.finish[col] = highNibble(b[at]);
    }

    for (int col = 0; col < kBfColumns; ++col) {
        const SensorSlot& slot = kSensorSlots[col];
        c.sensor[col] = slot.high ? highNibble(b[slot.byte]) : lowNibble(b[slot.byte]);
    }
    for (int pair = 0; pair < 3; ++pair) {
        c.sens[2 * pair] = lowNibble(b[bf::kSensitivity + pair]);
        c.sens[2 * pair + 1] = highNibble(b[bf::kSensitivity + pair]);
    }

    c.soundTable = b[bf::kOptions] & 0x03;
    c.extra[kExBinBeat] = (b[bf::kOptions] & bf::kBinBeatBit) != 0;
    c.extra[kExSync] = (b[bf::kModes] & bf::kSyncBit) != 0;
    c.extra[kExSndMod] = (b[bf::kModes] & bf::kSndModBit) != 0;
    c.extra[kExDualLfo] = (k9 & bf::kDualLfoBit) != 0;
    c.extra[kExDualBb] = (k9 & bf::kDualBbBit) != 0;
    c.extra[kExRecalibrate] = (b[bf::kKind2] & bf::kRecalibrateBit) != 0;
    return c;
}

namespace {
float hz(int f10) {
    return static_cast<float>(f10 / 10.0);
}
std::uint8_t step(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}
std::int16_t int16(double v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}
}  // namespace

// The first record's value fields hold the LFOs in Hz, the brightnesses and the pitch. The second
// record uses its frequency and pitch fields for the six shown sensitivities and its brightness
// fields for volume and master. int16 and step clamp each value to the field's type.
std::array<SegmentRecord, 2> bfRecords(const BfBlock& block, int n) {
    BfControls c = decodeBfBlock(block);
    std::array<SegmentRecord, 2> r{};
    SegmentRecord& first = r[0];
    first.SegNum = int16(n);
    first.StartFreq1 = hz(c.start[kColLfo1]);
    first.FinFreq1 = hz(c.finish[kColLfo1]);
    first.StartBrite1 = step(c.start[kColBrite1]);
    first.FinBrite1 = step(c.finish[kColBrite1]);
    first.StartFreq2 = hz(c.start[kColLfo2]);
    first.FinFreq2 = hz(c.finish[kColLfo2]);
    first.StartBrite2 = step(c.start[kColBrite2]);
    first.FinBrite2 = step(c.finish[kColBrite2]);
    first.StartPitch = int16(c.start[kColPitch]);
    first.FinPitch = int16(c.finish[kColPitch]);
    first.setSegTime("BF Seg1");
    // The first kCodeCount bytes go to the first record's Codes and the next kCodeCount to the
    // second's; blockOfPair reverses this.
    std::copy_n(block.begin(), session::kCodeCount, first.Codes.begin());

    SegmentRecord& second = r[1];
    // Maps a sensor code to its input (code minus one) and returns the value shown for that
    // input's code.
    auto shown = [&](int sensor) { return sensShown(sensor - 1, c.sens[sensor - 1]); };
    second.SegNum = int16(n + 1);
    second.StartFreq1 = static_cast<float>(shown(kTemp1));
    second.FinFreq1 = static_cast<float>(shown(kTemp2));
    second.StartFreq2 = static_cast<float>(shown(kEdr1));
    second.FinFreq2 = static_cast<float>(shown(kEdr2));
    second.StartPitch = int16(shown(kHb1));
    second.FinPitch = int16(shown(kHb2));
    second.StartBrite1 = step(c.start[kColVolume]);
    second.FinBrite1 = step(c.finish[kColVolume]);
    second.StartBrite2 = step(c.start[kColMaster]);
    second.FinBrite2 = step(c.finish[kColMaster]);
    second.setSegTime("BF Seg2");
    std::copy_n(block.begin() + session::kCodeCount, session::kCodeCount, second.Codes.begin());
    return r;
}

// Only the Codes are read, so the records' value fields have no effect on the block.
BfBlock blockOfPair(const SegmentRecord& first, const SegmentRecord& second) {
    BfBlock b{};
    std::copy(first.Codes.begin(), first.Codes.end(), b.begin());
    std::copy(second.Codes.begin(), second.Codes.end(), b.begin() + session::kCodeCount);
    return b;
}

// Record n may be either half of the pair: a Bf2 record means the pair starts at n-1, anything
// else at n. With Bf1 at record 4 and Bf2 at record 5, n = 4 and n = 5 both give 4. If record 5 is
// missing or not Bf2, n = 4 gives none.
std::optional<int> bfPairStart(const session::SegmentTable& table, int n) {
    if (n < 1 || n > table.count()) return std::nullopt;
    auto rec = table.read(n);
    if (!rec) return std::nullopt;
    int first = rec->kind() == Kind::Bf2 ? n - 1 : n;
    // A Bf2 at record 1 or a record at the end of the table gives none, so no read falls before
    // record 1 or past the end.
    if (first < 1 || first + 1 > table.count()) return std::nullopt;
    // Reuses the record already read when n is the pair's first record.
    auto a = first == n ? rec : table.read(first);
    auto b = table.read(first + 1);
    if (!a || !b || a->kind() != Kind::Bf1 || b->kind() != Kind::Bf2) return std::nullopt;
    return first;
}

// Reads both records again after bfPairStart; if either read fails the result is none.
std::optional<BfBlock> bfBlockAt(const session::SegmentTable& table, int n) {
    auto first = bfPairStart(table, n);
    if (!first) return std::nullopt;
    auto a = table.read(*first);
    auto b = table.read(*first + 1);
    if (!a || !b) return std::nullopt;
    return blockOfPair(*a, *b);
}

}  // namespace lumivex::editing
