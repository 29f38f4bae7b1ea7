#include "session/file_commands.h"

#include <cerrno>
#include <system_error>
#include <variant>

#include "platform/files.h"
#include "platform/numtext.h"
#include "session/file_messages.h"
#include "session/file_name.h"
#include "session/new_session.h"
#include "session/session_file.h"

namespace lumivex::session {
namespace fs = std::filesystem;
using platform::Answer;
using platform::ChooserChoice;
using platform::ChooserMode;
using platform::ChooserReply;
using platform::ChooserSetup;

namespace {

fs::path defaultFactoryFolder(const platform::AppFolder& folder) {
#ifdef _WIN32
    (void)folder;
    return fs::path("C:\\Program Files\\LumEd2\\Lumivex Programs");
#else
    return folder.dir() / "Lumivex Programs";
#endif
}

}  // namespace

bool samePath(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

FileCommands::FileCommands(SegmentTable& table, const platform::AppFolder& folder,
                           platform::Prompter& prompter, platform::FileChooser& chooser,
                           platform::Launcher& launcher)
    : table_(table),
      folder_(folder),
      prompter_(prompter),
      chooser_(chooser),
      launcher_(launcher),
      sessionFolder_(folder.dir()),
      factoryFolder_(defaultFactoryFolder(folder)),
      unpackerPath_(folder.file(kUnpackerName)) {
    // The open session is claimed, so a command run beside the window cannot
    // change it underneath (and the window waits for a command to finish).
    table_.setLocking(true);
    // A session this user may not write still opens, to read, print or save
    // under another name.
    table_.setReadOnlyOpen(true);
}

PrepareContext FileCommands::softStart() {
    PrepareContext ctx;
    ctx.softStartRequest = true;
    return ctx;
}

bool FileCommands::isNewSession() const {
    return session::isNewSession(table_, folder_);
}

bool FileCommands::sameAsWorking(const fs::path& path) const {
    return samePath(path, table_.workingPath());
}

void FileCommands::showSystemError(const std::string& text) {
    prompter_.show(messages::systemError(text));
}

void FileCommands::rememberFolder(const platform::ChooserResult& result) {
    if (!result.last.folder.empty()) sessionFolder_ = result.last.folder;
}

// ---- state ----

void FileCommands::afterOpen() {
    table_.normalise();
    CommandState s;
    s.save = s.saveAs = s.print = s.close = true;
    s.cut = s.copy = s.select = true;
    s.randomOptions = s.convert = true;
    s.paste = platform::fileExists(folder_.file(platform::names::kClipboard));
    s.insertSegment = table_.count() < kMaxSegments;
    s.deleteSegment = table_.count() > 1;
    s.run = portIsOpen && portIsOpen();
    commands_ = s;
    sessionShown_ = true;
}

void FileCommands::refreshCommands() {
    if (!table_.isOpen()) {
        commands_ = CommandState::closed();
        return;
    }
    const bool shown = sessionShown_;
    afterOpen();
    sessionShown_ = shown;
}

void FileCommands::closeDown() {
    table_.release();
    // The session is settled: nothing is left to recover from the backup.
    platform::removeFile(folder_.file(platform::names::kBackupNote));
    table_.clearDirty();
    table_.setMarks(1, 1);
    sessionShown_ = false;
    commands_ = CommandState::closed();
}

// ---- backup ----

bool FileCommands::takeBackup(const fs::path& path, const fs::path& working) {
    const fs::path note = folder_.file(platform::names::kBackupNote);
    if (platform::copyAtomically(path, folder_.file(platform::names::kBackup))) {
        table_.setBackupSource(path);
        // The next start finds the session this is the saved state of, should
        // this program not close normally.
        platform::writeTextAtomically(note, (working.empty() ? path : working).string() + "\n");
        return true;
    }
    // Whatever the backup holds now is no longer known to match this file.
    table_.setBackupSource({});
    platform::removeFile(note);
    return false;
}

void FileCommands::revertFromBackup(const fs::path& working) {
    const fs::path backup = folder_.file(platform::names::kBackup);
    if (!samePath(table_.backupSource(), working) || !platform::fileExists(backup)) return;
    // A file that holds its saved state already is left untouched (it may be
    // one this user cannot write).
    if (platform::readAll(backup) == platform::readAll(working)) return;
    platform::copyAtomically(backup, working);
}

bool FileCommands::openAsWorking(const fs::path& path, const std::string& fileName) {
    takeBackup(path);
    std::string error;
    switch (table_.open(path, &error)) {
        case SegmentTable::OpenResult::Ok:
            break;
        case SegmentTable::OpenResult::BadLength:
            prompter_.show(badSessionFileMessage());
            closeDown();
            return false;
        case SegmentTable::OpenResult::CannotOpen:
            showSystemError(error);
            closeDown();
            return false;
        case SegmentTable::OpenResult::Busy:
            prompter_.show(messages::openElsewhere(path.filename().string()));
            closeDown();
            return false;
    }
    table_.setFileName(fileName);
    table_.selectOnly(1);
    table_.clearDirty();
    afterOpen();
    return true;
}

bool FileCommands::reopenAsBefore(const fs::path& path) {
    if (table_.open(path) != SegmentTable::OpenResult::Ok) {
        closeDown();
        return false;
    }
    afterOpen();
    return true;
}

// ---- the save question ----

// Settles the open session before it is closed by Close, Open or New. A
// cancelled Save As cancels the whole command, so unsaved work is never
// dropped without the user saying so.
bool FileCommands::settleOpenSession(const std::string& title) {
    if (!table_.isOpen()) return true;
    if (table_.dirty()) {
        Answer a = prompter_.show(messages::saveChanges(title));
        if (a != Answer::Yes && a != Answer::No) return false;
        if (isNewSession()) {
            if (a == Answer::Yes) {
                if (saveAs() != Outcome::Done) return false;
            } else {
                table_.close();
                platform::removeFile(folder_.file(platform::names::kNewSession));
            }
        } else {
            // A named session's file already holds its changes; No gives back
            // the file as it was last opened or saved.
            const fs::path working = table_.workingPath();
            table_.close();
            if (a == Answer::No) revertFromBackup(working);
        }
    }
    table_.close();
    return true;
}

// ---- New ----

FileCommands::NewResult FileCommands::newSession(std::string_view typed) {
    auto checked = checkNewSegmentCount(typed);
    if (auto* refusal = std::get_if<platform::Message>(&checked)) {
        prompter_.show(*refusal);
        return NewResult::KeepPanel;
    }
    const int n = std::get<int>(checked);
    // The new session's file is rebuilt below, so whatever is open (the
    // previous new session included) is settled first.
    if (table_.isOpen()) {
        if (!settleOpenSession("Close File")) return NewResult::Cancelled;
        closeDown();
    }
    const fs::path path = folder_.file(platform::names::kNewSession);
    const fs::path templ = folder_.file(platform::names::kTemplate);
    platform::removeFile(path);
    takeBackup(templ, path);
    SegmentRecord record = defaultRecord();
    if (auto records = loadRecords(templ); records && !records->empty()) record = records->front();
    std::string error;
    if (!writeNewSession(path, record, n, &error)) {
        showSystemError(error);
        return NewResult::Failed;
    }
    table_.setWorkingPath(path);
    table_.setFileName(std::string(platform::names::kNewSession));
    table_.clearDirty();
    table_.selectOnly(1);
    reopenRequested_ = false;
    return reopenWorking() == Outcome::Done ? NewResult::Created : NewResult::Failed;
}

// ---- Open ----

Outcome FileCommands::reopenWorking(PrepareContext ctx) {
    std::string error;
    switch (table_.reopen(ctx, &error)) {
        case SegmentTable::OpenResult::Ok:
            afterOpen();
            return Outcome::Done;
        case SegmentTable::OpenResult::BadLength:
            prompter_.show(badSessionFileMessage());
            break;
        case SegmentTable::OpenResult::CannotOpen:
            showSystemError(error);
            break;
        case SegmentTable::OpenResult::Busy:
            prompter_.show(messages::openElsewhere(table_.workingPath().filename().string()));
            break;
    }
    closeDown();
    return Outcome::Failed;
}

// The chosen file is checked while the dialog is still open and before the
// open session is touched: a missing or damaged file leaves it as it was.
ChooserReply FileCommands::checkOpenChoice(const ChooserChoice& choice, std::string& path,
                                           std::string& name) {
    auto r = session::applyFileNameRule(
        prompter_, session::chosenPath(choice.folder, platform::trim(choice.name)), ".LX2");
    if (!r.ok()) {
        if (prompter_.show(messages::invalidFilename()) == Answer::Ok) {
            return ChooserReply::stayOpen(true);
        }
        return ChooserReply::cancelled();
    }
    if (!checkSessionToOpen(r.path, r.fileName)) return ChooserReply::stayOpen(true);
    path = r.path;
    name = r.fileName;
    return ChooserReply::done();
}

// The file to open is checked before the open session is touched: a missing
// or damaged file leaves it as it was.
bool FileCommands::checkSessionToOpen(const std::string& path, const std::string& fileName) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        prompter_.show(messages::missingOnOpen(platform::systemErrorText(ENOENT)));
        return false;
    }
    SessionFile probe;
    std::string error;
    if (!probe.open(path, &error, SessionFile::Mode::ReadOnly)) {
        showSystemError(error);
        return false;
    }
    if (!isValidSessionLength(probe.length())) {
        prompter_.show(badSessionFileMessage());
        return false;
    }
    // A file that a command is changing right now is not taken from it.
    if (table_.claimedElsewhere(path)) {
        prompter_.show(messages::openElsewhere(fileName));
        return false;
    }
    return true;
}

