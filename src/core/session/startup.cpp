/*
 * Runs start-up and shut-down against the application folder. Start-up refuses a second copy and
 * offers to restore a session the last run left unclosed. It then rewrites the segment template,
 * removes the crash backup and its note, and reads or creates the settings file. Shut-down asks
 * whether to save a changed session and puts the backup back over the working file when changes
 * are discarded. It then deletes the scratch files, closes the device link and writes the
 * settings. recoverUnclosedSession has to run before the backup is removed, because it reads both
 * the backup and the note that names the working file.
 */
#include "session/startup.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/numtext.h"
#include "session/session_file.h"

namespace lumivex::session {
namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Message;

// The old template is removed before the save, so a failed save leaves no template at all rather
// than a stale one.
bool writeTemplate(const platform::AppFolder& folder, std::string* error) {
    platform::removeFile(folder.file(platform::names::kTemplate));
    return saveRecords(folder.file(platform::names::kTemplate), {defaultRecord()}, error);
}

Settings loadSettings(const platform::AppFolder& folder, platform::Prompter& prompter,
                      const PrintFont& printerFont, int currentPort, bool* created) {
    const fs::path path = folder.file(platform::names::kSettings);
    if (created) *created = false;
    // At a first start the message is shown and the default file is written whatever button is
    // pressed; the answer is not read.
    if (!platform::fileExists(path)) {
        prompter.show({"No initialzation file found",
                       {"Need to select Comm Port"},
                       Buttons::OkCancel,
                       Icon::None});
        platform::writeTextAtomically(path, defaultSettingsText(currentPort, printerFont));
        if (created) *created = true;
    }
    // A file that cannot be read parses as empty text, and parseSettings then keeps every value at
    // its default.
    auto bytes = platform::readAll(path);
    std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    return parseSettings(text, printerFont);
}

bool saveSettings(const platform::AppFolder& folder, const Settings& settings, std::string* error) {
    return platform::writeTextAtomically(folder.file(platform::names::kSettings),
                                         settingsText(settings), error);
}

StartupResult startUp(const platform::AppFolder& folder, platform::Prompter& prompter,
                      const PrintFont& printerFont, bool anotherCopyRunning) {
    StartupResult result;
    // A second copy returns at once with proceed still false, before anything in the folder is
    // touched.
    if (anotherCopyRunning) {
        prompter.show(
            {"", {std::string(" ") + kAppTitle + " is already running."}, Buttons::Ok, Icon::None});
        return result;
    }
    // This has to come before the backup is removed below, because recovery compares the backup
    // with the working file that its note names.
    result.unsavedNewSession = recoverUnclosedSession(folder, prompter);
    writeTemplate(folder);

    std::error_code ec;
    platform::removeFile(folder.file(platform::names::kBackupNote));
    // A missing backup is expected after a clean shut-down, so only other removal errors are
    // shown.
    fs::remove(folder.file(platform::names::kBackup), ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        prompter.show({"", {ec.message()}, Buttons::Ok, Icon::None});
    }
    // Port 0 goes into a newly created file, and settingsCreated tells the host that the file was
    // just made.
    result.settings = loadSettings(folder, prompter, printerFont, 0, &result.settingsCreated);
    result.proceed = true;
    return result;
}

// The note holds the working file's path. Nothing is offered when the note or the backup is
// missing, the note is blank, the backup cannot be read, or the working file matches the backup
// byte for byte.
fs::path recoverUnclosedSession(const platform::AppFolder& folder, platform::Prompter& prompter) {
    const fs::path backup = folder.file(platform::names::kBackup);
    auto note = platform::readAll(folder.file(platform::names::kBackupNote));
    if (!note || !platform::fileExists(backup)) return {};
    std::string text(note->begin(), note->end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty()) return {};
    const fs::path working(text);
    auto saved = platform::readAll(backup);
    auto now = platform::readAll(working);
    // A working file that cannot be read counts as changed, so a named session whose file has
    // vanished is still offered a restore.
    if (!saved || (now && *now == *saved)) return {};
    const std::string name = working.filename().string();
    const bool isNew = platform::iequals(name, platform::names::kNewSession);
    // A new session whose file is gone has nothing left to save under a name.
    if (isNew && !now) return {};
    const Answer a =
        prompter.show({kAppTitle,
                       {name + " was not closed normally.",
                        isNew ? "Save it under a name?" : "Restore its last saved state?"},
                       Buttons::YesNo,
                       Icon::Question,
                       Answer::Yes});
    // Any answer but Yes leaves the working file as it is.
    if (a != Answer::Yes) return {};
    // Nothing is copied for the new session; its path goes back to the host, which asks for a
    // name.
    if (isNew) return working;
    std::string error;
    // A failed restore is shown, but an empty path is still returned, so start-up goes on.
    if (!platform::copyAtomically(backup, working, &error)) {
        prompter.show({kAppTitle, {name + ": " + error}, Buttons::Ok, Icon::Exclamation});
    }
    return {};
}

void removeScratchFiles(const platform::AppFolder& folder) {
    using namespace platform::names;
    // kBackup and kBackupNote are among these files, so after a clean shut-down
    // recoverUnclosedSession finds nothing at the next start.
    for (auto name :
         {kTempAlbum, kBackup, kBackupNote, kNewSession, kClipboard, kIntBuffer, kTempPaste}) {
        platform::removeFile(folder.file(name));
    }
}

bool isNewSession(const SegmentTable& table) {
    // This is a case-insensitive suffix test only, so a NEW.LX2 in any folder counts, unlike the
    // overload below.
    return platform::iendsWith(table.workingPath().string(), "NEW.LX2");
}

bool isNewSession(const SegmentTable& table, const platform::AppFolder& folder) {
    const fs::path& working = table.workingPath();
    const fs::path newSession = folder.file(platform::names::kNewSession);
    std::error_code ec;
    // When equivalent cannot decide, for example because a file does not exist, it returns false
    // and sets ec; the lexically normalised paths are then compared. An empty working path never
    // matches.
    if (fs::equivalent(working, newSession, ec)) return true;
    return !working.empty() && working.lexically_normal() == newSession.lexically_normal();
}

bool shutDown(SegmentTable& table, const platform::AppFolder& folder, platform::Prompter& prompter,
              const ShutdownHooks& hooks) {
    if (table.isOpen() && table.dirty()) {
        Answer a = prompter.show(
            {"Close File", {"Save changes to current file?"}, Buttons::YesNo, Icon::Question});
        if (isNewSession(table, folder)) {
            if (a == Answer::Yes) {
                // A cancelled or failed Save As returns before anything is closed or deleted, so
                // the session and its scratch files stay.
                if (!hooks.saveAs || !hooks.saveAs()) return false;
            }
            table.close();
        } else {
            // The path is copied before close, because the restore below still needs it after the
            // table is closed.
            fs::path working = table.workingPath();
            table.close();
            if (a != Answer::Yes) {
                // Give back the file as it was when it was opened, but only from
                // a backup that was taken of this very file.
                fs::path backup = folder.file(platform::names::kBackup);
                if (!table.backupSource().empty() && table.backupSource() == working &&
                    platform::fileExists(backup)) {
                    platform::copyAtomically(backup, working);
                }
            }
        }
    }
    // This line is also reached when the session was not open or had no changes. Settings are
    // written last, from the values the controls show at that moment.
    table.close();
    removeScratchFiles(folder);
    if (hooks.closeLink) hooks.closeLink();
    if (hooks.currentSettings) saveSettings(folder, hooks.currentSettings());
    return true;
}

}  // namespace lumivex::session
