/*
 * Puts the core album upload workflows behind the program's file manager window and main window.
 * The constructor makes an AppPrompter that asks the application context at each call, passes it
 * with the table, folder, device and optional session file commands to album::UploadCommands, and
 * gives the file manager its album services and two callbacks bound to the device link: closing
 * raises the link's stop flag, and the window polls that flag. The destructor clears the services
 * and callbacks, so the window keeps no reference into this object or the link. Each entry command
 * places the dialog and then delegates.
 */
#include "upload_commands.h"

#include <QWidget>

#include "file_manager_window.h"

namespace lumivex::ui {
namespace fs = std::filesystem;

namespace {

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

}  // namespace

UploadCommands::UploadCommands(AppContext& app, FileManagerWindow& fm, link::DeviceLink& device,
                               QWidget* mainWindow, session::FileCommands* files)
    : fm_(fm), mainWindow_(mainWindow), prompter_(std::make_unique<AppPrompter>(app)) {
    // commands_ is declared after prompter_, so it is destroyed before the prompter it was given.
    commands_ = std::make_unique<album::UploadCommands>(app.table, app.folder, *prompter_, fm_,
                                                        device, files);
    fm_.setAlbumServices(app.folder, *prompter_, app.pump);
    link::Link& link = device.link;
    // The lambdas hold the link by reference; the destructor clears them before this object goes.
    fm_.onClosing = [&link] { link.raiseStop(); };
    fm_.stopRequested = [&link] { return link.stopRequested(); };
}

UploadCommands::~UploadCommands() {
    fm_.clearAlbumServices();
    fm_.onClosing = nullptr;
    fm_.stopRequested = nullptr;
}

void UploadCommands::placeDialog() {
    // The dialog opens where the main window is, as every entry command shows
    // it; one already open stays where it is.
    if (commands_->running() || fm_.isVisible()) return;
    // Only a top-level window is moved, since a child's position is relative to its parent.
    if (mainWindow_ && !fm_.parentWidget()) fm_.move(mainWindow_->window()->pos());
}

void UploadCommands::sessionManager(const fs::path& album) {
    placeDialog();
    commands_->sessionManager(album);
}

void UploadCommands::makeIncludeFile() {
    placeDialog();
    commands_->makeIncludeFile();
}

void UploadCommands::uploadCode() {
    placeDialog();
    commands_->uploadCode();
}

void UploadCommands::convertSx() {
    placeDialog();
    commands_->convertSx();
}

WaveTableWindow::SoundSender UploadCommands::soundSender() {
    // The sender captures this, so it must not be called after this object is destroyed.
    return [this](const std::vector<sound::UploadPacket>& packets) {
        return sendSoundPackets(packets);
    };
}

bool UploadCommands::sendSoundPackets(const std::vector<sound::UploadPacket>& packets) {
    std::vector<link::DevicePacket> out;
    out.reserve(packets.size());
    for (const sound::UploadPacket& p : packets) {
        link::DevicePacket& packet = out.emplace_back();
        // Bytes past a DevicePacket's capacity are dropped; a shorter packet leaves the rest as a
        // new DevicePacket has them.
        for (std::size_t i = 0; i < p.size() && i < packet.bytes.size(); ++i)
            packet.bytes[i] = p[i];
    }
    return commands_->sendPackets(out);
}

void UploadCommands::connectSoundEditor(WaveTableWindow& editor) {
    editor.setSoundSender(soundSender());
    editor.setSendDialogHooks([this] { soundDialogOpening(); }, [this] { soundDialogClosed(); });
}

}  // namespace lumivex::ui
