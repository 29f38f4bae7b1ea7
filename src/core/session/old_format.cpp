/*
 * Converts a folder of earlier-format albums and sessions into today's format. convertFolder lists
 * the folder, converts the albums first, then writes a list file of the sessions and converts each
 * session while reporting progress, and removes the list file at the end. Before each output is
 * written, it is checked against existing files with letter case ignored, and the user is asked
 * whether to overwrite; a Cancel answer stops the whole run. Sessions are decoded from the 35-byte
 * records and then prepared as for storage. All results collect in one ConversionReport.
 */
#include "session/old_format.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "session/prepare.h"
#include "session/session_file.h"
#include "session/write_format.h"

namespace lumivex::session {
namespace fs = std::filesystem;
using platform::Answer;
using platform::getF32;
using platform::getI16;

// There must be at least one record and no partial one: 70 bytes passes, while 0 and 36 fail.
bool isValidOldSessionLength(std::uintmax_t length) {
    return length >= kOldRecordSize && length % kOldRecordSize == 0;
}

SegmentRecord decodeOldRecord(std::span<const std::uint8_t, kOldRecordSize> b) {
    SegmentRecord r;
    r.SegNum = getI16(b, kOldSegNum);
    // The single old frequency fills both channels, at the start and at the finish.
    r.StartFreq1 = r.StartFreq2 = getF32(b, kOldStartFreq);
    r.StartBrite1 = b[kOldStartBrite1];
    r.StartBrite2 = b[kOldStartBrite2];
    r.StartPitch = getI16(b, kOldStartPitch);
    r.FinFreq1 = r.FinFreq2 = getF32(b, kOldFinFreq);
    r.FinBrite1 = b[kOldFinBrite1];
    r.FinBrite2 = b[kOldFinBrite2];
    r.FinPitch = getI16(b, kOldFinPitch);
    for (std::size_t i = 0; i < kSegTimeLength; ++i)
        r.SegTime[i] = static_cast<char>(b[kOldSegTime + i]);
    const auto old = [&](std::size_t i) { return b[kOldCodes + i]; };
    // Old codes 0..7 keep their places; 8 and 9 are masked below, and 10 and 11 are filled from
    // the old frequency bytes.
    for (std::size_t i = 0; i <= 7; ++i)
        r.Codes[i] = old(i);
    // The old option bytes only had their low nibbles in use; the high bits
    // would read as options (and kinds) that old sessions never had.
    r.Codes[8] = old(8) & 0x0F;
    r.Codes[9] = old(9) & 0x0F;
    // One frequency drove both channels, so Channel 2 codes as Channel 1.
    r.Codes[10] = old(1);
    r.Codes[11] = old(2);
    return r;
}

std::vector<SegmentRecord> convertOldSession(const std::vector<std::uint8_t>& bytes) {
    // Integer division drops a trailing partial record, so 75 bytes give 2 records.
    const std::size_t n = bytes.size() / kOldRecordSize;
    std::vector<SegmentRecord> records;
    records.reserve(n);
    // One context serves the whole session with count n, so prepareRecord treats record n as the
    // last and record 1 as the first.
    PrepareContext ctx;
    ctx.count = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A fixed-size view of record i, starting at byte i * 35.
        std::span<const std::uint8_t, kOldRecordSize> raw(bytes.data() + i * kOldRecordSize,
                                                          kOldRecordSize);
        SegmentRecord r = decodeOldRecord(raw);
        // Renumbers the record as i + 1, replacing the decoded SegNum, and for a regular record
        // rebuilds its code bytes.
        prepareRecord(r, static_cast<int>(i + 1), ctx);
        // Old sessions had no dual LFOs or dual binaural beats.
        r.Codes[9] &= bits::kCh2Halves;
        records.push_back(r);
    }
    return records;
}

