#include "cli.h"

namespace lumivex::cli {

void registerSpecialCommands(Registry&) {}

}  // namespace lumivex::cli
