/*
 * Moves a sound table between the 269-byte .snd file layout, the SoundRecord fields and the
 * window's WaveComponent settings. loadSoundFile reads the bytes, rejects any other length and
 * decodes them; saveSoundFile encodes a record and writes it through platform::writeAtomically.
 * makeSoundRecord and componentsFromRecord bound values in each direction. The two message
 * builders name only the file, not its folder.
 */
#include "sound/sound_file.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace lumivex::sound {

SoundRecord decodeSoundRecord(std::span<const std::uint8_t, kSoundRecordSize> bytes) {
    SoundRecord r;
    for (int i = 0; i < kComponents; ++i) {
        // Component i sits at the same index in each four-byte block, so component 2's phase is
        // byte 5 + 2 = 7.
        r.amplitudes[i] = bytes[kSoundAmplitudes + i];
        r.phases[i] = bytes[kSoundPhases + i];
        r.shapes[i] = bytes[kSoundShapes + i];
    }
    std::copy_n(bytes.begin() + kSoundTable, kTablePoints, r.table.begin());
    return r;
}

void encodeSoundRecord(const SoundRecord& record, std::span<std::uint8_t, kSoundRecordSize> out) {
    // Byte 0 is written here; together with the 12 component bytes and 256 table bytes, this
    // covers all 269 bytes of the output.
    out[kSoundUnused] = 0;
    for (int i = 0; i < kComponents; ++i) {
        out[kSoundAmplitudes + i] = record.amplitudes[i];
        out[kSoundPhases + i] = record.phases[i];
        out[kSoundShapes + i] = record.shapes[i];
    }
    std::copy(record.table.begin(), record.table.end(), out.begin() + kSoundTable);
}

SoundRecord makeSoundRecord(const std::array<WaveComponent, kComponents>& components,
                            const WaveTable& table) {
    SoundRecord r;
    for (int i = 0; i < kComponents; ++i) {
        const WaveComponent& c = components[i];
        // Amplitudes are clamped only to a byte here; the cap at kMaxAmplitude happens when a
        // record is read back.
        r.amplitudes[i] = static_cast<std::uint8_t>(std::clamp(c.amplitude, 0, 255));
        int phase = c.phase >= kPhaseSteps || c.phase < 0 ? 0 : c.phase;
        r.phases[i] = static_cast<std::uint8_t>(phase);
        r.shapes[i] = static_cast<std::uint8_t>(c.shape);
    }
    for (int s = 0; s < kTablePoints; ++s) {
        // Table points outside 0..255 clamp, so -3 stores as 0 and 300 as 255.
        r.table[s] = static_cast<std::uint8_t>(std::clamp<int>(table[s], 0, 255));
    }
    return r;
}

std::array<WaveComponent, kComponents> componentsFromRecord(const SoundRecord& record) {
    std::array<WaveComponent, kComponents> c{};
    for (int i = 0; i < kComponents; ++i) {
        c[i].amplitude = std::min<int>(record.amplitudes[i], kMaxAmplitude);
        c[i].phase = record.phases[i];
        c[i].shape = shapeFromCode(record.shapes[i]);
    }
    return c;
}

std::variant<SoundRecord, platform::Message> loadSoundFile(const std::filesystem::path& path) {
    std::string error;
    auto bytes = platform::readAll(path, &error);
    if (!bytes) return soundFileUnreadableMessage(path, error);
    // Only an exact length is accepted: a 268- or 270-byte file gets the bad-length message with
    // its actual size.
    if (bytes->size() != kSoundRecordSize) return soundFileBadLengthMessage(path, bytes->size());
    return decodeSoundRecord(
        std::span<const std::uint8_t, kSoundRecordSize>(bytes->data(), kSoundRecordSize));
}

bool saveSoundFile(const std::filesystem::path& path, const SoundRecord& record,
                   std::string* error) {
    // The vector supplies the fixed-size span that encodeSoundRecord fills completely.
    std::vector<std::uint8_t> bytes(kSoundRecordSize);
    encodeSoundRecord(record,
                      std::span<std::uint8_t, kSoundRecordSize>(bytes.data(), kSoundRecordSize));
    return platform::writeAtomically(path, bytes, error);
}

platform::Message soundFileUnreadableMessage(const std::filesystem::path& path,
                                             const std::string& systemError) {
    return {"Sound File Error",
            {path.filename().string() + " could not be read:", systemError},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

platform::Message soundFileBadLengthMessage(const std::filesystem::path& path, std::size_t length) {
    return {"Sound File Error",
            {path.filename().string() + " is not a sound table file.",
             "A sound table file holds " + std::to_string(kSoundRecordSize) +
                 " bytes; this one holds " + std::to_string(length) + "."},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

}  // namespace lumivex::sound
