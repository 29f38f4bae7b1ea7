#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editing/safety_checks.h"

namespace lumivex::editing {

// The program's own settings, in a small file of "key=value" lines in the
// program folder, beside (never inside) the settings file the device tools
// share: the limits of the safety checks and whether the timeline shows.
// Keys it does not know are kept with their values, so a later version's settings
// survive a round trip through this one.
struct OwnSettings {
    CheckLimits limits;
    bool timelineVisible = false;
    std::vector<std::pair<std::string, std::string>> others;  // unknown keys, in file order
    bool operator==(const OwnSettings&) const = default;
};

// Reads the text of the file. A value that cannot be read, or limits that do
// not hold together, fall back to the defaults of what they set; nothing
// here fails.
OwnSettings parseOwnSettings(std::string_view text);
// The text of the file, lines ending in CR LF.
std::string formatOwnSettings(const OwnSettings& settings);

// The file in `folder`; a missing or unreadable file gives the defaults.
OwnSettings loadOwnSettings(const std::filesystem::path& folder);
// Replaces the file whole (a new file renamed into place).
bool saveOwnSettings(const std::filesystem::path& folder, const OwnSettings& settings,
                     std::string* error = nullptr);

}  // namespace lumivex::editing
