#pragma once
// The command-line tool's start, shared by lumivex-cli and its helpers.

#include "cli.h"

namespace lumivex::cli {

// Reads the global options (--app-dir, --yes, --no, --help, --version),
// then runs the command named in `argv` from `registry`; the exit status.
int runTool(int argc, char** argv, const Registry& registry);

}  // namespace lumivex::cli
