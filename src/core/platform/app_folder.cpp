/*
 * Picks the program's data folder from an explicit directory, the LUMIVEX_HOME variable or a host
 * default, creates it, and returns it as an absolute path; defaultDataFolder builds that host
 * default from per-user environment variables.
 */
#include "platform/app_folder.h"

#include <cstdlib>
#include <system_error>

namespace lumivex::platform {

std::optional<AppFolder> AppFolder::resolve(const std::optional<std::string>& explicitDir,
                                            const std::filesystem::path& hostDefault,
                                            std::string* error) {
    std::filesystem::path dir;
    // An empty explicit value falls through to the environment, as does an empty LUMIVEX_HOME.
    if (explicitDir && !explicitDir->empty()) {
        dir = *explicitDir;
    } else if (const char* env = std::getenv("LUMIVEX_HOME"); env && *env) {
        dir = env;
    } else {
        dir = hostDefault;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Testing the folder itself rather than the error from create_directories accepts a folder
    // that already existed and refuses a path naming a plain file.
    if (!std::filesystem::is_directory(dir, ec)) {
        if (error) *error = "Cannot use the application folder " + dir.string();
        return std::nullopt;
    }
    return AppFolder(std::filesystem::absolute(dir, ec));
}

}  // namespace lumivex::platform

namespace lumivex::platform {
std::filesystem::path defaultDataFolder() {
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    std::filesystem::path base = appData ? appData : ".";
#else
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
#endif
    return base / "Lumivex" / "lumivex";
}
}  // namespace lumivex::platform
