#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "session/segment_record.h"

namespace lumivex::link {

// One outgoing packet: byte 0 counts the bytes that follow and are sent
// (1..69); bytes past the count are never transmitted.
inline constexpr std::size_t kPacketSize = 70;
inline constexpr std::size_t kMaxPayload = kPacketSize - 1;

struct DevicePacket {
    std::array<std::uint8_t, kPacketSize> bytes{};

    std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
    // The transmitted bytes 1..N. A count beyond the packet is cut to it, so a
    // damaged count never reads past the end.
    std::span<const std::uint8_t> wire() const;
    std::uint8_t command() const { return bytes[3]; }
};

// Frame layout: two header bytes, the command, a payload, the check word.
enum FrameOffset : std::size_t {
    kCount = 0,
    kHeader1 = 1,
    kHeader2 = 2,
    kCommand = 3,
    kPayload = 4,
};

inline constexpr std::uint8_t kSync = 0xA3;
inline constexpr std::uint8_t kRealTime = 0xBA;
inline constexpr std::uint8_t kUpload = 0x8A;

namespace command {
inline constexpr std::uint8_t kStop = 0x14;
inline constexpr std::uint8_t kPreview = 0x20;
inline constexpr std::uint8_t kRunSegment = 0x2C;
inline constexpr std::uint8_t kBiofeedback1 = 0x2D;
inline constexpr std::uint8_t kBiofeedback2 = 0x2B;
inline constexpr std::uint8_t kBiofeedback2Default = 0x2E;
inline constexpr std::uint8_t kSpecialValues = 0x2A;
inline constexpr std::uint8_t kSpecialValuesDefault = 0x2F;
// Upload family.
inline constexpr std::uint8_t kStart = 0x13;
inline constexpr std::uint8_t kUnlock = 0x0B;
inline constexpr std::uint8_t kAddress = 0x00;
inline constexpr std::uint8_t kData = 0x01;
inline constexpr std::uint8_t kEnd = 0x05;
}  // namespace command

inline constexpr std::size_t kDataBytes = 64;
static_assert(kPayload + kDataBytes + 2 == kPacketSize);

// Sum of the bytes as a 16-bit word (the device adds them the same way).
std::uint16_t checkWord(std::span<const std::uint8_t> bytes);

// Writes header, command, payload and check word into `p` (bytes past the new
// count keep what they held). The real-time family always carries a check word.
void buildRealTime(DevicePacket& p, std::uint8_t code, std::span<const std::uint8_t> payload = {});
void buildUpload(DevicePacket& p, std::uint8_t code, std::span<const std::uint8_t> payload,
                 bool withCheckWord = true);

// Ready-made frames.
DevicePacket stopPacket();
DevicePacket runSegmentPacket(const session::CodeBytes& codes);
DevicePacket uploadStartPacket();
DevicePacket uploadAddressPacket(std::uint16_t address);
DevicePacket uploadDataPacket(std::span<const std::uint8_t, kDataBytes> data);
DevicePacket uploadEndPacket(std::uint16_t dataPackets);
DevicePacket uploadUnlockPacket(std::span<const std::uint8_t, 4> code);

// Start, Data and End leave the next tick free so the device can store what
// it received.
bool needsPauseAfter(const DevicePacket& p);

// The hold segment the device shows for a preview: a 20 s segment whose start
// and finish both carry the side of `codes` the editor has selected.
session::CodeBytes previewPayload(const session::CodeBytes& codes, bool finishSide);

}  // namespace lumivex::link
