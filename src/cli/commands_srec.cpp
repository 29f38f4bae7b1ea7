#include "cli.h"

namespace lumivex::cli {

void registerSrecCommands(Registry&) {}

}  // namespace lumivex::cli