// Open's steps once the file is known to be usable: the save question of the
// open session, the backup, and every record prepared.
Outcome FileCommands::openChecked(const std::string& path, const std::string& fileName) {
    if (!settleOpenSession("Open File")) return Outcome::Cancelled;
    if (!openAsWorking(path, fileName)) return Outcome::Failed;
    table_.prepareAll(softStart());
    afterOpen();
    return Outcome::Done;
}

Outcome FileCommands::open() {
    if (reopenRequested_) {
        reopenRequested_ = false;
        return reopenWorking();
    }
    ChooserSetup setup;
    setup.mode = ChooserMode::Open;
    setup.title = "Open session file";
    setup.pattern = "*.LX2";
    setup.folder = sessionFolder_;
    std::string path, name;
    auto result =
        chooser_.run(setup, [&](const ChooserChoice& c) { return checkOpenChoice(c, path, name); });
    rememberFolder(result);
    if (!result.done) return Outcome::Cancelled;
    return openChecked(path, name);
}

Outcome FileCommands::openPath(const fs::path& given) {
    std::error_code ec;
    const fs::path full = fs::absolute(given, ec).lexically_normal();
    const std::string name = full.filename().string();
    // Only a session file by its name is opened: Open writes every record
    // back, which would damage any other file whose length happens to fit.
    if (name.size() <= 4 || !platform::iendsWith(name, ".LX2")) {
        prompter_.show(messages::notASessionFile(name.empty() ? given.string() : name));
        return Outcome::Refused;
    }
    if (!checkSessionToOpen(full.string(), name)) return Outcome::Failed;
    const Outcome outcome = openChecked(full.string(), name);
    if (outcome == Outcome::Done) {
        // The dialogs start where the file came from; a reopen asked for
        // before belonged to the session now closed.
        sessionFolder_ = full.parent_path();
        reopenRequested_ = false;
    }
    return outcome;
}

