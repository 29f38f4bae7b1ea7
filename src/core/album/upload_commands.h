#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "album/upload_dialog.h"
#include "editing/safety_checks.h"
#include "link/device_link.h"
#include "link/device_packet.h"
#include "platform/app_folder.h"
#include "platform/prompter.h"
#include "session/file_commands.h"
#include "session/segment_table.h"

namespace lumivex::album {

// The commands that send to the device or prepare what is sent: "Session
// Manager", "Make Session Include File", "UpLoad Code to Lumivex", "Convert SX
// file to binary format", and the sound table editor's sender. Each opens the
// port at upload speed where it sends, shows the file manager window in its
// mode, and afterwards closes the port and clears the stop flag.
//
// Every question goes through the Prompter; the window is reached only
// through the UploadDialog, whose action handlers run inside its `run`.
class UploadCommands {
  public:
    // `files` (optional) holds the folder the session dialogs share; the
    // upload dialogs start there and leave their folder there.
    UploadCommands(const session::SegmentTable& table, const platform::AppFolder& folder,
                   platform::Prompter& prompter, UploadDialog& dialog, link::DeviceLink& device,
                   session::FileCommands* files = nullptr);

    // "Session Manager": builds or loads an album and sends it to the Utility
    // or Primary area, or, with the include-file flag, writes its include file.
    // With `album` (a file named on the command line or handed over by a file
    // manager) the dialog opens with that album loaded, as if the user had
    // opened it there; one that does not exist is reported instead.
    void sessionManager(const std::filesystem::path& album = {});
    // Set by the extended flag of the upload button and by "Make Session
    // Include File"; "Session Manager" from the menu leaves it as it is.
    void setIncludeFileFlag(bool on) { includeFile_ = on; }
    // The safety checks' limits: an album upload lists the sessions with
    // warnings first and asks "Upload anyway?" (No by default).
    void setCheckLimits(const editing::CheckLimits& limits) { checkLimits_ = limits; }
    bool includeFileFlag() const { return includeFile_; }
    // "Make Session Include File": the include-file flag, then the session
    // manager.
    void makeIncludeFile();
    // "UpLoad Code to Lumivex": sends the checked sections of a code file.
    void uploadCode();
    // "Convert SX file to binary format": S-record file to code file and
    // listing in the program's folder.
    void convertSx();

    // The sound table editor's sender: opens the port at upload speed unless
    // it is open, queues the packets, waits until they have left, and closes
    // a port it opened. True when every packet left.
    bool sendPackets(const std::vector<link::DevicePacket>& packets);
    // The port around the sound table editor's send dialog: opened at upload
    // speed before it shows, closed when it has gone.
    void sendDialogOpening();
    void sendDialogClosed();

    // Whether one of the commands has its dialog open now.
    bool running() const { return running_; }

  private:
    editing::CheckLimits checkLimits_;
    std::filesystem::path startFolder() const;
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

    const session::SegmentTable& table_;
    const platform::AppFolder& folder_;
    platform::Prompter& prompter_;
    UploadDialog& dialog_;
    link::DeviceLink& device_;
    session::FileCommands* files_;
    bool includeFile_ = false;
    bool running_ = false;
};

// The question "Session Manager" asks before anything is opened while the open
// session has unsaved changes.
platform::Message unsavedSessionMessage();

// The status line's texts.
namespace upload_status {
std::string stopped();
std::string portLost();
std::string sent(Area area, int sessions, int dataPackets);
std::string emptyAlbum();
std::string includeWritten(const std::filesystem::path& file, int sessions);
std::string emptyAlbumNoInclude();
std::string codeSent(const std::string& fileName, int sections, int dataPackets);
std::string noCodeRecords();
std::string converted(const std::string& input, int records, const std::filesystem::path& code,
                      const std::filesystem::path& listing);
// A typed album name that names no album file: a new album of that name.
std::string newAlbum(const std::string& name);
std::string soundSent();
}  // namespace upload_status

}  // namespace lumivex::album
