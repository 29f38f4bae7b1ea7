#include "upload_commands.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cerrno>

#include "album/code_upload.h"
#include "album/session_upload.h"
#include "album/srec_converter.h"
#include "file_manager_window.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "qt_text.h"
#include "session/file_name.h"

namespace lumivex::ui {
namespace fs = std::filesystem;
using platform::Answer;
using platform::ChooserChoice;
using platform::ChooserMode;
using platform::ChooserReply;
using platform::ChooserSetup;

platform::Message unsavedSessionMessage() {
    return {"",
            {"Data in the open file has not been saved.", "If you want to send the open data file ",
             "you should save it before proceeding.", "Do you wish to procede?"},
            platform::Buttons::YesNo,
            platform::Icon::Question};
}

namespace {

constexpr const char* kAlbumPattern = "*.LA2";
constexpr const char* kCodePattern = "*.lts";
constexpr const char* kSrecPattern = "*.sx";
constexpr const char* kCodeExtension = ".lts";

// The program's message boxes as they are at the moment of asking, so a
// prompter put in place after construction is the one used.
class AppPrompter : public platform::Prompter {
  public:
    explicit AppPrompter(AppContext& app) : app_(app) {}
    platform::Answer show(const platform::Message& message) override {
        return app_.prompter().show(message);
    }

