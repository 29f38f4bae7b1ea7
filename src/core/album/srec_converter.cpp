/*
 * Turns S-record text into the device's code records and a listing of them. The first line must be
 * S0. The S1 lines after it are packed into 64-byte records, one line or two consecutive ones
 * each, labelled with the highest section reached. The first line at or above the image end
 * becomes the closing section-8 record. The first error stops the conversion and keeps its message
 * and line; convertSrecFile shows these, writes the listing, and writes the code file only on
 * success.
 */
#include "album/srec_converter.h"

#include <algorithm>
#include <cstddef>

#include "platform/files.h"

namespace lumivex::album {
namespace {

// S1 line layout: "S1", 2 count digits, 4 address digits, data digits, 2
// checksum digits. Count and checksum are not checked.
constexpr std::size_t kAddressAt = 4;
constexpr std::size_t kAddressDigits = 4;
constexpr std::size_t kDataAt = 8;
constexpr std::size_t kChecksumDigits = 2;
// Ten characters are everything but the data, so a line's data digits are its length minus 10,
// taken from offset 8.
constexpr std::size_t kShortestS1 = kDataAt + kChecksumDigits;
// Lines are expected to carry 32 bytes; a record takes two of them.
constexpr std::uint32_t kLineSpan = 32;
constexpr std::size_t kHalfRecord = 32;

const char kHexDigits[] = "0123456789ABCDEF";

// Upper-case digits only, as the device's tools write them.
std::optional<std::uint32_t> hexValue(std::string_view digits) {
    std::uint32_t value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

std::string hexText(std::uint32_t value) {
    std::string s;
    // No leading zeros: 0xCD80 gives "CD80", and zero gives "0".
    do {
        s.insert(s.begin(), kHexDigits[value & 15]);
        value >>= 4;
    } while (value);
    return s;
}

// Splits at CR LF, CR or LF; a last line without an end counts.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    // CR LF is one break, but LF CR leaves an empty line between them; a break that ends the text
    // adds no empty line.
    std::string_view next() {
        std::size_t end = text_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(pos_, end - pos_);
        ++number_;
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        return line;
    }

    // The number of the line next() gave last (1-based).
    std::size_t number() const { return number_; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

bool startsWith(std::string_view line, std::string_view head) {
    return line.substr(0, head.size()) == head;
}

// fill_ counts the held record's bytes, section_ is the highest section reached, and number_ is
// the listing number of the next record written.
class Converter {
  public:
    explicit Converter(SrecConversion& out) : out_(out) {}

    void run(std::string_view text);

  private:
    // Processes an S1 line; false after an error.
    bool line(std::string_view text);
    bool takeData(std::string_view digits);
    void startRecord(std::uint32_t address);
    void flush();
    void write();
    void fail(std::string_view text) {
        out_.error = srecErrorMessage(text);
        out_.errorLine = in_ ? std::max<std::size_t>(in_->number(), 1) : 1;
    }

    SrecConversion& out_;
    const LineReader* in_ = nullptr;
    CodeRecord record_;
    std::size_t fill_ = 0;  // bytes held in the record
    int section_ = 1;
    bool end_ = false;
    int number_ = 1;
};

// The second line must be S1 at exactly 0x8000; it is checked here and handled again by line().
// Only an error or a line at the end section ends the loop. Running out of lines or meeting S9
// first fails, so a valid file needs an S1 line at or above 0xF600.
void Converter::run(std::string_view text) {
    using namespace srec_errors;
    LineReader in(text);
    in_ = &in;
    if (in.atEnd() || !startsWith(in.next(), "S0")) return fail(kFirstLine);
    if (in.atEnd()) return fail(kNoCoreData);
    std::string_view first = in.next();
    if (startsWith(first, "S9")) return fail(kPrematureEof);
    if (!startsWith(first, "S1")) return fail(kAddress);
    if (first.size() < kShortestS1) return fail(kShortLine);
    auto address = hexValue(first.substr(kAddressAt, kAddressDigits));
    if (!address) return fail(kNonHex);
    if (*address != kImageStart) return fail(kAddress);
    std::string_view current = first;
    for (;;) {
        if (!line(current)) return;
        if (end_) {
            record_.section = kEndSection;
            write();
            return;
        }
        // A full record goes out at once; one with 32 bytes or fewer waits in case the next line
        // continues it.
        if (fill_ == kCodeDataBytes) {
            write();
            fill_ = 0;
        }
        if (in.atEnd()) return fail(kNoCoreData);
        current = in.next();
        if (startsWith(current, "S9")) return fail(kPrematureEof);
        if (!startsWith(current, "S1")) return fail(kUnknownLine);
    }
}

// Example: a 32-byte line at 0x8000 starts a record, and one at 0x8020 fills it to 64. After a
// 16-byte line at 0x8000, a line at 0x8040 does not continue it, so that record goes out with 0xFF
// in its last 48 bytes.
bool Converter::line(std::string_view text) {
    using namespace srec_errors;
    if (text.size() < kShortestS1) {
        fail(kShortLine);
        return false;
    }
    auto address = hexValue(text.substr(kAddressAt, kAddressDigits));
    if (!address) {
        fail(kNonHex);
        return false;
    }
    // The line is reported and skipped without reading its data; the held record stays open for
    // the next line.
    if (*address % kLineSpan != 0) {
        out_.notices.push_back(misalignedNotice(*address));
        return true;
    }
    bool continues = fill_ > 0 && fill_ <= kHalfRecord &&
                     *address == static_cast<std::uint32_t>(record_.address) + kLineSpan;
    if (fill_ > 0 && !continues) flush();
    // A file may leave a section out: the line goes to the section that holds
    // its address. Sections never go back.
    int section = sectionOf(*address);
    // Sections only rise: a lower section leaves section_ as it is, so a record started below
    // 0x8000 (section 0) is labelled section 1.
    if (section > section_) {
        flush();
        section_ = section;
        end_ = section == kEndSection;
    }
    if (fill_ == 0) {
        startRecord(*address);
    } else {
        // A short line before this one leaves a gap: the bytes of this line
        // still land at their own addresses.
        std::fill(record_.data.begin() + static_cast<std::ptrdiff_t>(fill_),
                  record_.data.begin() + kHalfRecord, 0xFF);
        fill_ = kHalfRecord;
    }
    if (!takeData(text.substr(kDataAt, text.size() - kShortestS1))) return false;
    // A record is only continued while it holds at most one line.
    if (fill_ > kHalfRecord) fill_ = kCodeDataBytes;
    return true;
}

// Stores from fill_ on, so one line can fill a fresh record to 64 bytes but add only 32 to a
// continued one; the next byte fails. With an odd digit count, the whole pairs are stored before
// the error.
bool Converter::takeData(std::string_view digits) {
    using namespace srec_errors;
    std::size_t i = 0;
    for (; i + 1 < digits.size(); i += 2) {
        if (fill_ == kCodeDataBytes) {
            fail(kTooMuchData);
            return false;
        }
        auto byte = hexValue(digits.substr(i, 2));
        if (!byte) {
            fail(kNonHex);
            return false;
        }
        record_.data[fill_++] = static_cast<std::uint8_t>(*byte);
    }
    if (i < digits.size()) {
        fail(kTrailing);
        return false;
    }
    return true;
}

// A default record has every data byte 0xFF, which is what positions no line reaches keep when the
// record is written.
void Converter::startRecord(std::uint32_t address) {
    record_ = CodeRecord{};
    record_.section = static_cast<std::int16_t>(section_);
    record_.address = static_cast<std::int32_t>(address);
}

void Converter::flush() {
    if (fill_ == 0) return;
    write();
    fill_ = 0;
}

// The record as it stands (unused positions are still 0xFF), with its three
// listing lines.
void Converter::write() {
    out_.records.push_back(record_);
    std::string& l = out_.listing;
    // Header line: the first record, section 1 at 0x8000, gives "1 : 8000 :  1", with the address
    // written without leading zeros.
    l += "\"" + std::to_string(record_.section) + " : " +
         hexText(static_cast<std::uint32_t>(record_.address)) + " :  " + std::to_string(number_) +
         "\"\r\n";
    for (std::size_t half = 0; half < 2; ++half) {
        l += '"';
        for (std::size_t k = 0; k < kHalfRecord; ++k) {
            std::uint8_t b = record_.data[half * kHalfRecord + k];
            l += kHexDigits[b >> 4];
            l += kHexDigits[b & 15];
        }
        l += "\"\r\n";
    }
    ++number_;
}

}  // namespace

int sectionOf(std::uint32_t address) {
    if (address >= kImageEnd) return kEndSection;
    // Counts the section starts at or below the address: 0xCD80 passes two and gives 2, and 0x7FFF
    // passes none and gives 0.
    int section = 0;
    for (std::uint16_t start : kSectionStarts) {
        if (address < start) break;
        ++section;
    }
    return section;
}

SrecConversion convertSrec(std::string_view text) {
    SrecConversion out;
    Converter(out).run(text);
    return out;
}

platform::Message srecErrorMessage(std::string_view text) {
    return {"Error reading SX file",
            {"Unexpected input! Conversion Aborted!", std::string(text)},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

platform::Message misalignedNotice(std::uint32_t address) {
    return {"File conversion notice",
            {"Address <" + hexText(address) + "> does not lie on a <MOD 32>",
             " boundary and will be discarded."},
            platform::Buttons::Ok,
            platform::Icon::Information};
}

SrecOutputs srecOutputs(const std::filesystem::path& input, const std::filesystem::path& folder) {
    std::string name = input.filename().string();
    // Cut at the first ".", so "demo.v2.sx" gives demo.lts and demo.ltd; a name with no dot is
    // used whole.
    std::string base = name.substr(0, name.find('.'));
    return {folder / (base + ".lts"), folder / (base + ".ltd")};
}

std::vector<std::uint8_t> codeFileBytes(const std::vector<CodeRecord>& records) {
    std::vector<std::uint8_t> bytes(records.size() * kCodeRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        encodeCodeRecord(records[i], std::span<std::uint8_t, kCodeRecordSize>(
                                         bytes.data() + i * kCodeRecordSize, kCodeRecordSize));
    }
    return bytes;
}

SrecFileResult convertSrecFile(const std::filesystem::path& input,
                               const std::filesystem::path& folder, platform::Prompter& prompter) {
    SrecFileResult result;
    result.outputs = srecOutputs(input, folder);
    std::string error;
    auto bytes = platform::readAll(input, &error);
    if (!bytes) {
        prompter.show({"", {error}, platform::Buttons::Ok, platform::Icon::None});
        result.status = SrecStatus::CannotRead;
        return result;
    }
    SrecConversion conversion =
        convertSrec(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    for (const auto& notice : conversion.notices)
        prompter.show(notice);
    if (conversion.error) prompter.show(*conversion.error);
    result.records = conversion.records.size();
    result.errorLine = conversion.errorLine;

    // The listing is written even after an error, so it shows the records made before the stop.
    bool listed =
        platform::writeTextAtomically(result.outputs.listingFile, conversion.listing, &error);
    if (listed && conversion.ok()) {
        listed = platform::writeAtomically(result.outputs.codeFile,
                                           codeFileBytes(conversion.records), &error);
        if (listed) result.status = SrecStatus::Converted;
    }
    // When the listing cannot be written, the code file is not tried, and CannotWrite outranks bad
    // input.
    if (!listed) {
        prompter.show({"", {error}, platform::Buttons::Ok, platform::Icon::Exclamation});
        result.status = SrecStatus::CannotWrite;
    } else if (!conversion.ok()) {
        result.status = SrecStatus::BadInput;
    }
    return result;
}

}  // namespace lumivex::album
