#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/prompter.h"
#include "sound/sound_file.h"

namespace lumivex::sound {

// The device holds four sound tables; they are loaded together at this
// address.
inline constexpr std::size_t kMaxSendTables = 4;
inline constexpr std::uint16_t kSoundTablesAddress = 0xCE00;
inline constexpr std::size_t kDataPacketBytes = 64;

// The send list of the file dialog: at most four files; a fifth is ignored
// without a message.
class SoundSendList {
  public:
    bool add(const std::filesystem::path& file);  // false when the list is full
    void remove(std::size_t index);               // out of range: nothing
    void clear() { files_.clear(); }
    const std::vector<std::filesystem::path>& files() const { return files_; }
    bool empty() const { return files_.empty(); }

  private:
    std::vector<std::filesystem::path> files_;
};

// One upload packet as the send queue holds it: element 0 is the count N of
// the bytes that follow, elements 1..N go on the wire.
using UploadPacket = std::vector<std::uint8_t>;

// The packets that load the tables into the device: Start, Address 0xCE00,
// four Data packets per table in list order, End with the number of data
// packets. Only the first four tables are sent; an empty list gives the
// message and no packets.
std::variant<std::vector<UploadPacket>, platform::Message> soundSendPackets(
    const std::vector<SoundTableBytes>& tables);

// The table bytes of each listed file, in list order. The first file that
// cannot be read or is not a sound table file gives its message, and then
// nothing is sent.
std::variant<std::vector<SoundTableBytes>, platform::Message> readSendTables(
    const std::vector<std::filesystem::path>& files);

platform::Message noSoundTablesMessage();

}  // namespace lumivex::sound
