#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>

#include "platform/prompter.h"
#include "sound/wave_table.h"

namespace lumivex::sound {

// The sound table file (".snd"): one packed record holding the window's
// settings and the table they made.
inline constexpr std::size_t kSoundRecordSize = 269;
enum SoundOffset : std::size_t {
    kSoundUnused = 0,      // always 0
    kSoundAmplitudes = 1,  // one byte per component
    kSoundPhases = 5,
    kSoundShapes = 9,
    kSoundTable = 13,  // the 256 table bytes, point 0 first
};
static_assert(kSoundTable + kTablePoints == kSoundRecordSize);
static_assert(kSoundShapes + kComponents == kSoundTable);

using SoundTableBytes = std::array<std::uint8_t, kTablePoints>;

struct SoundRecord {
    std::array<std::uint8_t, kComponents> amplitudes{};
    std::array<std::uint8_t, kComponents> phases{};
    std::array<std::uint8_t, kComponents> shapes{};
    SoundTableBytes table{};
    bool operator==(const SoundRecord&) const = default;
};

SoundRecord decodeSoundRecord(std::span<const std::uint8_t, kSoundRecordSize> bytes);
void encodeSoundRecord(const SoundRecord& record, std::span<std::uint8_t, kSoundRecordSize> out);

// The record the window saves: its sliders, shapes and current table. A
// phase of 256 or more is stored as 0; table values are bytes.
SoundRecord makeSoundRecord(const std::array<WaveComponent, kComponents>& components,
                            const WaveTable& table);
// The window's components from a stored record: an amplitude above 100 is
// taken as 100, a shape code above 3 as a sine.
std::array<WaveComponent, kComponents> componentsFromRecord(const SoundRecord& record);

// Reads a sound table file. A file that cannot be read, or that is not
// exactly one record long, gives the message to show instead.
std::variant<SoundRecord, platform::Message> loadSoundFile(const std::filesystem::path& path);
// Writes the record as the whole file, through a temporary file.
bool saveSoundFile(const std::filesystem::path& path, const SoundRecord& record,
                   std::string* error = nullptr);

platform::Message soundFileUnreadableMessage(const std::filesystem::path& path,
                                             const std::string& systemError);
platform::Message soundFileBadLengthMessage(const std::filesystem::path& path, std::size_t length);

}  // namespace lumivex::sound
