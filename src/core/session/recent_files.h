#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_folder.h"

namespace lumivex::session {

// The sessions last opened or saved, newest first, kept in a file of their
// own in the program folder (one path a line), never in the settings file
// whose layout other tools read.
class RecentFiles {
  public:
    static constexpr std::size_t kLimit = 8;
    static constexpr std::string_view kFileName = "RecentSessions.txt";

    explicit RecentFiles(const platform::AppFolder& folder);

    const std::vector<std::filesystem::path>& paths() const { return paths_; }
    // Puts `path` first (once), drops what falls past the limit, and writes
    // the list. False when the list could not be written.
    bool add(const std::filesystem::path& path);
    bool remove(const std::filesystem::path& path);
    // Reads the list again (another program may have written it).
    void load();

  private:
    bool save() const;
    std::filesystem::path file_;
    std::vector<std::filesystem::path> paths_;
};

}  // namespace lumivex::session
