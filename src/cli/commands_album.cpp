// Album commands: album, include.
#include <algorithm>
#include <ostream>

#include "album/album.h"
#include "album/session_upload.h"
#include "album_load.h"
#include "cli.h"
#include "options.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "session/segment_record.h"

namespace lumivex::cli {
namespace {
namespace fs = std::filesystem;
using album::Album;
using album::LoadStatus;
using platform::countOf;

// ---- the album as the command line loads it ----------------------------------

// Bare session names resolve in the album's own folder. There is nobody to
// ask about a missing session: it is left out of the album in memory and
// remembered with its line, so the command can name it and decide.
class CliAlbumHost : public album::AlbumHost {
  public:
    // `album_` is only read, to learn how many entries have loaded so far; the album must outlive
    // this host.
    CliAlbumHost(fs::path folder, const Album& album) : folder_(std::move(folder)), album_(album) {}
    fs::path folderShown() const override { return folder_; }
    bool useAsDefault() const override { return false; }
    album::Resolution resolveMissing(const album::MissingSession& missing) override {
        missing_.push_back({album_.count() + static_cast<int>(missing_.size()) + 1, missing});
        // Deleting from the album only drops the entry from the album in memory; the file on disk
        // is not written here.
        return album::Resolution::DeleteFromAlbum;
    }
    struct Missing {
        int line;  // 1-based, as --remove counts
        album::MissingSession session;
    };
    const std::vector<Missing>& missing() const { return missing_; }

