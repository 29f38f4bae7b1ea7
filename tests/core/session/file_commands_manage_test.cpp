/*
 * Tests of the Rename File, Delete File and Unzip Factory Sessions commands. Each test queues
 * dialog presses on the fake chooser and answers on the scripted prompter, runs one command, and
 * then checks four things: the dialog setup the command asked for, the replies it sent back to the
 * dialog, the files on disk and the SegmentTable's session state. Renaming or deleting the file
 * that is open as the session also changes the table. Renaming another file leaves the session,
 * its unsaved changes and its backup source as they were. The unzip tests check how the helper is
 * started through the fake launcher and what is said when that fails.
 */
#include <gtest/gtest.h>

#include "file_commands_fixture.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::ChooserReply;
using platform::Icon;
using Lines = std::vector<std::string>;

// ---- Rename File ----

TEST_F(FileCommandsTest, RenameOfAFileThatIsNotOpenLeavesTheOpenSessionAlone) {
    // The edit makes the session dirty, so the checks below show that renaming another file keeps
    // the unsaved change, the open path and the backup source.
    openNamed("mine.LX2");
    edit(1, 400);
    testing::writePattern(doc("a.LX2"), "R R");
    const auto bytes = testing::readBytes(doc("a.LX2"));
    // One press selects a.LX2 and types "b" as the new name. The reply expected below names b.LX2,
    // so the selected file's extension is added to a bare name.
    chooser.visit({{"a.LX2", "b"}});
    EXPECT_EQ(cmds.renameFile(), Outcome::Done);

    // The last setup is the configuration this command gave the dialog. Its pattern lists the six
    // file kinds the rename dialog offers.
    const platform::ChooserSetup& s = chooser.setups.back();
    EXPECT_EQ(s.mode, platform::ChooserMode::RenameFile);
    EXPECT_EQ(s.title, "Rename associated file");
    EXPECT_EQ(s.effectiveCaption(), "Rename File");
    EXPECT_EQ(s.pattern, "*.LX2;*.lmx;*.lal;*.LA2;*.lts;*.snd");
    EXPECT_TRUE(s.showRename);

    EXPECT_FALSE(fs::exists(doc("a.LX2")));
    EXPECT_EQ(testing::readBytes(doc("b.LX2")), bytes);
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
    EXPECT_EQ(table.fileName(), "mine.LX2");
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(table.backupSource(), doc("mine.LX2"));
    // A successful rename keeps the dialog open, refreshes its list and puts the new name in the
    // reply, so further renames can follow without reopening it, and no message is shown.
    const ChooserReply& r = chooser.replies.back();
    EXPECT_EQ(r.next, ChooserReply::Next::StayOpen);
    EXPECT_TRUE(r.refreshList);
    EXPECT_EQ(r.name, std::optional<std::string>("b.LX2"));
    EXPECT_TRUE(prompter.shown().empty());
}

// The unsaved pitch on segment 2 ends up in yours.LX2 and the table is clean afterwards. So the
// open session is written out, renamed and reopened from its new path, and the backup source
// follows it there.
TEST_F(FileCommandsTest, RenameOfTheOpenSessionReopensItUnderItsNewName) {
    openNamed("mine.LX2");
    edit(2, 400);
    chooser.visit({{"mine.LX2", "yours"}});
    EXPECT_EQ(cmds.renameFile(), Outcome::Done);
    EXPECT_FALSE(fs::exists(doc("mine.LX2")));
    EXPECT_EQ(pitchIn(doc("yours.LX2"), 2), 400);
    EXPECT_EQ(table.workingPath(), doc("yours.LX2"));
    EXPECT_EQ(table.fileName(), "yours.LX2");
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(table.dirty());
    EXPECT_EQ(table.backupSource(), doc("yours.LX2"));
    EXPECT_TRUE(cmds.sessionShown());
}

// A non-session kind keeps its own extension: "tune" becomes tune.snd, with the same contents.
TEST_F(FileCommandsTest, RenameKeepsTheKindOfTheFile) {
    testing::writeText(doc("song.snd"), "table");
    chooser.visit({{"song.snd", "tune"}});
    EXPECT_EQ(cmds.renameFile(), Outcome::Done);
    EXPECT_EQ(testing::readText(doc("tune.snd")), "table");
}

