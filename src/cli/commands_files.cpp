/*
 * Registers no file commands: registerFileCommands leaves the registry unchanged.
 */
#include "cli.h"

namespace lumivex::cli {

void registerFileCommands(Registry&) {}

}  // namespace lumivex::cli
