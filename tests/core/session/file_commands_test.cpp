/*
 * Tests of New, Open, Save, Save As, Close and Exit, and of the enabled-command state. They build
 * up a session model. Edits stored through the table go straight into the working file. Backup.bak
 * in the application folder holds that file as last opened or saved, and a No to the save question
 * copies it back only when backupSource names that file. A new session lives as New.LX2 in the
 * application folder and needs Save As to be kept, while a file of that name elsewhere is an
 * ordinary named session. Each test queues answers and presses, runs commands, then checks
 * outcomes, messages, dialog setups and file bytes.
 */
#include "session/file_commands.h"

#include <gtest/gtest.h>

#include "file_commands_fixture.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using Lines = std::vector<std::string>;

// ---- New ----

TEST_F(FileCommandsTest, NewRefusesCountsOutsideOneTo500AndKeepsThePanel) {
    struct Case {
        const char* typed;
        Lines lines;
    };
    const Lines tooFew{"You must insert at least one segment in the sesson.",
                       "Please enter another value."};
    const Lines tooMany{"The maximum number of segments allowed", "in a session is 500.",
                        "Please enter another value."};
    // Text that is not a number gets the same message as zero, and 501 is one past the 500 limit.
    // Each refusal keeps the panel open.
    for (const Case& c : {Case{"0", tooFew}, Case{"abc", tooFew}, Case{"501", tooMany}}) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        EXPECT_EQ(cmds.newSession(c.typed), FileCommands::NewResult::KeepPanel);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.last().title, "Create New Session");
        EXPECT_EQ(prompter.last().lines, c.lines);
    }
    // No refusal creates New.LX2 or opens the table.
    EXPECT_FALSE(fs::exists(app("New.LX2")));
    EXPECT_FALSE(table.isOpen());
}

TEST_F(FileCommandsTest, NewBuildsTheSessionFromTheTemplate) {
    // The expected count of 2 shows that "2.5" is taken by its whole part.
    ASSERT_EQ(cmds.newSession("2.5"), FileCommands::NewResult::Created);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.workingPath(), app("New.LX2"));
    EXPECT_EQ(table.fileName(), "New.LX2");
    EXPECT_TRUE(cmds.isNewSession());
    EXPECT_FALSE(table.dirty());
    EXPECT_TRUE(cmds.sessionShown());
    // The cursor and selection start on segment 1.
    EXPECT_EQ(table.current(), 1);
    EXPECT_EQ(table.selStart(), 1);
    EXPECT_EQ(table.selFinish(), 1);
    // The template's records are renumbered 1..n as the session is built.
    auto records = loadRecords(app("New.LX2"));
    ASSERT_TRUE(records);
    EXPECT_EQ(records->at(0).SegNum, 1);
    EXPECT_EQ(records->at(1).SegNum, 2);
    // prepared on the way in: soft start on the first, last-segment mark on the last
    EXPECT_TRUE(records->at(0).Codes[7] & bits::kLfSoftOn);
    EXPECT_TRUE(records->at(1).Codes[7] & bits::kLastSegment);
    EXPECT_TRUE(fs::exists(app("Backup.bak")));
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(chooser.setups.empty());

    // These stay on for any open session. Paste needs a Temp.clp clipboard file and run needs
    // portIsOpen to report true; neither is set up here (see CommandStateFollowsTheSession).
    CommandState s = cmds.commands();
    EXPECT_TRUE(s.save && s.saveAs && s.print && s.close && s.cut && s.copy && s.select);
    EXPECT_TRUE(s.insertSegment && s.deleteSegment && s.randomOptions && s.convert);
    EXPECT_FALSE(s.paste);
    EXPECT_FALSE(s.run);
}

// At the 500-segment maximum, Insert Segment is disabled.
TEST_F(FileCommandsTest, NewOf500SegmentsDisablesInsert) {
    ASSERT_EQ(cmds.newSession("500"), FileCommands::NewResult::Created);
    EXPECT_EQ(table.count(), 500);
    EXPECT_FALSE(cmds.commands().insertSegment);
}

