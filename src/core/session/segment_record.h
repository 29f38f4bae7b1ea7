#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumivex::session {

// On disk a record is 45 bytes, packed, little-endian; in memory it is a plain
// struct. Field names follow the on-disk layout the device tools share.
inline constexpr std::size_t kRecordSize = 45;
inline constexpr int kMaxSegments = 500;

enum Offset : std::size_t {
    kSegNum = 0,
    kStartFreq1 = 2,
    kStartBrite1 = 6,
    kStartFreq2 = 7,
    kStartBrite2 = 11,
    kStartPitch = 12,
    kFinFreq1 = 14,
    kFinBrite1 = 18,
    kFinFreq2 = 19,
    kFinBrite2 = 23,
    kFinPitch = 24,
    kSegTime = 26,
    kCodes = 33,
};
inline constexpr std::size_t kSegTimeLength = 7;
inline constexpr std::size_t kCodeCount = 12;
static_assert(kSegTime + kSegTimeLength == kCodes);
static_assert(kCodes + kCodeCount == kRecordSize);

using CodeBytes = std::array<std::uint8_t, kCodeCount>;

// Segment kind, held in bits 5-6 of Codes[9].
enum class Kind : std::uint8_t { Regular = 0x00, Bf1 = 0x20, Bf2 = 0x40, Supplemental = 0x60 };
inline constexpr std::uint8_t kKindMask = 0x60;

// Bits of the option bytes.
namespace bits {
inline constexpr std::uint8_t kTableMask = 0x03;    // Codes[7]
inline constexpr std::uint8_t kSndSoftOff = 0x04;   // Codes[7]
inline constexpr std::uint8_t kSndSoftOn = 0x08;    // Codes[7]
inline constexpr std::uint8_t kLfSoftOff = 0x10;    // Codes[7]
inline constexpr std::uint8_t kLfSoftOn = 0x20;     // Codes[7]
inline constexpr std::uint8_t kBinBeat = 0x40;      // Codes[7]
inline constexpr std::uint8_t kLastSegment = 0x80;  // Codes[7]
inline constexpr std::uint8_t kLfActive = 0x01;     // Codes[8]
inline constexpr std::uint8_t kSndActive = 0x02;    // Codes[8]
inline constexpr std::uint8_t kSync = 0x04;         // Codes[8]
inline constexpr std::uint8_t kSndMod = 0x08;       // Codes[8]
inline constexpr std::uint8_t kSpclLf1 = 0x10;      // Codes[8]
inline constexpr std::uint8_t kSpclSnd = 0x20;      // Codes[8]
inline constexpr std::uint8_t kNoBioFd = 0x40;      // Codes[8]
inline constexpr std::uint8_t kSpclLf2 = 0x80;      // Codes[8]
inline constexpr std::uint8_t kDualLfo = 0x01;      // Codes[9]
inline constexpr std::uint8_t kDualBb = 0x02;       // Codes[9]
inline constexpr std::uint8_t kCh2Halves = 0x0C;    // Codes[9]
inline constexpr std::uint8_t kRunFirst = 0x80;     // Codes[9], run file only
}  // namespace bits

// One side (start or finish) of a regular segment: whole blocks are copied
// when a segment is built from its neighbours.
struct SegmentBlock {
    float freq1 = 8.0f;
    std::uint8_t brite1 = 15;
    float freq2 = 4.0f;
    std::uint8_t brite2 = 15;
    std::int16_t pitch = 150;
    bool operator==(const SegmentBlock&) const = default;
};

struct SegmentRecord {
    std::int16_t SegNum = 1;
    float StartFreq1 = 8.0f;
    std::uint8_t StartBrite1 = 15;
    float StartFreq2 = 4.0f;
    std::uint8_t StartBrite2 = 15;
    std::int16_t StartPitch = 150;
    float FinFreq1 = 8.0f;
    std::uint8_t FinBrite1 = 15;
    float FinFreq2 = 4.0f;
    std::uint8_t FinBrite2 = 15;
    std::int16_t FinPitch = 150;
    std::array<char, kSegTimeLength> SegTime{' ', '0', ':', '2', '0', '.', '0'};
    CodeBytes Codes{200, 40, 40, 255, 255, 51, 240, 64, 3, 1, 20, 20};

    // Field-by-field equality; floats compare by their bits so that a NaN read
    // from a damaged file still equals itself.
    bool operator==(const SegmentRecord& other) const;

    Kind kind() const { return static_cast<Kind>(Codes[9] & kKindMask); }
    bool isRegular() const { return kind() == Kind::Regular; }

    std::string segTime() const { return std::string(SegTime.begin(), SegTime.end()); }
    // Stores a text padded on the right with blanks (or cut) to 7 characters.
    void setSegTime(std::string_view text);

    SegmentBlock startBlock() const;
    SegmentBlock finishBlock() const;
    void setStartBlock(const SegmentBlock& b);
    void setFinishBlock(const SegmentBlock& b);
};

// The default segment of a new session and of the template file.
SegmentRecord defaultRecord();

SegmentRecord decodeRecord(std::span<const std::uint8_t, kRecordSize> bytes);
void encodeRecord(const SegmentRecord& record, std::span<std::uint8_t, kRecordSize> out);
std::array<std::uint8_t, kRecordSize> encodeRecord(const SegmentRecord& record);

// A session file holds at least one record and nothing but whole records.
bool isValidSessionLength(std::uintmax_t length);

}  // namespace lumivex::session
