/*
 * Checks the conversion of old-format sessions, made of 35-byte segment records, and old album
 * lists into the current formats, and convertFolder's run over a whole folder. Records are built
 * byte by byte with appendOld, then decoded singly with decodeOldRecord or as a whole with
 * convertOldSession. convertFolder writes a list file of the old sessions before reporting
 * "started", then asks about each existing output through the prompter. It also prompts about each
 * bad length, and reports progress per file. Prompter answers are queued before each run and are
 * used in the order the prompts appear.
 */
#include "session/old_format.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "session/segment_code.h"
#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;
using testing::readBytes;
using testing::readText;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::writeBytes;
using testing::writeText;

// An old segment with distinct, in-range default fields, so each decoded field can be traced to
// its source.
struct OldSeg {
    float startFreq = 10.0f;
    float finFreq = 12.5f;
    std::uint8_t b1 = 3, b2 = 9, fb1 = 12, fb2 = 1;
    std::int16_t startPitch = 200, finPitch = 320;
    // Exactly seven characters are copied from this text into the record, with no terminator.
    const char* time = " 0:30.0";
    std::array<std::uint8_t, 10> codes{1, 2, 3, 4, 5, 6, 7, 0x43, 0xF7, 0xFF};
};

// Lays one old record out by offset: number at 0, start frequency at 2, two bytes at 6 and 7,
// start pitch at 8, final frequency at 10, two bytes at 14 and 15, final pitch at 16, seven time
// characters at 18 and ten code bytes at 25 to 34.
void appendOld(std::vector<std::uint8_t>& out, const OldSeg& s, std::int16_t num) {
    // Starts from zeros so every one of the 35 bytes is set, even where a field leaves a gap.
    std::vector<std::uint8_t> b(35, 0);
    platform::putI16(b, 0, num);
    platform::putF32(b, 2, s.startFreq);
    b[6] = s.b1;
    b[7] = s.b2;
    platform::putI16(b, 8, s.startPitch);
    platform::putF32(b, 10, s.finFreq);
    b[14] = s.fb1;
    b[15] = s.fb2;
    platform::putI16(b, 16, s.finPitch);
    for (int i = 0; i < 7; ++i)
        b[18 + i] = static_cast<std::uint8_t>(s.time[i]);
    for (int i = 0; i < 10; ++i)
        b[25 + i] = s.codes[i];
    out.insert(out.end(), b.begin(), b.end());
}

// Builds a session of numbered records whose start frequency is 4 plus the number, so record 1 has
// 5.0 and record 2 has 6.0.
std::vector<std::uint8_t> oldSession(int segments) {
    std::vector<std::uint8_t> out;
    for (int i = 1; i <= segments; ++i) {
        OldSeg s;
        s.startFreq = 4.0f + static_cast<float>(i);
        appendOld(out, s, static_cast<std::int16_t>(i));
    }
    return out;
}

TEST(OldFormat, DecodesEachFieldToItsNewPlace) {
    std::vector<std::uint8_t> b;
    appendOld(b, OldSeg{}, 7);
    // The fixed-extent span makes the 35-byte record size part of the call's type.
    SegmentRecord r = decodeOldRecord(std::span<const std::uint8_t, 35>(b.data(), 35));
    EXPECT_EQ(r.SegNum, 7);
    EXPECT_EQ(r.StartFreq1, 10.0f);
    // The old record holds one start and one final frequency, and each fills both new fields.
    EXPECT_EQ(r.StartFreq2, 10.0f);
    EXPECT_EQ(r.FinFreq1, 12.5f);
    EXPECT_EQ(r.FinFreq2, 12.5f);
    EXPECT_EQ(r.StartBrite1, 3);
    EXPECT_EQ(r.StartBrite2, 9);
    EXPECT_EQ(r.FinBrite1, 12);
    EXPECT_EQ(r.FinBrite2, 1);
    EXPECT_EQ(r.StartPitch, 200);
    EXPECT_EQ(r.FinPitch, 320);
    EXPECT_EQ(r.segTime(), " 0:30.0");
    // The first eight code bytes are copied unchanged, and the last two keep only their low four
    // bits (0xF7 gives 0x07, 0xFF gives 0x0F). Two more bytes equal old bytes 1 and 2 (2 and 3).
    EXPECT_EQ(r.Codes, (CodeBytes{1, 2, 3, 4, 5, 6, 7, 0x43, 0x07, 0x0F, 2, 3}));
}