std::vector<std::string> convertOldAlbum(std::string_view text) {
    std::vector<std::string> lines;
    // Values are taken in order, and the first empty one ends reading; nothing after it is
    // converted.
    for (const std::string& value : readValues(text)) {
        if (value.empty()) break;
        // Both kinds of separator count. For example, "dir.x\song" has its dot before nameStart
        // and is dropped, while "dir\song.lmx" becomes "dir\song.Lx2".
        const std::size_t sep = value.find_last_of("\\/");
        const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
        const std::size_t dot = value.rfind('.');
        // A point in a folder name is no extension: only the file's own
        // extension is replaced.
        if (dot == std::string::npos || dot < nameStart) continue;
        lines.push_back(value.substr(0, dot) + ".Lx2");
    }
    return lines;
}

platform::Message overwriteQuestion(const std::string& existing) {
    return {"",
            {"File already exists !", existing, "Do you wish to overwrite it?"},
            platform::Buttons::YesNoCancel,
            platform::Icon::Question,
            platform::Answer::No};
}

platform::Message badOldLengthMessage() {
    return {"File read ERROR!",
            {"Improper file structure or file corrupt.", "Session file will be skipped"},
            platform::Buttons::OkCancel,
            platform::Icon::Exclamation};
}

platform::Message listErrorMessage(const std::string& systemError) {
    return {"ERROR!", {systemError}, platform::Buttons::Ok, platform::Icon::Exclamation};
}

namespace {

struct FolderFiles {
    std::vector<fs::path> albums;
    std::vector<fs::path> sessions;
};

// A per-entry failure only skips that entry, because fileEc is never checked; only an error
// opening or advancing the listing fails the call, with its message.
bool listFolder(const fs::path& folder, FolderFiles& out, std::string& error) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string ext = it->path().extension().string();
        // Extensions are compared ignoring case, so ".lal" and ".LMX" match as well.
        if (platform::iequals(ext, ".LAL")) out.albums.push_back(it->path());
        if (platform::iequals(ext, ".lmx")) out.sessions.push_back(it->path());
    }
    if (ec) {
        error = ec.message();
        return false;
    }
    // Sorting makes albums and sessions run in path order, whatever order the directory returns
    // them in.
    std::sort(out.albums.begin(), out.albums.end());
    std::sort(out.sessions.begin(), out.sessions.end());
    return true;
}

