// The command-line tool's start: global options, help and the dispatch to a
// command. lumivex-cli and its helper programs share it.
#include "tool.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "lumivex_version.h"
#include "platform/files.h"

namespace lumivex::cli {
namespace {

// Commands are listed by synopsis in the registry's iteration order; the full help of a command is
// not shown here.
void printOverview(const Registry& registry) {
    std::cout << "lumivex-cli: edit, inspect and send Lumivex sessions from the command line.\n\n"
                 "usage: lumivex-cli [--app-dir DIR] [--yes|--no] COMMAND [ARGS]\n"
                 "       lumivex-cli help COMMAND | COMMAND --help\n"
                 "       lumivex-cli --version\n\n"
                 "Global options:\n"
                 "  --app-dir DIR  the program's own folder (settings, clipboard, scratch files);\n"
                 "                 default $LUMIVEX_HOME, else the per-user data folder\n"
                 "  -y, --yes      answer every question Yes (the question is not shown)\n"
                 "  -n, --no       answer every question No; without either the safe\n"
                 "                 answer (No, Cancel) is taken\n"
                 "Options take their value as '--opt value' or '--opt=value'.\n\n"
                 "Commands:\n";
    for (const auto& [name, cmd] : registry.all())
        std::cout << "  " << cmd.synopsis << "\n";
    std::cout << "\n" << kExitHelp << "'lumivex-cli COMMAND --help' describes a command.\n";
}

// " (did you mean 'show'?)" for a command name one or two letters off.
std::string suggestion(const Registry& registry, const std::string& typed) {
    // Levenshtein distance kept in one row: row[j] is the distance from a's first i characters to
    // b's first j. `diagonal` carries the previous row's row[j-1]. For example, "shwo" to "show"
    // is 2 and "sho" to "show" is 1.
    auto distance = [](const std::string& a, const std::string& b) {
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j)
            row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                const std::size_t above = row[j];
                row[j] = std::min(
                    {row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    std::string best;
    // A start of 3 admits only names at most two edits away. The strict < keeps the first of
    // equally close names.
    std::size_t bestDistance = 3;
    for (const auto& [name, cmd] : registry.all()) {
        if (std::size_t d = distance(typed, name); d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

}  // namespace

// Global options are taken anywhere in argv, before or after the command name. Every other word
// goes to `rest` in order, and its first word is the command.
int runTool(int argc, char** argv, const Registry& registry) {
    std::optional<std::string> appDir;
    bool yes = false, no = false, help = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Before the command -y and -n answer; after it, "-n" is the
        // command's own (new FILE -n N).
        const bool beforeCommand = rest.empty();
        if (a == "--app-dir") {
            // A trailing --app-dir is a usage error; otherwise the next word is taken as the
            // folder even if it starts with '-'.
            if (i + 1 >= argc) {
                std::cerr << "lumivex-cli: --app-dir needs a folder\n";
                return kUsage;
            }
            appDir = argv[++i];
        } else if (a.rfind("--app-dir=", 0) == 0) {
            // 10 is the length of "--app-dir=", so "--app-dir=/tmp/x" gives "/tmp/x".
            appDir = a.substr(10);
        } else if (a == "--yes" || (beforeCommand && a == "-y")) {
            yes = true;
        } else if (a == "--no" || (beforeCommand && a == "-n")) {
            no = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            // --version answers at once, and later words are not looked at.
            std::cout << "lumivex-cli " << platform::kVersion << "\n";
            return kOk;
        } else {
            rest.push_back(a);
        }
    }
    // Checked after the whole scan, so the order of the two does not matter.
    if (yes && no) {
        std::cerr << "lumivex-cli: --yes and --no exclude each other\n";
        return kUsage;
    }
    // "help CMD" is "CMD --help".
    if (!rest.empty() && rest.front() == "help") {
        // Only a leading "help" counts; "help" later is passed to the command as an argument.
        rest.erase(rest.begin());
        help = true;
    }
    if (rest.empty()) {
        printOverview(registry);
        // Without a command the overview is printed; the exit is success only when help was asked
        // for.
        return help ? kOk : kUsage;
    }
    const Command* cmd = registry.find(rest.front());
    if (!cmd) {
        std::cerr << "lumivex-cli: unknown command '" << rest.front() << "'"
                  << suggestion(registry, rest.front())
                  << "; 'lumivex-cli --help' lists the commands\n";
        return kUsage;
    }
    // Help is printed before the folder is resolved, so it works even when the folder cannot be
    // used.
    if (help) {
        std::cout << "usage: lumivex-cli [--app-dir DIR] [--yes|--no] " << cmd->synopsis << "\n\n"
                  << cmd->help;
        return kOk;
    }
    std::string error;
    auto folder = platform::AppFolder::resolve(appDir, platform::defaultDataFolder(), &error);
    if (!folder) {
        std::cerr << "lumivex-cli: " << error << "\n";
        return kBadFile;
    }
    StderrPrompter prompter(yes  ? StderrPrompter::Policy::Yes
                            : no ? StderrPrompter::Policy::No
                                 : StderrPrompter::Policy::Safe);
    Context ctx{*folder, prompter, std::cout, std::cerr};
    // The command name is dropped, so the command sees only its own arguments.
    rest.erase(rest.begin());
    // The command's status is returned after the cleanup below, whatever it is.
    const int status = cmd->run(ctx, rest, *cmd);
    // The insertion's staging file is never read back: no command leaves it.
    platform::removeFile(folder->file(platform::names::kTempPaste));
    return status;
}

}  // namespace lumivex::cli
