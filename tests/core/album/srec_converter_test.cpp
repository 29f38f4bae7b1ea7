/*
 * Checks convertSrec, which turns S-record text into fixed 64-byte code records. An S0 line must
 * come first, and the first data line must be an S1 at 0x8000. S1 lines are packed into records by
 * address, and a record is split at gaps, at section start addresses, and when a line overfills
 * it; a line at 0xF600 gives the final record, in kEndSection. Lines off a 32-byte boundary become
 * notices and are dropped, while format faults stop the conversion with an error naming its line.
 * The helpers build well-formed lines and files so each test changes only what it checks.
 */
#include "album/srec_converter.h"

#include <gtest/gtest.h>

#include <random>

#include "test_support.h"

namespace lumivex::album {
namespace {
using Bytes = std::vector<std::uint8_t>;

// Gives two upper-case hex digits for the low byte of v; any higher bits are ignored.
std::string hex2(unsigned v) {
    const char* d = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// An S1 line as the device's tools write it, with its count and checksum.
std::string s1(unsigned address, const Bytes& data) {
    // The count byte covers the two address bytes, the data and the checksum byte, hence the + 3.
    unsigned count = static_cast<unsigned>(data.size()) + 3;
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    std::string line = "S1" + hex2(count) + hex2(address >> 8) + hex2(address);
    for (auto b : data) {
        line += hex2(b);
        sum += b;
    }
    // The checksum is the ones' complement of the low byte of count + address bytes + data. For
    // kTail, count 03 plus address 0000 sums to 3, and ~3 & 0xFF = 0xFC.
    return line + hex2(~sum & 0xFF);
}

// Gives n bytes counting up from first and wrapping past 0xFF, so each position in a record can be
// told apart.
Bytes run(std::size_t n, std::uint8_t first) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

const std::string kHead = "S00600004844521B";
const std::string kTail = "S9030000FC";

// A whole file: the lines given, then a line at the end address.
std::string file(const std::vector<std::string>& lines, const Bytes& endLine = run(32, 0xE0)) {
    // Every file ends with a line at 0xF600, by default 32 bytes starting at 0xE0, followed by the
    // S9 line; all lines end in CR LF.
    std::string text = kHead + "\r\n";
    for (const auto& l : lines)
        text += l + "\r\n";
    return text + s1(0xF600, endLine) + "\r\n" + kTail + "\r\n";
}

Bytes padded(Bytes data) {
    // Fills the rest of a record with 0xFF, which the tests expect wherever no line wrote.
    data.resize(kCodeDataBytes, 0xFF);
    return data;
}
Bytes dataOf(const CodeRecord& r) {
    return Bytes(r.data.begin(), r.data.end());
}
Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string errorText(const SrecConversion& c) {
    // Returns the error's last line, the specific reason, for assertion messages; it is empty when
    // the conversion succeeded.
    return c.error ? c.error->lines.back() : std::string();
}

TEST(SrecConverter, TwoLinesMakeARecordAndTheEndLineMakesTheLastOne) {
    auto c = convertSrec(file({s1(0x8000, run(32, 0)), s1(0x8020, run(32, 32)),
                               s1(0x8040, run(32, 64)), s1(0x8060, run(32, 96))}));
    ASSERT_TRUE(c.ok()) << errorText(c);
    ASSERT_EQ(c.records.size(), 3u);
    // The lines at 0x8000 and 0x8020 join into the record at 0x8000, and those at 0x8040 and
    // 0x8060 into the record at 0x8040.
    EXPECT_EQ(c.records[0].address, 0x8000);
    EXPECT_EQ(c.records[1].address, 0x8040);
    EXPECT_EQ(dataOf(c.records[0]), run(64, 0));
    EXPECT_EQ(dataOf(c.records[1]), run(64, 64));
    EXPECT_EQ(c.records[0].section, 1);
    EXPECT_EQ(c.records[2].section, kEndSection);
    EXPECT_EQ(c.records[2].address, 0xF600);
    // The end line holds only 32 bytes, so its record is topped up with 0xFF to 64.
    EXPECT_EQ(dataOf(c.records[2]), padded(run(32, 0xE0)));
    EXPECT_TRUE(c.notices.empty());
}

TEST(SrecConverter, ListingShowsEachRecordInThreeQuotedLines) {
    // The empty end line gives an end record that is all 0xFF.
    auto c = convertSrec(file({s1(0x8000, run(32, 0)), s1(0x8020, run(32, 0xA0))}, {}));
    ASSERT_TRUE(c.ok()) << errorText(c);
    // Each record shows its section, its address and a third field (1 here, 2 for the end record)
    // in one quoted line, then two quoted lines of 32 hex bytes each.
    std::string first = "\"1 : 8000 :  1\"\r\n\"";
    for (int i = 0; i < 32; ++i)
        first += hex2(i);
    first += "\"\r\n\"";
    for (int i = 0; i < 32; ++i)
        first += hex2(0xA0 + i);
    first += "\"\r\n";
    std::string end = "\"8 : F600 :  2\"\r\n\"" + std::string(64, 'F') + "\"\r\n\"" +
                      std::string(64, 'F') + "\"\r\n";
    EXPECT_EQ(c.listing, first + end);
}

TEST(SrecConverter, RecordsBreakAtGapsAndSections) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::pair<int, int>> records;  // section, address (end record left out)
    };
    // Sections 1 to 7 start at 0x8000, 0xCD80, 0xCE00, 0xDD80, 0xDE00, 0xF500 and 0xF580. A line
    // at one of these starts a new record even when it follows the previous line by exactly 32,
    // and a later lower address keeps the current section.
    std::vector<Case> cases = {
        {"a gap completes the record",
         {s1(0x8000, run(32, 0)), s1(0x8080, run(32, 0))},
         {{1, 0x8000}, {1, 0x8080}}},
        {"a line at the next section flushes the record",
         {s1(0x8000, run(32, 0)), s1(0xCD80, run(32, 0)), s1(0xCE00, run(32, 0))},
         {{1, 0x8000}, {2, 0xCD80}, {3, 0xCE00}}},
        // Without default Utility sessions the code still starts in its own section.
        {"a missing section is skipped",
         {s1(0x8000, run(32, 0)), s1(0xCE00, run(32, 0))},
         {{1, 0x8000}, {3, 0xCE00}}},
        {"every section",
         {s1(0x8000, {1}), s1(0xCD80, {2}), s1(0xCE00, {3}), s1(0xDD80, {4}), s1(0xDE00, {5}),
          s1(0xF500, {6}), s1(0xF580, {7})},
         {{1, 0x8000},
          {2, 0xCD80},
          {3, 0xCE00},
          {4, 0xDD80},
          {5, 0xDE00},
          {6, 0xF500},
          {7, 0xF580}}},
        {"a continuation at a section start is not continued",
         {s1(0x8000, run(32, 0)), s1(0xCD60, run(32, 0)), s1(0xCD80, run(32, 0))},
         {{1, 0x8000}, {1, 0xCD60}, {2, 0xCD80}}},
        {"sections never go back",
         {s1(0x8000, {1}), s1(0xDE00, {2}), s1(0x9000, {3})},
         {{1, 0x8000}, {5, 0xDE00}, {5, 0x9000}}},
    };
    for (const auto& k : cases) {
        auto c = convertSrec(file(k.lines));
        ASSERT_TRUE(c.ok()) << k.what << ": " << errorText(c);
        // Every case also gets the end record from file(), hence the + 1.
        ASSERT_EQ(c.records.size(), k.records.size() + 1) << k.what;
        for (std::size_t i = 0; i < k.records.size(); ++i) {
            EXPECT_EQ(c.records[i].section, k.records[i].first) << k.what << " record " << i;
            EXPECT_EQ(c.records[i].address, k.records[i].second) << k.what << " record " << i;
        }
    }
}

TEST(SrecConverter, DataLandAtTheirAddressesInARecord) {
    // A gap leaves 0xFF behind the first line.
    auto gap = convertSrec(file({s1(0x8000, run(32, 0)), s1(0x8080, run(32, 0))}));
    // 0x8080 is not 0x8000 + 32, so the first record keeps its second half as 0xFF.
    EXPECT_EQ(dataOf(gap.records[0]), padded(run(32, 0)));
    // A short line followed by its neighbour: the neighbour still starts at +32.
    auto shortFirst = convertSrec(file({s1(0x8000, run(16, 0)), s1(0x8020, run(32, 0x40))}));
    ASSERT_TRUE(shortFirst.ok());
    // The 16-byte line leaves bytes 16..31 as 0xFF, and the next line still lands at offset 0x20
    // because placement follows the address.
    EXPECT_EQ(dataOf(shortFirst.records[0]),
              join(join(run(16, 0), Bytes(16, 0xFF)), run(32, 0x40)));
    // A line of more than 32 bytes fills its record alone.
    auto wide = convertSrec(file({s1(0x8000, run(40, 0)), s1(0x8020, run(32, 0))}));
    ASSERT_TRUE(wide.ok());
    // 40 bytes run past the first 32, so the line at 0x8020 does not join and opens its own
    // record.
    EXPECT_EQ(dataOf(wide.records[0]), padded(run(40, 0)));
    EXPECT_EQ(wide.records[1].address, 0x8020);
    auto full = convertSrec(file({s1(0x8000, run(64, 0)), s1(0x8040, run(32, 0))}));
    ASSERT_TRUE(full.ok());
    // A 64-byte line fills its record exactly, so 0x8040 opens the next one.
    EXPECT_EQ(dataOf(full.records[0]), run(64, 0));
}

TEST(SrecConverter, MisalignedLinesAreReportedAndSkipped) {
    auto c = convertSrec(
        file({s1(0x8000, run(32, 0)), s1(0x8010, run(32, 9)), s1(0x8020, run(32, 32))}));
    ASSERT_TRUE(c.ok()) << errorText(c);
    ASSERT_EQ(c.notices.size(), 1u);
    EXPECT_EQ(c.notices[0].title, "File conversion notice");
    // 0x8010 is not a multiple of 32, so it gets an Information notice and its bytes are dropped;
    // the lines at 0x8000 and 0x8020 still join into run(64, 0).
    EXPECT_EQ(c.notices[0].text(),
              "Address <8010> does not lie on a <MOD 32>\r\n boundary and will be discarded.");
    EXPECT_EQ(c.notices[0].icon, platform::Icon::Information);
    EXPECT_EQ(dataOf(c.records[0]), run(64, 0));
}

TEST(SrecConverter, FaultsAbortWithTheirMessage) {
    using namespace srec_errors;
    // Lower-casing the whole line turns the hex letters of the 0xAB data into a..f; only the
    // leading S is restored.
    std::string lower = s1(0x8000, run(32, 0xAB));
    for (auto& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    lower[0] = 'S';
    std::string odd = s1(0x8000, run(32, 0));
    // One inserted digit leaves an odd number of hex digits in the line.
    odd.insert(20, "A");
    struct Case {
        const char* what;
        std::string text;
        std::string_view error;
    };
    // A missing S0 gives kFirstLine, and running out before the end line gives kNoCoreData. An S9
    // met before the end line gives kPrematureEof, and a line of unknown type or an empty line
    // gives kUnknownLine.
    std::vector<Case> cases = {
        {"empty file", "", kFirstLine},
        {"no S0", s1(0x8000, {1}) + "\r\n", kFirstLine},
        {"nothing after S0", kHead + "\r\n", kNoCoreData},
        {"S9 after S0", kHead + "\r\n" + kTail + "\r\n", kPrematureEof},
        {"first data not at 0x8000", file({s1(0x8020, {1})}), kAddress},
        {"first line not S1", kHead + "\r\nS2040080001B\r\n", kAddress},
        {"S9 before the end address", kHead + "\r\n" + s1(0x8000, {1}) + "\r\n" + kTail + "\r\n",
         kPrematureEof},
        {"no S9 and no end", kHead + "\r\n" + s1(0x8000, {1}) + "\r\n", kNoCoreData},
        {"lower-case digits", file({lower}), kNonHex},
        {"a bad address digit", file({s1(0x8000, {1}), "S1058G00013A"}), kNonHex},
        {"33 bytes on top of 32", file({s1(0x8000, run(32, 0)), s1(0x8020, run(33, 0))}),
         kTooMuchData},
        {"65 bytes in one line", file({s1(0x8000, run(65, 0))}), kTooMuchData},
        {"an odd digit", file({odd}), kTrailing},
        {"a line too short for an address", file({s1(0x8000, {1}), "S105"}), kShortLine},
        {"a first line too short", kHead + "\r\nS1038000\r\n", kShortLine},
        // Nine characters: an address but no room for the checksum.
        {"a first line one short", kHead + "\r\nS10380000\r\n", kShortLine},
        {"a later line one short", file({s1(0x8000, {1}), "S10380010"}), kShortLine},
        {"a count record", file({s1(0x8000, {1}), "S5030001FB"}), kUnknownLine},
        {"an empty line", file({s1(0x8000, {1}), ""}), kUnknownLine},
    };
    for (const auto& k : cases) {
        auto c = convertSrec(k.text);
        ASSERT_TRUE(c.error.has_value()) << k.what;
        EXPECT_EQ(c.error->title, "Error reading SX file") << k.what;
        // Every fault gives the same title, the same first line and the Exclamation icon; only the
        // second line names the fault.
        EXPECT_EQ(c.error->lines, (std::vector<std::string>{"Unexpected input! Conversion Aborted!",
                                                            std::string(k.error)}))
            << k.what;
        EXPECT_EQ(c.error->icon, platform::Icon::Exclamation) << k.what;
    }
}

// A fault names the line it was met on, counted from 1 whatever the line ends.
TEST(SrecConverter, AFaultNamesItsLine) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;
    };
    const std::string data = s1(0x8000, {1});
    std::vector<Case> cases = {
        {"empty file", "", 1},
        {"no S0", data + "\r\n", 1},
        {"S9 after S0", kHead + "\r\n" + kTail + "\r\n", 2},
        {"a count record third", kHead + "\r\n" + data + "\r\nS5030001FB\r\n", 3},
        {"LF ends, a bad digit third", kHead + "\n" + data + "\nS1058G00013A\n", 3},
    };
    for (const auto& k : cases) {
        auto c = convertSrec(k.text);
        ASSERT_TRUE(c.error.has_value()) << k.what;
        // Lines are counted, not bytes, and LF-only line ends count the same as CR LF.
        EXPECT_EQ(c.errorLine, k.line) << k.what;
    }
    EXPECT_EQ(convertSrec(file({data})).errorLine, 0u);
}

