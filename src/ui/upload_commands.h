#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "app_context.h"
#include "link/device_link.h"
#include "platform/file_chooser.h"
#include "session/file_commands.h"
#include "sound/sound_send.h"
#include "wave_table_window.h"

class QWidget;

namespace lumivex::ui {

class FileManagerWindow;

// The commands that send to the device or prepare what is sent: "Session
// Manager", "Make Session Include File", "UpLoad Code to Lumivex", "Convert SX
// file to binary format", and the sound table editor's "Send Sound Data".
// Each opens the port at upload speed where it sends, shows the file manager
// window in its mode, and afterwards closes the port and clears the stop flag.
class UploadCommands {
  public:
    // `files` (optional) holds the folder the session dialogs share; the
    // upload dialogs start there and leave their folder there.
    UploadCommands(AppContext& app, FileManagerWindow& fm, link::DeviceLink& device,
                   QWidget* mainWindow, session::FileCommands* files = nullptr);
    ~UploadCommands();
    UploadCommands(const UploadCommands&) = delete;
    UploadCommands& operator=(const UploadCommands&) = delete;

    // "Session Manager": builds or loads an album and sends it to the Utility
    // or Primary area, or, with the include-file flag, writes its include file.
    // With `album` (a file named on the command line or handed over by a file
    // manager) the dialog opens with that album loaded, as if the user had
    // opened it there; one that does not exist is reported instead.
    void sessionManager(const std::filesystem::path& album = {});
    // Set by toolbar button 6 (its extended flag) and by "Make Session Include
    // File"; "Session Manager" from the menu leaves it as it is.
    void setIncludeFileFlag(bool on) { includeFile_ = on; }
    bool includeFileFlag() const { return includeFile_; }
    // "Make Session Include File": the include-file flag, then the session
    // manager.
    void makeIncludeFile();
    // "UpLoad Code to Lumivex": sends the checked sections of a code file.
    void uploadCode();
    // "Convert SX file to binary format": S-record file to code file and
    // listing in the program's folder.
    void convertSx();

    // The sound table editor's sender: opens the port at upload speed, queues
    // the packets, waits until they have left, closes the port.
    WaveTableWindow::SoundSender soundSender();
    bool sendSoundPackets(const std::vector<sound::UploadPacket>& packets);
    // The port around the sound table editor's send dialog: opened at upload
    // speed before it shows, closed when it has gone. Without them the sender
    // opens and closes the port around its own packets.
    void soundDialogOpening();
    void soundDialogClosed();
    // Gives the editor its sender and the hooks above.
    void connectSoundEditor(WaveTableWindow& editor);

    // Whether one of the commands has its dialog open now.
    bool running() const { return running_; }

  private:
    std::filesystem::path startFolder() const;
    void rememberFolder(const platform::ChooserResult& result);
    platform::ChooserResult runDialog(const platform::ChooserSetup& setup,
                                      const platform::ChooserAction& action);
    void endUpload();
    platform::ChooserReply albumAction(const platform::ChooserChoice& choice);
    platform::ChooserReply sendAlbum();
    platform::ChooserReply writeInclude();
    platform::ChooserReply codeAction(const platform::ChooserChoice& choice);
    platform::ChooserReply convertAction(const platform::ChooserChoice& choice);
    platform::ChooserReply stopped();
    void showStopped();

    AppContext& app_;
    FileManagerWindow& fm_;
    link::DeviceLink& device_;
    QWidget* mainWindow_;
    session::FileCommands* files_;
    std::unique_ptr<platform::Prompter> prompter_;
    bool includeFile_ = false;
    bool running_ = false;
};

// The question "Session Manager" asks before anything is opened while the open
// session has unsaved changes.
platform::Message unsavedSessionMessage();

}  // namespace lumivex::ui
