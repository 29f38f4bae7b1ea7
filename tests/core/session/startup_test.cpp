/*
 * Drives startUp and shutDown against a temporary program folder, with a ScriptedPrompter that
 * records every message shown and supplies queued answers. A first start writes Lumivex.In2 and
 * the New.New template, removes Backup.bak and asks once for a comm port; a start flagged as a
 * second copy refuses and leaves every file as it was. The shutdown fixture opens a named session
 * whose backup matches the file, then changes a record. The shutdown tests check how the Close
 * File answer decides between keeping that change and restoring the backup, and which scratch
 * files are removed. They also check that the link hook is called and that the settings hook's
 * values reach Lumivex.In2.
 */
#include "session/startup.h"

#include <gtest/gtest.h>

#include "platform/app_folder.h"
#include "session/session_file.h"
#include "test_support.h"

namespace lumivex::session {
namespace {
using platform::Answer;
using testing::ScriptedPrompter;
using testing::TempDir;

PrintFont font() {
    return {"Courier", 12, false, false, 0};
}

TEST(StartUp, FirstStartWritesTemplateAndDefaultSettingsWithItsMessage) {
    TempDir dir;
    platform::AppFolder folder(dir.path());
    testing::writeText(dir / "Backup.bak", "old");
    ScriptedPrompter p;
    // The last argument tells whether another copy is already running; with true the start is
    // refused.
    StartupResult r = startUp(folder, p, font(), false);
    ASSERT_TRUE(r.proceed);
    EXPECT_TRUE(r.settingsCreated);
    ASSERT_EQ(p.shown().size(), 1u);
    EXPECT_EQ(p.last().title, "No initialzation file found");
    EXPECT_EQ(p.last().text(), "Need to select Comm Port");
    EXPECT_EQ(p.last().buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(r.settings.commPortNum, 2);
    // The first start writes a settings file that is not empty; the second start below reads it.
    EXPECT_TRUE(testing::readBytes(dir / "Lumivex.In2").size() > 0);
    // A Backup.bak left from before is removed at a first start.
    EXPECT_FALSE(std::filesystem::exists(dir / "Backup.bak"));
    // The template holds exactly one record, equal to defaultRecord().
    auto templ = loadRecords(dir / "New.New");
    ASSERT_TRUE(templ);
    ASSERT_EQ(templ->size(), 1u);
    EXPECT_EQ(templ->front(), defaultRecord());

    // the second start reads the file without a message
    ScriptedPrompter p2;
    // Lumivex.In2 now exists, so this start proceeds without showing any message.
    EXPECT_TRUE(startUp(folder, p2, font(), false).proceed);
    EXPECT_TRUE(p2.shown().empty());
}

TEST(StartUp, ASecondCopyIsRefusedWithoutTouchingAnyFile) {
    TempDir dir;
    platform::AppFolder folder(dir.path());
    testing::writeText(dir / "Backup.bak", "keep");
    ScriptedPrompter p;
    // Refused before any file work: the old Backup.bak keeps its text, and neither the template
    // nor the settings file is created.
    EXPECT_FALSE(startUp(folder, p, font(), true).proceed);
    ASSERT_EQ(p.shown().size(), 1u);
    EXPECT_EQ(p.last().text(), " Lumivex Session Editor is already running.");
    EXPECT_EQ(testing::readText(dir / "Backup.bak"), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir / "New.New"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Lumivex.In2"));
}

struct ShutdownFixture : ::testing::Test {
    TempDir dir;
    platform::AppFolder folder{dir.path()};
    ScriptedPrompter prompter;
    SegmentTable table;
    Settings saved;
    bool linkClosed = false;
    // The second hook records that the link was closed. The third returns the member saved, whose
    // values shutDown writes to Lumivex.In2. The first hook is null here and is replaced in one
    // test through hooks.saveAs.
    ShutdownHooks hooks{nullptr, [this] { linkClosed = true; }, [this] { return saved; }};

    // Both mine.LX2 and Backup.bak get the same two-record pattern, so the backup equals the file
    // as opened. Storing StartPitch 400 into record 1 writes the change into mine.LX2 itself. That
    // is why only restoring from the backup can undo it.
    void openNamed() {
        testing::writePattern(dir / "mine.LX2", "R R");
        testing::writePattern(dir / "Backup.bak", "R R");
        ASSERT_EQ(table.open(dir / "mine.LX2"), SegmentTable::OpenResult::Ok);
        table.setBackupSource(dir / "mine.LX2");
        SegmentRecord r = *table.read(1);
        r.StartPitch = 400;
        table.store(1, r);
    }
};

TEST_F(ShutdownFixture, NoGivesBackTheFileAsOpenedAndCleansUp) {
    openNamed();
    // Taken before shutdown, so the comparison below shows mine.LX2 got back exactly the backup's
    // bytes.
    auto before = testing::readBytes(dir / "Backup.bak");
    // Scratch files that shutdown is expected to remove along with Backup.bak.
    for (auto name :
         {"TempAlbFile.Tem", "Temp.clp", "IntSeshnBuffr.Tmp", "tempPaste.tmp", "New.LX2"})
        testing::writeText(dir / name, "x");
    prompter.answer(Answer::No);
    // Set after the fixture is built; the hook returns saved only when shutDown calls it, so this
    // value is the one that reaches Lumivex.In2.
    saved.tableRows = 11;
    // True means the program may close.
    ASSERT_TRUE(shutDown(table, folder, prompter, hooks));
    EXPECT_EQ(prompter.last().title, "Close File");
    EXPECT_EQ(prompter.last().text(), "Save changes to current file?");
    EXPECT_EQ(prompter.last().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(testing::readBytes(dir / "mine.LX2"), before);
    for (auto name : {"TempAlbFile.Tem", "Temp.clp", "IntSeshnBuffr.Tmp", "tempPaste.tmp",
                      "New.LX2", "Backup.bak"})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(linkClosed);
    EXPECT_EQ(parseSettings(testing::readText(dir / "Lumivex.In2"), font()).tableRows, 11);
}

TEST_F(ShutdownFixture, YesKeepsTheChangesOfANamedSession) {
    openNamed();
    prompter.answer(Answer::Yes);
    ASSERT_TRUE(shutDown(table, folder, prompter, hooks));
    EXPECT_EQ(loadRecords(dir / "mine.LX2")->at(0).StartPitch, 400);
}

TEST_F(ShutdownFixture, ABackupOfAnotherFileNeverReverts) {
    openNamed();
    // The backup now names another file as its source, so answering No must not copy Backup.bak
    // over mine.LX2, and the stored pitch of 400 stays.
    table.setBackupSource(dir / "other.LX2");
    prompter.answer(Answer::No);
    ASSERT_TRUE(shutDown(table, folder, prompter, hooks));
    EXPECT_EQ(loadRecords(dir / "mine.LX2")->at(0).StartPitch, 400);
}

TEST_F(ShutdownFixture, ACancelledSaveAsOfANewSessionKeepsTheProgramRunning) {
    testing::writePattern(dir / "New.LX2", "R");
    ASSERT_EQ(table.open(dir / "New.LX2"), SegmentTable::OpenResult::Ok);
    // The table is marked changed without any record being altered.
    table.markDirty();
    int asked = 0;
    // A save-as hook that gives up; shutDown must then return false after asking exactly once.
    hooks.saveAs = [&] {
        ++asked;
        return false;
    };
    prompter.answer(Answer::Yes);
    EXPECT_FALSE(shutDown(table, folder, prompter, hooks));
    EXPECT_EQ(asked, 1);
    // Nothing is torn down: the table stays open, New.LX2 stays on disk and the link hook is not
    // called.
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(std::filesystem::exists(dir / "New.LX2"));
    EXPECT_FALSE(linkClosed);
}

}  // namespace
}  // namespace lumivex::session
