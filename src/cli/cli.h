#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_folder.h"
#include "platform/prompter.h"
#include "session/segment_record.h"
#include "session/segment_table.h"

namespace lumivex::cli {

// Exit codes shared by every command.
// Exit codes shared by every command. kLeftOut: the command did its work but
// left items out (a session of improper format not uploaded); kInterrupted:
// Ctrl+C or SIGTERM ended it, as the shell counts 128 + SIGINT.
enum Exit : int {
    kOk = 0,
    kUsage = 1,
    kBadFile = 2,
    kRefused = 3,
    kLeftOut = 4,
    kInterrupted = 130
};
// The exit codes as --help lists them.
extern const char* const kExitHelp;

// Message boxes become one line on stderr: the thing they are about, then
// their title and lines. A question takes its answer from --yes/--no, and the
// safe answer (No, Cancel) without them.
class StderrPrompter : public platform::Prompter {
  public:
    enum class Policy { Safe, Yes, No };
    explicit StderrPrompter(Policy policy) : policy_(policy) {}
    platform::Answer show(const platform::Message& message) override;
    int shown() const { return shown_; }
    Policy policy() const { return policy_; }
    // The file the command works on: its messages are about it.
    void about(std::string subject) { subject_ = std::move(subject); }
    // The port the command talks to. The link's messages end with the port's
    // name; those are about the port instead.
    void aboutPort(std::string port) { port_ = std::move(port); }

  private:
    Policy policy_;
    int shown_ = 0;
    std::string subject_;
    std::string port_;
};

struct Context {
    platform::AppFolder folder;
    StderrPrompter& prompter;
    std::ostream& out;
    std::ostream& err;
};

using Args = std::vector<std::string>;

struct Command {
    std::string name;
    std::string synopsis;  // one line: "new FILE -n N"
    std::string help;      // the whole --help text after the synopsis
    std::function<int(Context&, const Args&, const Command&)> run;
};

class Registry {
  public:
    void add(Command command) { commands_[command.name] = std::move(command); }
    const Command* find(const std::string& name) const;
    const std::map<std::string, Command>& all() const { return commands_; }

  private:
    std::map<std::string, Command> commands_;
};

// Opens a session file for a command; reports and returns an exit code when it
// cannot be used. A command that changes the session claims it for its run:
// while another program (the window, another command) has it, it waits a
// moment and then refuses (exit 3).
enum class Access { Read, Change };
inline constexpr double kLockWaitSeconds = 2.0;
int openSession(Context& ctx, const std::string& path, session::SegmentTable& table,
                Access access = Access::Read);

// Before a command writes `path`, a file it was not asked to edit: an
// existing file is replaced only when the overwrite question is answered Yes
// (--yes); otherwise nothing is written, the file is named and the command
// exits 3. Files in the program's own folder are its own and are replaced as
// the window replaces them.
int confirmReplace(Context& ctx, const std::filesystem::path& path);

// Helpers for command arguments.
std::optional<int> parseInt(const std::string& text);
std::optional<double> parseNumber(const std::string& text);
bool splitAssignment(const std::string& arg, std::string& name, std::string& value);
int usageError(Context& ctx, const Command& cmd, const std::string& why);
// A segment number that is not in the session is a usage error naming it.
int notInSession(Context& ctx, const Command& cmd, const std::string& file, int segment, int count);
// A text of the program's, its line ends joined into one line.
std::string oneLine(const std::string& text);
// Prints a message on one line: "SUBJECT: title line line ...".
void printMessage(std::ostream& out, const platform::Message& message,
                  const std::string& subject = {});
std::string jsonString(const std::string& text);

void registerSessionCommands(Registry& registry);
// Extra JSON members that `dump` adds to record `index` (e.g. the decoded
// controls of a special segment, as `,"bf":{...}`); empty for none.
std::string specialDumpFields(const std::vector<session::SegmentRecord>& records,
                              std::size_t index);
void registerTableCommands(Registry& registry);
void registerRandomCommands(Registry& registry);
void registerSpecialCommands(Registry& registry);
void registerSoundCommands(Registry& registry);
void registerSrecCommands(Registry& registry);
void registerPrintCommands(Registry& registry);
void registerAlbumCommands(Registry& registry);
void registerCheckCommands(Registry& registry);
void registerTimelineCommands(Registry& registry);

}  // namespace lumivex::cli
