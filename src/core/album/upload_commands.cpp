/*
 * Runs the upload commands. The session manager opens an album in the chooser dialog and either
 * sends it to the Utility or Primary area or writes it as an include file. The other commands
 * upload a code file, convert an S-record file, and send sound-table packets. Each chooser command
 * does nothing while another runs or the dialog is shown, holds running_ through a Busy guard,
 * clears the link's stop flag, and opens the port only where it sends. The dialog calls back into
 * one action method per choice, which reports on the dialog's status line and mostly keeps the
 * dialog open.
 */
#include "album/upload_commands.h"

#include <cerrno>
#include <system_error>

#include "album/code_upload.h"
#include "album/session_upload.h"
#include "album/srec_converter.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "session/file_name.h"

namespace lumivex::album {
namespace fs = std::filesystem;
using platform::Answer;
using platform::ChooserChoice;
using platform::ChooserMode;
using platform::ChooserReply;
using platform::ChooserSetup;

// Asked when the open session has unsaved changes; only Yes lets the session manager go on.
platform::Message unsavedSessionMessage() {
    return {"",
            {"Data in the open file has not been saved.", "If you want to send the open data file ",
             "you should save it before proceeding.", "Do you wish to procede?"},
            platform::Buttons::YesNo,
            platform::Icon::Question};
}

namespace upload_status {
using platform::countOf;

std::string stopped() {
    return "The upload was stopped.";
}
std::string portLost() {
    return "The serial port was lost: the upload did not reach its end.";
}
// A Sent result with no sessions means the erase image went out, so it is reported as an erase of
// the Utility area.
std::string sent(Area area, int sessions, int dataPackets) {
    if (sessions == 0) return "Erased the Utility session data.";
    const char* where = area == Area::Primary ? "Primary" : "Utility";
    return "Sent to the " + std::string(where) + " area: " + countOf(sessions, "session") + ", " +
           countOf(dataPackets, "data packet") + ".";
}
std::string emptyAlbum() {
    return "The album lists no sessions: nothing was sent.";
}
std::string includeWritten(const fs::path& file, int sessions) {
    return "Wrote " + file.string() + ": " + countOf(sessions, "session") + ".";
}
std::string emptyAlbumNoInclude() {
    return "The album lists no sessions: no include file written.";
}
std::string codeSent(const std::string& fileName, int sections, int dataPackets) {
    return "Sent " + fileName + ": " + countOf(sections, "section") + ", " +
           countOf(dataPackets, "data packet") + ".";
}
std::string noCodeRecords() {
    return "No checked section holds records: nothing was sent.";
}
std::string converted(const std::string& input, int records, const fs::path& code,
                      const fs::path& listing) {
    return "Converted " + input + ": " + countOf(records, "record") + " in " + code.string() +
           ", listing in " + listing.string() + ".";
}
std::string newAlbum(const std::string& name) {
    return "New album " + name;
}
std::string soundSent() {
    return "Sent the sound tables.";
}

}  // namespace upload_status

namespace {

constexpr const char* kAlbumPattern = "*.LA2";
constexpr const char* kCodePattern = "*.lts";
constexpr const char* kSrecPattern = "*.sx";
constexpr const char* kCodeExtension = ".lts";

// Holds `running()` true for a whole command: its dialog and the port's
// closing after it, while events still run.
struct Busy {
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool& flag_;
};

}  // namespace

UploadCommands::UploadCommands(const session::SegmentTable& table,
                               const platform::AppFolder& folder, platform::Prompter& prompter,
                               UploadDialog& dialog, link::DeviceLink& device,
                               session::FileCommands* files)
    : table_(table),
      folder_(folder),
      prompter_(prompter),
      dialog_(dialog),
      device_(device),
      files_(files) {}

// Prefers the session folder remembered by the file commands, when they exist and it is set;
// otherwise uses the dialog's own folder.
fs::path UploadCommands::startFolder() const {
    if (files_ && !files_->sessionFolder().empty()) return files_->sessionFolder();
    return dialog_.dialogFolder();
}

platform::ChooserResult UploadCommands::runDialog(const ChooserSetup& setup,
                                                  const platform::ChooserAction& action) {
    platform::ChooserResult result = dialog_.run(setup, action);
    // The folder last browsed in the dialog becomes the session folder shared with the file
    // commands.
    if (files_ && !result.last.folder.empty()) files_->setSessionFolder(result.last.folder);
    return result;
}

void UploadCommands::endUpload() {
    // With the stop flag still up (the window was closed mid-upload) the close
    // skips its waits and drops what is still queued.
    device_.link.closeCommPort();
    // Cleared after the close so the next command's first wait is not cut short.
    device_.link.clearStop();
}

// For a window closed or a stop raised during an action: reports the stop and returns a cancelled
// reply instead of keeping the dialog open.
ChooserReply UploadCommands::stopped() {
    dialog_.setStatus(upload_status::stopped());
    return ChooserReply::cancelled();
}

void UploadCommands::showStopped() {
    // A port that went away has been reported (naming it) by the link.
    dialog_.setStatus(device_.link.portLost() ? upload_status::portLost()
                                              : upload_status::stopped());
}

// ---- Session Manager -------------------------------------------------------------

void UploadCommands::sessionManager(const fs::path& album) {
    // A command while another runs or while the dialog is shown does nothing; otherwise Busy holds
    // running_ until return.
    if (running_ || dialog_.dialogShown()) return;
    const Busy busy(running_);
    // A named album that is not there would start a new, empty one silently.
    std::error_code ec;
    // With the error-code overload, exists does not throw; a path it cannot check counts as
    // missing.
    if (!album.empty() && !fs::exists(album, ec)) {
        prompter_.show({"",
                        {platform::systemErrorText(ENOENT), album.string()},
                        platform::Buttons::Ok,
                        platform::Icon::Exclamation});
        return;
    }
    // Anything but Yes to the unsaved-data question ends the command before the port is touched.
    if (table_.isOpen() && table_.dirty() && prompter_.show(unsavedSessionMessage()) != Answer::Yes)
        return;
    // Nothing waits on the link before the dialog opens: a stop left raised
    // would end the first wait of this upload at once.
    device_.link.clearStop();
    // Making an include file only writes to disk, so the port is neither set up nor opened.
    if (!includeFile_) {
        device_.link.setCommSpeed(link::kUploadSpeed);
        device_.link.openCommPort();
    }
    ChooserSetup setup;
    setup.mode = ChooserMode::OpenNewAlbum;
    setup.title = includeFile_ ? "Make an Include File from Session Data"
                               : "UpLoad Session Data to Lumivex Unit";
    setup.pattern = kAlbumPattern;
    // A named album sets the dialog's folder and name from its path and is opened once the dialog
    // is shown.
    setup.folder = album.empty() ? startFolder() : album.parent_path();
    setup.name = album.empty() ? std::string() : album.filename().string();
    if (!album.empty()) dialog_.openNamedAlbumWhenShown();
    runDialog(setup, [this](const ChooserChoice& choice) { return albumAction(choice); });
    // The include file never opened the port: one opened by real-time
    // viewing stays as it is.
    if (includeFile_)
        device_.link.clearStop();
    else
        endUpload();
}

// Runs the session manager in include-file mode, which leaves the port untouched.
void UploadCommands::makeIncludeFile() {
    includeFile_ = true;
    sessionManager();
}

ChooserReply UploadCommands::albumAction(const ChooserChoice& choice) {
    // With no mode reported, the choice is treated as opening an album.
    switch (dialog_.mode().value_or(ChooserMode::OpenNewAlbum)) {
        case ChooserMode::OpenNewAlbum:
        case ChooserMode::OpenAlbum: {
            dialog_.setStatus({});
            const std::string name = platform::trim(choice.name);
            const LoadResult loaded = dialog_.openAlbum(name);
            // A window closed or a stop raised while the album opened ends the action with a
            // stopped status.
            if (dialog_.closedByUser() || device_.link.stopRequested()) return stopped();
            dialog_.showAlbumForUpload(includeFile_);
            // A typed name that matches no album starts a new one: say so, as
            // a mistyped name looks the same.
            if (loaded.status == LoadStatus::New && !name.empty() && dialog_.album())
                dialog_.setStatus(upload_status::newAlbum(dialog_.album()->name()));
            return ChooserReply::stayOpen();
        }
        case ChooserMode::SendToUtility:
            return sendAlbum();
        case ChooserMode::MakeIncFile:
            return writeInclude();
        default:
            return ChooserReply::stayOpen();
    }
}

ChooserReply UploadCommands::sendAlbum() {
    Album* album = dialog_.album();
    if (!album) return ChooserReply::stayOpen();
    // Without a pressed area button, the area is the dialog's stored target from the last send.
    const Area area = dialog_.pressedArea().value_or(dialog_.uploadTarget());
    // The Primary area is never overwritten without its question, even when
    // the last send went there and this press came from the keyboard.
    if (area == Area::Primary && !confirmSendPrimary(prompter_)) return ChooserReply::stayOpen();
    // A session that the checks warn about reaches a person only when asked for.
    std::vector<fs::path> sessions;
    for (const std::string& path : album->paths())
        sessions.emplace_back(path);
    // The album's paths are checked against checkLimits_; declining the warning keeps the dialog
    // open with nothing sent.
    if (!editing::confirmUploadWithWarnings(prompter_,
                                            editing::warnedSessions(sessions, checkLimits_)))
        return ChooserReply::stayOpen();
    // Stored only after both questions were answered, so a declined send leaves the default area
    // as it was.
    dialog_.setUploadTarget(area);
    dialog_.hideSendPrimary();
    dialog_.setStatus({});
    const BuildResult r = sendSessions(*album, area, device_.link, device_.upload);
    // Refreshed whatever the outcome, so the list shows the album as the send left it.
    dialog_.refreshAlbum();
    // A window closed during the send wins over the send's own outcome.
    if (dialog_.closedByUser()) return stopped();
    switch (r.status) {
        case BuildStatus::Sent:
            dialog_.setStatus(upload_status::sent(area, r.sessions, r.dataPackets));
            break;
        case BuildStatus::Stopped:
            showStopped();
            break;
        // NothingToDo also covers a declined erase, so only an empty album gets a status text;
        // other outcomes leave the status blank.
        case BuildStatus::NothingToDo:
            if (album->count() == 0) dialog_.setStatus(upload_status::emptyAlbum());
            break;
        default:
            break;
    }
    return ChooserReply::stayOpen();
}

ChooserReply UploadCommands::writeInclude() {
    Album* album = dialog_.album();
    if (!album) return ChooserReply::stayOpen();
    dialog_.setStatus({});
    // The include file goes to the program's folder, not the album's.
    const BuildResult r = album::makeIncludeFile(*album, folder_.dir(), prompter_);
    dialog_.refreshAlbum();
    if (r.status == BuildStatus::IncludeWritten)
        dialog_.setStatus(upload_status::includeWritten(r.includeFile, r.sessions));
    else if (r.status == BuildStatus::NothingToDo)
        dialog_.setStatus(upload_status::emptyAlbumNoInclude());
    return ChooserReply::stayOpen();
}

// ---- UpLoad Code ------------------------------------------------------------------

void UploadCommands::uploadCode() {
    if (running_ || dialog_.dialogShown()) return;
    const Busy busy(running_);
    device_.link.clearStop();
    device_.link.setCommSpeed(link::kUploadSpeed);
    device_.link.openCommPort();
    ChooserSetup setup;
    setup.mode = ChooserMode::UploadCode;
    setup.title = "UpLoad Data to Lumivex Unit";
    setup.pattern = kCodePattern;
    // The code files are made in the program's folder ("Convert SX file to
    // binary format" writes them there): the one just made is at hand. The
    // sessions' folder stays what it was.
    setup.folder = folder_.dir();
    // dialog_.run is called directly, not runDialog, so a folder browsed here is not remembered as
    // the session folder.
    dialog_.run(setup, [this](const ChooserChoice& choice) { return codeAction(choice); });
    endUpload();
}

ChooserReply UploadCommands::codeAction(const ChooserChoice& choice) {
    const std::string name = platform::trim(choice.name);
    // An empty name keeps the dialog open and sends nothing.
    if (name.empty()) return ChooserReply::stayOpen(true);
    dialog_.setStatus({});
    // The chosen folder and name become a path checked by the .lts file-name rule; a rejected name
    // sends nothing.
    const session::FileNameResult named = session::applyFileNameRule(
        prompter_, session::chosenPath(choice.folder, name), kCodeExtension);
    if (!named.ok()) return ChooserReply::stayOpen(true);
    // The dialog's code boxes choose the sections; NothingToSend means none of the checked ones
    // held records.
    const CodeUploadResult r =
        uploadCodeFile(named.path, dialog_.codeBoxes(), device_.link, device_.upload);
    if (dialog_.closedByUser()) return stopped();
    switch (r.status) {
        case CodeUploadStatus::Sent:
            dialog_.setStatus(upload_status::codeSent(named.fileName, r.sections, r.dataPackets));
            break;
        case CodeUploadStatus::NothingToSend:
            dialog_.setStatus(upload_status::noCodeRecords());
            break;
        case CodeUploadStatus::Stopped:
            showStopped();
            break;
        default:
            break;
    }
    ChooserReply reply = ChooserReply::stayOpen();
    // The reply hands the name, as the rule resolved it, back to the dialog.
    reply.name = named.fileName;
    return reply;
}

// ---- Convert SX file ----------------------------------------------------------------

void UploadCommands::convertSx() {
    if (running_ || dialog_.dialogShown()) return;
    const Busy busy(running_);
    // Conversion never opens the port; the stop flag is cleared before and after so no raised stop
    // carries over into later waits.
    device_.link.clearStop();
    ChooserSetup setup;
    setup.mode = ChooserMode::ConvertToBinary;
    setup.title = "Convert SX file to binary";
    setup.pattern = kSrecPattern;
    setup.folder = startFolder();
    // Through runDialog, so a folder browsed here becomes the session folder; the outputs still go
    // to the program folder.
    runDialog(setup, [this](const ChooserChoice& choice) { return convertAction(choice); });
    device_.link.clearStop();
}

ChooserReply UploadCommands::convertAction(const ChooserChoice& choice) {
    const std::string name = platform::trim(choice.name);
    if (name.empty()) return ChooserReply::stayOpen(true);
    dialog_.setStatus({});
    const fs::path input = session::chosenPath(choice.folder, name);
    // Notices, errors and write failures are shown by convertSrecFile itself; only a success sets
    // the status.
    const SrecFileResult r = convertSrecFile(input, folder_.dir(), prompter_);
    if (r.status == SrecStatus::Converted) {
        dialog_.setStatus(upload_status::converted(input.filename().string(),
                                                   static_cast<int>(r.records), r.outputs.codeFile,
                                                   r.outputs.listingFile));
    }
    return ChooserReply::stayOpen();
}

// ---- Send Sound Data -------------------------------------------------------------------

bool UploadCommands::sendPackets(const std::vector<link::DevicePacket>& packets) {
    link::Link& link = device_.link;
    // A port already open is used as it is and left open; otherwise this call opens it and closes
    // it when done.
    const bool ownPort = !link.isOpen();
    if (ownPort) {
        link.clearStop();
        link.setCommSpeed(link::kUploadSpeed);
        // A failure already reported when the dialog opened is not repeated.
        if (!link.openCommPort(true)) return false;
    }
    bool whole = true;
    // Queuing stops at the first packet the link refuses; the rest are never queued.
    for (const link::DevicePacket& packet : packets) {
        if (!link.queuePacket(packet)) {
            whole = false;
            break;
        }
    }
    // The && skips the wait for an empty queue when queuing already failed.
    whole = whole && link.waitUntil([&link] { return link.queue().empty(); });
    if (ownPort) sendDialogClosed();
    if (whole) {
        dialog_.setStatus(upload_status::soundSent());
    } else if (link.portLost()) {
        showStopped();
    }
    return whole;
}

// Opens the port ahead of sendPackets, which then uses it as it is and leaves it open.
void UploadCommands::sendDialogOpening() {
    link::Link& link = device_.link;
    link.clearStop();
    link.setCommSpeed(link::kUploadSpeed);
    link.openCommPort();
}

void UploadCommands::sendDialogClosed() {
    // The tables are sent once the queue has emptied; closing waits for the
    // line itself.
    link::Link& link = device_.link;
    // Clearing before the close lets it wait for the line rather than drop what is queued, as a
    // close with a raised stop does; clearing after leaves no stop for the next wait.
    link.clearStop();
    link.closeCommPort();
    link.clearStop();
}

}  // namespace lumivex::album
