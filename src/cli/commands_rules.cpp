#include "cli.h"

namespace lumivex::cli {

void registerTableCommands(Registry&) {}

}  // namespace lumivex::cli
