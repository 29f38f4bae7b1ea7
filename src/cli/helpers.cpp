/*
 * Finds a helper program and replaces this process with it by exec, passing the program folder and
 * the yes/no answer policy before the command and its arguments. The result is that the helper's
 * output, exit status and signal handling become the command's own. Control returns only when
 * execv fails, and the error is then reported with the path that was tried.
 */
#include "helpers.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "platform/files.h"

namespace lumivex::cli {
namespace {
namespace fs = std::filesystem;

fs::path helperPath(const char* helper) {
    std::error_code ec;
    // /proc/self/exe gives the running executable's path on Linux; if reading it fails, the helper
    // is looked for relative to the current directory.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path here = ec ? fs::path(".") : self.parent_path();
    // Beside the tool in the build; under libexec when installed.
    for (const fs::path& candidate :
         {here / helper, (here / ".." / "libexec" / "lumivex" / helper).lexically_normal()}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    // If neither candidate is executable, the path beside the tool is returned anyway, so the
    // execv error names that path.
    return here / helper;
}

}  // namespace

int runHelper(Context& ctx, const char* helper, const std::string& command, const Args& args) {
    const fs::path path = helperPath(helper);
    std::vector<std::string> words{path.string(), "--app-dir", ctx.folder.dir().string()};
    // Any other policy passes neither flag, so the helper asks its own questions.
    if (ctx.prompter.policy() == StderrPrompter::Policy::Yes) words.emplace_back("--yes");
    if (ctx.prompter.policy() == StderrPrompter::Policy::No) words.emplace_back("--no");
    words.push_back(command);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, which stay alive until execv replaces the process.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The flushes come first because exec discards any output still buffered in this process.
    ctx.out.flush();
    ctx.err.flush();
    ::execv(path.c_str(), argv.data());
    // execv returns only on failure, leaving the reason in errno.
    ctx.err << path.string() << ": " << platform::systemErrorText(errno)
            << " (the helper program of '" << command << "')\n";
    return kBadFile;
}

}  // namespace lumivex::cli
