#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lumivex::session {

// A printer font as kept in the settings (items 47-51).
struct PrintFont {
    std::string name = "DejaVu Sans";
    double size = 10;
    bool bold = false;
    bool italic = false;
    double extra = 0;  // kept with the font and handed to the print layout
    bool operator==(const PrintFont&) const = default;
};

struct SpecialDefault {
    bool enabled = false;
    std::string text;
    bool operator==(const SpecialDefault&) const = default;
};

inline constexpr std::array<std::uint8_t, 24> kDefaultBfBlock = {
    0, 15, 30, 95, 243, 98, 96, 104, 15, 131, 60, 25, 0, 17, 1, 2, 2, 85, 60, 71, 0, 192, 255, 255};

// The user's choices carried from one run to the next ("Lumivex.In2").
struct Settings {
    int commPortNum = 2;
    double windowTop = 0;   // twips
    double windowLeft = 0;  // twips
    bool viewBufferCodes = false;
    bool viewAdcData = false;
    int tableRows = 7;
    int transferRate = 1;
    int repeatDelay = 2;
    bool dontRepeat = false;
    std::array<std::uint8_t, 24> bfBlock = kDefaultBfBlock;
    std::array<SpecialDefault, 6> specials{{{true, "7.83"},
                                            {false, "15.66"},
                                            {false, "273.2"},
                                            {false, "200"},
                                            {false, "192"},
                                            {false, "37"}}};
    bool sendQlData = false;
    PrintFont font;

    bool operator==(const Settings&) const = default;
};

// The default file as written at a first start. `currentPort` is the port
// number in effect (0 at a first start); `printerFont` the printer's font.
std::string defaultSettingsText(int currentPort, const PrintFont& printerFont);

// The file as written at shut-down from the current state.
std::string settingsText(const Settings& s);

// Reads the values in order and applies each read-back rule. Values missing
// at the end of a file cut short keep their defaults. Window positions are
// kept as read; `clampPosition` applies the screen rule.
Settings parseSettings(std::string_view text, const PrintFont& printerFont);

// A window position beyond the screen's extent (in twips) becomes 0.
double clampPosition(double twips, double extentTwips);

}  // namespace lumivex::session
