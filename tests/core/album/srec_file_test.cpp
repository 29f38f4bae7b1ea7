/*
 * Tests convertSrecFile, which reads an S-record text file and writes a code file (.lts) and a
 * listing (.ltd) into the given folder, then reports problems through the prompter. The first
 * group compares the written files with the in-memory convertSrec and codeFileBytes run on the
 * same text. Those tests therefore pin down naming, replacement of earlier output, what is left
 * after a failure, and the order of messages. The second group runs convertSrec on S-records made
 * by srec_cat and objcopy from a seeded random image. It then checks each record's address,
 * section and bytes against that image.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "album/srec_converter.h"
#include "test_support.h"

namespace lumivex::album {
namespace {
using Bytes = std::vector<std::uint8_t>;
using testing::readBytes;
using testing::readText;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::writeText;

// A text that converts in full: the tests expect exactly two code records from it and no messages.
const std::string kGood =
    "S00600004844521B\r\n"
    "S123800000000000000000000000000000000000000000000000000000000000000000005C\r\n"
    "S123F6000101010101010101010101010101010101010101010101010101010101010101C6\r\n"
    "S9030000FC\r\n";
// The same text without its second data line, so the terminator arrives before the image is
// complete; the tests expect this to be reported as a premature end of file.
const std::string kPremature =
    "S00600004844521B\r\n"
    "S123800000000000000000000000000000000000000000000000000000000000000000005C\r\n"
    "S9030000FC\r\n";

TEST(SrecFile, ConvertsIntoACodeFileAndAListingNamedAfterTheInput) {
    TempDir dir;
    writeText(dir / "code.v2.sx", kGood);
    ScriptedPrompter prompter;
    // The output folder is passed apart from the input, and the outputs take the input's name up
    // to its first dot, so code.v2.sx gives code.lts and code.ltd.
    auto result = convertSrecFile(dir / "code.v2.sx", dir.path(), prompter);
    EXPECT_EQ(result.status, SrecStatus::Converted);
    EXPECT_EQ(result.outputs.codeFile, dir / "code.lts");
    EXPECT_EQ(result.outputs.listingFile, dir / "code.ltd");
    // A conversion that succeeds shows no message at all.
    EXPECT_TRUE(prompter.shown().empty());
    // The file's bytes are checked against a direct in-memory conversion of the same text, so this
    // test pins the file handling and not the record encoding.
    auto conversion = convertSrec(kGood);
    EXPECT_EQ(readBytes(dir / "code.lts"), codeFileBytes(conversion.records));
    EXPECT_EQ(readBytes(dir / "code.lts").size(), 2 * kCodeRecordSize);
    EXPECT_EQ(readText(dir / "code.ltd"), conversion.listing);
}

TEST(SrecFile, AFailedConversionKeepsTheEarlierCodeFileAndListsWhatItMade) {
    TempDir dir;
    writeText(dir / "code.sx", kGood);
    ScriptedPrompter prompter;
    // ASSERT rather than EXPECT, since the rest of the test needs a good code file to exist before
    // the failing run.
    ASSERT_EQ(convertSrecFile(dir / "code.sx", dir.path(), prompter).status, SrecStatus::Converted);
    Bytes good = readBytes(dir / "code.lts");

    // Overwriting the input with the premature text makes the second run fail after the first one
    // succeeded.
    writeText(dir / "code.sx", kPremature);
    auto result = convertSrecFile(dir / "code.sx", dir.path(), prompter);
    EXPECT_EQ(result.status, SrecStatus::BadInput);
    ASSERT_EQ(prompter.shown().size(), 1u);
    // One message whose text is a header line and the reason, joined by CRLF.
    EXPECT_EQ(prompter.last().text(),
              "Unexpected input! Conversion Aborted!\r\nPremature EOF encountered!");
    // The failed run leaves the earlier code file unchanged byte for byte, while the listing is
    // rewritten and ends up empty.
    EXPECT_EQ(readBytes(dir / "code.lts"), good);
    EXPECT_EQ(readText(dir / "code.ltd"), "");
    // No partial code file may be left holding anything after the failure.
    EXPECT_FALSE(testing::readText(dir / "code.lts.part").size());
}

TEST(SrecFile, AFirstFailedConversionLeavesNoCodeFile) {
    TempDir dir;
    writeText(dir / "new.sx", kPremature);
    ScriptedPrompter prompter;
    EXPECT_EQ(convertSrecFile(dir / "new.sx", dir.path(), prompter).status, SrecStatus::BadInput);
    // With no earlier code file, a failure creates none, yet the listing file is still made.
    EXPECT_FALSE(std::filesystem::exists(dir / "new.lts"));
    EXPECT_TRUE(std::filesystem::exists(dir / "new.ltd"));
}

TEST(SrecFile, ANewCodeFileReplacesALongerOneWhole) {
    TempDir dir;
    // A stale code file ten records long; the new one must come out two records long, so it
    // replaces the old file whole rather than overwriting its start.
    testing::writeBytes(dir / "code.lts", Bytes(10 * kCodeRecordSize, 0x55));
    writeText(dir / "code.sx", kGood);
    ScriptedPrompter prompter;
    ASSERT_EQ(convertSrecFile(dir / "code.sx", dir.path(), prompter).status, SrecStatus::Converted);
    EXPECT_EQ(readBytes(dir / "code.lts").size(), 2 * kCodeRecordSize);
}

TEST(SrecFile, NoticesAndErrorsAreShownInTheirOrder) {
    TempDir dir;
    // The text is built so that two data lines each raise an alignment notice and the last line
    // raises the error that stops the conversion.
    writeText(dir / "m.sx",
              "S00600004844521B\r\n"
              "S123800000000000000000000000000000000000000000000000000000000000000000005C\r\n"
              "S1058010013A\r\nS1058030013A\r\nS1058040zz01\r\n");
    ScriptedPrompter prompter;
    EXPECT_EQ(convertSrecFile(dir / "m.sx", dir.path(), prompter).status, SrecStatus::BadInput);
    // Notices do not stop the conversion; they are shown as they occur and the error comes after
    // them, three messages in all.
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[0].lines[0], "Address <8010> does not lie on a <MOD 32>");
    EXPECT_EQ(prompter.shown()[1].lines[0], "Address <8030> does not lie on a <MOD 32>");
    // For the error, the reason sits on the second line, after the header.
    EXPECT_EQ(prompter.shown()[2].lines[1], "Non Hexidecimal character encountered!");
}

TEST(SrecFile, AnUnreadableFileShowsTheSystemsError) {
    TempDir dir;
    ScriptedPrompter prompter;
    EXPECT_EQ(convertSrecFile(dir / "none.sx", dir.path(), prompter).status,
              SrecStatus::CannotRead);
    ASSERT_EQ(prompter.shown().size(), 1u);
    // A missing input yields the system's text for a missing file, and nothing could be read, so
    // no listing is created.
    EXPECT_EQ(prompter.last().text(), "File not found");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ltd"));
}

// ---- files made by other tools -----------------------------------------------

// The converters come with the project's set-up (scripts/setup.sh): a machine
// without them is set up wrongly, which must show as a failure, not a skip.
::testing::AssertionResult haveTool(const std::string& name, const std::string& package) {
    // command -v succeeds with status 0 only when the shell finds the tool; its output is thrown
    // away.
    if (std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " is not installed (Debian package " << package
                                         << ", installed by scripts/setup.sh)";
}

Bytes randomImage(std::size_t size) {
    // The fixed seed gives the same image on every run, so a failure can be reproduced.
    std::mt19937 rng(2024);
    Bytes b(size);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(rng());
    return b;
}

// The image's bytes from 0x8000 up to the end address, as the records hold
// them, and each record in the section that holds its address.
void expectRecordsHold(const std::vector<CodeRecord>& records, const Bytes& image) {
    const std::size_t span = kImageEnd - kImageStart;
    // One record for each kCodeDataBytes of the span, plus one closing record at the end address.
    ASSERT_EQ(records.size(), span / kCodeDataBytes + 1);
    // Every record but the last must have consecutive addresses from kImageStart, the section
    // sectionOf gives for its address, and data equal to the image slice at the same offset.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const CodeRecord& r = records[i];
        ASSERT_EQ(r.address, static_cast<std::int32_t>(kImageStart + i * kCodeDataBytes));
        ASSERT_EQ(r.section, sectionOf(static_cast<std::uint32_t>(r.address))) << i;
        ASSERT_TRUE(std::equal(r.data.begin(), r.data.end(), image.begin() + i * kCodeDataBytes))
            << i;
    }
    EXPECT_EQ(records.back().section, kEndSection);
    EXPECT_EQ(records.back().address, static_cast<std::int32_t>(kImageEnd));
}

// A fixture that writes the random image to image.bin before each test; convert runs a shell
// command that should produce image.sx and then converts that text.
class SrecFromTools : public ::testing::Test {
  protected:
    // 0x8000..0xF5FF and the line at the end address that closes the image.
    Bytes image = randomImage(kImageEnd - kImageStart + 32);
    TempDir dir;
    void SetUp() override { testing::writeBytes(dir / "image.bin", image); }
    SrecConversion convert(const std::string& command) {
        // A non-zero exit is recorded but does not stop the test, so the conversion still runs on
        // whatever image.sx exists.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return convertSrec(readText(dir / "image.sx"));
    }
};

TEST_F(SrecFromTools, SrecCatOutputConvertsToTheImage) {
    ASSERT_TRUE(haveTool("srec_cat", "srecord"));
    // The options place the image at 0x8000 in 32-byte data lines, with no data-count record and
    // with a start-address record.
    auto c = convert("srec_cat '" + (dir / "image.bin").string() + "' -binary -offset 0x8000 -o '" +
                     (dir / "image.sx").string() +
                     "' -motorola -obs=32 -disable=data-count -execution-start-address=0x8000");
    ASSERT_TRUE(c.ok()) << c.error->text();
    // This output raises no notices; the objcopy test checks only the records.
    EXPECT_TRUE(c.notices.empty());
    expectRecordsHold(c.records, image);
}

TEST_F(SrecFromTools, ObjcopyOutputConvertsToTheImage) {
    ASSERT_TRUE(haveTool("objcopy", "binutils"));
    // objcopy runs inside the folder, so its relative file names resolve there.
    auto c = convert("cd '" + dir.path().string() +
                     "' && objcopy -I binary -O srec --srec-len=32 --change-addresses=0x8000 "
                     "image.bin image.sx");
    ASSERT_TRUE(c.ok()) << c.error->text();
    expectRecordsHold(c.records, image);
}

TEST_F(SrecFromTools, AnImageThatStopsShortOfTheEndAddressIsPremature) {
    ASSERT_TRUE(haveTool("srec_cat", "srecord"));
    // Without the last 32 bytes of the image, no line reaches the end address.
    testing::writeBytes(dir / "image.bin", Bytes(image.begin(), image.end() - 32));
    auto c = convert("srec_cat '" + (dir / "image.bin").string() + "' -binary -offset 0x8000 -o '" +
                     (dir / "image.sx").string() +
                     "' -motorola -obs=32 -disable=data-count -execution-start-address=0x8000");
    ASSERT_TRUE(c.error.has_value());
    // The reason is the last line of the error.
    EXPECT_EQ(c.error->lines.back(), "Premature EOF encountered!");
}

}  // namespace
}  // namespace lumivex::album
