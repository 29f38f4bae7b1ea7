#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_folder.h"
#include "platform/prompter.h"
#include "session/segment_record.h"

namespace lumivex::session {

// Sessions of the earlier format (".lmx"): 35-byte records, packed,
// little-endian, one light frequency for both channels, no special segments.
inline constexpr std::size_t kOldRecordSize = 35;
inline constexpr std::size_t kOldCodeCount = 10;

enum OldOffset : std::size_t {
    kOldSegNum = 0,
    kOldStartFreq = 2,
    kOldStartBrite1 = 6,
    kOldStartBrite2 = 7,
    kOldStartPitch = 8,
    kOldFinFreq = 10,
    kOldFinBrite1 = 14,
    kOldFinBrite2 = 15,
    kOldFinPitch = 16,
    kOldSegTime = 18,
    kOldCodes = 25,
};
static_assert(kOldSegTime + kSegTimeLength == kOldCodes);
static_assert(kOldCodes + kOldCodeCount == kOldRecordSize);

bool isValidOldSessionLength(std::uintmax_t length);

// One old record as a record of today's layout, before preparation: each old
// frequency goes to both channels, the old code bytes to their new places.
SegmentRecord decodeOldRecord(std::span<const std::uint8_t, kOldRecordSize> bytes);

// A whole old session converted: every record decoded, prepared for storage
// as record i of n, and left with no option bits in Codes[9] but the Channel 2
// frequency halves. The caller checks the length first; trailing bytes of a
// partial record are ignored.
std::vector<SegmentRecord> convertOldSession(const std::vector<std::uint8_t>& bytes);

// An old album's text converted to the lines of a new album: every value
// whose file name has an extension, with that extension replaced by ".Lx2";
// values without one are dropped. Reading stops at an empty value.
std::vector<std::string> convertOldAlbum(std::string_view text);

// Texts of the conversion's dialog and progress panel.
namespace convtexts {
inline constexpr std::string_view kDialogTitle = "Convert 'Lmx' sessions to 'Lx2' format";
inline constexpr std::string_view kActionButton = "Convert to LX2 format";
inline constexpr std::string_view kPattern = "*.lmx";
inline constexpr std::string_view kPanelTitle = "File Conversion in Progress";
inline constexpr std::string_view kConverting = "Converting file...";
inline constexpr std::string_view kEndOfList = "End of List";
}  // namespace convtexts

// What the panel "File Conversion in Progress" shows while a folder is
// converted. The window implements it; the calls come in the order
// started, fileStarted for each listed session (index 1..total), finished.
class ConversionProgress {
  public:
    virtual ~ConversionProgress() = default;
    // Shows the panel with a bar whose maximum is `total`.
    virtual void started(int total) = 0;
    // Shows the file's name and moves the bar to `index`.
    virtual void fileStarted(int index, const std::filesystem::path& oldFile) = 0;
    // Hides the panel.
    virtual void finished() = 0;
};

struct ConversionReport {
    enum class End { Finished, Cancelled, ListFailed };
    End end = End::Finished;
    std::vector<std::filesystem::path> sessionsWritten;
    std::vector<std::filesystem::path> albumsWritten;
    std::vector<std::filesystem::path> skipped;  // by the user's answer or a bad length
    struct Failure {
        std::filesystem::path file;
        std::string error;
    };
    std::vector<Failure> failed;  // a file that could not be read or written
};

// Converts every old album (".LAL") and every old session (".lmx") of
// `folder`, letter case ignored, with the list file "List2Conv.CLT" in the
// program's folder. This is the action button of the conversion dialog; its
// Cancel button does not call it, so a cancelled dialog converts nothing.
// Every output is written through a temporary file; an existing output
// (".Lx2" or ".LA2", any case) is only replaced after the overwrite question.
ConversionReport convertFolder(const std::filesystem::path& folder, const platform::AppFolder& app,
                               platform::Prompter& prompter, ConversionProgress& progress);

// The questions and messages of the conversion.
platform::Message overwriteQuestion(const std::string& existing);
platform::Message badOldLengthMessage();
platform::Message listErrorMessage(const std::string& systemError);

}  // namespace lumivex::session