  private:
    fs::path folder_;
    const Album& album_;
    std::vector<Missing> missing_;
};

// When the path cannot be made absolute, it is returned as given, without normalising.
fs::path absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? fs::path(path) : p.lexically_normal();
}

// Every line of an album as loaded: the sessions found and those missing.
struct Listed {
    std::string name;
    std::string path;
    bool missing = false;
};
struct LoadedAlbum {
    LoadStatus status = LoadStatus::Loaded;
    std::vector<Listed> lines;
    int missing = 0;
};

int fileNotFound(Context& ctx, const fs::path& path) {
    ctx.err << path.string() << ": File not found\n";
    return kBadFile;
}

// Loads an album for a command, only reading its file (resolved paths are
// written back only when the command saves the album). A missing album is an
// error; sessions it lists that are missing are named, with their entry
// numbers, and left out of `album`. Returns an exit code when the album
// cannot be used at all.
int loadAlbum(Context& ctx, Album& album, const fs::path& path, LoadedAlbum& out) {
    std::error_code ec;
    // This is checked before `openFile`, so that a missing album is reported as "File not found"
    // and exit 2 rather than loading as a new one.
    if (!fs::exists(path, ec)) return fileNotFound(ctx, path);
    ctx.prompter.about(path.string());
    CliAlbumHost host(path.parent_path(), album);
    out.status = album.openFile(path, host, false).status;
    switch (out.status) {
        case LoadStatus::Loaded:
        // LimitReached is accepted for listing; runAlbum refuses to add to such an album, because
        // saving would lose the lines past the limit.
        case LoadStatus::LimitReached:
            break;
        case LoadStatus::New:  // gone since the look above
            return fileNotFound(ctx, path);
        default:
            return kBadFile;
    }
    auto missing = host.missing().begin();
    for (std::size_t found = 0;
         found < album.entries().size() || missing != host.missing().end();) {
        // A missing session is taken when its line number is the next line to fill; otherwise the
        // next loaded entry is taken.
        if (missing != host.missing().end() &&
            missing->line == static_cast<int>(out.lines.size()) + 1) {
            out.lines.push_back({missing->session.name, missing->session.lookedFor, true});
            ctx.err << path.string() << ": entry " << missing->line << ": "
                    << oneLine(missing->session.text) << "\n";
            ++out.missing;
            ++missing;
        } else {
            const auto& e = album.entries()[found++];
            out.lines.push_back({e.name, e.path, false});
        }
    }
    return kOk;
}

// The same for a command that uses the sessions: every one must be there.
int loadWholeAlbum(Context& ctx, Album& album, const fs::path& path) {
    LoadedAlbum loaded;
    if (int rc = loadAlbum(ctx, album, path, loaded)) return rc;
    // A missing session is already named by loadAlbum; here the whole album is refused so that a
    // command never works on part of it.
    if (loaded.missing == 0) return kOk;
    ctx.err << path.string() << ": " << loaded.missing
            << " listed sessions not found; nothing was done. 'album " << path.filename().string()
            << " --remove N' removes entry N.\n";
    return kBadFile;
}

// A session to add: it must exist, under its name or in another letter case.
std::optional<fs::path> sessionToAdd(const std::string& name) {
    fs::path session = absolute(name);
    // The folder is passed with a trailing "/" and the file name separately, so the search can
    // match the name in another letter case.
    auto found =
        album::findSessionFile(session.parent_path().string() + "/", session.filename().string());
    std::error_code ec;
    // A directory or another non-regular file of that name does not count as found.
    if (!found || !fs::is_regular_file(*found, ec)) return std::nullopt;
    return found;
}

void printSize(std::ostream& out, const Album& album) {
    out << album.name() << ": " << countOf(album.count(), "session") << ", raw image size "
        << album.rawSize() << " bytes of " << album::kImageCapacity << "\n";
}

void printAlbum(std::ostream& out, const Album& album) {
    for (int i = 0; i < album.count(); ++i) {
        const auto& e = album.entries()[static_cast<std::size_t>(i)];
        // Numbers are 1-based, matching what --remove takes.
        out << (i + 1) << "\t" << e.name << "\t" << e.path << "\n";
    }
    printSize(out, album);
}

void printLines(std::ostream& out, const Album& album, const LoadedAlbum& loaded) {
    for (std::size_t i = 0; i < loaded.lines.size(); ++i) {
        const Listed& l = loaded.lines[i];
        out << (i + 1) << "\t" << l.name << "\t" << l.path << (l.missing ? "\t(missing)" : "")
            << "\n";
    }
    printSize(out, album);
}

// A session listed in an album that an upload could not use, or nothing.
std::optional<std::string> unusable(const album::AlbumEntry& entry) {
    std::error_code ec;
    // Both causes are reported with the entry's name: a path that is not a regular file reads as
    // "was not found", and a size that is no valid session length reads as "has improper format".
    if (!fs::is_regular_file(entry.path, ec)) return entry.name + " was not found";
    const auto size = fs::file_size(entry.path, ec);
    if (ec || !session::isValidSessionLength(size)) return entry.name + " has improper format";
    return std::nullopt;
}

// Removes album lines by number, keeping every other line as it stands
// (also those whose sessions are missing).
int removeLines(Context& ctx, const fs::path& path, std::vector<int> numbers) {
    std::string error;
    auto bytes = platform::readAll(path, &error);
    if (!bytes) {
        ctx.err << path.string() << ": " << error << "\n";
        return kBadFile;
    }
    auto lines = album::albumLines(std::string(bytes->begin(), bytes->end()));
    std::sort(numbers.rbegin(), numbers.rend());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (int n : numbers) {
        // Every number is checked before any line is erased, so one out of range leaves the file
        // untouched (exit 3). The option check already keeps each number at 1 or more.
        if (n > static_cast<int>(lines.size())) {
            ctx.err << path.string() << ": entry " << n << " is not in the album (1.."
                    << lines.size() << ").\n";
            return kRefused;
        }
    }
    for (int n : numbers)
        lines.erase(lines.begin() + (n - 1));
    std::vector<album::AlbumEntry> entries;
    for (const auto& line : lines)
        entries.push_back({album::splitAlbumLine(line).name, line});
    // The album text is written atomically; on failure the error is reported and the command exits
    // 2.
    if (!platform::writeTextAtomically(path, album::albumText(entries), &error)) {
        ctx.err << path.string() << ": " << error << "\n";
        return kBadFile;
    }
    return kOk;
}

// ---- album -----------------------------------------------------------------

int runAlbum(Context& ctx, const Args& args, const Command& cmd) {
    const std::string kRemoveNeeds = "--remove needs an entry number (1..)";
    Options p(Options::Stray::Unexpected, 1);
    p.values("--add", "--add needs at least one SESSION").flag("--check").flag("--list");
    p.value("--remove", kRemoveNeeds, [&](const std::string& v) {
        auto n = parseInt(v);
        return n && *n >= 1 ? std::string() : kRemoveNeeds;
    });
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    if (p.arguments().empty()) return usageError(ctx, cmd, "an album FILE is required");
    const std::string& file = p.arguments()[0];
    const std::vector<std::string> adds = p.all("--add");
    std::vector<int> removes;
    for (const std::string& n : p.all("--remove"))
        removes.push_back(*parseInt(n));
    const bool check = p.has("--check");
    const bool changes = !adds.empty() || !removes.empty();
    // --check and --list only read the album, so combining either one with an edit is a usage
    // error.
    if ((check || p.has("--list")) && changes)
        return usageError(ctx, cmd, "--check and --list only look; leave out --add and --remove");
    if (check && p.has("--list")) return usageError(ctx, cmd, "give --check or --list, not both");

    // Nothing is written unless every session to add is there.
    std::vector<fs::path> sessions;
    // Every session to add is resolved before anything is written; the first missing one ends the
    // command with exit 2.
    for (const std::string& s : adds) {
        auto found = sessionToAdd(s);
        if (!found) return fileNotFound(ctx, absolute(s));
        sessions.push_back(*found);
    }
    fs::path path = absolute(file);
    std::error_code ec;
    // Only an addition makes a new album.
    const bool isNew = !fs::exists(path, ec) && removes.empty() && !adds.empty();
    // Removals are written to disk first; the album is then loaded from the rewritten file, so
    // later additions and listings see the lines without them.
    if (!removes.empty()) {
        if (!fs::exists(path, ec)) return fileNotFound(ctx, path);
        if (int rc = removeLines(ctx, path, removes)) return rc;
    }
    Album album(ctx.folder, ctx.prompter);
    LoadedAlbum loaded;
    if (!isNew) {
        if (int rc = loadAlbum(ctx, album, path, loaded)) return rc;
    } else {
        album.setName(path.filename().string());
    }
    // With no edit, the command only lists, or checks for --check.
    if (!changes) {
        printLines(ctx.out, album, loaded);
        if (!check) return kOk;
        // Missing lines and sessions an upload could not use both count as bad; either one makes
        // the check exit 2.
        int bad = loaded.missing;
        for (const auto& entry : album.entries()) {
            if (auto why = unusable(entry)) {
                ctx.err << path.string() << ": " << *why << " and will not be used!\n";
                ++bad;
            }
        }
        if (bad > 0) return kBadFile;
        // An otherwise clean check exits 3 when `album.busy()` is true.
        return album.busy() ? kRefused : kOk;
    }
    // This is reached with removals only: the file was already rewritten by removeLines, so the
    // reloaded lines are simply listed.
    if (adds.empty()) {
        printLines(ctx.out, album, loaded);
        return kOk;
    }
    // A load stopped at the limit: saving would drop the lines after it.
    if (loaded.status == LoadStatus::LimitReached) {
        ctx.err << path.string() << ": more than " << album::kMaxAlbumSessions
                << " sessions listed; the album was not changed.\n";
        return kRefused;
    }
    // Saving writes the sessions in memory: a missing entry would be dropped.
    if (loaded.missing > 0) {
        ctx.err << path.string() << ": nothing added while listed sessions are missing; "
                << "'album " << path.filename().string() << " --remove N' removes entry N.\n";
        return kBadFile;
    }
    for (const fs::path& session : sessions) {
        // The first add that is refused stops the command before saving: the album in memory is
        // printed and the command exits 3, leaving the file unchanged.
        auto status = album.add(session.filename().string(), session.parent_path());
        if (status != album::EditStatus::Done) {
            printAlbum(ctx.out, album);
            return kRefused;
        }
    }
    // The name is set again before saving, so a loaded album is saved under the file name it was
    // given on the command line.
    album.setName(path.filename().string());
    // CannotWrite exits 2; any other status than Done prints the album and exits 3.
    switch (album.save(path.parent_path())) {
        case album::EditStatus::Done:
            break;
        case album::EditStatus::CannotWrite:
            return kBadFile;
        default:
            printAlbum(ctx.out, album);
            return kRefused;
    }
    printAlbum(ctx.out, album);
    // Even after a successful save, a busy album exits 3, as with --check.
    return album.busy() ? kRefused : kOk;
}

// The exit of an upload or include file that used `used` of the album's
// `listed` sessions: the others were named as they were dropped.
int leftOut(Context& ctx, const std::string& albumFile, int used, int listed) {
    // For example, with 5 listed and 3 used, this prints "2 of 5 sessions left out; the others
    // were used" and exits 4. With 0 used it says "nothing was sent" and exits 2.
    if (used >= listed) return kOk;
    ctx.err << albumFile << ": " << listed - used << " of " << countOf(listed, "session")
            << " left out; " << (used ? "the others were used" : "nothing was sent") << "\n";
    return used ? kLeftOut : kBadFile;
}

// ---- include ---------------------------------------------------------------

int runInclude(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Unexpected, 1);
    p.valueOrArgument("--out-dir");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    if (p.arguments().empty()) return usageError(ctx, cmd, "an album FILE is required");
    const std::string outDir = p.get("--out-dir");
    Album album(ctx.folder, ctx.prompter);
    if (int rc = loadWholeAlbum(ctx, album, absolute(p.arguments()[0]))) return rc;
    // Without --out-dir, the include file goes into the program's own folder.
    fs::path folder = outDir.empty() ? ctx.folder.dir() : fs::path(outDir);
    // The replace question is asked before any build work, so a refusal writes nothing.
    if (int rc = confirmReplace(ctx, album::includeFilePath(album.name(), folder))) return rc;
    // The listed count is taken before the build, so leftOut can compare it with the sessions the
    // build actually used.
    const int listed = album.count();
    album::BuildResult r = album::makeIncludeFile(album, folder, ctx.prompter);
    switch (r.status) {
        case album::BuildStatus::IncludeWritten:
            ctx.out << r.includeFile.string() << ": " << countOf(r.sessions, "session") << "\n";
            return leftOut(ctx, p.arguments()[0], r.sessions, listed);
        case album::BuildStatus::NoSessions:
            // No session was usable: with any session listed, leftOut reports all of them as left
            // out and exits 2.
            return leftOut(ctx, p.arguments()[0], 0, listed);
        case album::BuildStatus::NothingToDo:
            ctx.err << "The album lists no sessions: no include file written.\n";
            return kRefused;
        case album::BuildStatus::CannotWrite:
            return kBadFile;
        default:
            return kRefused;
    }
}

}  // namespace

