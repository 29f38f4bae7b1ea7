#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "album/upload_commands.h"
#include "app_context.h"
#include "link/device_link.h"
#include "session/file_commands.h"
#include "sound/sound_send.h"
#include "wave_table_window.h"

class QWidget;

namespace lumivex::ui {

class FileManagerWindow;

// The upload commands of the window: "Session Manager", "Make Session Include
// File", "UpLoad Code to Lumivex", "Convert SX file to binary format", and the
// sound table editor's "Send Sound Data". The workflows are the core's
// album::UploadCommands; this puts the file manager window in front of them,
// places it over the main window and ties its closing to the link's stop flag.
class UploadCommands {
  public:
    // `files` (optional) holds the folder the session dialogs share; the
    // upload dialogs start there and leave their folder there.
    UploadCommands(AppContext& app, FileManagerWindow& fm, link::DeviceLink& device,
                   QWidget* mainWindow, session::FileCommands* files = nullptr);
    ~UploadCommands();
    UploadCommands(const UploadCommands&) = delete;
    UploadCommands& operator=(const UploadCommands&) = delete;

    // See album::UploadCommands.
    void sessionManager(const std::filesystem::path& album = {});
    void setIncludeFileFlag(bool on) { commands_->setIncludeFileFlag(on); }
    void setCheckLimits(const editing::CheckLimits& limits) { commands_->setCheckLimits(limits); }
    bool includeFileFlag() const { return commands_->includeFileFlag(); }
    void makeIncludeFile();
    void uploadCode();
    void convertSx();

    // The sound table editor's sender: opens the port at upload speed, queues
    // the packets, waits until they have left, closes the port.
    WaveTableWindow::SoundSender soundSender();
    bool sendSoundPackets(const std::vector<sound::UploadPacket>& packets);
    // The port around the sound table editor's send dialog: opened at upload
    // speed before it shows, closed when it has gone. Without them the sender
    // opens and closes the port around its own packets.
    void soundDialogOpening() { commands_->sendDialogOpening(); }
    void soundDialogClosed() { commands_->sendDialogClosed(); }
    // Gives the editor its sender and the hooks above.
    void connectSoundEditor(WaveTableWindow& editor);

    // Whether one of the commands has its dialog open now.
    bool running() const { return commands_->running(); }

  private:
    void placeDialog();

    FileManagerWindow& fm_;
    QWidget* mainWindow_;
    std::unique_ptr<platform::Prompter> prompter_;
    std::unique_ptr<album::UploadCommands> commands_;
};

}  // namespace lumivex::ui
