#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_folder.h"
#include "platform/event_pump.h"
#include "platform/prompter.h"

namespace lumivex::album {

// An album is the list of sessions uploaded together; the device takes at
// most this many at a time.
inline constexpr int kMaxAlbumSessions = 100;
inline constexpr std::string_view kNewAlbumName = "New.LA2";
inline constexpr std::string_view kAlbumExtension = ".LA2";

// One listed session: the name shown (lstAlbum 0) and its full path
// (lstAlbum 1). Both lists always change together, so they live in one entry.
struct AlbumEntry {
    std::string name;
    std::string path;
    bool operator==(const AlbumEntry&) const = default;
};

// ---- the album file ---------------------------------------------------------

// The lines of an album file. CR LF, LF and a lone CR all end a line, so
// albums edited elsewhere load; a last line without a line end still counts.
std::vector<std::string> albumLines(std::string_view text);
// The file's text: one full path per line, each ended by CR LF.
std::string albumText(const std::vector<AlbumEntry>& entries);

// A line split at its last "\" or "/": albums written on Windows load here
// and the other way round. `dir` keeps the separator; it is empty for a bare
// file name.
struct SplitLine {
    std::string dir;
    std::string name;
};
SplitLine splitAlbumLine(std::string_view line);

// A session file by directory and name: the exact name first, then a
// case-insensitive match in the same folder.
std::optional<std::filesystem::path> findSessionFile(const std::string& dir,
                                                     const std::string& name);

// ---- the file manager window's side of an album load ------------------------

// What the window is told while a listed session cannot be found: the text
// of the message box txtFindSeshn and the name the file list is filtered on.
struct MissingSession {
    std::string lookedFor;  // directory + name
    std::string name;       // the file list's pattern while the user looks
    std::string text;       // txtFindSeshn
};

enum class Resolution {
    SetNewPath,       // the action button, captioned "Set New Path"
    DeleteFromAlbum,  // cmdCut, captioned "Delete from Album"
    Cancel,           // the dialog was cancelled or closed, or the stop flag raised
};

// The file manager window while an album loads.
class AlbumHost {
  public:
    virtual ~AlbumHost() = default;
    // The folder the dialog shows now (the user may move it while resolving).
    virtual std::filesystem::path folderShown() const = 0;
    // chkUseAsDefault: "Use selected path to find additional sessions."
    virtual bool useAsDefault() const = 0;
    // Shows chkUseAsDefault, the album frame and txtFindSeshn with the text,
    // filters the file list on the missing name, captions the action button
    // "Set New Path" and cmdCut "Delete from Album", then waits with the
    // interface responsive (ResolutionWait does the waiting) for the choice.
    virtual Resolution resolveMissing(const MissingSession& missing) = 0;
    // The load is over: hide chkUseAsDefault and txtFindSeshn, restore the
    // captions.
    virtual void resolvingEnded() {}
};

// The wait of a missing-session question: the window's button handlers
// press, the resolving call waits. Waiting lets events run, so the buttons,
// the folder lists and the timer all keep working.
class ResolutionWait {
  public:
    // Waits until a press, or until `stopped` holds (a stop reads as Cancel).
    Resolution wait(platform::EventPump& pump, const std::function<bool()>& stopped);
    void press(Resolution choice) { choice_ = choice; }
    bool waiting() const { return waiting_; }

  private:
    std::optional<Resolution> choice_;
    bool waiting_ = false;
};

// ---- the album in the dialog -------------------------------------------------

enum class LoadStatus {
    Loaded,         // every line resolved (or deleted by the user)
    New,            // no album file yet: an empty album of that name
    EmptyLine,      // "Load Album Error #1": the entries before it stay listed
    Cancelled,      // the user gave up while a session was missing
    LimitReached,   // stopped at the session limit; the file keeps its other lines
    CannotRead,     // the system's error was shown
    CannotRewrite,  // loaded, but the resolved paths could not be written back
};

struct LoadResult {
    LoadStatus status = LoadStatus::Loaded;
    int deleted = 0;         // sessions the user deleted from the album
    bool rewritten = false;  // the album file was rewritten with resolved paths
};

enum class EditStatus {
    Done,
    Busy,      // ignored: the listed sessions need more space than the device has
    Refused,   // a message was shown (limit, reserved name, no name)
    NoChange,  // nothing selected or nothing typed
    CannotWrite,
};

// The size labels of the dialog. Empty texts when the list is empty.
struct SizeLabels {
    std::string allFiles;      // Label10(1): the raw image size of the whole list
    std::string selectedFile;  // Label10(0): the block size of the selected session
};

// The album list of the file manager window with its name boxes, busy flag
// and size labels. Every change of the list runs the space check.
class Album {
  public:
    Album(platform::AppFolder appFolder, platform::Prompter& prompter)
        : app_(std::move(appFolder)), prompter_(prompter) {}

    // txtAlbmName(0) and txtAlbmName(1).
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    void setName(std::string name) { name_ = std::move(name); }

    const std::vector<AlbumEntry>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    std::vector<std::string> names() const;
    std::vector<std::string> paths() const;
    // The selected entry, -1 for none.
    int selected() const { return selected_; }
    void select(int index);

    // Set while the listed sessions need more space than the device has;
    // saving and adding are ignored meanwhile.
    bool busy() const { return busy_; }
    const SizeLabels& sizeLabels() const { return labels_; }
    // The raw image size of the list as last checked (0 for an empty list).
    int rawSize() const { return rawSize_; }

    // "Open Album" / "Open (New) Album": an empty name box starts the new
    // album "New.LA2" of the program's folder; otherwise the named album in
    // the folder shown is loaded. An album file that does not exist yet is a
    // new, empty album of that name.
    LoadResult open(std::string_view nameBox, AlbumHost& host);
    // Loads an album by its path (the name box shows its file name). With
    // `writeBack` off the album file is only read: resolved paths are not
    // written back, so a command that only looks works on a file it may not
    // write.
    LoadResult openFile(const std::filesystem::path& albumPath, AlbumHost& host,
                        bool writeBack = true);
    void startNew();

    // cmdAdd2List: the name typed, in the folder shown.
    EditStatus add(std::string_view nameBox, const std::filesystem::path& folderShown);
    // cmdCut ("Cut From List"): removes the selected entry.
    EditStatus cut();
    // Removes an entry without the space check (the image build drops
    // sessions it cannot read and checks once at its end).
    void removeAt(int index);
    // cmdSaveAlbm: saves the list under the name box's name in the folder
    // shown. `focusName` tells the window to put the focus in the name box.
    EditStatus save(const std::filesystem::path& folderShown, bool* focusName = nullptr);

    // The space check. `position` selects an entry afterwards: a negative one
    // the first, one past the end the last.
    void spaceCheck(int position);

  private:
    LoadResult load(AlbumHost& host, bool writeBack = true);
    bool rewrite(const std::string& original, LoadResult& result);
    void show(const platform::Message& message) { prompter_.show(message); }

    platform::AppFolder app_;
    platform::Prompter& prompter_;
    std::string name_;
    std::string path_;
    std::vector<AlbumEntry> entries_;
    int selected_ = -1;
    bool busy_ = false;
    int rawSize_ = 0;
    SizeLabels labels_;
};

// The album's messages.
namespace album_messages {
platform::Message unexpectedSessionName();
platform::Message sessionLimit();
platform::Message reservedAlbumName();
platform::Message noAlbumName();
platform::Message tooMuchSpace();
std::string missingSessionText(const std::string& lookedFor);
}  // namespace album_messages

}  // namespace lumivex::album
