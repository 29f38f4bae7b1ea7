#include "album/code_upload.h"

#include <algorithm>

#include "album/session_upload.h"
#include "platform/files.h"

namespace lumivex::album {
namespace fs = std::filesystem;
using platform::Buttons;
using platform::Icon;
using platform::Message;

namespace {

// The access code of the device's code area. The value is the device's: its
// boot code compares these four bytes before it unlocks a code section, so
// they change only together with the device code.
constexpr std::array<std::uint8_t, 4> kUnlockCode = {0x4C, 0x55, 0x4D, 0x58};

constexpr std::size_t kDataPacket = kCodeDataBytes;
constexpr std::int32_t kAddressLimit = 0x10000;

Message refusal(const std::string& fileName, const std::string& why) {
    return {"Error Reading File!",
            {fileName + why, "Upload will be terminated!"},
            Buttons::Ok,
            Icon::Critical};
}

std::string hex(std::int64_t value) {
    const char* digits = "0123456789ABCDEF";
    std::string out;
    if (value < 0) return "-" + hex(-value);
    do {
        out.insert(out.begin(), digits[value % 16]);
        value /= 16;
    } while (value > 0);
    return out;
}

struct SectionRule {
    int section;
    int box;           // 0 session data, 1 new code, 2 user preferences
    int fixedAddress;  // -1: the load address of the section's first record
    bool unlock;
    bool newDisplay;
    const char* name;  // "" keeps the name the display shows
};

constexpr SectionRule kRules[] = {
    {1, 0, 0x8000, false, true, "Primary Session"},
    {2, 0, -1, false, true, "Utility Session"},
    {3, 1, 0xCE00, true, true, "OS Code Section 1"},
    {4, 1, -1, false, false, "OS Code Section 1"},
    {5, 1, 0xDE00, true, true, "OS Code Section 2"},
    {6, 1, 0xF500, true, true, "OS Code Section 2"},
    {7, 2, 0xF580, true, true, ""},
};

bool checked(const CodeBoxes& boxes, int box) {
    return box == 0 ? boxes.sessionData : box == 1 ? boxes.newCode : boxes.userPrefs;
}

}  // namespace

std::array<std::uint8_t, 4> unlockCode() {
    return kUnlockCode;
}

CodeFile parseCodeFile(const std::vector<std::uint8_t>& bytes, const std::string& fileName) {
    CodeFile file;
    if (bytes.empty() || bytes.size() % kCodeRecordSize != 0) {
        file.refusal = refusal(fileName, " has improper format");
        return file;
    }
    for (std::size_t off = 0; off < bytes.size(); off += kCodeRecordSize) {
        CodeRecord r = decodeCodeRecord(
            std::span<const std::uint8_t, kCodeRecordSize>(bytes.data() + off, kCodeRecordSize));
        if (r.section == kEndSection) return file;
        file.records.push_back(r);
    }
    // A file cut short (a failed copy, a conversion that stopped) must not
    // leave the device with half of its code.
    file.records.clear();
    file.refusal = refusal(fileName, " has no end record");
    return file;
}

CodeFile readCodeFile(const fs::path& path) {
    std::string error;
    auto bytes = platform::readAll(path, &error);
    if (!bytes) {
        CodeFile file;
        file.refusal = refusal(path.filename().string(), " was not found");
        return file;
    }
    return parseCodeFile(*bytes, path.filename().string());
}

CodePlan planCodeUpload(const std::vector<CodeRecord>& records, const CodeBoxes& boxes,
                        const std::string& fileName) {
    CodePlan plan;
    const std::size_t limit = std::min<std::size_t>(records.size(), kMaxCodeRecords);
    int counts[9] = {};
    for (std::size_t i = 0; i < limit; ++i) {
        if (records[i].section >= 1 && records[i].section <= 7) ++counts[records[i].section];
    }
    std::size_t cur = 0;
    for (const SectionRule& rule : kRules) {
        if (!checked(boxes, rule.box)) continue;
        if (rule.fixedAddress < 0 && (cur >= limit || records[cur].section != rule.section))
            continue;
        CodeSectionPlan sec;
        sec.section = rule.section;
        sec.unlock = rule.unlock;
        sec.newDisplay = rule.newDisplay;
        sec.name = rule.name;
        sec.expected = rule.section == 3 ? counts[3] + counts[4] : counts[rule.section];
        std::int64_t next = rule.fixedAddress >= 0 ? rule.fixedAddress : records[cur].address;
        sec.address = static_cast<std::uint16_t>(next);
        for (; cur < limit; ++cur) {
            const CodeRecord& r = records[cur];
            if (r.section < rule.section) continue;
            if (r.section > rule.section) break;
            if (r.address < next) {
                plan.refusal = refusal(fileName, " goes back to address " + hex(r.address));
                plan.sections.clear();
                return plan;
            }
            // Only the device's 64 KB of addresses are places: a negative
            // load address would have the gap to the next record bridged
            // with millions of filling packets.
            if ((r.address - next) % static_cast<std::int64_t>(kDataPacket) != 0 || r.address < 0 ||
                r.address + static_cast<std::int64_t>(kDataPacket) > kAddressLimit) {
                plan.refusal =
                    refusal(fileName, " has data off its place at address " + hex(r.address));
                plan.sections.clear();
                return plan;
            }
            // The device stores the packets of a section one after another
            // from its address: a gap must be sent as well, or every byte
            // after it would land too low.
            for (; next < r.address; next += kDataPacket) {
                std::array<std::uint8_t, kCodeDataBytes> fill;
                fill.fill(0xFF);
                sec.data.push_back(fill);
                ++sec.fillPackets;
            }
            sec.data.push_back(r.data);
            next += kDataPacket;
        }
        if (sec.data.empty()) continue;
        // A second part counts on in the display of the first; when the first
        // sent nothing it needs a display of its own, or the end of its
        // upload, which only a shown display notices, would never come.
        if (!sec.newDisplay &&
            (plan.sections.empty() || plan.sections.back().section != rule.section - 1))
            sec.newDisplay = true;
        plan.sections.push_back(std::move(sec));
    }
    return plan;
}

CodeUploadResult sendCode(const CodePlan& plan, link::Link& link, link::UploadProgress& progress) {
    CodeUploadResult result;
    if (!plan.ok()) {
        link.prompter().show(*plan.refusal);
        return result;
    }
    if (plan.sections.empty()) {
        result.status = CodeUploadStatus::NothingToSend;
        return result;
    }
    if (!link.isOpen()) {
        link.prompter().show(upload_messages::portClosed());
        result.status = CodeUploadStatus::PortClosed;
        return result;
    }
    result.status = CodeUploadStatus::Stopped;
    if (!link.queuePacket(link::uploadStartPacket())) return result;
    for (const CodeSectionPlan& sec : plan.sections) {
        if (sec.newDisplay)
            progress.beginSection(sec.name.empty() ? progress.section() : sec.name, sec.expected);
        if (sec.unlock && !link.queuePacket(link::uploadUnlockPacket(kUnlockCode))) break;
        if (!link.queuePacket(link::uploadAddressPacket(sec.address))) break;
        int sent = 0;
        for (const auto& data : sec.data) {
            if (!link.queuePacket(link::uploadDataPacket(data))) break;
            progress.dataQueued();
            ++sent;
        }
        result.dataPackets += sent;
        if (sent != static_cast<int>(sec.data.size())) break;
        if (!link.queuePacket(link::uploadEndPacket(static_cast<std::uint16_t>(sent)))) break;
        if (!progress.awaitEnd(link)) break;
        ++result.sections;
    }
    progress.finish();
    if (result.sections == static_cast<int>(plan.sections.size()))
        result.status = CodeUploadStatus::Sent;
    return result;
}

CodeUploadResult uploadCodeFile(const fs::path& path, const CodeBoxes& boxes, link::Link& link,
                                link::UploadProgress& progress) {
    CodeFile file = readCodeFile(path);
    CodePlan plan;
    if (file.refusal) {
        plan.refusal = file.refusal;
    } else {
        plan = planCodeUpload(file.records, boxes, path.filename().string());
    }
    return sendCode(plan, link, progress);
}

}  // namespace lumivex::album
