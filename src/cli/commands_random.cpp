#include "cli.h"

namespace lumivex::cli {

void registerRandomCommands(Registry&) {}

}  // namespace lumivex::cli
