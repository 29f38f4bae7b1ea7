#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/app_folder.h"
#include "platform/file_chooser.h"
#include "platform/launcher.h"
#include "platform/prompter.h"
#include "session/outcome.h"
#include "session/prepare.h"
#include "session/segment_table.h"
#include "session/startup.h"

namespace lumivex::session {

// The commands the main window enables or disables as the session opens and
// closes. The window shows each flag on its menu command and toolbar button.
struct CommandState {
    bool save = false;
    bool saveAs = false;
    bool print = false;
    bool close = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool select = false;
    bool insertSegment = false;
    bool deleteSegment = false;
    bool randomOptions = false;
    bool convert = false;  // "Convert sessions to new format"
    bool run = false;      // the real-time run buttons
    bool open = true;
    bool unzip = true;
    bool newSession = true;

    // No session open.
    static CommandState closed() { return {}; }
    bool operator==(const CommandState&) const = default;
};

// The File menu of sessions: New, Open, Save, Save As, Close, Rename File,
// Delete File, Unzip Factory Sessions and the save part of Exit. The working
// file is the session file itself, edited in place; "Backup.bak" holds the
// file as last opened or saved, so that closing without saving can give it
// back.
//
// Every question and message goes through the Prompter; every file choice
// through the FileChooser, which is never entered again from inside one of its
// own action handlers (a Save As that a save question asks for runs after the
// dialog that asked has closed).
class FileCommands {
  public:
    FileCommands(SegmentTable& table, const platform::AppFolder& folder,
                 platform::Prompter& prompter, platform::FileChooser& chooser,
                 platform::Launcher& launcher);

    // "Okay" of the "Open New Session" panel with the number box's text.
    // KeepPanel: the number was refused with its message and the panel stays.
    // Cancelled: the close question of the open session was cancelled.
    enum class NewResult { Created, KeepPanel, Cancelled, Failed };
    NewResult newSession(std::string_view typed);

    // Open: the reopen path when a reopen was requested, else the dialog.
    Outcome open();
    // Open of a file named outside the dialog (on the command line, or handed
    // over by a file manager): the checks of a choice in the dialog, then the
    // save question of the open session and the backup, as Open. The file is
    // taken as named (relative to the current folder); one that is not a
    // session file, or cannot be opened, is reported and the open session
    // stays as it was.
    Outcome openPath(const std::filesystem::path& path);
    // Makes the next Open reopen the working file without the dialog.
    void requestReopen() { reopenRequested_ = true; }
    bool reopenRequested() const { return reopenRequested_; }
    // The reopen path itself: opens the working file again, checks its length,
    // prepares every record with `ctx` and refreshes the command state.
    Outcome reopenWorking(PrepareContext ctx = softStart());

    Outcome save();
    // Before a change of the open session: a session this user may not write
    // says so and offers Save As ("NAME cannot be written."). True when the
    // session can be changed now.
    bool ensureWritable();
    Outcome saveAs();
    // Opens a new session kept from a program that did not close
    // (StartupResult::unsavedNewSession) as unsaved work, and asks for its name
    // as Save As does. Cancelled, it stays open, unsaved.
    Outcome openRecoveredNewSession(const std::filesystem::path& path);
    Outcome close();
    Outcome renameFile();
    Outcome deleteFile();
    Outcome unzipFactorySessions();

    // Shut-down with this object's Save As as the hook (unless `hooks` has
    // one). False when the user cancelled: the program keeps running.
    bool exit(ShutdownHooks hooks);
    // Save As as a shut-down hook: true only when the session was saved.
    std::function<bool()> saveAsHook();

    // Whether the open session is the new, unnamed one: its working file is
    // the application folder's "New.LX2".
    bool isNewSession() const;

    const CommandState& commands() const { return commands_; }
    // Recomputes the state after a change of the open session's length or of
    // the clipboard (insert, delete, cut, copy, paste) or of the serial port.
    void refreshCommands();
    // The session table and the segment editor panels are shown.
    bool sessionShown() const { return sessionShown_; }
    // The folder the file dialog showed last; dialogs start there.
    const std::filesystem::path& sessionFolder() const { return sessionFolder_; }
    void setSessionFolder(std::filesystem::path folder) { sessionFolder_ = std::move(folder); }
    // Where the factory-session helper unpacks its sessions.
    const std::filesystem::path& factoryFolder() const { return factoryFolder_; }
    void setFactoryFolder(std::filesystem::path folder) { factoryFolder_ = std::move(folder); }

    // The factory-session helper; by default "Lum2Seshns" in the application
    // folder ("Lum2Seshns.exe" on Windows). A host installing it beside the
    // program points here.
    const std::filesystem::path& unpackerPath() const { return unpackerPath_; }
    void setUnpackerPath(std::filesystem::path path) { unpackerPath_ = std::move(path); }

    // Whether the serial port is open, for the run buttons; none: closed.
    std::function<bool()> portIsOpen;

    static PrepareContext softStart();
#ifdef _WIN32
    static constexpr std::string_view kUnpackerName = "Lum2Seshns.exe";
#else
    static constexpr std::string_view kUnpackerName = "Lum2Seshns";
#endif

  private:
    bool settleOpenSession(const std::string& title);
    void closeDown();
    void afterOpen();
    bool takeBackup(const std::filesystem::path& path, const std::filesystem::path& working = {});
    void revertFromBackup(const std::filesystem::path& working);
    bool openAsWorking(const std::filesystem::path& path, const std::string& fileName);
    bool reopenAsBefore(const std::filesystem::path& path);
    void rememberFolder(const platform::ChooserResult& result);
    void showSystemError(const std::string& text);
    bool sameAsWorking(const std::filesystem::path& path) const;

    bool checkSessionToOpen(const std::string& path, const std::string& fileName);
    Outcome openChecked(const std::string& path, const std::string& fileName);
    platform::ChooserReply checkOpenChoice(const platform::ChooserChoice& choice, std::string& path,
                                           std::string& name);
    platform::ChooserReply checkSaveAsChoice(const platform::ChooserChoice& choice,
                                             std::string& path, std::string& name, bool& itself);
    platform::ChooserReply renameChoice(const platform::ChooserChoice& choice, bool& renamed);
    platform::ChooserReply deleteChoice(const platform::ChooserChoice& choice, bool& deleted,
                                        bool& closedSession);

    SegmentTable& table_;
    const platform::AppFolder& folder_;
    platform::Prompter& prompter_;
    platform::FileChooser& chooser_;
    platform::Launcher& launcher_;
    CommandState commands_;
    bool sessionShown_ = false;
    bool reopenRequested_ = false;
    std::filesystem::path sessionFolder_;
    std::filesystem::path factoryFolder_;
    std::filesystem::path unpackerPath_;
};

// True when both name the same file: the same file on disk when both exist,
// else the same normalised path.
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace lumivex::session
