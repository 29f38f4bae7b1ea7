// Rename File, Delete File and Unzip Factory Sessions: the file commands that
// work on files beside the open session.
#include <cerrno>
#include <system_error>

#include "platform/files.h"
#include "platform/numtext.h"
#include "session/file_commands.h"
#include "session/file_messages.h"
#include "session/file_name.h"

namespace lumivex::session {
namespace fs = std::filesystem;
using platform::Answer;
using platform::ChooserChoice;
using platform::ChooserMode;
using platform::ChooserReply;
using platform::ChooserSetup;

namespace {

constexpr const char* kAssociatedFiles = "*.LX2;*.lmx;*.lal;*.LA2;*.lts;*.snd";

// Whether `path` is an existing file. A missing file gives `missing`; any
// other failure its system text in `error`.
bool existingFile(const std::string& path, bool& missing, std::string& error) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    missing = false;
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = ec.message();
        return false;
    }
    if (!fs::exists(st)) {
        missing = true;
        return false;
    }
    if (!fs::is_regular_file(st)) {
        error = std::make_error_code(std::errc::is_a_directory).message();
        return false;
    }
    return true;
}

}  // namespace

// ---- Rename File ----

ChooserReply FileCommands::renameChoice(const ChooserChoice& choice, bool& renamed) {
    const std::string selected = platform::trim(choice.name);
    if (selected.empty()) {
        prompter_.show(messages::selectedFileEmpty());
        return ChooserReply::stayOpen(true);
    }
    // A renamed file keeps its kind: the new name gets the selected file's
    // extension unless it is typed with it.
    const std::string ext = session::extensionOf(selected);
    auto src = session::applyFileNameRule(prompter_, session::chosenPath(choice.folder, selected),
                                          ext, session::NameCheck::RenameFile);
    if (!src.ok()) return ChooserReply::stayOpen(true);
    bool missing = false;
    std::string error;
    if (!existingFile(src.path, missing, error)) {
        if (missing) {
            prompter_.show(messages::selectedSessionMissing());
        } else {
            showSystemError(error);
        }
        return ChooserReply::stayOpen(true);
    }

    auto dst =
        session::checkFileName(session::chosenPath(choice.folder, platform::trim(choice.rename)),
                               ext, session::NameCheck::RenameFile);
    if (!dst.ok()) {
        prompter_.show(dst.message ? *dst.message : messages::renameAsNotAcceptable());
        return ChooserReply::stayOpen(true);
    }
    if (table_.isOpen() && sameAsWorking(dst.path)) {
        prompter_.show(messages::renameAsOpen());
        return ChooserReply::stayOpen(true);
    }
    // Copying a file over itself and then deleting "the source" would lose it.
    if (samePath(src.path, dst.path)) {
        prompter_.show(messages::renameOntoItself());
        return ChooserReply::stayOpen(true);
    }
    std::error_code ec;
    if (fs::exists(dst.path, ec) && prompter_.show(messages::overwrite()) != Answer::Yes) {
        return ChooserReply::stayOpen(true);
    }

    const bool wasOpen = table_.isOpen() && sameAsWorking(src.path);
    const fs::path working = table_.workingPath();
    if (wasOpen) table_.close();
    if (!platform::copyAtomically(src.path, dst.path, &error)) {
        // The source is deleted only after a whole copy, so nothing is lost.
        showSystemError(error);
        if (wasOpen) reopenAsBefore(working);
        return ChooserReply::stayOpen(true);
    }
    if (!platform::removeFile(src.path, &error)) showSystemError(error);
    renamed = true;
    // Only the open session follows its file to the new name; renaming any
    // other file leaves the open session alone.
    if (wasOpen) openAsWorking(dst.path, dst.fileName);

    ChooserReply reply = ChooserReply::stayOpen();
    reply.refreshList = true;
    reply.name = dst.fileName;
    reply.rename = std::string();
    return reply;
}

Outcome FileCommands::renameFile() {
    ChooserSetup setup;
    setup.mode = ChooserMode::RenameFile;
    setup.title = "Rename associated file";
    setup.pattern = kAssociatedFiles;
    setup.folder = sessionFolder_;
    setup.showRename = true;
    bool renamed = false;
    auto result =
        chooser_.run(setup, [&](const ChooserChoice& c) { return renameChoice(c, renamed); });
    rememberFolder(result);
    return renamed ? Outcome::Done : Outcome::Cancelled;
}

// ---- Delete File ----

ChooserReply FileCommands::deleteChoice(const ChooserChoice& choice, bool& deleted,
                                        bool& closedSession) {
    const std::string name = platform::trim(choice.name);
    if (name.empty()) return ChooserReply::stayOpen();
    if (session::isReservedSessionName(name)) {
        prompter_.show(messages::cannotDeleteNew());
        return ChooserReply::stayOpen(true);
    }
    auto r = session::applyFileNameRule(prompter_, session::chosenPath(choice.folder, name),
                                        session::extensionOf(name));
    if (!r.ok()) return ChooserReply::stayOpen(true);
    bool missing = false;
    std::string error;
    if (!existingFile(r.path, missing, error)) {
        showSystemError(missing ? platform::systemErrorText(ENOENT) : error);
        return ChooserReply::stayOpen(true);
    }
    if (prompter_.show(messages::reallyDelete()) != Answer::Yes) return ChooserReply::stayOpen();

    const bool isOpenFile = table_.isOpen() && sameAsWorking(r.path);
    const fs::path working = table_.workingPath();
    if (isOpenFile) table_.close();
    std::error_code ec;
    if (!fs::remove(r.path, ec) || ec) {
        showSystemError(ec ? ec.message() : platform::systemErrorText(ENOENT));
        if (isOpenFile) reopenAsBefore(working);
        return ChooserReply::stayOpen(true);
    }
    deleted = true;
    if (samePath(table_.backupSource(), r.path)) table_.setBackupSource({});
    if (isOpenFile) closedSession = true;

    ChooserReply reply = ChooserReply::stayOpen();
    reply.refreshList = true;
    reply.name = std::string();
    return reply;
}

Outcome FileCommands::deleteFile() {
    ChooserSetup setup;
    setup.mode = ChooserMode::DeleteFile;
    setup.title = "Delete associated file";
    setup.pattern = kAssociatedFiles;
    setup.folder = sessionFolder_;
    setup.name = table_.fileName();
    bool deleted = false;
    bool closedSession = false;
    auto result = chooser_.run(
        setup, [&](const ChooserChoice& c) { return deleteChoice(c, deleted, closedSession); });
    rememberFolder(result);
    if (closedSession) {
        // The open session's file is gone: close it without a question.
        closeDown();
    }
    return deleted ? Outcome::Done : Outcome::Cancelled;
}

// ---- Unzip Factory Sessions ----

Outcome FileCommands::unzipFactorySessions() {
    std::error_code ec;
    fs::create_directories(factoryFolder_,
                           ec);  // the helper unpacks here; errors are its to report
    if (!platform::fileExists(unpackerPath_)) {
        prompter_.show(messages::unpackerMissing(unpackerPath_.string()));
        return Outcome::Failed;
    }
    const fs::path workDir = fs::is_directory(factoryFolder_, ec) ? factoryFolder_ : folder_.dir();
    std::string error;
    if (!launcher_.startDetached(unpackerPath_, workDir, &error)) {
        prompter_.show(messages::unpackerFailed(error));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace lumivex::session
