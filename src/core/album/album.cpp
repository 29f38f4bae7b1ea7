/*
 * Reads and writes album files and keeps the album list of the file manager window. An album file
 * holds one session path per line; load splits it with albumLines and splitAlbumLine, then finds
 * each session with findSessionFile. When a session cannot be found, load asks the AlbumHost,
 * which can wait on a ResolutionWait while events keep running. Album holds the entries, the
 * selection, the busy flag and the size labels, and every list change ends in spaceCheck.
 * spaceCheck sets busy, which blocks add and save, once the raw image size reaches kImageCapacity.
 * A load in which every line resolved may write the resolved paths back through a temporary album.
 */
#include "album/album.h"

#include <algorithm>
#include <system_error>

#include "album/session_image.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "session/file_messages.h"
#include "session/file_name.h"
#include "session/segment_record.h"

namespace lumivex::album {
namespace fs = std::filesystem;
using platform::Buttons;
using platform::Icon;
using platform::Message;
using session::applyFileNameRule;
using session::chosenPath;
using session::FileNameResult;
using session::isReservedAlbumName;

// ---- messages ---------------------------------------------------------------

namespace album_messages {
Message unexpectedSessionName() {
    return {"Load Album Error #1", {"Unexpected Session Name"}, Buttons::Ok, Icon::None};
}
Message sessionLimit() {
    return {"",
            {"A maximum of 100 sessions", "can be uploaded at a time!"},
            Buttons::Ok,
            Icon::Information};
}
Message reservedAlbumName() {
    return {"",
            {"< New.LA2 > is a reserved file name.", "Please select another ALBUM NAME."},
            Buttons::Ok,
            Icon::None};
}
Message noAlbumName() {
    return {"", {"No file specified.", "Please type in ALBUM NAME."}, Buttons::Ok, Icon::None};
}
Message tooMuchSpace() {
    return {"",
            {"Session data occupies too much space!", "Please remove a session from the list."},
            Buttons::Ok,
            Icon::Exclamation};
}
// The box text breaks its lines with CR LF; `lookedFor` is the directory and the name joined.
std::string missingSessionText(const std::string& lookedFor) {
    return "< " + lookedFor +
           " >\r\nThe session file ...\r\nwas not found. Please select\r\n"
           "a new path or delete the\r\nsession from the album.";
}
}  // namespace album_messages

// ---- the album file ---------------------------------------------------------

std::vector<std::string> albumLines(std::string_view text) {
    // For example, "a\r\nb\rc\n" gives "a", "b", "c". "a\n\nb" and "a\n\n" both give an empty
    // line, and load stops there with "Unexpected Session Name". A single trailing line end adds
    // no empty line.
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// Only full paths are written, never the shown names, so a reload rebuilds the names from the
// paths.
std::string albumText(const std::vector<AlbumEntry>& entries) {
    std::string text;
    for (const AlbumEntry& e : entries)
        text += e.path + "\r\n";
    return text;
}

SplitLine splitAlbumLine(std::string_view line) {
    // "C:\S\x.ses" gives dir "C:\S\" and name "x.ses", and "x.ses" gives an empty dir. A line that
    // ends in a separator gives an empty name, which load treats as an error.
    std::size_t sep = line.find_last_of("\\/");
    if (sep == std::string_view::npos) return {"", std::string(line)};
    return {std::string(line.substr(0, sep + 1)), std::string(line.substr(sep + 1))};
}

// The case-insensitive pass lists "." when dir is empty, and a listing error quietly ends it with
// no match. A match returns the name as it is on disk, so the entry keeps the file's own case.
std::optional<fs::path> findSessionFile(const std::string& dir, const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    fs::path exact = fs::path(dir) / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (platform::iequals(it->path().filename().string(), name) && it->is_regular_file(ec)) {
            return fs::path(dir) / it->path().filename();
        }
    }
    return std::nullopt;
}

// ---- the resolution wait ----------------------------------------------------

Resolution ResolutionWait::wait(platform::EventPump& pump, const std::function<bool()>& stopped) {
    // Clearing first keeps an earlier press from answering this question. Clearing again
    // afterwards keeps a later stray press out of the next wait. The stop test runs before each
    // round of events, so a raised flag wins over a press that is still pending.
    choice_.reset();
    waiting_ = true;
    while (!choice_) {
        if (stopped && stopped()) {
            choice_ = Resolution::Cancel;
            break;
        }
        pump.runPending();
    }
    waiting_ = false;
    Resolution choice = *choice_;
    choice_.reset();
    return choice;
}

// ---- the album list ---------------------------------------------------------

namespace {

// A folder as a directory text with its trailing separator, the way album
// lines hold it.
std::string dirText(const fs::path& folder) {
    std::string path = chosenPath(folder, "");
    return path;
}

LoadResult loadResult(LoadStatus status) {
    LoadResult r;
    r.status = status;
    return r;
}

// The count is the file size divided by kRecordSize; any partial trailing record is dropped. It is
// capped at 1<<20 so the int cast cannot overflow.
int recordsOf(const std::string& path) {
    // Only looked at: a listed session that is missing counts as empty and is
    // never created here.
    std::error_code ec;
    auto length = fs::file_size(path, ec);
    if (ec) return 0;
    return static_cast<int>(std::min<std::uintmax_t>(length / session::kRecordSize, 1 << 20));
}

}  // namespace

std::vector<std::string> Album::names() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        out.push_back(e.name);
    return out;
}

