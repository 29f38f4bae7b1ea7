/*
 * Shared support for the command-line tool's commands: messages meant for a dialog are flattened
 * to one stderr line each by oneLine and printMessage, and StderrPrompter answers them from its
 * --yes/--no policy instead of waiting for a user. Commands open their session through
 * openSession, which sets locking or read-only access from the Access asked for and maps each open
 * result to an exit code. Before writing over a file outside the application folder, they call
 * confirmReplace. Argument checks go through the parse helpers, and usageError and notInSession
 * report failures with exit kUsage.
 */
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/files.h"
#include "session/file_messages.h"

namespace lumivex::cli {
using platform::Answer;
using platform::Buttons;

Answer StderrPrompter::show(const platform::Message& message) {
    // shown_ counts every message passed in, including the questions --yes answers without
    // printing them.
    ++shown_;
    // A question --yes answers is not shown: it goes ahead as asked. One
    // answered No still is, as the reason nothing was done.
    if (message.buttons != Buttons::Ok && policy_ == Policy::Yes)
        return message.buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    platform::Message shown = message;
    // When port_ is non-empty and matches one of the lines, the first such line is removed and
    // port_ becomes the prefix instead of subject_.
    auto port = std::find(shown.lines.begin(), shown.lines.end(), port_);
    if (!port_.empty() && port != shown.lines.end()) {
        shown.lines.erase(port);
        printMessage(std::cerr, shown, port_);
    } else {
        printMessage(std::cerr, shown, subject_);
    }
    // Without --yes, OkCancel gives Cancel, and a yes/no question gives No under --no or otherwise
    // whatever platform::safeAnswer picks for those buttons.
    switch (message.buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return policy_ == Policy::Yes ? Answer::Ok : Answer::Cancel;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            if (policy_ == Policy::Yes) return Answer::Yes;
            if (policy_ == Policy::No) return Answer::No;
            return platform::safeAnswer(message.buttons);
    }
    return Answer::Cancel;
}

const Command* Registry::find(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

// Opens a session file for a command; reports and returns an exit code when it
// cannot be used.
int openSession(Context& ctx, const std::string& path, session::SegmentTable& table,
                Access access) {
    std::string error;
    ctx.prompter.about(path);
    std::error_code ec;
    // A directory is turned away here with the system's EISDIR text, before the table tries to
    // open it.
    if (std::filesystem::is_directory(path, ec)) {
        ctx.err << path << ": " << platform::systemErrorText(EISDIR) << "\n";
        return kBadFile;
    }
    // Change access locks the file, waiting up to kLockWaitSeconds, and Read access opens it
    // read-only.
    table.setLocking(access == Access::Change, kLockWaitSeconds);
    table.setReadOnly(access == Access::Read);
    switch (table.open(path, &error)) {
        case session::SegmentTable::OpenResult::Ok:
            // The file name is stored only after a successful open, and only its last path part.
            table.setFileName(std::filesystem::path(path).filename().string());
            return kOk;
        case session::SegmentTable::OpenResult::CannotOpen:
            ctx.err << path << ": " << error << "\n";
            return kBadFile;
        case session::SegmentTable::OpenResult::BadLength:
            printMessage(ctx.err, session::badSessionFileMessage(), path);
            return kBadFile;
        // A busy file is a refusal (kRefused), not a bad file.
        case session::SegmentTable::OpenResult::Busy:
            ctx.err << error << "\n";
            return kRefused;
    }
    return kBadFile;
}

namespace {
// The folder a path names, resolved for comparison; the path itself when it
// cannot be.
std::filesystem::path canonicalFolder(const std::filesystem::path& path) {
    std::error_code ec;
    // weakly_canonical resolves the existing part of the path, so two spellings of one folder
    // compare equal.
    auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : folder;
}
}  // namespace

int confirmReplace(Context& ctx, const std::filesystem::path& path) {
    std::error_code ec;
    // Only a file is replaced: a device (a port, /dev/null) is written to.
    if (!std::filesystem::is_regular_file(path, ec)) return kOk;
    // A file whose folder is the application folder itself is replaced without asking.
    if (canonicalFolder(path).parent_path() == canonicalFolder(ctx.folder.dir())) return kOk;
    // Only a Yes answer goes ahead; any other answer refuses and prints the --yes hint.
    if (ctx.prompter.show(session::messages::overwrite()) == platform::Answer::Yes) return kOk;
    ctx.err << path.string() << ": not overwritten; --yes replaces it\n";
    return kRefused;
}

std::optional<int> parseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtol skips leading whitespace but any trailing text fails the end check, so " 7" gives 7
    // while "12x" gives nullopt; the ±1e9 bound keeps the value within int.
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000000L || v > 1000000000L) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // isfinite rejects "inf", "nan" and overflowing input such as "1e400".
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool splitAssignment(const std::string& arg, std::string& name, std::string& value) {
    auto eq = arg.find('=');
    // The split is at the first '=', so "a=b=c" gives name "a" and value "b=c"; an empty name
    // fails, but an empty value is allowed.
    if (eq == std::string::npos || eq == 0) return false;
    name = arg.substr(0, eq);
    value = arg.substr(eq + 1);
    return true;
}

int usageError(Context& ctx, const Command& cmd, const std::string& why) {
    ctx.err << "lumivex-cli " << cmd.name << ": " << why << "\n"
            << "usage: lumivex-cli [--app-dir DIR] " << cmd.synopsis << "\n"
            << "Try 'lumivex-cli " << cmd.name << " --help'.\n";
    return kUsage;
}

// Each CR, LF or CRLF becomes one space, never doubled and never leading: "a\r\nb\n\nc" becomes "a
// b c", while "a\n" keeps a trailing space.
std::string oneLine(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

int notInSession(Context& ctx, const Command& cmd, const std::string& file, int segment,
                 int count) {
    return usageError(ctx, cmd,
                      "segment " + std::to_string(segment) + " is not in " + file + " (1.." +
                          std::to_string(count) + ")");
}

const char* const kExitHelp =
    "Exit status: 0 success, 1 usage error, 2 unreadable, missing or malformed file,\n"
    "3 the operation was refused (also a question answered No), 4 done with items\n"
    "left out (a session of improper format not uploaded), 130 interrupted (Ctrl+C).\n";

// The title and each line that is non-empty after flattening are joined with single spaces, and
// "subject: " is prefixed only when subject is non-empty.
void printMessage(std::ostream& out, const platform::Message& message, const std::string& subject) {
    std::string text = oneLine(message.title);
    for (const auto& line : message.lines) {
        const std::string part = oneLine(line);
        if (part.empty()) continue;
        text += (text.empty() || text.back() == ' ' ? "" : " ") + part;
    }
    out << (subject.empty() ? "" : subject + ": ") << text << "\n";
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Record texts are single-byte; show bytes beyond ASCII as Latin-1.
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace lumivex::cli
