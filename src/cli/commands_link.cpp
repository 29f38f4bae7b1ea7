#include "cli.h"

namespace lumivex::cli {

void registerLinkCommands(Registry&) {}

}  // namespace lumivex::cli
