#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "album/album.h"
#include "album/session_image.h"
#include "link/link.h"
#include "link/upload_progress.h"
#include "platform/prompter.h"
#include "session/segment_record.h"

namespace lumivex::album {

// What became of a session upload or an include file.
enum class BuildStatus {
    Busy,         // the space check refused the list
    NothingToDo,  // an empty list (Primary, include file) or erase declined
    PortClosed,   // the port is not open: said so, nothing sent
    NoSessions,   // every listed session was dropped; Start sent again
    TooLarge,     // "Size of Session Files is too large!"; Start sent again
    Stopped,      // the stop flag ended the transfer
    Sent,         // the image (or the erase image) was handed to the port
    IncludeWritten,
    CannotWrite,  // the include file could not be written (system error shown)
};

struct BuildResult {
    BuildStatus status = BuildStatus::NothingToDo;
    int sessions = 0;
    int dataPackets = 0;
    std::filesystem::path includeFile;  // IncludeWritten
};

// The sessions of the list, read and prepared in the upload form. Sessions
// that cannot be used are reported (naming the session file) and removed
// from the album; the prepared records are written back to their files, but
// the image is built from the records held here, so a file that cannot be
// written back still uploads correctly prepared bytes. Session files are only
// ever read here, never created.
struct PreparedSessions {
    std::vector<std::vector<session::SegmentRecord>> records;
    std::vector<std::string> names;
};
PreparedSessions prepareListedSessions(Album& album, platform::Prompter& prompter);

// "Send to Utility Area" / "Send to Primary Area": builds the image of the
// album's sessions and queues it through the link, then waits until the
// queue has emptied (or the stop flag is raised).
BuildResult sendSessions(Album& album, Area area, link::Link& link, link::UploadProgress& progress);

// "Make .INC file": the same image written as an assembler include file in
// `folder` (the program's folder), named after the album up to its first ".".
BuildResult makeIncludeFile(Album& album, const std::filesystem::path& folder,
                            platform::Prompter& prompter);
std::filesystem::path includeFilePath(const std::string& albumName,
                                      const std::filesystem::path& folder);

// cmdSendPrimary's question; true when the user agreed.
bool confirmSendPrimary(platform::Prompter& prompter);

namespace upload_messages {
platform::Message eraseUtility();
platform::Message overwritePrimary();
platform::Message tooLarge();
platform::Message portClosed();
platform::Message notFound(const std::string& name);
platform::Message improperFormat(const std::string& name);
}  // namespace upload_messages

}  // namespace lumivex::album
