// lumivex-cli: the session editor's core for scripts and headless machines.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "lumivex_version.h"

using namespace lumivex;
using namespace lumivex::cli;

namespace {

void printOverview(const Registry& registry) {
    std::cout << "lumivex-cli: edit, inspect and send Lumivex sessions from the command line.\n\n"
                 "usage: lumivex-cli [--app-dir DIR] [--yes|--no] COMMAND [ARGS]\n"
                 "       lumivex-cli --version\n\n"
                 "Global options:\n"
                 "  --app-dir DIR  the program's own folder (settings, clipboard, scratch files);\n"
                 "                 default $LUMIVEX_HOME, else the per-user data folder\n"
                 "  --yes, --no    answer every question; without them the safe answer\n"
                 "                 (No, Cancel) is taken\n\n"
                 "Commands:\n";
    for (const auto& [name, cmd] : registry.all())
        std::cout << "  " << cmd.synopsis << "\n";
    std::cout << "\n" << kExitHelp << "'lumivex-cli COMMAND --help' describes a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
    Registry registry;
    registerSessionCommands(registry);
    registerTableCommands(registry);
    registerRandomCommands(registry);
    registerSpecialCommands(registry);
    registerLinkCommands(registry);
    registerSoundCommands(registry);
    registerSrecCommands(registry);
    registerPrintCommands(registry);
    registerAlbumCommands(registry);

    std::optional<std::string> appDir;
    StderrPrompter::Policy policy = StderrPrompter::Policy::Safe;
    std::vector<std::string> rest;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--app-dir") {
            if (i + 1 >= argc) {
                std::cerr << "lumivex-cli: --app-dir needs a folder\n";
                return kUsage;
            }
            appDir = argv[++i];
        } else if (a.rfind("--app-dir=", 0) == 0) {
            appDir = a.substr(10);
        } else if (a == "--yes") {
            policy = StderrPrompter::Policy::Yes;
        } else if (a == "--no") {
            policy = StderrPrompter::Policy::No;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            std::cout << "lumivex-cli " << platform::kVersion << "\n";
            return kOk;
        } else {
            rest.push_back(a);
        }
    }
    if (rest.empty()) {
        printOverview(registry);
        return help ? kOk : kUsage;
    }
    const Command* cmd = registry.find(rest.front());
    if (!cmd) {
        std::cerr << "lumivex-cli: unknown command '" << rest.front() << "'\n";
        printOverview(registry);
        return kUsage;
    }
    if (help) {
        std::cout << "usage: lumivex-cli [--app-dir DIR] " << cmd->synopsis << "\n\n" << cmd->help;
        return kOk;
    }
    std::string error;
    auto folder = platform::AppFolder::resolve(appDir, platform::defaultDataFolder(), &error);
    if (!folder) {
        std::cerr << "lumivex-cli: " << error << "\n";
        return kBadFile;
    }
    StderrPrompter prompter(policy);
    Context ctx{*folder, prompter, std::cout, std::cerr};
    rest.erase(rest.begin());
    return cmd->run(ctx, rest, *cmd);
}
