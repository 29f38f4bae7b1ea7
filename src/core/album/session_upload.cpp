/*
 * Turns the album's listed session files into one device upload or one assembler include file.
 * Each listed file is read and prepared for upload, and any records that preparing changed are
 * written back. Files that cannot be read are reported and dropped from the album. The prepared
 * sessions become an image, which transfer sends as Address, data and End packets after the start
 * packet. sendSessions and makeIncludeFile share this path and differ only in where the image
 * goes.
 */
#include "album/session_upload.h"

#include <system_error>

#include "platform/files.h"
#include "platform/numtext.h"
#include "session/file_messages.h"
#include "session/session_file.h"

namespace lumivex::album {
namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Message;
using session::SegmentRecord;

namespace upload_messages {
// Its default answer is No, so only an explicit Yes erases the Utility area.
Message eraseUtility() {
    return {"No sessions selected",
            {"Do you wish to erase the Utility Session Data"},
            Buttons::YesNo,
            Icon::Question,
            Answer::No};
}
Message overwritePrimary() {
    return {"Request to overwrite Primary Session Data",
            {"Do you want to overwrite the Primary Session Data?"},
            Buttons::YesNo,
            Icon::Question,
            Answer::No};
}
Message tooLarge() {
    return {
        "UPLOAD TERMINATED!", {"Size of Session Files is too large!"}, Buttons::Ok, Icon::Critical};
}
Message portClosed() {
    // Without an open port every packet would vanish in the drain while the
    // progress bar ran to 100 %.
    return {"UPLOAD TERMINATED!",
            {"The serial port could not be opened.", "Nothing was sent to the Lumivex unit."},
            Buttons::Ok,
            Icon::Critical};
}
Message notFound(const std::string& name) {
    return {"Error Reading File!",
            {name + " was not found", "and will not be used!"},
            Buttons::Ok,
            Icon::None};
}
Message improperFormat(const std::string& name) {
    return {"Error Reading File!",
            {name + " has improper format", "and will not be used!"},
            Buttons::Ok,
            Icon::None};
}
}  // namespace upload_messages

namespace {

// Reads a listed session, or says why it cannot be used.
std::optional<std::vector<SegmentRecord>> readListed(const AlbumEntry& entry,
                                                     platform::Prompter& prompter) {
    std::error_code ec;
    // A missing or non-regular path is reported before reading; passing the error code keeps the
    // check from throwing.
    if (!fs::is_regular_file(entry.path, ec)) {
        prompter.show(upload_messages::notFound(entry.name));
        return std::nullopt;
    }
    auto bytes = platform::readAll(entry.path);
    // A read failure and a length that fails isValidSessionLength give the same message.
    if (!bytes || !session::isValidSessionLength(bytes->size())) {
        prompter.show(upload_messages::improperFormat(entry.name));
        return std::nullopt;
    }
    return session::decodeRecords(*bytes);
}

// Writes the records that preparing changed back in place. In place, not
// through a renamed copy: the main window may hold the same file open as its
// working file. A failure is no reason to stop the upload.
void writeBack(const std::string& path, const std::vector<SegmentRecord>& before,
               const std::vector<SegmentRecord>& after) {
    session::SessionFile file;
    // before and after come from the same read, so they have the same length. The file opens only
    // at the first changed record, and records are written by 1-based number, so an unchanged
    // session opens nothing.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        if (!file.isOpen() && !file.open(path)) return;
        file.write(static_cast<int>(i + 1), after[i]);
    }
}

BuildResult only(BuildStatus status) {
    BuildResult r;
    r.status = status;
    return r;
}

bool queue(link::Link& link, const link::DevicePacket& packet) {
    return link.queuePacket(packet);
}

const char* areaName(Area area) {
    return area == Area::Primary ? "Primary Session" : "Utility Session";
}

// Address, data and End packets of one image, then the wait for the queue to
// empty.
BuildResult transfer(const SessionImage& image, int expected, link::Link& link,
                     link::UploadProgress& progress) {
    BuildResult result;
    result.sessions = image.sessions;
    progress.beginSection(areaName(image.area), expected);
    // Once a queue call fails, the rest are skipped: after a refused data packet neither End nor
    // the wait follows, yet finish always runs.
    bool ok = queue(link, link::uploadAddressPacket(image.base));
    for (const auto& packet : imageDataPackets(image)) {
        if (!ok) break;
        ok = queue(link, packet);
        if (ok) {
            progress.dataQueued();
            ++result.dataPackets;
        }
    }
    // End carries the number of data packets actually queued.
    ok = ok && queue(link, link::uploadEndPacket(static_cast<std::uint16_t>(result.dataPackets)));
    ok = ok && progress.awaitEnd(link);
    progress.finish();
    result.status = ok ? BuildStatus::Sent : BuildStatus::Stopped;
    return result;
}

}  // namespace

