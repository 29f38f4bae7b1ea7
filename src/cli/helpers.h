#pragma once
// lumivex-cli's helper programs. The tool itself links neither the toolkit
// nor the printing libraries, so a command that only touches files starts
// as fast as a plain C++ program: the commands that talk to the device run
// in the device helper (Qt Core and Qt SerialPort), and printing on a page
// in the print helper (Qt Gui and Qt PrintSupport). The tool hands such a
// command over whole, replacing itself (exec), so the helper's output, exit
// status and handling of Ctrl+C are the command's own.

#include <map>
#include <string>
#include <vector>

#include "cli.h"

namespace lumivex::cli {

inline constexpr const char* kDeviceHelper = "lumivex-cli-device";
inline constexpr const char* kPrintHelper = "lumivex-cli-print";

// Runs `command` with `args` in a helper, with this run's program folder and
// answer to questions; returns only when the helper cannot be started.
// Helpers are looked for beside the tool, then in ../libexec/lumivex.
int runHelper(Context& ctx, const char* helper, const std::string& command, const Args& args);

// The commands that talk to the device, described; their run is left empty.
std::vector<Command> deviceCommands();

// The device helper's functions of those commands, by name.
using RunFunction = std::function<int(Context&, const Args&, const Command&)>;
void addDeviceRuns(std::map<std::string, RunFunction>& runs);
void addUploadRuns(std::map<std::string, RunFunction>& runs);

}  // namespace lumivex::cli