std::vector<std::string> Album::paths() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        out.push_back(e.path);
    return out;
}

void Album::select(int index) {
    // An index out of range clears both the selection and the selected-file label.
    selected_ = (index >= 0 && index < count()) ? index : -1;
    labels_.selectedFile =
        selected_ < 0 ? std::string()
                      : std::to_string(sessionBlockSize(
                            recordsOf(entries_[static_cast<std::size_t>(selected_)].path)));
}

void Album::spaceCheck(int position) {
    // An empty list resets the labels, the raw size and the selection. The clamp below would
    // otherwise get a range of 0 to -1.
    if (entries_.empty()) {
        labels_ = {};
        rawSize_ = 0;
        selected_ = -1;
        // Nothing listed can be too large.
        busy_ = false;
        return;
    }
    std::vector<int> counts;
    for (const auto& e : entries_)
        counts.push_back(recordsOf(e.path));
    rawSize_ = rawImageSize(counts);
    labels_.allFiles = std::to_string(rawSize_);
    // A negative position selects 0 and count() selects count()-1, so after an add the new last
    // entry is selected.
    select(std::clamp(position, 0, count() - 1));
    // The flag is set at exactly kImageCapacity as well as above it, and it is cleared again by
    // the next check that comes in below.
    busy_ = rawSize_ >= kImageCapacity;
    if (busy_) show(album_messages::tooMuchSpace());
}

void Album::startNew() {
    entries_.clear();
    name_ = std::string(kNewAlbumName);
    // The new album lives in the program's own folder, not in the folder shown.
    path_ = app_.file(kNewAlbumName).string();
    spaceCheck(-1);
}

LoadResult Album::open(std::string_view nameBox, AlbumHost& host) {
    entries_.clear();
    if (nameBox.empty()) {
        startNew();
        return loadResult(LoadStatus::New);
    }
    name_ = std::string(nameBox);
    path_ = chosenPath(host.folderShown(), nameBox);
    return load(host);
}

LoadResult Album::openFile(const fs::path& albumPath, AlbumHost& host, bool writeBack) {
    entries_.clear();
    name_ = albumPath.filename().string();
    path_ = albumPath.string();
    return load(host, writeBack);
}

// A line is checked for an empty name, then against the limit, then resolved. An empty line, the
// 101st line or a Cancel ends the loop and keeps the entries read so far. Any of these also clears
// `complete`, so the file is never rewritten from a partial list.
LoadResult Album::load(AlbumHost& host, bool writeBack) {
    LoadResult result;
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        // An album that does not exist yet starts empty; it is written when
        // the user saves it.
        spaceCheck(-1);
        return loadResult(LoadStatus::New);
    }
    std::string readError;
    auto bytes = platform::readAll(path_, &readError);
    if (!bytes) {
        show(session::messages::systemError(readError));
        spaceCheck(-1);
        return loadResult(LoadStatus::CannotRead);
    }
    const std::string original(bytes->begin(), bytes->end());
    bool asked = false;
    bool complete = true;
    for (const std::string& line : albumLines(original)) {
        SplitLine split = splitAlbumLine(line);
        if (split.name.empty()) {
            show(album_messages::unexpectedSessionName());
            result.status = LoadStatus::EmptyLine;
            complete = false;
            break;
        }
        if (count() >= kMaxAlbumSessions) {
            show(album_messages::sessionLimit());
            result.status = LoadStatus::LimitReached;
            complete = false;
            break;
        }
        std::string dir = split.dir.empty() ? dirText(host.folderShown()) : split.dir;
        std::optional<fs::path> found;
        bool deleted = false;
        // Only SetNewPath goes round again, now looking in the folder shown at that moment, since
        // the user may have moved it while the question was open.
        while (!found) {
            found = findSessionFile(dir, split.name);
            // The folder shown is tried too when the user asked for it, or when the line's
            // directory is relative.
            if (!found && (host.useAsDefault() || !fs::path(dir).is_absolute())) {
                // A path of another system (a drive letter here) falls back
                // to the folder shown as the chosen default path does.
                found = findSessionFile(dirText(host.folderShown()), split.name);
            }
            if (found) break;
            asked = true;
            MissingSession missing{dir + split.name, split.name,
                                   album_messages::missingSessionText(dir + split.name)};
            Resolution choice = host.resolveMissing(missing);
            if (choice == Resolution::SetNewPath) {
                dir = dirText(host.folderShown());
                continue;
            }
            if (choice == Resolution::DeleteFromAlbum) {
                deleted = true;
                ++result.deleted;
                break;
            }
            result.status = LoadStatus::Cancelled;
            complete = false;
            break;
        }
        if (!complete) break;
        if (deleted) continue;
        // The entry takes the name found on disk, not the name written in the album.
        entries_.push_back({found->filename().string(), found->string()});
    }
    // The host is told to restore its window only if at least one question was shown.
    if (asked) host.resolvingEnded();
    if (complete && writeBack) rewrite(original, result);
    spaceCheck(count());
    return result;
}

