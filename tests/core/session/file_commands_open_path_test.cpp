// Open of a file named outside the dialog: the command line, a file manager.
#include <gtest/gtest.h>

#include "file_commands_fixture.h"
#include "session/file_messages.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;

// Runs `body` with the process's current folder set to `dir`.
template <class F>
void inFolder(const fs::path& dir, F body) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    body();
    fs::current_path(before);
}

TEST_F(FileCommandsTest, OpenPathOpensTheNamedFileWithoutTheDialog) {
    testing::writePattern(doc("given.LX2"), "R BF R");
    auto records = *loadRecords(doc("given.LX2"));
    records[3].SegNum = 9;
    saveRecords(doc("given.LX2"), records);
    const auto asStored = testing::readBytes(doc("given.LX2"));
    cmds.setSessionFolder(appDir);

    // A relative name is taken from the current folder, as a shell gives it.
    inFolder(docs, [&] { EXPECT_EQ(cmds.openPath("given.LX2"), Outcome::Done); });
    EXPECT_TRUE(chooser.setups.empty());
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(table.workingPath(), doc("given.LX2"));
    EXPECT_EQ(table.fileName(), "given.LX2");
    EXPECT_EQ(table.count(), 4);
    EXPECT_FALSE(table.dirty());
    EXPECT_TRUE(cmds.sessionShown());
    EXPECT_TRUE(cmds.commands().save);
    EXPECT_EQ(loadRecords(doc("given.LX2"))->at(3).SegNum, 4);  // prepared as Open does
    EXPECT_EQ(testing::readBytes(app("Backup.bak")), asStored);
    EXPECT_EQ(table.backupSource(), doc("given.LX2"));
    EXPECT_EQ(cmds.sessionFolder(), docs);  // the next dialog starts there

    // The extension in any letter case; a stale reopen request goes with the
    // session it was made for.
    testing::writePattern(doc("lower.lx2"), "R");
    cmds.requestReopen();
    EXPECT_EQ(cmds.openPath(doc("lower.lx2")), Outcome::Done);
    EXPECT_EQ(table.fileName(), "lower.lx2");
    EXPECT_FALSE(cmds.reopenRequested());
}

TEST_F(FileCommandsTest, OpenPathOverAChangedSessionAsksAsOpenDoes) {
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
        EXPECT_EQ(cmds.openPath(doc("other.LX2")), c.outcome);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.last(), messages::saveChanges("Open File"));
        EXPECT_EQ(pitchIn(doc("mine.LX2")), c.pitchLeftInMine);
        EXPECT_EQ(table.fileName(), c.openAfter);
        EXPECT_EQ(table.dirty(), c.answer == Answer::Cancel);
        if (table.dirty()) prompter.answer(Answer::No);
        cmds.close();
        prompter.clear();
    }

    // Over a changed new session Yes runs Save As; its cancel cancels all.
    testing::writePattern(doc("third.LX2"), "R");
    ASSERT_EQ(cmds.newSession("2"), FileCommands::NewResult::Created);
    edit(1, 222);
    prompter.answer(Answer::Yes);
    chooser.cancelNext();
    EXPECT_EQ(cmds.openPath(doc("third.LX2")), Outcome::Cancelled);
    EXPECT_TRUE(cmds.isNewSession());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(pitchIn(app("New.LX2")), 222);
}

// Whatever is wrong with the named file is said before the open session is
// touched: no question, the session, its changes and its backup stay.
TEST_F(FileCommandsTest, OpenPathRefusesAnUnusableFileAndKeepsTheOpenSession) {
    testing::writeBytes(doc("short.LX2"), std::vector<std::uint8_t>(46, 0));
    // Two records' length: Open would have rewritten it as a session.
    const std::vector<std::uint8_t> notes(90, 'n');
    testing::writeBytes(doc("notes.txt"), notes);
    fs::create_directories(doc("folder.LX2"));
    struct Case {
        fs::path path;
        platform::Message message;
    };
    const Case cases[] = {
        {doc("gone.LX2"), messages::missingOnOpen("File not found")},
        {doc("short.LX2"), badSessionFileMessage()},
        {doc("notes.txt"), messages::notASessionFile("notes.txt")},
        {docs / "", messages::notASessionFile((docs / "").string())},
    };
    openNamed("mine.LX2");
    edit(1, 400);
    const auto backup = testing::readBytes(app("Backup.bak"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        prompter.clear();
        EXPECT_NE(cmds.openPath(c.path), Outcome::Done);
        ASSERT_EQ(prompter.shown().size(), 1u);
        EXPECT_EQ(prompter.last(), c.message);
        EXPECT_TRUE(table.isOpen());
        EXPECT_EQ(table.workingPath(), doc("mine.LX2"));
        EXPECT_TRUE(table.dirty());
        EXPECT_EQ(pitchIn(doc("mine.LX2")), 400);
        EXPECT_EQ(testing::readBytes(app("Backup.bak")), backup);
    }
    EXPECT_EQ(testing::readBytes(doc("notes.txt")), notes);

    // A folder named like a session cannot be read as one; with nothing open
    // nothing is left open.
    prompter.answer(Answer::No);
    cmds.close();
    prompter.clear();
    EXPECT_EQ(cmds.openPath(doc("folder.LX2")), Outcome::Failed);
    EXPECT_EQ(prompter.shown().size(), 1u);
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(cmds.sessionShown());
}

}  // namespace
}  // namespace lumivex::session
