#include "cli.h"

namespace lumivex::cli {

void registerAlbumCommands(Registry&) {}

}  // namespace lumivex::cli
