// A program killed with a changed session open: the next start offers the
// last saved state back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "file_commands_fixture.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;

PrintFont font() {
    return {"Courier", 12, false, false, 0};
}

// Each test forks: the child works on its own copy of the fixture and is killed, then the parent
// calls startUp on the same folders, as the next program start would.
struct Recovery : FileCommandsTest {
    void SetUp() override {
        FileCommandsTest::SetUp();
        saveSettings(folder, Settings{});  // not a first start
    }
    // Runs `work` in a child process that is then killed: whatever it left
    // on disk and in the program folder is what a crash leaves.
    void killedAfter(const std::function<void()>& work) {
        // SIGKILL skips destructors and exit handlers, so nothing the child had open is closed or
        // cleaned up.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            work();
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that gave up with _exit(3) fails this check, which is how its steps report
        // failure without assertions.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    // A session as this program saves it: every record prepared, so that
    // opening it changes nothing.
    void writeSession(const std::string& name) {
        testing::writePattern(doc(name), "R R R");
        SegmentTable prep;
        ASSERT_EQ(prep.open(doc(name)), SegmentTable::OpenResult::Ok);
        ASSERT_TRUE(prep.prepareAll(FileCommands::softStart()));
    }
    // The child's own steps may not use assertions: it only works.
    void openAndEdit(const std::string& name, std::int16_t pitch) {
        chooser.visit({{name}});
        if (cmds.open() != Outcome::Done) ::_exit(3);
        SegmentRecord r = *table.read(2);
        r.StartPitch = pitch;
        // store writes in place, so the change is on disk before the kill.
        table.store(2, r);
    }
};

TEST_F(Recovery, AKilledProgramsChangedSessionIsRestoredOrKeptAsAnswered) {
    // Each round writes the session again, since the previous round may have left the changed
    // bytes behind.
    for (Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        writeSession("Relax.LX2");
        const auto saved = testing::readBytes(doc("Relax.LX2"));
        killedAfter([&] { openAndEdit("Relax.LX2", 777); });
        const auto changed = testing::readBytes(doc("Relax.LX2"));
        // Proves the child's edit reached the file, so there is something to restore.
        ASSERT_NE(changed, saved);

        testing::ScriptedPrompter start;
        start.answer(answer);
        ASSERT_TRUE(startUp(folder, start, font(), false).proceed);
        ASSERT_EQ(start.shown().size(), 1u);
        EXPECT_EQ(start.last().lines,
                  (std::vector<std::string>{"Relax.LX2 was not closed normally.",
                                            "Restore its last saved state?"}));
        EXPECT_EQ(start.last().buttons, platform::Buttons::YesNo);
        EXPECT_EQ(start.last().defaultAnswer, Answer::Yes);
        // Yes puts back the bytes saved before the edit; No leaves the edited file.
        EXPECT_EQ(testing::readBytes(doc("Relax.LX2")), answer == Answer::Yes ? saved : changed);
        // Either answer removes both backup files from the program folder.
        EXPECT_FALSE(fs::exists(app("Backup.bak")));
        EXPECT_FALSE(fs::exists(app("Backup.src")));

        // Once answered, the next start asks nothing.
        testing::ScriptedPrompter again;
        // Its result is not checked; only the absence of a question matters here.
        startUp(folder, again, font(), false);
        EXPECT_TRUE(again.shown().empty());
    }
}

TEST_F(Recovery, NothingIsAskedWhenNothingWasLeftUnsaved) {
    struct Case {
        const char* what;
        std::function<void()> work;
    };
    // Three children are killed; the normal close leaves through _exit(0) before the raise, and
    // the parent does not check how any child ended.
    const std::vector<Case> cases = {
        {"killed with the session unchanged",
         [&] {
             chooser.visit({{"Relax.LX2"}});
             cmds.open();
         }},
        {"killed after a save",
         [&] {
             openAndEdit("Relax.LX2", 555);
             cmds.save();
         }},
        {"killed after the session was closed without saving",
         [&] {
             openAndEdit("Relax.LX2", 555);
             prompter.answer(Answer::No);
             cmds.close();
         }},
        {"closed normally",
         [&] {
             openAndEdit("Relax.LX2", 555);
             prompter.answer(Answer::Yes);
             shutDown(table, folder, prompter, {});
             ::_exit(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSession("Relax.LX2");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            c.work();
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Whatever the child left is the baseline: startUp must neither ask nor change it.
        const auto left = testing::readBytes(doc("Relax.LX2"));
        testing::ScriptedPrompter start;
        ASSERT_TRUE(startUp(folder, start, font(), false).proceed);
        // If a question did appear, its text is printed to show which one.
        EXPECT_TRUE(start.shown().empty()) << start.last().text();
        EXPECT_EQ(testing::readBytes(doc("Relax.LX2")), left);
    }
}

TEST_F(Recovery, AKilledNewSessionIsSavedUnderANameWhenAsked) {
    killedAfter([&] {
        // newSession("4") makes New.LX2 in the program folder with four records, as the size check
        // below shows.
        if (cmds.newSession("4") != FileCommands::NewResult::Created) ::_exit(3);
        SegmentRecord r = *table.read(3);
        r.StartPitch = 321;
        table.store(3, r);
    });
    const auto unsaved = testing::readBytes(app("New.LX2"));
    ASSERT_EQ(unsaved.size(), 4 * kRecordSize);

    testing::ScriptedPrompter declined;
    declined.answer(Answer::No);
    // A No keeps nothing to save; the question names the new session.
    {
        // A No removes the backup files, so they are copied aside and put back afterwards for the
        // Yes start to find the same leftovers.
        fs::copy_file(app("Backup.src"), root / "note");
        fs::copy_file(app("Backup.bak"), root / "backup");
        StartupResult r = startUp(folder, declined, font(), false);
        EXPECT_TRUE(r.unsavedNewSession.empty());
        ASSERT_EQ(declined.shown().size(), 1u);
        EXPECT_EQ(declined.last().lines,
                  (std::vector<std::string>{"New.LX2 was not closed normally.",
                                            "Save it under a name?"}));
        fs::copy_file(root / "note", app("Backup.src"));
        fs::copy_file(root / "backup", app("Backup.bak"));
    }
    testing::ScriptedPrompter start;
    start.answer(Answer::Yes);
    StartupResult r = startUp(folder, start, font(), false);
    // Yes hands back the path of the leftover New.LX2 for the caller to open.
    ASSERT_EQ(r.unsavedNewSession, app("New.LX2"));

    chooser.visit({{"Kept.LX2"}});
    // The chooser's Kept.LX2 is where the recovered records go; the edit to record 3 and all four
    // records arrive there.
    ASSERT_EQ(cmds.openRecoveredNewSession(r.unsavedNewSession), Outcome::Done);
    EXPECT_EQ(table.workingPath(), doc("Kept.LX2"));
    EXPECT_EQ(pitchIn(doc("Kept.LX2"), 3), 321);
    EXPECT_EQ(table.count(), 4);
}

TEST_F(Recovery, ACancelledNameLeavesTheNewSessionOpenAndUnsaved) {
    killedAfter([&] {
        if (cmds.newSession("2") != FileCommands::NewResult::Created) ::_exit(3);
        SegmentRecord r = *table.read(1);
        r.StartPitch = 222;
        table.store(1, r);
    });
    testing::ScriptedPrompter start;
    start.answer(Answer::Yes);
    StartupResult r = startUp(folder, start, font(), false);
    // Cancelling the name prompt still leaves the recovered session open and dirty, under its own
    // name, with the edit kept.
    chooser.cancelNext();
    EXPECT_EQ(cmds.openRecoveredNewSession(r.unsavedNewSession), Outcome::Cancelled);
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(table.dirty());
    EXPECT_EQ(table.fileName(), "New.LX2");
    EXPECT_EQ(table.read(1)->StartPitch, 222);
}

}  // namespace
}  // namespace lumivex::session
