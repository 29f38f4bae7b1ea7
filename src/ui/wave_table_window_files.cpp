// The window's file and device commands: sound table files, include files and
// sending stored tables to the device.
#include <QGroupBox>

#include "platform/numtext.h"
#include "session/file_messages.h"
#include "session/file_name.h"
#include "sound/sound_include.h"
#include "wave_table_window.h"

namespace lumivex::ui {

namespace fs = std::filesystem;
using platform::Answer;
using platform::ChooserChoice;
using platform::ChooserMode;
using platform::ChooserReply;
using platform::ChooserSetup;

namespace {

constexpr const char* kSoundPattern = "*.snd";
constexpr const char* kSoundExtension = ".snd";

platform::Message fileNotWritten(const std::string& name, const std::string& error) {
    return {"Sound File Error",
            {name + " could not be written:", error},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

platform::Message noDeviceLink() {
    return {"Error sending data to Lumivex",
            {"No serial link to the Lumivex is available."},
            platform::Buttons::Ok,
            platform::Icon::Information};
}

}  // namespace

// Only a non-empty folder replaces soundFolder_, so a chooser run that reports no folder keeps the
// previous one. The open, save-as and send dialogs all start from soundFolder_.
void WaveTableWindow::rememberFolder(const platform::ChooserResult& result) {
    if (!result.last.folder.empty()) soundFolder_ = result.last.folder;
}

// ---- Open Sound File ----

ChooserReply WaveTableWindow::openChoice(const ChooserChoice& choice,
                                         std::optional<sound::SoundRecord>& record,
                                         fs::path& path) {
    // The typed name is trimmed and joined to the chosen folder, then passed through the file-name
    // rule with the ".snd" extension. If the rule refuses the name, the chooser stays open for
    // another try.
    auto rule = session::applyFileNameRule(
        prompter_, session::chosenPath(choice.folder, platform::trim(choice.name)),
        kSoundExtension);
    if (!rule.ok()) return ChooserReply::stayOpen(true);
    // The loader yields either a message or a record. A message is shown and keeps the chooser
    // open, so a bad file never reaches the window.
    auto loaded = sound::loadSoundFile(rule.path);
    if (const auto* message = std::get_if<platform::Message>(&loaded)) {
        prompter_.show(*message);
        return ChooserReply::stayOpen(true);
    }
    // These out-parameters are read by openSoundFile only when the run ends done and the record is
    // set.
    record = std::get<sound::SoundRecord>(loaded);
    path = rule.path;
    return ChooserReply::done();
}

void WaveTableWindow::openSoundFile() {
    ChooserSetup setup;
    setup.mode = ChooserMode::OpenTable;
    setup.title = "Open sound table file";
    setup.pattern = kSoundPattern;
    setup.folder = soundFolder_;
    std::optional<sound::SoundRecord> record;
    fs::path path;
    auto result =
        chooser_.run(setup, [&](const ChooserChoice& c) { return openChoice(c, record, path); });
    rememberFolder(result);
    // A chooser closed without a successful choice leaves the components, the table and
    // currentFile_ as they were. The folder it showed is still remembered.
    if (!result.done || !record) return;
    // setComponents does not generate anything, so regenerate has to follow to build and show the
    // table for the loaded components.
    currentFile_ = path;
    setComponents(sound::componentsFromRecord(*record));
    regenerate();
}

// ---- Save Sound File, Save Sound File As... ----

bool WaveTableWindow::refusedWhileSilent() {
    // The table shown was made by other components: it is never saved or sent
    // for these.
    if (!sound::allAmplitudesZero(settings())) return false;
    prompter_.show(sound::allAmplitudesZeroMessage());
    return true;
}

bool WaveTableWindow::writeRecord(const fs::path& path) {
    std::string error;
    // The record pairs the components the controls hold now with table_. table_ is the last
    // successful generation, which is why every save first passes refusedWhileSilent.
    if (sound::saveSoundFile(path, sound::makeSoundRecord(settings().components, table_), &error))
        return true;
    prompter_.show(fileNotWritten(path.filename().string(), error));
    return false;
}

// With no current file this becomes "Save As". Its own silent check then runs again on components
// that have not changed, so it passes.
void WaveTableWindow::saveSoundFile() {
    if (refusedWhileSilent()) return;
    if (!currentFile_) {
        saveSoundFileAs();
        return;
    }
    // The result is not used here: writeRecord has already shown any failure, and currentFile_
    // stays as it was.
    writeRecord(*currentFile_);
}

ChooserReply WaveTableWindow::saveAsChoice(const ChooserChoice& choice) {
    auto rule = session::applyFileNameRule(
        prompter_, session::chosenPath(choice.folder, platform::trim(choice.name)),
        kSoundExtension);
    if (!rule.ok()) return ChooserReply::stayOpen(true);
    // The error_code overload keeps a filesystem failure from throwing. A missing file is not an
    // error here, because a new name is the usual case.
    std::error_code ec;
    const bool exists = fs::exists(rule.path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        prompter_.show(session::messages::systemError(ec.message()));
        return ChooserReply::stayOpen(true);
    }
    // The overwrite question is asked only for an existing file. Any answer other than Yes keeps
    // the dialog open for another name.
    if (exists && prompter_.show(session::messages::overwrite()) != Answer::Yes)
        return ChooserReply::stayOpen(true);
    // A file that could not be written leaves the dialog open for another name.
    if (!writeRecord(rule.path)) return ChooserReply::stayOpen(true);
    // currentFile_ changes only after a successful write, so a failed "Save As" keeps "Save"
    // pointed at the old file.
    currentFile_ = fs::path(rule.path);
    ChooserReply reply = ChooserReply::done();
    // refreshList asks the chooser to list the file that was just written.
    reply.refreshList = true;
    return reply;
}

void WaveTableWindow::saveSoundFileAs() {
    if (refusedWhileSilent()) return;
    ChooserSetup setup;
    setup.mode = ChooserMode::SaveTableAs;
    setup.title = "Save sound table file as ...";
    setup.pattern = kSoundPattern;
    setup.folder = soundFolder_;
    // The dialog starts with the current file's name filled in, if there is a current file.
    if (currentFile_) setup.name = currentFile_->filename().string();
    auto result = chooser_.run(setup, [&](const ChooserChoice& c) { return saveAsChoice(c); });
    rememberFolder(result);
}

// ---- Save As Include File ----

void WaveTableWindow::saveInclude(int tableNumber) {
    if (refusedWhileSilent()) return;
    std::string error;
    // Include files go into the program's folder, not soundFolder_. The file name comes from the
    // table number.
    if (!sound::writeSoundInclude(folder_.dir(), tableNumber, table_, &error)) {
        // The frame stays up so another table number, or Cancel, can follow.
        prompter_.show(fileNotWritten(sound::soundIncludeName(tableNumber), error));
        return;
    }
    hideIncludeFrame();
}

// ---- Send Sound Tables to Lumivex ----

ChooserReply WaveTableWindow::sendChoice(const ChooserChoice& choice) {
    // The chosen files pass through two stages, reading the table bytes and then building the
    // upload packets. Each stage can return a message instead, which is shown while the dialog
    // stays open.
    auto tables = sound::readSendTables(choice.sendList);
    if (const auto* message = std::get_if<platform::Message>(&tables)) {
        prompter_.show(*message);
        return ChooserReply::stayOpen();
    }
    auto packets = sound::soundSendPackets(std::get<std::vector<sound::SoundTableBytes>>(tables));
    if (const auto* message = std::get_if<platform::Message>(&packets)) {
        prompter_.show(*message);
        return ChooserReply::stayOpen();
    }
    // If the send fails, the dialog stays open so the user can try again.
    if (!send_(std::get<std::vector<sound::UploadPacket>>(packets)))
        return ChooserReply::stayOpen();
    return ChooserReply::done();
}

void WaveTableWindow::sendSoundTables() {
    if (refusedWhileSilent()) return;
    // This check comes before the hooks, so the port is never opened when there is no sender.
    if (!send_) {
        prompter_.show(noDeviceLink());
        return;
    }
    ChooserSetup setup;
    setup.mode = ChooserMode::SendSoundData;
    setup.title = "Send Sound files to Lumivex";
    setup.pattern = kSoundPattern;
    setup.folder = soundFolder_;
    // The hooks wrap the whole chooser run. The port opens before the dialog and closes after it,
    // whether or not anything was sent.
    if (sendOpening_) sendOpening_();
    auto result = chooser_.run(setup, [&](const ChooserChoice& c) { return sendChoice(c); });
    if (sendClosed_) sendClosed_();
    rememberFolder(result);
    // After the dialog closes, the table is rebuilt from the current controls, whatever the send's
    // result.
    regenerate();
}

}  // namespace lumivex::ui
