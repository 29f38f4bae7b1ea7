// lumivex-cli: the session editor's core for scripts and headless machines.
// It loads neither the toolkit nor the printing libraries: the commands that
// talk to the device and print on a page run in helper programs (helpers.h).
#include "cli.h"
#include "helpers.h"
#include "tool.h"

using namespace lumivex::cli;

int main(int argc, char** argv) {
    Registry registry;
    registerSessionCommands(registry);
    registerTableCommands(registry);
    registerRandomCommands(registry);
    registerSpecialCommands(registry);
    registerSoundCommands(registry);
    registerSrecCommands(registry);
    registerPrintCommands(registry);
    registerAlbumCommands(registry);
    registerCheckCommands(registry);
    registerTimelineCommands(registry);
    for (Command command : deviceCommands()) {
        command.run = [](Context& ctx, const Args& args, const Command& cmd) {
            return runHelper(ctx, kDeviceHelper, cmd.name, args);
        };
        registry.add(std::move(command));
    }
    return runTool(argc, argv, registry);
}