// Every case is one press in a single dialog visit. Each refusal shows one message and keeps the
// dialog open with focus on the name box, so the next press is taken from the same visit.
TEST_F(FileCommandsTest, RenameRefusalsChangeNothing) {
    openNamed("mine.LX2");
    testing::writePattern(doc("a.LX2"), "R");
    testing::writePattern(doc("b.LX2"), "R R");
    struct Case {
        const char* name;
        const char* rename;
        Lines lines;
    };
    // The cases are, in order: nothing selected, a missing source, an empty new name, the open
    // session's name ("mine" resolves to mine.LX2), the same file, and New.LX2 in any letter case
    // as destination or source. The last case targets an existing file.
    const Case cases[] = {
        {"", "x", {"'Selected file' name does not exist"}},
        {"gone.LX2", "x", {"'Selected Sessionfile' name does not exist"}},
        {"a.LX2", "", {"'Rename As' file name not acceptable"}},
        {"a.LX2", "mine", {"'Rename As' file already open"}},
        {"a.LX2", "a.LX2", {"'Rename As' file is the selected file", "Type a different name."}},
        {"a.LX2",
         "new.lx2",
         {"Cannot use 'New.LX2' as the source or", "destination when renaming a session",
          "Select another session name."}},
        {"NEW.lx2",
         "x",
         {"Cannot use 'New.LX2' as the source or", "destination when renaming a session",
          "Select another session name."}},
        {"a.LX2", "b", {"File already exists !", "Do you wish to overwrite it?"}},
    };
    std::vector<testing::FakeFileChooser::Press> presses;
    for (const Case& c : cases)
        presses.push_back({c.name, c.rename});
    chooser.visit(presses);
    // NEW.lx2 is created before renameFile runs, so the seventh press finds an existing source and
    // reaches the reserved-name refusal rather than the missing-file one.
    testing::writePattern(doc("NEW.lx2"), "R");
    EXPECT_EQ(cmds.renameFile(), Outcome::Cancelled);

    ASSERT_EQ(prompter.shown().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prompter.shown()[i].lines, cases[i].lines);
        // replies[0] belongs to the Open dialog used by openNamed, so refusal i is answered in
        // replies[i + 1].
        EXPECT_EQ(chooser.replies[i + 1].next, ChooserReply::Next::StayOpen);
        EXPECT_TRUE(chooser.replies[i + 1].focusName);
    }
    EXPECT_EQ(prompter.shown().back().buttons, Buttons::YesNo);  // overwrite refused by default
    EXPECT_TRUE(fs::exists(doc("a.LX2")));
    EXPECT_TRUE(fs::exists(doc("NEW.lx2")));
    // 90 bytes is the two-record pattern written to b.LX2, so a.LX2's single record was not copied
    // over it.
    EXPECT_EQ(testing::readBytes(doc("b.LX2")).size(), 90u);
    EXPECT_TRUE(fs::exists(doc("mine.LX2")));
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
}

// "a" resolves to a.LX2 itself. The rename is refused, and the file keeps both records rather than
// being removed or truncated.
TEST_F(FileCommandsTest, RenameOntoItselfNeverLosesTheFile) {
    testing::writePattern(doc("a.LX2"), "R R");
    chooser.visit({{"a.LX2", "a"}});
    EXPECT_EQ(cmds.renameFile(), Outcome::Cancelled);
    EXPECT_EQ(prompter.last().lines.front(), "'Rename As' file is the selected file");
    EXPECT_EQ(loadRecords(doc("a.LX2"))->size(), 2u);
}

// The typed name carries its extension. The queued Yes lets the rename overwrite, so b.LX2 now
// holds a.LX2's single record.
TEST_F(FileCommandsTest, RenameOverAnExistingFileOnYes) {
    testing::writePattern(doc("a.LX2"), "R");
    testing::writePattern(doc("b.LX2"), "R R");
    prompter.answer(Answer::Yes);
    chooser.visit({{"a.LX2", "b.LX2"}});
    EXPECT_EQ(cmds.renameFile(), Outcome::Done);
    EXPECT_EQ(loadRecords(doc("b.LX2"))->size(), 1u);
    EXPECT_FALSE(fs::exists(doc("a.LX2")));
}

TEST_F(FileCommandsTest, AFailedRenameCopyKeepsTheSourceAndTheOpenSession) {
    openNamed("mine.LX2");
    edit(1, 400);
    // A folder at the destination path makes the copy fail even after the overwrite is accepted.
    fs::create_directories(doc("busy.LX2"));  // a folder where the copy must go
    prompter.answer(Answer::Yes);             // "overwrite" it
    chooser.visit({{"mine.LX2", "busy"}});
    EXPECT_EQ(cmds.renameFile(), Outcome::Cancelled);
    EXPECT_EQ(prompter.last().icon, Icon::Exclamation);
    // mine.LX2 still holds the edited pitch, so a failed copy neither removes the source nor
    // reverts it from the backup.
    EXPECT_EQ(pitchIn(doc("mine.LX2")), 400);
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
}

// ---- Delete File ----