// New asks the close question, titled "Close File". Cancel leaves the session open, dirty and with
// its edited file.
TEST_F(FileCommandsTest, NewWhileAChangedSessionIsOpenAsksTheCloseQuestionFirst) {
    openNamed("mine.LX2");
    edit(1, 400);
    prompter.answer(Answer::Cancel);
    EXPECT_EQ(cmds.newSession("3"), FileCommands::NewResult::Cancelled);
    EXPECT_EQ(prompter.last(), (platform::Message{"Close File",
                                                  {"Save changes to current file?"},
                                                  Buttons::YesNoCancel,
                                                  Icon::Question}));
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(pitchIn(doc("mine.LX2")), 400);

    // The next New is answered No, which copies Backup.bak back over mine.LX2, so its first pitch
    // returns to the pattern's 150.
    prompter.answer(Answer::No);
    ASSERT_EQ(cmds.newSession("3"), FileCommands::NewResult::Created);
    EXPECT_EQ(pitchIn(doc("mine.LX2")), 150);  // given back as it was opened
    EXPECT_EQ(table.count(), 3);
    EXPECT_TRUE(cmds.isNewSession());
}

// The session being replaced is itself new and dirty, so Yes runs Save As. That takes the single
// queued "kept" press, which is saved in the documents folder as kept.LX2.
TEST_F(FileCommandsTest, NewOverAChangedNewSessionSavesItFirstOnYes) {
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    edit(2, 321);
    prompter.answer(Answer::Yes);
    chooser.visit({{"kept"}});
    ASSERT_EQ(cmds.newSession("4"), FileCommands::NewResult::Created);
    ASSERT_EQ(chooser.setups.size(), 1u);
    EXPECT_EQ(chooser.setups[0].title, "Save session file as ...");
    EXPECT_EQ(pitchIn(doc("kept.LX2"), 2), 321);
    EXPECT_EQ(table.count(), 4);
    EXPECT_TRUE(cmds.isNewSession());
}

// ---- Open ----

