#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "album/srec_code_record.h"
#include "platform/prompter.h"

namespace lumivex::album {

// Memory sections of the device image, by start address. The converter stops
// at the end address: what lies above is not the device's to load.
inline constexpr std::uint16_t kSectionStarts[] = {0x8000, 0xCD80, 0xCE00, 0xDD80,
                                                   0xDE00, 0xF500, 0xF580};
inline constexpr std::uint32_t kImageEnd = 0xF600;
inline constexpr std::uint16_t kImageStart = 0x8000;

// The converter's messages, in the order they were met.
struct SrecConversion {
    std::vector<CodeRecord> records;         // the code file's records, in order
    std::string listing;                     // the listing of the records written
    std::vector<platform::Message> notices;  // one per misaligned line, skipped
    std::optional<platform::Message> error;  // what aborted the conversion
    std::size_t errorLine = 0;               // the line (1-based) it was met on
    bool ok() const { return !error.has_value(); }
};

// Converts the text of an S-record file. On an error the records made so far
// stay (the listing shows them) but the conversion has no usable code file.
SrecConversion convertSrec(std::string_view text);

// The section (1..7) that holds an address, or kEndSection at and above the
// end address; 0 below the first section.
int sectionOf(std::uint32_t address);

// Program folder + the input's name up to its first "." + ".lts" / ".ltd".
struct SrecOutputs {
    std::filesystem::path codeFile;
    std::filesystem::path listingFile;
};
SrecOutputs srecOutputs(const std::filesystem::path& input, const std::filesystem::path& folder);

enum class SrecStatus { Converted, CannotRead, BadInput, CannotWrite };
struct SrecFileResult {
    SrecStatus status = SrecStatus::CannotRead;
    SrecOutputs outputs;
    std::size_t records = 0;
    std::size_t errorLine = 0;  // BadInput: the line the conversion stopped at
};

// Converts a file: shows each notice and any error through the prompter,
// writes the listing, and writes the code file (through a temporary file) only
// when the conversion succeeded, so a failure leaves an earlier code file as
// it was.
SrecFileResult convertSrecFile(const std::filesystem::path& input,
                               const std::filesystem::path& folder, platform::Prompter& prompter);

std::vector<std::uint8_t> codeFileBytes(const std::vector<CodeRecord>& records);

// The texts of the converter's errors (shown after "Unexpected input!
// Conversion Aborted!").
namespace srec_errors {
inline constexpr std::string_view kFirstLine = "First line of file not <S0> type!";
inline constexpr std::string_view kAddress = "Incorrect address value for data!";
inline constexpr std::string_view kPrematureEof = "Premature EOF encountered!";
inline constexpr std::string_view kNoCoreData = "No Core Data found!";
inline constexpr std::string_view kTooMuchData = "Data in line more than 32 bytes!";
inline constexpr std::string_view kTrailing = "Single trailing character remained!";
inline constexpr std::string_view kNonHex = "Non Hexidecimal character encountered!";
inline constexpr std::string_view kShortLine = "S1 line too short for its address and checksum!";
inline constexpr std::string_view kUnknownLine = "Unknown line type encountered!";
}  // namespace srec_errors

platform::Message srecErrorMessage(std::string_view text);
platform::Message misalignedNotice(std::uint32_t address);

}  // namespace lumivex::album