// The output already in the folder: the exact name first, then one that
// differs only in letter case, which is the same file to a user on Windows.
std::optional<fs::path> existingOutput(const fs::path& wanted) {
    if (platform::fileExists(wanted)) return wanted;
    std::error_code ec;
    const std::string name = wanted.filename().string();
    // Scans the output's own folder; a listing error ends the scan, and the result is then that no
    // file exists.
    for (fs::directory_iterator it(wanted.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (platform::iequals(it->path().filename().string(), name) &&
            platform::fileExists(it->path())) {
            return it->path();
        }
    }
    return std::nullopt;
}

// Where an output goes, after the overwrite question when it exists.
enum class Target { Write, Skip, Cancel };
Target chooseTarget(fs::path& out, platform::Prompter& prompter) {
    auto existing = existingOutput(out);
    if (!existing) return Target::Write;
    // Yes retargets the write to the existing file's own spelling, so it is that file that is
    // replaced.
    switch (prompter.show(overwriteQuestion(existing->string()))) {
        case Answer::Yes:
            out = *existing;
            return Target::Write;
        case Answer::No:
            return Target::Skip;
        // Cancel, or any other answer, stops the whole conversion.
        default:
            return Target::Cancel;
    }
}

fs::path withExtension(const fs::path& file, std::string_view ext) {
    // stem drops only the last extension, so "a.b.LAL" becomes "a.b.LA2".
    return file.parent_path() / (file.stem().string() + std::string(ext));
}

// Old albums become albums of the converted sessions. Returns false when the
// user cancelled the whole conversion.
bool convertAlbums(const std::vector<fs::path>& albums, platform::Prompter& prompter,
                   ConversionReport& report) {
    for (const fs::path& album : albums) {
        std::string error;
        // The album is read before the overwrite question, so an unreadable album is reported as
        // failed without asking.
        auto bytes = platform::readAll(album, &error);
        if (!bytes) {
            report.failed.push_back({album, error});
            continue;
        }
        fs::path out = withExtension(album, ".LA2");
        switch (chooseTarget(out, prompter)) {
            case Target::Cancel:
                return false;
            case Target::Skip:
                report.skipped.push_back(album);
                continue;
            case Target::Write:
                break;
        }
        std::string text;
        // The bytes are taken as text as they stand, and each converted line ends with CR LF.
        for (const auto& line : convertOldAlbum(
                 std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
            text += line + "\r\n";
        }
        if (platform::writeTextAtomically(out, text, &error)) {
            report.albumsWritten.push_back(out);
        } else {
            report.failed.push_back({out, error});
        }
    }
    return true;
}

bool writeList(const fs::path& listFile, const std::vector<fs::path>& sessions,
               std::string& error) {
    // Each session path becomes a quoted statement, and a closing "End of List" statement follows;
    // the list is written even when there are no sessions.
    std::string text;
    for (const fs::path& s : sessions)
        text += writeStatement({Quoted{s.string()}});
    text += writeStatement({Quoted{std::string(convtexts::kEndOfList)}});
    return platform::writeTextAtomically(listFile, text, &error);
}

// Converts one old session. Returns false when the user cancelled the whole
// conversion.
bool convertSession(const fs::path& old, platform::Prompter& prompter, ConversionReport& report) {
    fs::path out = withExtension(old, ".Lx2");
    // Unlike albums, the question comes before reading, so a session that is skipped is never
    // read.
    switch (chooseTarget(out, prompter)) {
        case Target::Cancel:
            return false;
        case Target::Skip:
            report.skipped.push_back(old);
            return true;
        case Target::Write:
            break;
    }
    std::string error;
    auto bytes = platform::readAll(old, &error);
    if (!bytes) {
        report.failed.push_back({old, error});
        return true;
    }
    // Checked before anything is written, so a bad old file leaves no empty
    // or half-made session behind.
    if (!isValidOldSessionLength(bytes->size())) {
        // Cancel stops everything; any other answer skips only this file.
        if (prompter.show(badOldLengthMessage()) == Answer::Cancel) return false;
        report.skipped.push_back(old);
        return true;
    }
    if (saveRecords(out, convertOldSession(*bytes), &error)) {
        report.sessionsWritten.push_back(out);
    } else {
        report.failed.push_back({out, error});
    }
    return true;
}

}  // namespace

ConversionReport convertFolder(const fs::path& folder, const platform::AppFolder& app,
                               platform::Prompter& prompter, ConversionProgress& progress) {
    ConversionReport report;
    // Any list file already there is removed first, and the same file is removed again at the end.
    const fs::path listFile = app.file(platform::names::kConvList);
    platform::removeFile(listFile);

    FolderFiles files;
    std::string error;
    // When the folder cannot be listed, nothing is converted and no list file is written.
    if (!listFolder(folder, files, error)) {
        prompter.show(listErrorMessage(error));
        report.end = ConversionReport::End::ListFailed;
        return report;
    }
    // Albums are converted before the list exists, so a cancel here writes no list and never shows
    // the progress panel.
    if (!convertAlbums(files.albums, prompter, report)) {
        report.end = ConversionReport::End::Cancelled;
        return report;
    }
    // A list that cannot be written stops the run before any session is converted.
    if (!writeList(listFile, files.sessions, error)) {
        prompter.show(listErrorMessage(error));
        report.end = ConversionReport::End::ListFailed;
        return report;
    }

    // The total counts every listed session, including sessions later skipped or failed.
    progress.started(static_cast<int>(files.sessions.size()));
    for (std::size_t i = 0; i < files.sessions.size(); ++i) {
        progress.fileStarted(static_cast<int>(i + 1), files.sessions[i]);
        // A cancel breaks the loop but still falls through, so the panel is hidden and the list
        // file removed.
        if (!convertSession(files.sessions[i], prompter, report)) {
            report.end = ConversionReport::End::Cancelled;
            break;
        }
    }
    progress.finished();
    platform::removeFile(listFile);
    return report;
}

}  // namespace lumivex::session
