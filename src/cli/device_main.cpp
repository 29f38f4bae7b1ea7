// lumivex-cli-device: lumivex-cli's helper for the commands that talk to the
// device (Qt Core and Qt SerialPort). lumivex-cli starts it; see helpers.h.
#include <map>

#include "helpers.h"
#include "tool.h"

using namespace lumivex::cli;

int main(int argc, char** argv) {
    std::map<std::string, RunFunction> runs;
    addDeviceRuns(runs);
    addUploadRuns(runs);
    Registry registry;
    for (Command command : deviceCommands()) {
        command.run = runs.at(command.name);
        registry.add(std::move(command));
    }
    return runTool(argc, argv, registry);
}
