/*
 * Renders a wave table as assembler Dc.B lines and writes it to the SoundTable<n>.inc file.
 */
#include "sound/sound_include.h"

#include "platform/files.h"

namespace lumivex::sound {
namespace {

constexpr int kValuesPerLine = 16;

// Pads on the left to three characters, so 7 becomes "  7"; longer numbers are left as they are.
std::string rightAligned(int value) {
    std::string s = std::to_string(value);
    if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
    return s;
}

}  // namespace

std::string includeText(const WaveTable& table) {
    std::string text;
    // 256 points at 16 per line give 16 lines, and line L holds points 16L to 16L + 15.
    for (int line = 0; line < kTablePoints / kValuesPerLine; ++line) {
        text += "   Dc.B  ";
        for (int k = 0; k < kValuesPerLine; ++k) {
            if (k) text += ',';
            text += rightAligned(table[line * kValuesPerLine + k]);
        }
        text += "\r\n";
    }
    return text;
}

std::string soundIncludeName(int tableNumber) {
    return "SoundTable" + std::to_string(tableNumber) + ".inc";
}

bool writeSoundInclude(const std::filesystem::path& folder, int tableNumber, const WaveTable& table,
                       std::string* error) {
    return platform::writeTextAtomically(folder / soundIncludeName(tableNumber),
                                         includeText(table) + "\r\n", error);
}

}  // namespace lumivex::sound