TEST_F(FileCommandsTest, OpenShowsItsDialogAndPreparesTheFile) {
    // Record 4's SegNum is set to 9 so the test can see Open renumber it. The bytes are captured
    // before Open touches the file.
    testing::writePattern(doc("mine.LX2"), "R BF R");
    auto records = *loadRecords(doc("mine.LX2"));
    records[3].SegNum = 9;
    saveRecords(doc("mine.LX2"), records);
    auto asStored = testing::readBytes(doc("mine.LX2"));

    // "mine" with no extension resolves to mine.LX2.
    chooser.visit({{"mine"}});
    ASSERT_EQ(cmds.open(), Outcome::Done);
    ASSERT_EQ(chooser.setups.size(), 1u);
    const platform::ChooserSetup& s = chooser.setups[0];
    EXPECT_EQ(s.mode, platform::ChooserMode::Open);
    EXPECT_EQ(s.title, "Open session file");
    EXPECT_EQ(s.effectiveCaption(), "Open");
    EXPECT_EQ(s.pattern, "*.LX2");
    EXPECT_EQ(s.folder, docs);
    EXPECT_FALSE(s.name);  // the name box keeps what it held

    EXPECT_EQ(table.fileName(), "mine.LX2");
    EXPECT_EQ(table.count(), 4);
    EXPECT_FALSE(table.dirty());
    auto prepared = *loadRecords(doc("mine.LX2"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(prepared[i].SegNum, i + 1);
    // The last record gets the last-segment bit when the file is prepared.
    EXPECT_TRUE(prepared[3].Codes[7] & bits::kLastSegment);
    // the backup holds the file as it was before Open touched it
    EXPECT_EQ(testing::readBytes(app("Backup.bak")), asStored);
    EXPECT_EQ(table.backupSource(), doc("mine.LX2"));
}

// Yes writes the edit (400) and moves on. No reverts mine.LX2 to the 150 it had when opened.
// Cancel keeps mine.LX2 open and dirty, with 400 still in its file.
TEST_F(FileCommandsTest, OpenOfAChangedNamedSessionFollowsTheAnswer) {
    struct Case {
        Answer answer;
        Outcome outcome;
        std::int16_t pitchLeftInMine;
        const char* openAfter;
    };
    for (const Case& c : {Case{Answer::Yes, Outcome::Done, 400, "other.LX2"},
                          Case{Answer::No, Outcome::Done, 150, "other.LX2"},
                          Case{Answer::Cancel, Outcome::Cancelled, 400, "mine.LX2"}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        openNamed("mine.LX2");
        testing::writePattern(doc("other.LX2"), "R");
        edit(1, 400);
        prompter.answer(c.answer);
        chooser.visit({{"other.LX2"}});
        EXPECT_EQ(cmds.open(), c.outcome);
        EXPECT_EQ(prompter.shown().front(), (platform::Message{"Open File",
                                                               {"Save changes to current file?"},
                                                               Buttons::YesNoCancel,
                                                               Icon::Question}));
        EXPECT_EQ(pitchIn(doc("mine.LX2")), c.pitchLeftInMine);
        EXPECT_EQ(table.fileName(), c.openAfter);
        EXPECT_EQ(table.dirty(), c.answer == Answer::Cancel);
        cmds.close();
        prompter.clear();
    }
}

// The queued press answers the Open dialog. The save question comes after the choice, and Yes then
// opens Save As, which cancelNext cancels. That cancels the whole Open, so the new session stays
// open with its edit.
TEST_F(FileCommandsTest, OpenOverAChangedNewSessionRunsSaveAsAndItsCancelCancelsOpen) {
    testing::writePattern(doc("other.LX2"), "R");
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    edit(1, 222);

    prompter.answer(Answer::Yes);
    chooser.visit({{"other"}});
    chooser.cancelNext();  // the Save As dialog
    EXPECT_EQ(cmds.open(), Outcome::Cancelled);
    EXPECT_TRUE(cmds.isNewSession());
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(pitchIn(app("New.LX2")), 222);

    // The second round completes Save As as saved.LX2, and only then is other.LX2 opened.
    prompter.answer(Answer::Yes);
    chooser.visit({{"other"}});
    chooser.visit({{"saved"}});
    EXPECT_EQ(cmds.open(), Outcome::Done);
    EXPECT_EQ(pitchIn(doc("saved.LX2")), 222);
    EXPECT_EQ(table.fileName(), "other.LX2");
}

// Neither refusal touches the open session. Each one keeps the dialog open, and the visit ends
// after the second press.
TEST_F(FileCommandsTest, OpenChecksTheChosenFileBeforeTouchingTheOpenSession) {
    openNamed("mine.LX2");
    edit(1, 400);
    // A 46-byte file of zeros is treated as damaged.
    testing::writeBytes(doc("short.LX2"), std::vector<std::uint8_t>(46, 0));
    // a missing file, then a damaged one, then the user gives up
    chooser.visit({{"gone"}, {"short"}});
    EXPECT_EQ(cmds.open(), Outcome::Cancelled);
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0],
              (platform::Message{"",
                                 {"File not found", "Use 'New File' to create a new session"},
                                 Buttons::Ok,
                                 Icon::Information}));
    EXPECT_EQ(prompter.shown()[1], badSessionFileMessage());
    ASSERT_EQ(chooser.replies.size(), 3u);  // the first open of mine.LX2, then the two refusals
    EXPECT_TRUE(chooser.replies[1].focusName);
    EXPECT_EQ(chooser.replies[1].next, platform::ChooserReply::Next::StayOpen);
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(table.fileName(), "mine.LX2");
}

// With no session open beforehand, a damaged choice leaves none open.
TEST_F(FileCommandsTest, OpenOfADamagedFileWithNoSessionOpenLeavesNoneOpen) {
    testing::writeBytes(doc("short.LX2"), std::vector<std::uint8_t>(46, 0));
    chooser.visit({{"short"}});
    EXPECT_EQ(cmds.open(), Outcome::Cancelled);
    EXPECT_EQ(prompter.last().title, "File read ERROR!");
    EXPECT_EQ(prompter.last().icon, Icon::Exclamation);
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(cmds.sessionShown());
}

// Empty and blank names get "Invalid filename" with OK/Cancel. OK returns to the dialog; Cancel
// ends it, so "never" is not pressed.
TEST_F(FileCommandsTest, OpenWithAnInvalidNameOffersToTryAgain) {
    prompter.answer(Answer::Ok);
    prompter.answer(Answer::Cancel);
    chooser.visit({{""}, {"  "}, {"never"}});
    EXPECT_EQ(cmds.open(), Outcome::Cancelled);
    ASSERT_EQ(prompter.shown().size(), 2u);
    EXPECT_EQ(prompter.shown()[0],
              (platform::Message{"", {"Invalid filename"}, Buttons::OkCancel, Icon::None}));
    ASSERT_EQ(chooser.replies.size(), 2u);  // Cancel ended the dialog before the third press
    EXPECT_EQ(chooser.replies[0].next, platform::ChooserReply::Next::StayOpen);
    EXPECT_EQ(chooser.replies[1].next, platform::ChooserReply::Next::Cancelled);
}

TEST_F(FileCommandsTest, OpenTakesTheReopenPathWithoutTheDialogWhenRequested) {
    openNamed("mine.LX2");
    auto records = *loadRecords(doc("mine.LX2"));
    records.push_back(records.back());
    saveRecords(doc("mine.LX2"), records);  // a table operation rebuilt the file
    // A reopen request makes Open reload the working path with no dialog. It renumbers the
    // appended copy to 4 and clears the request.
    cmds.requestReopen();
    EXPECT_EQ(cmds.open(), Outcome::Done);
    EXPECT_FALSE(cmds.reopenRequested());
    EXPECT_EQ(chooser.setups.size(), 1u);  // only the first Open's
    EXPECT_EQ(table.count(), 4);
    EXPECT_EQ(loadRecords(doc("mine.LX2"))->at(3).SegNum, 4);
}

// Temp.clp with 45 bytes makes paste available, and the portIsOpen hook decides run.
TEST_F(FileCommandsTest, CommandStateFollowsTheSession) {
    testing::writeText(app("Temp.clp"), std::string(45, '\0'));
    bool portOpen = true;
    cmds.portIsOpen = [&] { return portOpen; };
    EXPECT_EQ(cmds.commands(), CommandState::closed());
    openNamed("one.LX2", "R");
    // With a single segment, Delete Segment is off.
    EXPECT_FALSE(cmds.commands().deleteSegment);
    EXPECT_TRUE(cmds.commands().insertSegment);
    EXPECT_TRUE(cmds.commands().paste);
    EXPECT_TRUE(cmds.commands().run);
    // the table grew and the clipboard went: the state follows on request
    auto records = *loadRecords(doc("one.LX2"));
    records.push_back(records.back());
    saveRecords(doc("one.LX2"), records);
    ASSERT_EQ(table.open(doc("one.LX2")), SegmentTable::OpenResult::Ok);
    std::filesystem::remove(app("Temp.clp"));
    portOpen = false;
    // The changes above only show after refreshCommands recomputes the state.
    cmds.refreshCommands();
    EXPECT_TRUE(cmds.commands().deleteSegment);
    EXPECT_FALSE(cmds.commands().paste);
    EXPECT_FALSE(cmds.commands().run);
    // Closing returns to the closed state, where Open, Unzip and New remain available.
    EXPECT_EQ(cmds.close(), Outcome::Done);
    EXPECT_EQ(cmds.commands(), CommandState::closed());
    EXPECT_TRUE(cmds.commands().open && cmds.commands().unzip && cmds.commands().newSession);
    EXPECT_FALSE(cmds.sessionShown());
}

// ---- Save, Save As ----

TEST_F(FileCommandsTest, SaveEditCloseNoLeavesTheFileExactlyAsSaved) {
    // A named session's Save writes in place and retakes Backup.bak from the saved bytes.
    openNamed("mine.LX2", "R BF R SS R");
    edit(1, 400);
    ASSERT_EQ(cmds.save(), Outcome::Done);
    EXPECT_FALSE(table.dirty());
    EXPECT_TRUE(chooser.setups.size() == 1u);  // Save of a named session shows no dialog
    const auto saved = testing::readBytes(doc("mine.LX2"));
    EXPECT_EQ(testing::readBytes(app("Backup.bak")), saved);

    // Answering No after further edits now reverts to the saved bytes, not to the file as first
    // opened.
    edit(1, 500);
    edit(5, 600);
    prompter.answer(Answer::No);
    ASSERT_EQ(cmds.close(), Outcome::Done);
    EXPECT_EQ(prompter.last().title, "Close File");
    EXPECT_EQ(testing::readBytes(doc("mine.LX2")), saved);
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.dirty());
}