TEST(OldFormat, SessionOfSeventyBytesBecomesTwoPreparedRegularSegments) {
    auto records = convertOldSession(oldSession(2));
    ASSERT_EQ(records.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const SegmentRecord& r = records[i];
        EXPECT_EQ(r.SegNum, i + 1);
        EXPECT_TRUE(r.isRegular());
        EXPECT_EQ(r.StartFreq1, r.StartFreq2);
        EXPECT_EQ(r.FinFreq1, r.FinFreq2);
        // Byte 9 may hold only the 0x0C bits after conversion.
        EXPECT_EQ(r.Codes[9] & ~0x0C, 0) << "no dual LFOs, no dual binaural beats";
        SegmentRecord recoded = r;
        // Rebuilds the codes from the record's fields on a copy and cuts byte 9 to the 0x0C bits,
        // so the comparison shows the converted codes match what the fields produce.
        session::applyCode(recoded);
        recoded.Codes[9] &= 0x0C;
        EXPECT_EQ(r.Codes, recoded.Codes) << "code bytes rebuilt from the fields";
    }
    EXPECT_EQ(records[0].StartFreq1, 5.0f);
    EXPECT_EQ(records[1].StartFreq1, 6.0f);
    // Bit checks on byte 7 differ between the two records because their start frequencies differ.
    EXPECT_EQ(records[0].Codes[7] & 0x28, 0x28);
    EXPECT_EQ(records[0].Codes[7] & 0x80, 0);
    EXPECT_EQ(records[1].Codes[7] & 0x94, 0x94);
    EXPECT_EQ(records[1].Codes[8], 0x07);
    EXPECT_EQ(records[1].Codes[10], records[1].Codes[1]);
}

TEST(OldFormat, DamagedRecordsConvertWithoutHarm) {
    // NaN frequencies, negative pitches and a time text of 0xFF bytes: the
    // records still come out as regular segments with codes inside the
    // device's ranges.
    auto records = convertOldSession(std::vector<std::uint8_t>(3 * 35, 0xFF));
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        EXPECT_TRUE(r.isRegular());
        EXPECT_EQ(r.Codes[9] & ~0x0C, 0);
        // Byte 1 must stay at or below 250 even from a damaged record.
        EXPECT_LE(r.Codes[1], 250);
    }
}

// The tests accept 35 and 70 bytes and reject 0, 34 and 36, matching whole, non-empty counts of
// old records.
TEST(OldFormat, OldLengthRule) {
    EXPECT_FALSE(isValidOldSessionLength(0));
    EXPECT_FALSE(isValidOldSessionLength(34));
    EXPECT_TRUE(isValidOldSessionLength(35));
    EXPECT_FALSE(isValidOldSessionLength(36));
    EXPECT_TRUE(isValidOldSessionLength(70));
}

// In the expectations, entries lose their quotes and their old extension becomes ".Lx2" whatever
// its case, and entries with no dot in the file name are dropped.
TEST(OldFormat, AlbumEntriesGetTheNewExtension) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"\"ABC.lmx\"\r\n\"NoPoint\"\r\n\"x.LMX\"\r\n", {"ABC.Lx2", "x.Lx2"}},
        // Only the file's own extension changes, never a point in a folder.
        {"\"C:\\My.Sessions\\ABC.lmx\"\r\n", {"C:\\My.Sessions\\ABC.Lx2"}},
        {"\"C:\\My.Sessions\\NoExt\"\r\n", {}},
        {"/home/u/v1.2/a.b.lmx\n", {"/home/u/v1.2/a.b.Lx2"}},
        // Reading stops at the first empty value.
        {"a.lmx,,b.lmx\r\n", {"a.Lx2"}},
        {"", {}},
    };
    // Each case is compared as a whole list, so a dropped or extra entry fails it.
    for (const auto& c : cases)
        EXPECT_EQ(convertOldAlbum(c.text), c.lines) << c.text;
}

