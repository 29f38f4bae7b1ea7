#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::platform {

// Whole-file helpers. Every rewrite of a file the user cares about goes
// through a temporary file in the same folder that is renamed into place, so a
// crash or a full disk never leaves a half-written file behind.

std::optional<std::vector<std::uint8_t>> readAll(const std::filesystem::path& path,
                                                 std::string* error = nullptr);
bool writeAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr);
bool writeTextAtomically(const std::filesystem::path& path, const std::string& text,
                         std::string* error = nullptr);
bool copyAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::string* error = nullptr);
// Renames `from` over `to` (replacing it).
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string* error = nullptr);
// Deletes a file; a missing file is no error.
bool removeFile(const std::filesystem::path& path, std::string* error = nullptr);
bool fileExists(const std::filesystem::path& path);

// The operating system's description of the last error, for messages that
// show "the system's error text".
std::string systemErrorText(int errnoValue);

}  // namespace lumivex::platform