// The name box is left holding text so the test can check that Save As clears it.
TEST_F(FileCommandsTest, SaveOfTheNewSessionRunsSaveAsWithAnEmptyNameBox) {
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    chooser.nameBox = "left over";
    chooser.cancelNext();
    EXPECT_EQ(cmds.save(), Outcome::Cancelled);
    ASSERT_EQ(chooser.setups.size(), 1u);
    const platform::ChooserSetup& s = chooser.setups[0];
    EXPECT_EQ(s.mode, platform::ChooserMode::SaveAs);
    EXPECT_EQ(s.title, "Save session file as ...");
    EXPECT_EQ(s.effectiveCaption(), "Save As");
    EXPECT_EQ(s.pattern, "*.LX2");
    // An empty preset name clears the name box; an unset name would keep it.
    EXPECT_EQ(s.name, std::optional<std::string>(""));
}

// The chooser's preset name is the current file name.
TEST_F(FileCommandsTest, SaveAsMovesTheChangesToTheNewFileAndKeepsTheOldAsSaved) {
    openNamed("mine.LX2");
    const auto asOpened = testing::readBytes(app("Backup.bak"));
    edit(2, 400);
    // A typed ".session" extension is replaced, giving copy.LX2.
    chooser.visit({{"copy.session"}});
    ASSERT_EQ(cmds.saveAs(), Outcome::Done);
    EXPECT_EQ(chooser.setups.back().name, std::optional<std::string>("mine.LX2"));
    EXPECT_EQ(pitchIn(doc("copy.LX2"), 2), 400);
    // The old file is reverted to its backup, so it keeps the bytes it had when opened.
    EXPECT_EQ(testing::readBytes(doc("mine.LX2")), asOpened);
    EXPECT_EQ(table.workingPath(), doc("copy.LX2"));
    EXPECT_EQ(table.fileName(), "copy.LX2");
    EXPECT_FALSE(table.dirty());
    // The backup is retaken from the new file.
    EXPECT_EQ(table.backupSource(), doc("copy.LX2"));
    EXPECT_EQ(testing::readBytes(app("Backup.bak")), testing::readBytes(doc("copy.LX2")));
}