// ---- a folder ----------------------------------------------------------------

class RecordingProgress : public ConversionProgress {
  public:
    // Keeps the list file's path so its text can be read when conversion starts, because the file
    // is deleted by the end.
    explicit RecordingProgress(fs::path listFile) : listFile_(std::move(listFile)) {}
    void started(int total) override {
        calls.push_back("started " + std::to_string(total));
        listText = readText(listFile_);
    }
    // Indexes are expected to count from 1, as in "1 a.lmx".
    void fileStarted(int index, const fs::path& file) override {
        calls.push_back(std::to_string(index) + " " + file.filename().string());
    }
    void finished() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
    std::string listText;

  private:
    fs::path listFile_;
};

// Two temporary folders: the application folder, which holds the list file, and the folder being
// converted.
struct Folder {
    TempDir app;
    TempDir dir;
    platform::AppFolder folder{app.path()};
    ScriptedPrompter prompter;
    RecordingProgress progress{app / "List2Conv.CLT"};

    ConversionReport convert() { return convertFolder(dir.path(), folder, prompter, progress); }
};

// The text file is never counted or listed, so the total is 3. The 36-byte file fails the length
// rule, and the queued Ok skips it.
TEST(OldFormatFolder, ConvertsGoodFilesSkipsShortOnesAndListsThem) {
    Folder f;
    writeBytes(f.dir / "a.lmx", oldSession(2));
    writeBytes(f.dir / "b.LMX", oldSession(1));
    writeBytes(f.dir / "short.lmx", std::vector<std::uint8_t>(36, 0));
    writeText(f.dir / "notes.txt", "not a session");
    f.prompter.answer(Answer::Ok);  // skip the short file
    auto report = f.convert();

    EXPECT_EQ(report.end, ConversionReport::End::Finished);
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.last(), badOldLengthMessage());
    EXPECT_EQ(f.prompter.last().title, "File read ERROR!");
    EXPECT_EQ(f.prompter.last().text(),
              "Improper file structure or file corrupt.\r\nSession file will be skipped");
    // Two old records become 90 bytes and one becomes 45, so each new record is 45 bytes long.
    EXPECT_EQ(readBytes(f.dir / "a.Lx2").size(), 90u);
    EXPECT_EQ(readBytes(f.dir / "b.Lx2").size(), 45u);
    EXPECT_FALSE(fs::exists(f.dir / "short.Lx2")) << "a skipped file leaves no new file behind";
    EXPECT_EQ(report.sessionsWritten.size(), 2u);
    ASSERT_EQ(report.skipped.size(), 1u);

    EXPECT_EQ(f.progress.calls, (std::vector<std::string>{"started 3", "1 a.lmx", "2 b.LMX",
                                                          "3 short.lmx", "finished"}));
    // The list holds each counted path quoted and ending in CRLF, skipped files included, followed
    // by an "End of List" entry.
    EXPECT_EQ(f.progress.listText,
              "\"" + (f.dir / "a.lmx").string() + "\"\r\n\"" + (f.dir / "b.LMX").string() +
                  "\"\r\n\"" + (f.dir / "short.lmx").string() + "\"\r\n\"End of List\"\r\n");
    EXPECT_FALSE(fs::exists(f.app / "List2Conv.CLT")) << "the list is deleted at the end";
    // No file with ".part" in its extension may be left behind in the folder.
    for (const auto& e : fs::directory_iterator(f.dir.path())) {
        EXPECT_EQ(e.path().extension().string().find(".part"), std::string::npos) << e.path();
    }
}