bool Album::rewrite(const std::string& original, LoadResult& result) {
    const std::string text = albumText(entries_);
    // The check is exact, so an album with LF endings, or with paths that resolved elsewhere or in
    // another case, is rewritten in CR LF form.
    if (text == original) return true;
    // The resolved list goes to the program's temporary album first, then
    // replaces the album whole. The album is written from the list in memory,
    // not read back from the temporary album, which another program working
    // beside this one may have written in between.
    std::string error;
    const fs::path temp = app_.file(platform::names::kTempAlbum);
    bool ok = platform::writeTextAtomically(temp, text, &error) &&
              platform::writeTextAtomically(path_, text, &error);
    // The temporary album is removed whether or not the writes worked. On failure the entries
    // loaded stay listed and only the status says the write failed.
    platform::removeFile(temp);
    if (!ok) {
        show(session::messages::systemError(error));
        result.status = LoadStatus::CannotRewrite;
        return false;
    }
    result.rewritten = true;
    return true;
}

EditStatus Album::add(std::string_view nameBox, const fs::path& folderShown) {
    // Busy is checked first, but the add itself may push the list over capacity; the space check
    // below then sets busy.
    if (busy_) return EditStatus::Busy;
    if (nameBox.empty()) return EditStatus::NoChange;
    EditStatus status = EditStatus::Done;
    if (count() < kMaxAlbumSessions) {
        // The typed name is listed as it is, with no check that the file exists; its size counts
        // as zero until it does.
        entries_.push_back({std::string(nameBox), chosenPath(folderShown, nameBox)});
    } else {
        show(album_messages::sessionLimit());
        status = EditStatus::Refused;
    }
    // This selects the last entry on a refusal as well as on an add.
    spaceCheck(count() - 1);
    return status;
}

EditStatus Album::cut() {
    if (selected_ < 0 || selected_ >= count()) return EditStatus::NoChange;
    int at = selected_;
    removeAt(at);
    // The entry that moved into the removed slot is selected, or the new last one when the last
    // was cut.
    spaceCheck(at);
    return EditStatus::Done;
}

void Album::removeAt(int index) {
    if (index < 0 || index >= count()) return;
    entries_.erase(entries_.begin() + index);
    // The selection stays in range; it becomes -1 when the list empties.
    if (selected_ >= count()) selected_ = count() - 1;
}

EditStatus Album::save(const fs::path& folderShown, bool* focusName) {
    if (focusName) *focusName = false;
    if (busy_) return EditStatus::Busy;
    // The reserved name is refused before the file name rule runs, so no prompt is shown for it.
    if (isReservedAlbumName(name_)) {
        show(album_messages::reservedAlbumName());
        if (focusName) *focusName = true;
        return EditStatus::Refused;
    }
    FileNameResult rule =
        applyFileNameRule(prompter_, chosenPath(folderShown, name_), kAlbumExtension);
    if (!rule.ok()) {
        show(album_messages::noAlbumName());
        if (focusName) *focusName = true;
        return EditStatus::Refused;
    }
    // The name and path take the rule's result before the write, so they stay changed even when
    // the write fails.
    path_ = rule.path;
    name_ = rule.fileName;
    std::string error;
    if (!platform::writeTextAtomically(path_, albumText(entries_), &error)) {
        show(session::messages::systemError(error));
        return EditStatus::CannotWrite;
    }
    return EditStatus::Done;
}

}  // namespace lumivex::album
