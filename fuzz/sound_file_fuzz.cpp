// A sound table file (".snd") opened in the wave table generator (its
// components regenerate a table), listed to send to the device, and written
// as a sound include file.
#include "fuzz_support.h"
#include "sound/sound_file.h"
#include "sound/sound_include.h"
#include "sound/sound_send.h"
#include "sound/wave_table.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Folders folders;
    const auto file = folders.userFile("In.snd", data, size);
    auto loaded = sound::loadSoundFile(file);
    if (auto* record = std::get_if<sound::SoundRecord>(&loaded)) {
        sound::WaveSettings settings;
        settings.components = sound::componentsFromRecord(*record);
        (void)sound::generate(settings);
        sound::WaveTable table{};
        for (int i = 0; i < sound::kTablePoints; ++i)
            table[i] = record->table[i];
        (void)sound::includeText(table);
        (void)sound::writeSoundInclude(folders.app, 1, table);
    }
    sound::SoundSendList list;
    for (int i = 0; i < 5; ++i)
        list.add(file);
    auto tables = sound::readSendTables(list.files());
    if (auto* bytes = std::get_if<std::vector<sound::SoundTableBytes>>(&tables)) {
        (void)sound::soundSendPackets(*bytes);
    }
    return 0;
}
