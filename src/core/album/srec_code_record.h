#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumivex::album {

// One record of a code file (".lts"): 64 bytes of one memory section of the
// device, ready to go out as one data packet. Packed little-endian.
inline constexpr std::size_t kCodeRecordSize = 71;
inline constexpr std::size_t kCodeDataBytes = 64;
enum CodeRecordOffset : std::size_t {
    kCodeSection = 0,  // signed 16-bit, 1..7; 8 marks the last record
    kCodeAddress = 2,  // signed 32-bit load address of the first data byte
    kCodeData = 6,     // 64 data bytes, unused positions 0xFF
    kCodeSpare = 70,   // not used; written as 0
};
static_assert(kCodeData + kCodeDataBytes == kCodeSpare);
static_assert(kCodeSpare + 1 == kCodeRecordSize);

inline constexpr std::int16_t kEndSection = 8;

struct CodeRecord {
    std::int16_t section = 1;
    std::int32_t address = 0;
    std::array<std::uint8_t, kCodeDataBytes> data = filled();
    std::uint8_t spare = 0;

    static std::array<std::uint8_t, kCodeDataBytes> filled() {
        std::array<std::uint8_t, kCodeDataBytes> d;
        d.fill(0xFF);
        return d;
    }
    bool operator==(const CodeRecord&) const = default;
};

CodeRecord decodeCodeRecord(std::span<const std::uint8_t, kCodeRecordSize> bytes);
void encodeCodeRecord(const CodeRecord& record, std::span<std::uint8_t, kCodeRecordSize> out);

}  // namespace lumivex::album
