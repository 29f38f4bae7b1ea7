#pragma once

#include <filesystem>
#include <string>

#include "sound/wave_table.h"

namespace lumivex::sound {

// The table as assembler source for building the device's own code: 16 lines
// of "   Dc.B  " and 16 values, each right-aligned in 3 characters, CR LF.
std::string includeText(const WaveTable& table);

// "SoundTable" + n + ".inc", n = 1..4.
std::string soundIncludeName(int tableNumber);

// Writes the include text and one more CR LF to `folder`/SoundTable<n>.inc,
// replacing the file.
bool writeSoundInclude(const std::filesystem::path& folder, int tableNumber, const WaveTable& table,
                       std::string* error = nullptr);

}  // namespace lumivex::sound
