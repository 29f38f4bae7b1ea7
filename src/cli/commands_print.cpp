#include "cli.h"

namespace lumivex::cli {

void registerPrintCommands(Registry&) {}

}  // namespace lumivex::cli