PreparedSessions prepareListedSessions(Album& album, platform::Prompter& prompter) {
    PreparedSessions out;
    int i = 0;
    // Stops once kMaxAlbumSessions sessions are prepared; entries past that stay in the album
    // untouched.
    while (i < album.count() && static_cast<int>(out.records.size()) < kMaxAlbumSessions) {
        const AlbumEntry entry = album.entries()[static_cast<std::size_t>(i)];
        auto records = readListed(entry, prompter);
        if (!records) {
            // After the removal the next entry moves into index i, so i stays the same.
            album.removeAt(i);
            continue;
        }
        std::vector<SegmentRecord> prepared = *records;
        prepareForUpload(prepared);
        writeBack(entry.path, *records, prepared);
        out.records.push_back(std::move(prepared));
        out.names.push_back(entry.name);
        ++i;
    }
    return out;
}

BuildResult sendSessions(Album& album, Area area, link::Link& link,
                         link::UploadProgress& progress) {
    platform::Prompter& prompter = link.prompter();
    // The order matters: a busy album or an empty Primary request returns before the port is
    // checked, and a closed port is reported before the user is asked to erase anything.
    album.spaceCheck(album.selected());
    if (album.busy()) return only(BuildStatus::Busy);
    if (album.count() == 0 && area == Area::Primary) return only(BuildStatus::NothingToDo);
    if (!link.isOpen()) {
        prompter.show(upload_messages::portClosed());
        return only(BuildStatus::PortClosed);
    }
    if (album.count() == 0) {
        if (prompter.show(upload_messages::eraseUtility()) != Answer::Yes)
            return only(BuildStatus::NothingToDo);
        if (!queue(link, link::uploadStartPacket())) return only(BuildStatus::Stopped);
        SessionImage erase = eraseImage();
        // One 128-byte erase block counts as 128 / 64 = 2 packets.
        return transfer(erase, erase.sentBytes / static_cast<int>(link::kDataBytes), link,
                        progress);
    }
    if (!queue(link, link::uploadStartPacket())) return only(BuildStatus::Stopped);
    const int before = album.count();
    PreparedSessions prepared = prepareListedSessions(album, prompter);
    // The space check runs again on the reduced list whenever entries were dropped.
    if (album.count() != before) album.spaceCheck(album.selected());
    if (prepared.records.empty()) {
        // A start packet was already queued before preparing, so these early returns queue one
        // more before leaving.
        queue(link, link::uploadStartPacket());
        return only(BuildStatus::NoSessions);
    }
    auto image = buildImage(prepared.records, area);
    if (!image) {
        prompter.show(upload_messages::tooLarge());
        queue(link, link::uploadStartPacket());
        return only(BuildStatus::TooLarge);
    }
    // The bar counts against the size the dialog shows, in whole packets.
    int expected =
        static_cast<int>(platform::roundHalfEvenToInt(image->rawSize / double(link::kDataBytes)));
    return transfer(*image, expected, link, progress);
}

fs::path includeFilePath(const std::string& albumName, const fs::path& folder) {
    // Keeps the album name up to its first dot: "tour.alb" becomes "tour.inc" and "a.b.c" becomes
    // "a.inc"; a name without a dot is kept whole.
    return folder / (albumName.substr(0, albumName.find('.')) + ".inc");
}

BuildResult makeIncludeFile(Album& album, const fs::path& folder, platform::Prompter& prompter) {
    album.spaceCheck(album.selected());
    if (album.busy()) return only(BuildStatus::Busy);
    if (album.count() == 0) return only(BuildStatus::NothingToDo);
    const int before = album.count();
    PreparedSessions prepared = prepareListedSessions(album, prompter);
    if (album.count() != before) album.spaceCheck(album.selected());
    if (prepared.records.empty()) return only(BuildStatus::NoSessions);
    // The include file always uses the Primary layout, and its size line gets the rounded size,
    // not the raw one.
    auto image = buildImage(prepared.records, Area::Primary);
    if (!image) {
        prompter.show(upload_messages::tooLarge());
        return only(BuildStatus::TooLarge);
    }
    BuildResult result;
    result.sessions = image->sessions;
    result.includeFile = includeFilePath(album.name(), folder);
    std::string error;
    // A failed write is shown with the platform's error text and returns CannotWrite; includeFile
    // still names the path that was tried.
    if (!platform::writeTextAtomically(result.includeFile,
                                       includeText(prepared.records, image->size), &error)) {
        prompter.show(session::messages::systemError(error));
        result.status = BuildStatus::CannotWrite;
        return result;
    }
    result.status = BuildStatus::IncludeWritten;
    return result;
}

bool confirmSendPrimary(platform::Prompter& prompter) {
    // Any answer but Yes, including the default No, declines.
    return prompter.show(upload_messages::overwritePrimary()) == Answer::Yes;
}

}  // namespace lumivex::album
