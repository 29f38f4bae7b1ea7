/*
 * Lays out device packets in a fixed buffer: a sync byte, a family, a command, the payload and an
 * optional 16-bit sum. The byte at kCount holds how many bytes after index 0 are sent, and wire()
 * returns them. The factory functions fill real-time and upload packets. previewPayload derives
 * segment codes that hold one side of a segment steady.
 */
#include "link/device_packet.h"

#include <algorithm>

namespace lumivex::link {

std::span<const std::uint8_t> DevicePacket::wire() const {
    std::size_t n = std::min<std::size_t>(bytes[kCount], kMaxPayload);
    return std::span<const std::uint8_t>(bytes).subspan(1, n);
}

std::uint16_t checkWord(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    // The sum wraps to 16 bits.
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

namespace {
void build(DevicePacket& p, std::uint8_t family, std::uint8_t code,
           std::span<const std::uint8_t> payload, bool withCheckWord) {
    // The payload is cut so that two bytes always remain for a check word.
    std::size_t len = std::min(payload.size(), kPacketSize - kPayload - 2);
    std::size_t end = kPayload + len;  // first byte after the payload
    p[kHeader1] = kSync;
    p[kHeader2] = family;
    p[kCommand] = code;
    std::copy_n(payload.begin(), len, p.bytes.begin() + kPayload);
    if (withCheckWord) {
        // The sum runs from index 1 up to the payload's end and is appended high byte first.
        auto sum = checkWord(std::span<const std::uint8_t>(p.bytes).subspan(1, end - 1));
        p[end] = static_cast<std::uint8_t>(sum >> 8);
        p[end + 1] = static_cast<std::uint8_t>(sum & 0xFF);
        end += 2;
    }
    // The count covers every byte after index 0 up to the last one written.
    p[kCount] = static_cast<std::uint8_t>(end - 1);
}
}  // namespace

void buildRealTime(DevicePacket& p, std::uint8_t code, std::span<const std::uint8_t> payload) {
    build(p, kRealTime, code, payload, true);
}

void buildUpload(DevicePacket& p, std::uint8_t code, std::span<const std::uint8_t> payload,
                 bool withCheckWord) {
    build(p, kUpload, code, payload, withCheckWord);
}

DevicePacket stopPacket() {
    DevicePacket p;
    buildRealTime(p, command::kStop);
    return p;
}

DevicePacket runSegmentPacket(const session::CodeBytes& codes) {
    DevicePacket p;
    buildRealTime(p, command::kRunSegment, codes);
    return p;
}

DevicePacket uploadStartPacket() {
    DevicePacket p;
    buildUpload(p, command::kStart, {}, false);
    return p;
}

DevicePacket uploadAddressPacket(std::uint16_t address) {
    const std::uint8_t a[2] = {static_cast<std::uint8_t>(address >> 8),
                               static_cast<std::uint8_t>(address & 0xFF)};
    DevicePacket p;
    buildUpload(p, command::kAddress, a);
    return p;
}

DevicePacket uploadDataPacket(std::span<const std::uint8_t, kDataBytes> data) {
    DevicePacket p;
    buildUpload(p, command::kData, data);
    return p;
}

DevicePacket uploadEndPacket(std::uint16_t dataPackets) {
    const std::uint8_t c[2] = {static_cast<std::uint8_t>(dataPackets >> 8),
                               static_cast<std::uint8_t>(dataPackets & 0xFF)};
    DevicePacket p;
    buildUpload(p, command::kEnd, c);
    return p;
}

DevicePacket uploadUnlockPacket(std::span<const std::uint8_t, 4> code) {
    DevicePacket p;
    buildUpload(p, command::kUnlock, code);
    return p;
}

bool needsPauseAfter(const DevicePacket& p) {
    auto c = p.command();
    // Only the upload start, data and end packets ask the caller to pause after sending.
    return c == command::kStart || c == command::kData || c == command::kEnd;
}

session::CodeBytes previewPayload(const session::CodeBytes& c, bool finishSide) {
    auto nibble = [&](std::uint8_t b) {
        // Picks the high nibble for the finish side and the low one for the start side, then
        // multiplies by 17 to repeat it in both halves. For example, 0x3A gives 0x33 for the
        // finish side and 0xAA for the start side.
        return static_cast<std::uint8_t>((finishSide ? b / 16 : b % 16) * 17);
    };
    session::CodeBytes p{};
    p[0] = 200;  // 20.0 s, range 0: long enough to hold while the user edits
    // Both frequency bytes take the chosen side's value, so nothing ramps.
    p[1] = p[2] = finishSide ? c[2] : c[1];
    p[3] = nibble(c[3]);
    p[4] = nibble(c[4]);
    p[5] = nibble(c[5]);
    if (finishSide) {
        p[6] = static_cast<std::uint8_t>((c[6] & 0xC8) + ((c[6] / 4) & 0x30) + ((c[6] / 2) & 0x04));
    } else {
        p[6] = static_cast<std::uint8_t>((c[6] & 0x34) + (c[6] & 0x30) * 4 + (c[6] & 0x04) * 2);
    }
    p[7] = c[7] & 0x6B;
    p[8] = c[8];
    std::uint8_t c9 = c[9];
    if (finishSide) {
        // On the finish side, bit 0x08 is copied into bit 0x04; on the start side, 0x04 is copied
        // into 0x08, so both bits match the chosen side.
        c9 = static_cast<std::uint8_t>((c9 & ~0x04) | ((c9 & 0x08) ? 0x04 : 0));
    } else {
        c9 = static_cast<std::uint8_t>((c9 & ~0x08) | ((c9 & 0x04) ? 0x08 : 0));
    }
    p[9] = c9;
    p[10] = p[11] = finishSide ? c[11] : c[10];
    return p;
}

}  // namespace lumivex::link