// ---- Save, Save As ----

bool FileCommands::ensureWritable() {
    if (!table_.isOpen()) return false;
    if (!table_.readOnly()) return true;
    if (prompter_.show(messages::cannotWrite(table_.fileName())) != Answer::Yes) return false;
    return saveAs() == Outcome::Done && table_.isOpen() && !table_.readOnly();
}

Outcome FileCommands::save() {
    if (!table_.isOpen()) return Outcome::Refused;
    if (isNewSession()) return saveAs();
    if (table_.readOnly()) return ensureWritable() ? Outcome::Done : Outcome::Cancelled;
    if (!table_.prepareAll(softStart())) {
        showSystemError(platform::systemErrorText(EIO));
        return Outcome::Failed;
    }
    const fs::path path = table_.workingPath();
    table_.close();
    takeBackup(path);
    std::string error;
    if (table_.open(path, &error) != SegmentTable::OpenResult::Ok) {
        showSystemError(error);
        closeDown();
        return Outcome::Failed;
    }
    table_.clearDirty();
    afterOpen();
    return Outcome::Done;
}

ChooserReply FileCommands::checkSaveAsChoice(const ChooserChoice& choice, std::string& path,
                                             std::string& name, bool& itself) {
    auto r = session::applyFileNameRule(
        prompter_, session::chosenPath(choice.folder, platform::trim(choice.name)), ".LX2",
        session::NameCheck::SaveAs);
    if (!r.ok()) return ChooserReply::stayOpen(true);
    if (sameAsWorking(r.path)) {
        itself = true;
        return ChooserReply::done();
    }
    std::error_code ec;
    bool exists = fs::exists(r.path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        showSystemError(ec.message());
        return ChooserReply::stayOpen(true);
    }
    if (exists && table_.claimedElsewhere(r.path)) {
        prompter_.show(messages::openElsewhere(r.fileName));
        return ChooserReply::stayOpen(true);
    }
    if (exists && prompter_.show(messages::overwrite()) != Answer::Yes) {
        return ChooserReply::stayOpen(true);
    }
    path = r.path;
    name = r.fileName;
    return ChooserReply::done();
}