// This and the next two functions expose the file's internal helpers under outside names, with the
// same results.
std::filesystem::path absolutePath(const std::string& path) {
    return absolute(path);
}

int loadAlbumForUse(Context& ctx, album::Album& album, const std::filesystem::path& path) {
    return loadWholeAlbum(ctx, album, path);
}

int sessionsLeftOut(Context& ctx, const std::string& albumFile, int used, int listed) {
    return leftOut(ctx, albumFile, used, listed);
}

// Registers `album` and `include` with their synopsis and --help text; runAlbum and runInclude do
// the work.
void registerAlbumCommands(Registry& registry) {
    registry.add(
        {"album", "album FILE.LA2 [--add SESSION ...] [--remove N] [--list | --check]",
         "Creates or edits an album (a list of session files uploaded together) and prints\n"
         "its entries and raw image size. Bare session names in the album resolve in the\n"
         "album's folder; an album that is changed is written back with full paths.\n\n"
         "  --add SESSION ...  append session files (at most 100 sessions); only --add\n"
         "                     makes a new album, and only of sessions that exist\n"
         "  --remove N         remove entry N (1-based; may be repeated), also one whose\n"
         "                     session is missing\n"
         "  --list             list the entries (the default); missing sessions are named\n"
         "  --check            list, and flag every session an upload could not use\n"
         "                     (exit 2); the album is only read\n\n"
         "A missing album, or a session to add that is missing, exits 2. Exit 3 when the\n"
         "sessions need more than 19968 bytes, an add is refused or the name is the\n"
         "reserved New.LA2.\n",
         runAlbum});
    registry.add(
        {"include", "include ALBUM.LA2 [--out-dir DIR]",
         "Writes the assembler include file of the album's session image: the album's name\n"
         "up to its first '.' plus '.inc', in the program's folder unless --out-dir is given.\n"
         "The records of every listed session are prepared in the upload form and written\n"
         "back.\n",
         runInclude});
}

}  // namespace lumivex::cli
