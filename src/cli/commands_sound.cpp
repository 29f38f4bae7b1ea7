#include "cli.h"

namespace lumivex::cli {

void registerSoundCommands(Registry&) {}

}  // namespace lumivex::cli
