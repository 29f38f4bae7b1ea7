#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "session/segment_record.h"

namespace lumivex::session {
class SegmentTable;
}

namespace lumivex::editing {

// The settings of a Biofeedback control segment as the device takes them: 24
// bytes, the first 12 laid out like a regular segment's code for the light and
// pitch values, the rest carrying sensors, sensitivities and volume. Bytes 0-11
// live in the Codes of the pair's first record, 12-23 in those of the second.
inline constexpr std::size_t kBfBlockSize = 24;
using BfBlock = std::array<std::uint8_t, kBfBlockSize>;

namespace bf {
enum Offset : std::size_t {
    kLfo1Start = 1,
    kLfo1Finish = 2,
    kBrite1 = 3,  // finish * 16 + start
    kBrite2 = 4,
    kPitch = 5,        // (finish / 40) * 16 + start / 40
    kHalvesPitch = 6,  // LFO #1 half steps, pitch low bits
    kOptions = 7,      // sound table, binaural beats
    kModes = 8,        // sync, sound modulation
    kKind1 = 9,        // 0x20, dual LFOs / BBs, LFO #2 half steps
    kLfo2Start = 10,
    kLfo2Finish = 11,
    kSensors = 13,      // 13..16: one nibble per controlled function
    kSensitivity = 17,  // 17..19: EDR, Temp, HB codes (input 1 low, input 2 high)
    kKind2 = 21,        // 0x40, recalibrate
    kVolume = 22,
    kMaster = 23,
};
static_assert(kMaster + 1 == kBfBlockSize);
static_assert(kKind1 == 9 && kKind2 == 12 + 9, "kinds sit where a record's Codes[9] is");
inline constexpr std::uint8_t kPairFirst = 0x20;
inline constexpr std::uint8_t kPairSecond = 0x40;
inline constexpr std::uint8_t kAlwaysOn = 0x03;  // byte 8: light and sound active
inline constexpr std::uint8_t kSyncBit = 0x04;
inline constexpr std::uint8_t kSndModBit = 0x08;
inline constexpr std::uint8_t kBinBeatBit = 0x40;
inline constexpr std::uint8_t kDualLfoBit = 0x01;
inline constexpr std::uint8_t kDualBbBit = 0x02;
inline constexpr std::uint8_t kRecalibrateBit = 0x01;
}  // namespace bf

// The eight controlled functions (columns of the editor).
enum BfColumn : int {
    kColLfo1 = 0,
    kColBrite1 = 1,
    kColLfo2 = 2,
    kColBrite2 = 3,
    kColPitch = 4,
    kColVolume = 5,
    kColMaster = 6,
    kColXFade = 7,
};
inline constexpr int kBfColumns = 8;
const char* bfColumnCaption(int column);

// Sensor codes (a nibble). Codes 7..15 name no sensor; they are kept as read.
enum Sensor : int {
    kSensorNone = 0,
    kEdr1 = 1,
    kEdr2 = 2,
    kTemp1 = 3,
    kTemp2 = 4,
    kHb1 = 5,
    kHb2 = 6
};
inline constexpr int kSensorCount = 7;
const char* sensorName(int code);  // "none" for every code that names no sensor

// Sensitivity inputs, one per sensor: index = sensor code - 1.
inline constexpr int kSensInputs = 6;
bool isTempInput(int input);
// The value the editor shows for a code (15..1000 for EDR and HB, 0.33..10 for Temp).
double sensShown(int input, int code);
// The code of a shown value; always 0..15, whatever the value.
int sensCode(int input, double shown);
// The shown value as a label text ("15", ".33", "10").
std::string sensText(int input, int code);

// Additional controls, only used when the device runs biofeedback stand-alone.
enum BfExtra : int {
    kExBinBeat = 0,
    kExRecalibrate = 1,
    kExSync = 2,
    kExSndMod = 3,
    kExDualLfo = 4,
    kExDualBb = 5,
};
inline constexpr int kBfExtras = 6;
const char* bfExtraCaption(int extra);

// Everything the editor sets. Start and finish values are in slider units:
// tenths of Hz for the LFOs, steps for brightness and volume, the pitch number,
// the table number for the cross-fade (shown only, never coded).
struct BfControls {
    std::array<std::uint8_t, kBfColumns> sensor{};
    std::array<int, kBfColumns> start{};
    std::array<int, kBfColumns> finish{};
    std::array<std::uint8_t, kSensInputs> sens{};
    std::array<bool, kBfExtras> extra{};
    int soundTable = 0;  // 0..3 = Table1..Table4

    BfControls();
    bool operator==(const BfControls&) const = default;
};

// Bounds of a column's start and finish values (slider units).
struct ValueRange {
    int min;
    int max;
};
ValueRange bfValueRange(int column);

// Builds the block from scratch: kinds set, every control coded, values beyond
// a column's range clamped for the coding.
BfBlock buildBfBlock(const BfControls& controls);
// Decodes every control from a block. The cross-fade values, which the block
// does not hold, are taken from `shownOnly`.
BfControls decodeBfBlock(const BfBlock& block, const BfControls& shownOnly = {});

// The pair of records that stores a block, their value fields holding the
// values shown (for the table, the print and the editor). Numbered n, n+1.
std::array<session::SegmentRecord, 2> bfRecords(const BfBlock& block, int n = 1);
BfBlock blockOfPair(const session::SegmentRecord& first, const session::SegmentRecord& second);

// The first record of the Biofeedback pair that record n belongs to, when
// record n is either record of a well-formed pair (a 0x20 record directly
// followed by a 0x40 record). Never looks before record 1 or past the end.
std::optional<int> bfPairStart(const session::SegmentTable& table, int n);
// The block stored by the pair that record n belongs to.
std::optional<BfBlock> bfBlockAt(const session::SegmentTable& table, int n);

}  // namespace lumivex::editing
