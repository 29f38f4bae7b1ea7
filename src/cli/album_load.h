#pragma once
// An album as the commands that use its sessions load it (include and the
// uploads), shared by lumivex-cli and its device helper.

#include <filesystem>
#include <string>

#include "album/album.h"
#include "cli.h"

namespace lumivex::cli {

// A path as given, made absolute (albums list full paths).
std::filesystem::path absolutePath(const std::string& path);
// Loads an album, only reading it; a missing album, or a session it lists
// that is missing, is reported (named, with its entry number) and returned
// as an exit code.
int loadAlbumForUse(Context& ctx, album::Album& album, const std::filesystem::path& path);
// The exit of work that used `used` of an album's `listed` sessions: the
// others were named as they were dropped (exit 4; 2 when none was used).
int sessionsLeftOut(Context& ctx, const std::string& albumFile, int used, int listed);

}  // namespace lumivex::cli
