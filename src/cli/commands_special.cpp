#include "cli.h"

namespace lumivex::cli {

std::string specialDumpFields(const std::vector<session::SegmentRecord>&, std::size_t) { return {}; }

void registerSpecialCommands(Registry&) {}

}  // namespace lumivex::cli