TEST_F(FileCommandsTest, DeleteAsksAndRefreshesTheList) {
    // Two presses, answered in queue order: No keeps a.LX2, then Yes deletes b.LX2.
    testing::writePattern(doc("a.LX2"), "R");
    testing::writePattern(doc("b.LX2"), "R");
    prompter.answer(Answer::No);
    prompter.answer(Answer::Yes);
    chooser.visit({{"a.LX2"}, {"b.LX2"}});
    EXPECT_EQ(cmds.deleteFile(), Outcome::Done);

    const platform::ChooserSetup& s = chooser.setups.back();
    EXPECT_EQ(s.mode, platform::ChooserMode::DeleteFile);
    EXPECT_EQ(s.title, "Delete associated file");
    EXPECT_EQ(s.effectiveCaption(), "Delete File");
    EXPECT_EQ(s.pattern, "*.LX2;*.lmx;*.lal;*.LA2;*.lts;*.snd");
    // The dialog's name box is preset from the table's file name.
    EXPECT_EQ(s.name, std::optional<std::string>(table.fileName()));

    EXPECT_EQ(prompter.shown()[0], (platform::Message{"",
                                                      {"Do you really want to delete this file?"},
                                                      Buttons::YesNo,
                                                      Icon::Question,
                                                      // Enter keeps the file.
                                                      platform::Answer::No}));
    EXPECT_TRUE(fs::exists(doc("a.LX2")));
    EXPECT_FALSE(fs::exists(doc("b.LX2")));
    const ChooserReply& r = chooser.replies.back();
    EXPECT_TRUE(r.refreshList);
    // After a delete the reply clears the name box and refreshes the list.
    EXPECT_EQ(r.name, std::optional<std::string>(""));
    EXPECT_EQ(chooser.nameBox, "");
}

// Two presses give one message: the empty name is passed over silently, and new.lx2 is refused
// whatever its letter case. The message spells the name New.LX2.
TEST_F(FileCommandsTest, DeleteRefusesNewLx2InAnyCaseAndIgnoresAnEmptyName) {
    testing::writePattern(doc("new.lx2"), "R");
    chooser.visit({{""}, {"new.lx2"}});
    EXPECT_EQ(cmds.deleteFile(), Outcome::Cancelled);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.last(),
              (platform::Message{"",
                                 {"Cannot Delete 'New.LX2'", "Select another session name."},
                                 Buttons::Ok,
                                 Icon::Information}));
    EXPECT_TRUE(fs::exists(doc("new.lx2")));
}

// The open, dirty session is deleted after the delete question alone. No save question is asked.
TEST_F(FileCommandsTest, DeletingTheOpenSessionClosesItWithoutAQuestion) {
    openNamed("mine.LX2");
    edit(1, 400);
    prompter.answer(Answer::Yes);
    chooser.visit({{"mine.LX2"}});
    EXPECT_EQ(cmds.deleteFile(), Outcome::Done);
    ASSERT_EQ(prompter.shown().size(), 1u);  // the delete question only
    EXPECT_FALSE(fs::exists(doc("mine.LX2")));
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.dirty());
    EXPECT_FALSE(cmds.sessionShown());
    EXPECT_EQ(cmds.commands(), CommandState::closed());
    // The backup source is cleared, so nothing later can revert into the deleted file.
    EXPECT_TRUE(table.backupSource().empty());
}

// ---- Unzip Factory Sessions ----

TEST_F(FileCommandsTest, UnzipStartsTheHelperInTheFactoryFolder) {
    // The helper is looked for by its fixed name inside the application folder.
    const fs::path helper = app(std::string(FileCommands::kUnpackerName));
    EXPECT_EQ(cmds.unpackerPath(), helper);
    cmds.setFactoryFolder(root / "factory");
    testing::writeText(helper, "#!/bin/sh\n");
    EXPECT_EQ(cmds.unzipFactorySessions(), Outcome::Done);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, helper);
    EXPECT_EQ(launcher.started[0].workingDir, root / "factory");
    // The factory folder was never created by the test, so the command creates it before starting
    // the helper there.
    EXPECT_TRUE(fs::is_directory(root / "factory"));
    EXPECT_TRUE(prompter.shown().empty());
}

// With no file at unpackerPath the command fails without launching anything. The third line of the
// message gives the path it looked at.
TEST_F(FileCommandsTest, UnzipSaysPlainlyWhenTheHelperIsMissingOrFails) {
    EXPECT_EQ(cmds.unzipFactorySessions(), Outcome::Failed);
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(prompter.last().title, "Unzip Factory Sessions");
    EXPECT_EQ(prompter.last().lines.front(), "The factory session unpacker is not installed.");
    EXPECT_EQ(prompter.last().lines[2], cmds.unpackerPath().string());

    // Once the helper exists, the launcher's error text is quoted between two fixed lines.
    testing::writeText(cmds.unpackerPath(), "x");
    launcher.fail = "Permission denied";
    EXPECT_EQ(cmds.unzipFactorySessions(), Outcome::Failed);
    EXPECT_EQ(prompter.last().lines,
              (Lines{"The factory session unpacker could not be started:", "Permission denied",
                     "No factory sessions were unpacked."}));
}

}  // namespace
}  // namespace lumivex::session