TEST(OldFormatFolder, EmptyFolderListsOnlyTheEnd) {
    Folder f;
    auto report = f.convert();
    EXPECT_EQ(report.end, ConversionReport::End::Finished);
    EXPECT_EQ(f.progress.listText, "\"End of List\"\r\n");
    EXPECT_EQ(f.progress.calls, (std::vector<std::string>{"started 0", "finished"}));
    EXPECT_TRUE(f.prompter.shown().empty());
}

// Yes overwrites, No keeps the existing file and goes on, and Cancel stops before "b.lmx".
// Progress still ends with "finished" in every case.
TEST(OldFormatFolder, ExistingOutputAsksAndEachAnswerDoesItsPart) {
    const std::vector<std::uint8_t> kept(45, 0xAB);
    struct Case {
        Answer answer;
        bool overwritten;
        bool laterConverted;
        ConversionReport::End end;
    } cases[] = {
        {Answer::Yes, true, true, ConversionReport::End::Finished},
        {Answer::No, false, true, ConversionReport::End::Finished},
        {Answer::Cancel, false, false, ConversionReport::End::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Folder f;
        writeBytes(f.dir / "a.lmx", oldSession(2));
        writeBytes(f.dir / "a.Lx2", kept);
        writeBytes(f.dir / "b.lmx", oldSession(1));
        f.prompter.answer(c.answer);
        auto report = f.convert();
        ASSERT_FALSE(f.prompter.shown().empty());
        const platform::Message& q = f.prompter.shown().front();
        EXPECT_EQ(q.lines,
                  (std::vector<std::string>{"File already exists !", (f.dir / "a.Lx2").string(),
                                            "Do you wish to overwrite it?"}));
        EXPECT_EQ(q.buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(q.icon, platform::Icon::Question);
        EXPECT_EQ(readBytes(f.dir / "a.Lx2") != kept, c.overwritten);
        EXPECT_EQ(fs::exists(f.dir / "b.Lx2"), c.laterConverted);
        EXPECT_EQ(report.end, c.end);
        EXPECT_EQ(f.progress.calls.back(), "finished");
    }
}

TEST(OldFormatFolder, CancelOnABadLengthStopsTheConversion) {
    Folder f;
    // 71 bytes is one past two whole records, so the length prompt comes first, and Cancel stops
    // everything.
    writeBytes(f.dir / "a.lmx", std::vector<std::uint8_t>(70 + 1, 0));
    writeBytes(f.dir / "b.lmx", oldSession(1));
    f.prompter.answer(Answer::Cancel);
    auto report = f.convert();
    EXPECT_EQ(report.end, ConversionReport::End::Cancelled);
    EXPECT_FALSE(fs::exists(f.dir / "a.Lx2"));
    EXPECT_FALSE(fs::exists(f.dir / "b.Lx2"));
}

// The overwrite question comes before the length check, so two prompts are queued: Yes, then Ok to
// skip. The existing 90 bytes must stay exactly as they were.
TEST(OldFormatFolder, BadLengthUnderAnExistingOutputLeavesItWhole) {
    // Yes to the overwrite, then the old file turns out damaged: the session
    // already there must not be emptied or cut.
    Folder f;
    std::vector<std::uint8_t> kept(90, 0x11);
    writeBytes(f.dir / "a.Lx2", kept);
    writeBytes(f.dir / "a.lmx", std::vector<std::uint8_t>(36, 0));
    f.prompter.answer(Answer::Yes);
    f.prompter.answer(Answer::Ok);
    f.convert();
    EXPECT_EQ(f.prompter.shown().size(), 2u);
    EXPECT_EQ(readBytes(f.dir / "a.Lx2"), kept);
}

// An existing output whose name differs only in case is the file asked about and overwritten,
// instead of a second file being created beside it.
TEST(OldFormatFolder, OutputDifferingOnlyInCaseIsTheSameFile) {
    Folder f;
    writeBytes(f.dir / "a.lmx", oldSession(1));
    writeBytes(f.dir / "a.LX2", std::vector<std::uint8_t>(45, 0xAB));
    f.prompter.answer(Answer::Yes);
    f.convert();
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.last().lines[1], (f.dir / "a.LX2").string());
    EXPECT_NE(readBytes(f.dir / "a.LX2"), std::vector<std::uint8_t>(45, 0xAB));
    EXPECT_FALSE(fs::exists(f.dir / "a.Lx2"))
        << "no second file beside the one the user said to overwrite";
}

TEST(OldFormatFolder, OldAlbumsBecomeAlbumsAndAnExistingOneAsks) {
    Folder f;
    // Quotes are removed, the "junk" entry has no dot and is dropped, and only the ".LAL"
    // extension is replaced, not the dot in "My.Set".
    writeText(f.dir / "My.Set.LAL", "\"C:\\Old\\ABC.lmx\"\r\n\"junk\"\r\n\"DEF.lmx\"\r\n");
    auto report = f.convert();
    ASSERT_EQ(report.albumsWritten.size(), 1u);
    EXPECT_EQ(report.albumsWritten[0], f.dir / "My.Set.LA2") << "only the extension is replaced";
    EXPECT_EQ(readText(f.dir / "My.Set.LA2"), "C:\\Old\\ABC.Lx2\r\nDEF.Lx2\r\n");
    EXPECT_TRUE(f.prompter.shown().empty());

    // A second conversion finds the album and asks before replacing it.
    writeText(f.dir / "My.Set.LA2", "kept\r\n");
    // No keeps the album's text as it was.
    f.prompter.answer(Answer::No);
    f.convert();
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.last(), overwriteQuestion((f.dir / "My.Set.LA2").string()));
    EXPECT_EQ(readText(f.dir / "My.Set.LA2"), "kept\r\n");

    // Cancel there ends the whole conversion before any session.
    writeBytes(f.dir / "a.lmx", oldSession(1));
    // The album is asked about before any session, so Cancel there leaves "a.lmx" unconverted.
    f.prompter.answer(Answer::Cancel);
    auto cancelled = f.convert();
    EXPECT_EQ(cancelled.end, ConversionReport::End::Cancelled);
    EXPECT_FALSE(fs::exists(f.dir / "a.Lx2"));
}