// Saving as the same path is cancelled silently, and the edit stays only in the working file.
TEST_F(FileCommandsTest, SaveAsOntoItsOwnPathDoesNothing) {
    openNamed("mine.LX2");
    edit(1, 400);
    chooser.visit({{"mine.LX2"}});
    EXPECT_EQ(cmds.saveAs(), Outcome::Cancelled);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
    EXPECT_EQ(pitchIn(doc("mine.LX2")), 400);
}

// Three presses, answered in turn: NEW is refused (OK), then there.LX2 asks to overwrite (No),
// then asks again (Yes).
TEST_F(FileCommandsTest, SaveAsRefusesTheReservedNameAndAsksBeforeOverwriting) {
    openNamed("mine.LX2");
    edit(1, 400);
    testing::writePattern(doc("there.LX2"), "R R R R");
    prompter.answer(Answer::Ok);   // reserved name
    prompter.answer(Answer::No);   // do not overwrite
    prompter.answer(Answer::Yes);  // overwrite
    chooser.visit({{"NEW"}, {"there"}, {"there"}});
    ASSERT_EQ(cmds.saveAs(), Outcome::Done);
    ASSERT_EQ(prompter.shown().size(), 3u);
    EXPECT_EQ(prompter.shown()[0].lines, (Lines{"Cannot Save As 'New.LX2'", "Use another name"}));
    EXPECT_EQ(prompter.shown()[1],
              (platform::Message{"",
                                 {"File already exists !", "Do you wish to overwrite it?"},
                                 Buttons::YesNo,
                                 Icon::Question,
                                 Answer::No}));  // Enter keeps the file
    // The table still has mine's 3 records, now saved over the 4-record there.LX2.
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.fileName(), "there.LX2");
    EXPECT_EQ(pitchIn(doc("there.LX2")), 400);
}

