/*
 * Turns up to four sound table files into the upload packets that load them into the device.
 * readSendTables loads the listed files in order. soundSendPackets then frames their table bytes
 * as Start, Address, Data and End packets. SoundSendList only holds the chosen paths.
 */
#include "sound/sound_send.h"

#include <algorithm>

namespace lumivex::sound {
namespace {

// Every upload packet opens with the device's two sync bytes and a command.
constexpr std::uint8_t kSync1 = 0xA3;
constexpr std::uint8_t kSync2 = 0x8A;
constexpr std::uint8_t kCmdStart = 0x13;
constexpr std::uint8_t kCmdAddress = 0x00;
constexpr std::uint8_t kCmdData = 0x01;
constexpr std::uint8_t kCmdEnd = 0x05;

UploadPacket head(std::uint8_t command) {
    // Element 0 is a placeholder count that finish overwrites once the check word is in.
    return {0, kSync1, kSync2, command};
}

void putWord(UploadPacket& p, std::uint16_t word) {
    p.push_back(static_cast<std::uint8_t>(word >> 8));
    p.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

// Adds the check word (the 16-bit sum of the bytes after the count, high
// byte first) and sets the count.
UploadPacket finish(UploadPacket p) {
    std::uint16_t sum = 0;
    // The sum starts at index 1, so it covers the sync bytes and command too. For the address
    // packet A3 8A 00 CE 00 it is 0x01FB, appended as 01 FB, which gives a count of 7.
    for (std::size_t i = 1; i < p.size(); ++i)
        sum = static_cast<std::uint16_t>(sum + p[i]);
    putWord(p, sum);
    p[0] = static_cast<std::uint8_t>(p.size() - 1);
    return p;
}

}  // namespace

bool SoundSendList::add(const std::filesystem::path& file) {
    if (files_.size() >= kMaxSendTables) return false;
    files_.push_back(file);
    return true;
}

void SoundSendList::remove(std::size_t index) {
    if (index < files_.size()) files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::variant<std::vector<UploadPacket>, platform::Message> soundSendPackets(
    const std::vector<SoundTableBytes>& tables) {
    if (tables.empty()) return noSoundTablesMessage();
    std::vector<UploadPacket> packets;
    UploadPacket start = head(kCmdStart);
    // The start packet carries no check word: its count of 3 covers just the sync bytes and
    // command.
    start[0] = 3;
    packets.push_back(start);
    UploadPacket address = head(kCmdAddress);
    putWord(address, kSoundTablesAddress);
    packets.push_back(finish(address));
    std::uint16_t dataPackets = 0;
    std::size_t count = std::min(tables.size(), kMaxSendTables);
    for (std::size_t t = 0; t < count; ++t) {
        // A 256-byte table splits into four 64-byte packets, each with a count of 69: sync,
        // command, data and check word.
        for (std::size_t at = 0; at < tables[t].size(); at += kDataPacketBytes) {
            UploadPacket data = head(kCmdData);
            data.insert(data.end(), tables[t].begin() + static_cast<std::ptrdiff_t>(at),
                        tables[t].begin() + static_cast<std::ptrdiff_t>(at + kDataPacketBytes));
            packets.push_back(finish(data));
            ++dataPackets;
        }
    }
    UploadPacket end = head(kCmdEnd);
    putWord(end, dataPackets);
    packets.push_back(finish(end));
    return packets;
}

std::variant<std::vector<SoundTableBytes>, platform::Message> readSendTables(
    const std::vector<std::filesystem::path>& files) {
    std::vector<SoundTableBytes> tables;
    for (const auto& file : files) {
        // Files past the fourth are never read. A failing file returns its message and discards
        // the tables read before it.
        if (tables.size() >= kMaxSendTables) break;
        auto loaded = loadSoundFile(file);
        if (auto* msg = std::get_if<platform::Message>(&loaded)) return *msg;
        tables.push_back(std::get<SoundRecord>(loaded).table);
    }
    return tables;
}

platform::Message noSoundTablesMessage() {
    return {"Error sending data to Lumivex",
            {"No sound tables have been selected."},
            platform::Buttons::Ok,
            platform::Icon::Information};
}

}  // namespace lumivex::sound
