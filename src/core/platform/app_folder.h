#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumivex::platform {

// The folder that holds the program's own files (settings, template, backup,
// clipboard, scratch files). Every such file has a fixed name in it.
class AppFolder {
  public:
    explicit AppFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path file(std::string_view name) const { return dir_ / std::string(name); }

    // Chooses the folder: an explicit --app-dir first, then LUMIVEX_HOME, then
    // the host's per-user data folder. Creates it when missing.
    static std::optional<AppFolder> resolve(const std::optional<std::string>& explicitDir,
                                            const std::filesystem::path& hostDefault,
                                            std::string* error = nullptr);

  private:
    std::filesystem::path dir_;
};

// Fixed names of the program's own files.
namespace names {
inline constexpr std::string_view kSettings = "Lumivex.In2";
inline constexpr std::string_view kTemplate = "New.New";
inline constexpr std::string_view kNewSession = "New.LX2";
inline constexpr std::string_view kBackup = "Backup.bak";
// Beside the backup: the path of the session it is the last saved state of.
inline constexpr std::string_view kBackupNote = "Backup.src";
inline constexpr std::string_view kClipboard = "Temp.clp";
inline constexpr std::string_view kTemp = "temp.tmp";
inline constexpr std::string_view kTempPaste = "tempPaste.tmp";
inline constexpr std::string_view kRunFile = "Segs2Run.tmp";
inline constexpr std::string_view kIntBuffer = "IntSeshnBuffr.Tmp";
inline constexpr std::string_view kTempAlbum = "TempAlbFile.Tem";
inline constexpr std::string_view kRandomPrefs = "RndmPref.da2";
inline constexpr std::string_view kConvList = "List2Conv.CLT";
inline constexpr std::string_view kLock = "lumivex.lock";
// The settings this program adds to those of the device tools (check limits,
// the timeline), kept apart so the shared settings file keeps its layout.
inline constexpr std::string_view kOwnSettings = "Lumivex.cfg";
}  // namespace names

}  // namespace lumivex::platform

namespace lumivex::platform {
// The per-user data folder the desktop program uses by default
// ($XDG_DATA_HOME/Lumivex/lumivex, %APPDATA%\Lumivex\lumivex on Windows), so
// the command-line tool and the window share their files.
std::filesystem::path defaultDataFolder();
}  // namespace lumivex::platform