TEST(OldFormatFolder, UnreadableFolderShowsTheSystemsError) {
    Folder f;
    // A folder that cannot be listed ends with ListFailed and one error prompt, before any
    // progress call.
    auto report = convertFolder(f.dir / "missing", f.folder, f.prompter, f.progress);
    EXPECT_EQ(report.end, ConversionReport::End::ListFailed);
    ASSERT_EQ(f.prompter.shown().size(), 1u);
    EXPECT_EQ(f.prompter.last().title, "ERROR!");
    EXPECT_EQ(f.prompter.last().icon, platform::Icon::Exclamation);
    EXPECT_FALSE(f.prompter.last().lines.at(0).empty());
    EXPECT_TRUE(f.progress.calls.empty());
}

TEST(OldFormatFolder, OutputThatCannotBeWrittenIsReportedAndTheRestGoesOn) {
    Folder f;
    writeBytes(f.dir / "a.lmx", oldSession(1));
    // A folder in place of the output makes writing fail. The failure is recorded for that path,
    // and the folder is left standing.
    fs::create_directory(f.dir / "a.Lx2");  // stands where the output would go
    writeBytes(f.dir / "b.lmx", oldSession(1));
    auto report = f.convert();
    EXPECT_EQ(report.end, ConversionReport::End::Finished);
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].file, f.dir / "a.Lx2");
    EXPECT_TRUE(fs::is_directory(f.dir / "a.Lx2"));
    // The failure of "a.lmx" does not stop "b.lmx" from being converted.
    EXPECT_EQ(readBytes(f.dir / "b.Lx2").size(), 45u);
}

}  // namespace
}  // namespace lumivex::session