Outcome FileCommands::saveAs() {
    if (!table_.isOpen()) return Outcome::Refused;
    table_.prepareAll(softStart());
    ChooserSetup setup;
    setup.mode = ChooserMode::SaveAs;
    setup.title = "Save session file as ...";
    setup.pattern = "*.LX2";
    setup.folder = sessionFolder_;
    setup.name = isNewSession() ? std::string() : table_.fileName();
    std::string path, name;
    bool itself = false;
    auto result = chooser_.run(
        setup, [&](const ChooserChoice& c) { return checkSaveAsChoice(c, path, name, itself); });
    rememberFolder(result);
    if (!result.done || itself) return Outcome::Cancelled;

    const fs::path old = table_.workingPath();
    table_.close();
    std::string error;
    if (!platform::copyAtomically(old, path, &error)) {
        // Nothing was reverted or replaced: the session goes on as it was.
        showSystemError(error);
        reopenAsBefore(old);
        return Outcome::Failed;
    }
    // The old file keeps its last saved state; the changes live on in the copy.
    revertFromBackup(old);
    return openAsWorking(path, name) ? Outcome::Done : Outcome::Failed;
}

Outcome FileCommands::openRecoveredNewSession(const fs::path& path) {
    if (table_.isOpen() || path.empty()) return Outcome::Refused;
    takeBackup(folder_.file(platform::names::kTemplate), path);
    table_.setWorkingPath(path);
    table_.setFileName(std::string(platform::names::kNewSession));
    table_.selectOnly(1);
    if (reopenWorking() != Outcome::Done) return Outcome::Failed;
    table_.markDirty();
    return saveAs();
}

// ---- Close, Exit ----

Outcome FileCommands::close() {
    if (!table_.isOpen()) {
        closeDown();
        return Outcome::Refused;
    }
    if (!settleOpenSession("Close File")) return Outcome::Cancelled;
    closeDown();
    return Outcome::Done;
}

std::function<bool()> FileCommands::saveAsHook() {
    return [this] { return saveAs() == Outcome::Done; };
}

bool FileCommands::exit(ShutdownHooks hooks) {
    if (!hooks.saveAs) hooks.saveAs = saveAsHook();
    if (!shutDown(table_, folder_, prompter_, hooks)) return false;
    closeDown();
    return true;
}

}  // namespace lumivex::session