  private:
    AppContext& app_;
};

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

UploadCommands::UploadCommands(AppContext& app, FileManagerWindow& fm, link::DeviceLink& device,
                               QWidget* mainWindow, session::FileCommands* files)
    : app_(app),
      fm_(fm),
      device_(device),
      mainWindow_(mainWindow),
      files_(files),
      prompter_(std::make_unique<AppPrompter>(app)) {
    fm_.setAlbumServices(app_.folder, *prompter_, app_.pump);
    link::Link& link = device_.link;
    fm_.onClosing = [&link] { link.raiseStop(); };
    fm_.stopRequested = [&link] { return link.stopRequested(); };
}

UploadCommands::~UploadCommands() {
    fm_.clearAlbumServices();
    fm_.onClosing = nullptr;
    fm_.stopRequested = nullptr;
}

fs::path UploadCommands::startFolder() const {
    if (files_ && !files_->sessionFolder().empty()) return files_->sessionFolder();
    return fm_.folder();
}

void UploadCommands::rememberFolder(const platform::ChooserResult& result) {
    if (files_ && !result.last.folder.empty()) files_->setSessionFolder(result.last.folder);
}

platform::ChooserResult UploadCommands::runDialog(const ChooserSetup& setup,
                                                  const platform::ChooserAction& action) {
    // The dialog opens where the main window is, as every entry command shows it.
    if (mainWindow_ && !fm_.parentWidget()) fm_.move(mainWindow_->window()->pos());
    platform::ChooserResult result = fm_.run(setup, action);
    rememberFolder(result);
    return result;
}

void UploadCommands::endUpload() {
    // With the stop flag still up (the window was closed mid-upload) the close
    // skips its waits and drops what is still queued.
    device_.link.closeCommPort();
    device_.link.clearStop();
}

ChooserReply UploadCommands::stopped() {
    fm_.setStatusText(QObject::tr("The upload was stopped."));
    return ChooserReply::cancelled();
}

void UploadCommands::showStopped() {
    // A port that went away has been reported (naming it) by the link.
    fm_.setStatusText(
        device_.link.portLost()
            ? QObject::tr("The serial port was lost: the upload did not reach its end.")
            : QObject::tr("The upload was stopped."));
}

// ---- Session Manager -------------------------------------------------------------

void UploadCommands::sessionManager(const fs::path& album) {
    if (running_ || fm_.isVisible()) return;
    const Busy busy(running_);
    // A named album that is not there would start a new, empty one silently.
    std::error_code ec;
    if (!album.empty() && !fs::exists(album, ec)) {
        app_.prompter().show({"",
                              {platform::systemErrorText(ENOENT), album.string()},
                              platform::Buttons::Ok,
                              platform::Icon::Exclamation});
        return;
    }
    if (app_.table.isOpen() && app_.table.dirty() &&
        app_.prompter().show(unsavedSessionMessage()) != Answer::Yes)
        return;
    // Nothing waits on the link before the dialog opens: a stop left raised
    // would end the first wait of this upload at once.
    device_.link.clearStop();
    if (!includeFile_) {
        device_.link.setCommSpeed(link::kUploadSpeed);
        device_.link.openCommPort();
    }
    ChooserSetup setup;
    setup.mode = ChooserMode::OpenNewAlbum;
    setup.title = includeFile_ ? "Make an Include File from Session Data"
                               : "UpLoad Session Data to Lumivex Unit";
    setup.pattern = kAlbumPattern;
    setup.folder = album.empty() ? startFolder() : album.parent_path();
    setup.name = album.empty() ? std::string() : album.filename().string();
    if (!album.empty()) {
        // Opened as a double-click on the album in the dialog opens it.
        QTimer::singleShot(0, &fm_, [this] {
            if (!fm_.isVisible() || fm_.mode() != ChooserMode::OpenNewAlbum) return;
            fm_.setMode(ChooserMode::OpenAlbum);
            fm_.pressAction();
        });
    }
    runDialog(setup, [this](const ChooserChoice& choice) { return albumAction(choice); });
    // The include file never opened the port: one opened by real-time
    // viewing stays as it is.
    if (includeFile_)
        device_.link.clearStop();
    else
        endUpload();
}

void UploadCommands::makeIncludeFile() {
    includeFile_ = true;
    sessionManager();
}

ChooserReply UploadCommands::albumAction(const ChooserChoice& choice) {
    switch (fm_.mode().value_or(ChooserMode::OpenNewAlbum)) {
        case ChooserMode::OpenNewAlbum:
        case ChooserMode::OpenAlbum: {
            fm_.setStatusText(QString());
            fm_.openAlbum(platform::trim(choice.name));
            if (fm_.closedByUser() || device_.link.stopRequested()) return stopped();
            fm_.showAlbumForUpload(includeFile_);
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
    album::Album* album = fm_.album();
    if (!album) return ChooserReply::stayOpen();
    fm_.sendPrimaryButton()->hide();
    fm_.setStatusText(QString());
    const album::Area area = fm_.uploadTarget();
    const album::BuildResult r = album::sendSessions(*album, area, device_.link, device_.upload);
    fm_.refreshAlbum();
    if (fm_.closedByUser()) return stopped();
    const QString where =
        area == album::Area::Primary ? QObject::tr("Primary") : QObject::tr("Utility");
    switch (r.status) {
        case album::BuildStatus::Sent:
            fm_.setStatusText(
                r.sessions == 0 ? QObject::tr("Erased the Utility session data.")
                                : QObject::tr("Sent to the %1 area: %2 sessions, %3 data packets.")
                                      .arg(where)
                                      .arg(r.sessions)
                                      .arg(r.dataPackets));
            break;
        case album::BuildStatus::Stopped:
            showStopped();
            break;
        case album::BuildStatus::NothingToDo:
            if (album->count() == 0)
                fm_.setStatusText(QObject::tr("The album lists no sessions: nothing was sent."));
            break;
        default:
            break;
    }
    return ChooserReply::stayOpen();
}

ChooserReply UploadCommands::writeInclude() {
    album::Album* album = fm_.album();
    if (!album) return ChooserReply::stayOpen();
    fm_.setStatusText(QString());
    const album::BuildResult r = album::makeIncludeFile(*album, app_.folder.dir(), app_.prompter());
    fm_.refreshAlbum();
    if (r.status == album::BuildStatus::IncludeWritten) {
        fm_.setStatusText(
            QObject::tr("Wrote %1: %2 sessions.").arg(qs(r.includeFile.string())).arg(r.sessions));
    } else if (r.status == album::BuildStatus::NothingToDo) {
        fm_.setStatusText(QObject::tr("The album lists no sessions: no include file written."));
    }
    return ChooserReply::stayOpen();
}

// ---- UpLoad Code ------------------------------------------------------------------

void UploadCommands::uploadCode() {
    if (running_ || fm_.isVisible()) return;
    const Busy busy(running_);
    device_.link.clearStop();
    device_.link.setCommSpeed(link::kUploadSpeed);
    device_.link.openCommPort();
    ChooserSetup setup;
    setup.mode = ChooserMode::UploadCode;
    setup.title = "UpLoad Data to Lumivex Unit";
    setup.pattern = kCodePattern;
    setup.folder = startFolder();
    runDialog(setup, [this](const ChooserChoice& choice) { return codeAction(choice); });
    endUpload();
}

ChooserReply UploadCommands::codeAction(const ChooserChoice& choice) {
    const std::string name = platform::trim(choice.name);
    if (name.empty()) return ChooserReply::stayOpen(true);
    fm_.setStatusText(QString());
    const session::FileNameResult named = session::applyFileNameRule(
        app_.prompter(), session::chosenPath(choice.folder, name), kCodeExtension);
    if (!named.ok()) return ChooserReply::stayOpen(true);
    const album::CodeUploadResult r =
        album::uploadCodeFile(named.path, fm_.codeBoxes(), device_.link, device_.upload);
    if (fm_.closedByUser()) return stopped();
    switch (r.status) {
        case album::CodeUploadStatus::Sent:
            fm_.setStatusText(QObject::tr("Sent %1: %2 sections, %3 data packets.")
                                  .arg(qs(named.fileName))
                                  .arg(r.sections)
                                  .arg(r.dataPackets));
            break;
        case album::CodeUploadStatus::NothingToSend:
            fm_.setStatusText(QObject::tr("No checked section holds records: nothing was sent."));
            break;
        case album::CodeUploadStatus::Stopped:
            showStopped();
            break;
        default:
            break;
    }
    ChooserReply reply = ChooserReply::stayOpen();
    reply.name = named.fileName;
    return reply;
}

// ---- Convert SX file ----------------------------------------------------------------

void UploadCommands::convertSx() {
    if (running_ || fm_.isVisible()) return;
    const Busy busy(running_);
    device_.link.clearStop();
    ChooserSetup setup;
    setup.mode = ChooserMode::ConvertToBinary;
    setup.title = "Convert SX file to binary";
    setup.pattern = kSrecPattern;
    setup.folder = startFolder();
    runDialog(setup, [this](const ChooserChoice& choice) { return convertAction(choice); });
    device_.link.clearStop();
}

ChooserReply UploadCommands::convertAction(const ChooserChoice& choice) {
    const std::string name = platform::trim(choice.name);
    if (name.empty()) return ChooserReply::stayOpen(true);
    fm_.setStatusText(QString());
    const fs::path input = session::chosenPath(choice.folder, name);
    const album::SrecFileResult r =
        album::convertSrecFile(input, app_.folder.dir(), app_.prompter());
    if (r.status == album::SrecStatus::Converted) {
        fm_.setStatusText(QObject::tr("Converted %1: %2 records in %3, listing in %4.")
                              .arg(qs(input.filename().string()))
                              .arg(r.records)
                              .arg(qs(r.outputs.codeFile.string()))
                              .arg(qs(r.outputs.listingFile.string())));
    }
    return ChooserReply::stayOpen();
}

// ---- Send Sound Data -------------------------------------------------------------------

WaveTableWindow::SoundSender UploadCommands::soundSender() {
    return [this](const std::vector<sound::UploadPacket>& packets) {
        return sendSoundPackets(packets);
    };
}

bool UploadCommands::sendSoundPackets(const std::vector<sound::UploadPacket>& packets) {
    link::Link& link = device_.link;
    const bool ownPort = !link.isOpen();
    if (ownPort) {
        link.clearStop();
        link.setCommSpeed(link::kUploadSpeed);
        // A failure already reported when the dialog opened is not repeated.
        if (!link.openCommPort(true)) return false;
    }
    bool whole = true;
    for (const sound::UploadPacket& p : packets) {
        link::DevicePacket packet;
        for (std::size_t i = 0; i < p.size() && i < packet.bytes.size(); ++i)
            packet.bytes[i] = p[i];
        if (!link.queuePacket(packet)) {
            whole = false;
            break;
        }
    }
    whole = whole && link.waitUntil([&link] { return link.queue().empty(); });
    if (ownPort) soundDialogClosed();
    if (whole) {
        fm_.setStatusText(QObject::tr("Sent the sound tables."));
    } else if (link.portLost()) {
        showStopped();
    }
    return whole;
}

void UploadCommands::soundDialogOpening() {
    link::Link& link = device_.link;
    link.clearStop();
    link.setCommSpeed(link::kUploadSpeed);
    link.openCommPort();
}

void UploadCommands::soundDialogClosed() {
    // The tables are sent once the queue has emptied; closing waits for the
    // line itself.
    link::Link& link = device_.link;
    link.clearStop();
    link.closeCommPort();
    link.clearStop();
}

void UploadCommands::connectSoundEditor(WaveTableWindow& editor) {
    editor.setSoundSender(soundSender());
    editor.setSendDialogHooks([this] { soundDialogOpening(); }, [this] { soundDialogClosed(); });
}

}  // namespace lumivex::ui
