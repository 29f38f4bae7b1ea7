#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "album/srec_code_record.h"
#include "link/device_packet.h"
#include "link/link.h"
#include "link/upload_progress.h"
#include "platform/prompter.h"

namespace lumivex::album {

// The device takes at most this many records of a code file.
inline constexpr int kMaxCodeRecords = 475;

// The chkData2Send boxes the code upload reads (the fourth, "Reload Sound
// Tables", is not its business).
struct CodeBoxes {
    bool sessionData = true;  // 0 "Send Session Data": sections 1 and 2
    bool newCode = true;      // 1 "Send New Code": sections 3 to 6
    bool userPrefs = true;    // 2 "Send Default User Preferences": section 7
    bool operator==(const CodeBoxes&) const = default;
};

// One section as it goes out: [Unlock], Address, the data packets, End.
struct CodeSectionPlan {
    int section = 0;
    std::uint16_t address = 0;
    bool unlock = false;
    // A new progress display with this name and expectation; sections 4 and
    // 6 go on counting in the display of the section before them.
    bool newDisplay = true;
    std::string name;
    int expected = 0;
    std::vector<std::array<std::uint8_t, kCodeDataBytes>> data;
    int fillPackets = 0;  // 0xFF packets that bridge gaps between records
};

struct CodePlan {
    std::vector<CodeSectionPlan> sections;
    std::optional<platform::Message> refusal;  // the file is refused: nothing is sent
    bool ok() const { return !refusal; }
};

// Reads a code file. A length that is not a whole number of records, or a
// file without its end record, is refused.
struct CodeFile {
    std::vector<CodeRecord> records;  // up to (not including) the end record
    std::optional<platform::Message> refusal;
};
CodeFile readCodeFile(const std::filesystem::path& path);
CodeFile parseCodeFile(const std::vector<std::uint8_t>& bytes, const std::string& fileName);

// Which packets the checked sections of a code file take. Records beyond the
// 475th are not sent; a checked section without records sends nothing; a
// gap between records' load addresses is bridged by 0xFF packets so every
// byte lands at its address; an address that goes back is refused.
CodePlan planCodeUpload(const std::vector<CodeRecord>& records, const CodeBoxes& boxes,
                        const std::string& fileName);

enum class CodeUploadStatus { Refused, PortClosed, NothingToSend, Sent, Stopped };
struct CodeUploadResult {
    CodeUploadStatus status = CodeUploadStatus::Refused;
    int sections = 0;
    int dataPackets = 0;
};

// "UpLoad Code": sends the plan's sections through the link, each awaited
// until the queue has emptied.
CodeUploadResult sendCode(const CodePlan& plan, link::Link& link, link::UploadProgress& progress);
// Reads, plans and sends a code file, showing any refusal.
CodeUploadResult uploadCodeFile(const std::filesystem::path& path, const CodeBoxes& boxes,
                                link::Link& link, link::UploadProgress& progress);

// The access code the device asks for before it lets a code section be
// written.
std::array<std::uint8_t, 4> unlockCode();

}  // namespace lumivex::album