TEST_F(FileCommandsTest, AFailedSaveAsCopyNeitherRevertsNorClosesTheSession) {
    openNamed("mine.LX2");
    edit(1, 400);
    // The third press field gives a folder that does not exist, so the copy fails.
    chooser.visit({{"x", "", docs / "no such folder"}});
    EXPECT_EQ(cmds.saveAs(), Outcome::Failed);
    EXPECT_EQ(prompter.last().icon, Icon::Exclamation);
    EXPECT_EQ(pitchIn(doc("mine.LX2")), 400);
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
}

// ---- Close ----

TEST_F(FileCommandsTest, CloseOfAChangedNamedSessionFollowsTheAnswer) {
    // Yes keeps 400, No reverts to 150, and Cancel keeps the session open and shown.
    struct Case {
        Answer answer;
        Outcome outcome;
        std::int16_t pitchLeft;
    };
    for (const Case& c :
         {Case{Answer::Yes, Outcome::Done, 400}, Case{Answer::No, Outcome::Done, 150},
          Case{Answer::Cancel, Outcome::Cancelled, 400}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        openNamed("mine.LX2");
        edit(1, 400);
        prompter.answer(c.answer);
        EXPECT_EQ(cmds.close(), c.outcome);
        EXPECT_EQ(prompter.last(), (platform::Message{"Close File",
                                                      {"Save changes to current file?"},
                                                      Buttons::YesNoCancel,
                                                      Icon::Question}));
        EXPECT_EQ(pitchIn(doc("mine.LX2")), c.pitchLeft);
        EXPECT_EQ(table.isOpen(), c.answer == Answer::Cancel);
        EXPECT_EQ(cmds.sessionShown(), c.answer == Answer::Cancel);
        // After Cancel the session is closed with Yes before the next case reopens it.
        if (table.isOpen()) {
            prompter.answer(Answer::Yes);
            cmds.close();
        }
        prompter.clear();
    }
}

TEST_F(FileCommandsTest, CloseOfAChangedNewSession) {
    // No: the new session's file goes
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    edit(1, 400);
    // No discards a new session by deleting New.LX2, with no Save As.
    prompter.answer(Answer::No);
    EXPECT_EQ(cmds.close(), Outcome::Done);
    EXPECT_FALSE(fs::exists(app("New.LX2")));
    EXPECT_TRUE(chooser.setups.empty());

    // Yes, then Save As cancelled: nothing is closed or lost
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    edit(1, 400);
    prompter.answer(Answer::Yes);
    chooser.cancelNext();
    // Yes followed by a cancelled Save As cancels Close; New.LX2 keeps the edit.
    EXPECT_EQ(cmds.close(), Outcome::Cancelled);
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(pitchIn(app("New.LX2")), 400);

    // Yes and a name: saved, then closed
    prompter.answer(Answer::Yes);
    // A name given to Save As saves the session as named.LX2, and then the session closes.
    chooser.visit({{"named"}});
    EXPECT_EQ(cmds.close(), Outcome::Done);
    EXPECT_EQ(pitchIn(doc("named.LX2")), 400);
    EXPECT_FALSE(table.isOpen());
}

// With no changes Close asks nothing, and the selection reads 1..1 afterwards.
TEST_F(FileCommandsTest, CloseWithoutChangesAsksNothing) {
    openNamed("mine.LX2");
    EXPECT_EQ(cmds.close(), Outcome::Done);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(table.selStart(), 1);
    EXPECT_EQ(table.selFinish(), 1);
}

TEST_F(FileCommandsTest, TheBackupOnlyRevertsTheFileItWasTakenFrom) {
    openNamed("mine.LX2");
    edit(1, 400);
    // The backup now holds one record and claims another file, so No must not copy it over
    // mine.LX2.
    testing::writePattern(app("Backup.bak"), "R");  // someone else's backup
    table.setBackupSource(doc("other.LX2"));
    prompter.answer(Answer::No);
    EXPECT_EQ(cmds.close(), Outcome::Done);
    EXPECT_EQ(pitchIn(doc("mine.LX2")), 400);
    EXPECT_EQ(loadRecords(doc("mine.LX2"))->size(), 3u);
}

// A Save whose backup copy fails leaves no backup that claims to be of this
// file: a later "No" keeps what was saved instead of going back further.
TEST_F(FileCommandsTest, AFailedBackupCopyIsNeverRevertedTo) {
    openNamed("mine.LX2");
    const auto asOpened = testing::readBytes(app("Backup.bak"));
    edit(1, 400);
    // The copy cannot be put in place: a folder holds the backup's name.
    std::filesystem::remove(app("Backup.bak"));
    std::filesystem::create_directories(app("Backup.bak") / "in the way");
    // Save still succeeds when the backup copy fails, but it clears the backup source.
    ASSERT_EQ(cmds.save(), Outcome::Done);
    EXPECT_TRUE(table.backupSource().empty());
    // The stale copy of the file as opened turns up again.
    std::filesystem::remove_all(app("Backup.bak"));
    testing::writeBytes(app("Backup.bak"), asOpened);

    // No now finds no matching backup source, so the saved 400 stays rather than the stale copy.
    edit(2, 500);
    prompter.answer(Answer::No);
    ASSERT_EQ(cmds.close(), Outcome::Done);
    EXPECT_EQ(pitchIn(doc("mine.LX2"), 1), 400);
}

// New.LX2 in the documents folder is a named session, so Save writes in place.
TEST_F(FileCommandsTest, ASessionNamedNewLx2ElsewhereIsANamedSession) {
    openNamed("New.LX2");
    EXPECT_FALSE(cmds.isNewSession());
    edit(1, 400);
    EXPECT_EQ(cmds.save(), Outcome::Done);
    EXPECT_EQ(chooser.setups.size(), 1u);  // no Save As dialog
    EXPECT_EQ(pitchIn(doc("New.LX2")), 400);
}

// ---- Exit ----

TEST_F(FileCommandsTest, ExitTreatsANewLx2OutsideTheApplicationFolderAsNamed) {
    // Exit answered No reverts this named New.LX2 from its backup, without Save As.
    openNamed("New.LX2");
    const auto asOpened = testing::readBytes(app("Backup.bak"));
    edit(1, 400);
    prompter.answer(Answer::No);
    EXPECT_TRUE(cmds.exit({}));
    EXPECT_EQ(chooser.setups.size(), 1u);  // no Save As
    EXPECT_EQ(testing::readBytes(doc("New.LX2")), asOpened);
}

// The close-link hook shows whether Exit went on to shut down.
TEST_F(FileCommandsTest, ExitRunsSaveAsForTheNewSessionAndStopsWhenItIsCancelled) {
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    edit(1, 400);
    bool linkClosed = false;
    ShutdownHooks hooks;
    hooks.closeLink = [&] { linkClosed = true; };

    // Cancelling Save As makes exit return false before any hook runs, and keeps New.LX2.
    prompter.answer(Answer::Yes);
    chooser.cancelNext();
    EXPECT_FALSE(cmds.exit(hooks));
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(linkClosed);
    EXPECT_TRUE(fs::exists(app("New.LX2")));

    // Once saved, Exit runs the hook and removes New.LX2 and Backup.bak.
    prompter.answer(Answer::Yes);
    chooser.visit({{"last words"}});
    EXPECT_TRUE(cmds.exit(hooks));
    EXPECT_TRUE(linkClosed);
    EXPECT_EQ(pitchIn(doc("last words.LX2")), 400);
    EXPECT_FALSE(fs::exists(app("New.LX2")));
    EXPECT_FALSE(fs::exists(app("Backup.bak")));
    EXPECT_FALSE(table.isOpen());
}

// At Exit the save question offers only Yes and No, and No reverts the named file.
TEST_F(FileCommandsTest, ExitWithNoGivesBackANamedSession) {
    openNamed("mine.LX2");
    const auto asOpened = testing::readBytes(app("Backup.bak"));
    edit(1, 400);
    prompter.answer(Answer::No);
    EXPECT_TRUE(cmds.exit({}));
    EXPECT_EQ(prompter.last().buttons, Buttons::YesNo);
    EXPECT_EQ(testing::readBytes(doc("mine.LX2")), asOpened);
}

}  // namespace
}  // namespace lumivex::session