TEST(SrecConverter, AnyLineEndIsRead) {
    std::string crlf = file({s1(0x8000, run(32, 0)), s1(0x8020, run(32, 32))});
    auto expected = convertSrec(crlf).records;
    for (const char* end : {"\n", "\r"}) {
        std::string text = crlf;
        // Every CR LF is replaced by the single line end under test; the LF-only and CR-only files
        // must give the same records.
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.replace(at, 2, end);
        EXPECT_EQ(convertSrec(text).records, expected);
    }
    // A file whose S9 line has no line end still converts the same.
    std::string noLastEnd = crlf.substr(0, crlf.size() - 2);
    EXPECT_EQ(convertSrec(noLastEnd).records, expected);
}

TEST(SrecConverter, NoInputCrashesOrHangs) {
    std::string valid =
        file({s1(0x8000, run(32, 0)), s1(0x8020, run(32, 32)), s1(0xCE00, run(32, 7))});
    // The fixed seed makes the 3000 mutated files the same on every run.
    std::mt19937 rng(12345);
    // The alphabet mixes hex digits with G, S, line ends and a space, so edits produce both valid
    // and invalid input.
    const std::string alphabet = "S0123456789ABCDEFG\r\n ";
    for (int trial = 0; trial < 3000; ++trial) {
        std::string text = valid;
        int edits = 1 + static_cast<int>(rng() % 8);
        // The empty check keeps rng() % text.size() from dividing by zero once erases have used up
        // the text.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    text[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 12);
                    break;
                default:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
            }
        }
        auto c = convertSrec(text);
        // Only invariants are checked: sections stay within 1..kEndSection, and a success ends
        // with the end record. A crash or hang fails the run.
        for (const auto& r : c.records) {
            ASSERT_GE(r.section, 1);
            ASSERT_LE(r.section, kEndSection);
        }
        if (c.ok()) {
            ASSERT_EQ(c.records.back().section, kEndSection);
        }
    }
}

TEST(SrecCodeRecord, FieldsAtTheirOffsets) {
    CodeRecord r;
    r.section = 3;
    r.address = 0xCE40;
    r.data[0] = 0x12;
    auto bytes = codeFileBytes({r});
    ASSERT_EQ(bytes.size(), kCodeRecordSize);
    // The section is at byte 0, the address low byte at byte 2 and high byte at byte 3, and the
    // data starts at byte 6; bytes 1, 4 and 5 are zero here.
    EXPECT_EQ((Bytes(bytes.begin(), bytes.begin() + 7)), (Bytes{3, 0, 0x40, 0xCE, 0, 0, 0x12}));
    // Data bytes a default CodeRecord leaves unset come out as 0xFF.
    EXPECT_EQ(bytes[7], 0xFF);
    // Byte 70 follows the 64 data bytes (6 + 64) and is 0 here.
    EXPECT_EQ(bytes[70], 0);
    // Decoding the 71 bytes gives back a record equal to the one encoded.
    EXPECT_EQ(decodeCodeRecord(std::span<const std::uint8_t, kCodeRecordSize>(bytes.data(), 71)),
              r);
}

}  // namespace
}  // namespace lumivex::album
