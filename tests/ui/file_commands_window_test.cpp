/*
 * Drives the main window's file commands through a UiFixture: Save As, Close, Open, Rename,
 * Delete, Unzip and shutting the window down. The fixture holds the app, the window, a temporary
 * folder and a prompter that gives scripted answers. Each test first sets the answers:
 * prompter.answer gives the reply to the next message box, and whenDialogOpens or inDialog act on
 * the file manager once its modal loop starts. Then it triggers an action or a toolbar button and
 * checks the table's state, the grid's visibility and the exact bytes on disk. Answers and dialog
 * handlers must be set before the action, because the action blocks inside its dialog. One test
 * also runs the separate command-line program to check that the window locks the session it has
 * open.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "editor_panel.h"
#include "file_manager_window.h"
#include "panels.h"
#include "platform/file_lock.h"
#include "session/session_file.h"
#include "session_grid.h"
#include "ui_fixture.h"
#include "upload_commands.h"

using namespace lumivex;
using lumivex::testing::UiFixture;
using lumivex::testing::whenDialogOpens;

namespace {

// Runs `act` on the file manager once it is open, then closes the file
// manager if the action left it open. `shown` tells whether it opened at all.
void inDialog(UiFixture& f, std::function<void(ui::FileManagerWindow*)> act,
              bool* shown = nullptr) {
    // Tied to the window: a dialog that never opens leaves no timer behind.
    QTimer::singleShot(0, f.window.get(), [&f, act, shown] {
        ui::FileManagerWindow* fm = f.window->fileManager();
        // Visibility is recorded before `act` runs, so a caller can tell that the file manager
        // never opened, as opposed to `act` having closed it.
        if (shown) *shown = fm->isVisible();
        if (!fm->isVisible()) return;
        act(fm);
        // Rejecting whatever `act` left open ends the modal loop, so the action that opened the
        // dialog can return to the test.
        if (fm->isVisible()) fm->reject();
    });
}

// Saves a new session of `count` segments as `name` in the test's folder.
void namedSession(UiFixture& f, const QString& count, const QString& name) {
    // Save As is armed before it is triggered, since the action blocks in the file manager until
    // the handler fills it in.
    f.newSession(count);
    whenDialogOpens(f, name, f.dir.path());
    f.window->action("mnuSaveAs")->trigger();
    // Save As adds the extension: a name "named" becomes the session file "named.LX2".
    QCOMPARE(QString::fromStdString(f.app->table.fileName()), name + ".LX2");
}

// The name the window shows for the open session.
QString sessionNameShown(UiFixture& f) {
    auto* label = f.window->findChild<QLabel*>("lblSessionName");
    // A missing label gives a marker text instead of a null dereference, so a failing comparison
    // prints something readable.
    return label ? label->text() : QString("(no lblSessionName)");
}

// Whole-file bytes are compared so that any rewrite of a session file is detected, not just a
// change in record count.
std::vector<std::uint8_t> bytesOf(UiFixture& f, const char* name) {
    return lumivex::testing::readBytes(f.path(name));
}

// Clicking column 1 selects that row in the editor, and PageUp on the editor's slider changes its
// value. In the first test, grid row 1 shows up as table.read(2). For a named session the edit
// reaches the file at once, as the bytes compared in the close tests show.
void changeStartFrequency(UiFixture& f, int rowIndex) {
    ui::SessionGrid* g = f.window->grid();
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(rowIndex, 1).center());
    QTest::keyClick(f.window->editorPanel()->slider(), Qt::Key_PageUp);
}

}  // namespace

// Each private slot runs as its own test case and builds its own UiFixture, so no session, file or
// prompter answer carries over between tests.
class FileCommandsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void saveAsCloseAndReopenShowTheChange() {
        UiFixture f;
        f.newSession("5");
        changeStartFrequency(f, 1);
        const float changed = f.app->table.read(2)->StartFreq1;
        // The edit must have moved the value off 8.0f; otherwise the later equality after
        // reopening would prove nothing.
        QVERIFY(changed != 8.0f);
        const QString folder = f.dir.path();
        whenDialogOpens(f, "mine", folder);
        f.window->toolbarClick(2, 2);  // right click on Save File: Save As
        QCOMPARE(QString::fromStdString(f.app->table.fileName()), QString("mine.LX2"));
        QVERIFY(QFile::exists(folder + "/mine.LX2"));
        QVERIFY(!f.app->table.dirty());

        f.window->toolbarClick(0, 1);  // Close
        QVERIFY(!f.app->table.isOpen());
        QVERIFY(!f.window->grid()->isVisible());

        // Open is given the full file name, unlike Save As, which appends ".LX2" itself.
        whenDialogOpens(f, "mine.LX2", folder);
        f.window->toolbarClick(1, 1);  // Open
        QVERIFY(f.app->table.isOpen());
        QCOMPARE(f.app->table.count(), 5);
        // The float read back must equal the edited one exactly, so saving and loading keep it
        // unchanged.
        QCOMPARE(f.app->table.read(2)->StartFreq1, changed);
        QVERIFY(f.window->grid()->isVisible());
    }

    void closeWithChangesAsksAndNoGivesBackTheSavedFile() {
        UiFixture f;
        f.newSession("3");
        whenDialogOpens(f, "kept", f.dir.path());
        f.window->action("mnuSaveAs")->trigger();
        // Bytes right after Save As; the edit that follows writes to the file, which is why the
        // table reports dirty.
        const auto saved = lumivex::testing::readBytes(f.path("kept.LX2"));
        changeStartFrequency(f, 0);
        QVERIFY(f.app->table.dirty());

        // Cancel comes first: the prompt appears, but the session stays open.
        f.prompter.answer(platform::Answer::Cancel);
        f.window->action("mnuClose")->trigger();
        QCOMPARE(f.prompter.last().title, std::string("Close File"));
        QCOMPARE(f.prompter.last().text(), std::string("Save changes to current file?"));
        QVERIFY(f.app->table.isOpen());  // cancelled

        f.prompter.answer(platform::Answer::No);
        f.window->action("mnuClose")->trigger();
        QVERIFY(!f.app->table.isOpen());
        // No closes the session and leaves the file byte for byte as Save As wrote it, undoing the
        // edit already on disk.
        QCOMPARE(lumivex::testing::readBytes(f.path("kept.LX2")), saved);
    }

    void closingANewSessionWithYesRunsSaveAs() {
        UiFixture f;
        f.newSession("2");
        changeStartFrequency(f, 0);
        // Yes on a session that has no name of its own leads into Save As, whose dialog the next
        // line answers.
        f.prompter.answer(platform::Answer::Yes);
        whenDialogOpens(f, "fromclose", f.dir.path());
        f.window->action("mnuClose")->trigger();
        QVERIFY(QFile::exists(f.dir.filePath("fromclose.LX2")));
    }

    void aBadFileIsRefusedWithItsMessage() {
        UiFixture f;
        // A file of text that does not parse as a session, so Open must fail with a message box.
        lumivex::testing::writeText(f.path("bad.LX2"), std::string(46, 'x'));
        whenDialogOpens(f, "bad.LX2", f.dir.path());
        f.window->action("mnuOpen")->trigger();
        QCOMPARE(f.prompter.last().title, std::string("File read ERROR!"));
        QVERIFY(!f.app->table.isOpen());
        QVERIFY(!f.window->grid()->isVisible());
    }

    // The window claims the session it has open: a command run beside it
    // waits a moment and refuses, through every rewrite the window makes,
    // until the window closes the session.
    void aSessionOpenInTheWindowIsNotChangedByACommand() {
        UiFixture f;
        f.newSession("3");
        whenDialogOpens(f, "held", f.dir.path());
        f.window->action("mnuSaveAs")->trigger();
        const QString held = f.dir.filePath("held.LX2");
        // The command-line program gets its own home folder through LUMIVEX_HOME, apart from the
        // window's own settings.
        QTemporaryDir cliHome;
        auto cli = [&](const QStringList& args, QString* err = nullptr) {
            QProcess p;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("LUMIVEX_HOME", cliHome.path());
            p.setProcessEnvironment(env);
            p.start(LUMIVEX_CLI_PATH, args);
            // A run that does not finish within 30 seconds returns -1, so a hang fails the
            // comparison instead of blocking the test.
            if (!p.waitForFinished(30000)) return -1;
            if (err) *err = QString::fromUtf8(p.readAllStandardError()).trimmed();
            return p.exitCode();
        };
        auto before = lumivex::testing::readBytes(held.toStdString());
        QString err;
        // A refused change exits with 3 and names the file in its error text, and the held file's
        // bytes stay as they were.
        QCOMPARE(cli({"insert", held, "1"}, &err), 3);
        QCOMPARE(err, QString("held.LX2 is open in another Lumivex program"));
        QCOMPARE(lumivex::testing::readBytes(held.toStdString()), before);

        f.window->action("mnuInsertRow")->trigger();  // a rewrite of the whole file
        QCOMPARE(f.app->table.count(), 4);
        // Still refused after the window rewrote the whole file, so the claim survives the
        // rewrite.
        QCOMPARE(cli({"--yes", "delete", held, "1"}), 3);
        f.window->action("mnuSave")->trigger();
        // After an explicit Save the lock is still held as well.
        QCOMPARE(cli({"set", held, "1", "StartFreq1=3"}), 3);
        // Four records remain: neither the delete nor the set got through.
        QCOMPARE(session::loadRecords(held.toStdString())->size(), 4u);
        QCOMPARE(cli({"dump", held}), 0);  // reading is never refused

        f.window->action("mnuClose")->trigger();
        QVERIFY(!f.app->table.isOpen());
        // Once the window closes the session, the same insert succeeds, taking the count from 4 to
        // 5.
        QCOMPARE(cli({"insert", held, "1"}), 0);
        QCOMPARE(session::loadRecords(held.toStdString())->size(), 5u);
    }

    void aSessionAnotherProgramIsChangingIsNotOpened() {
        UiFixture f;
        session::saveRecords(f.path("busy.LX2"),
                             {session::defaultRecord(), session::defaultRecord()});
        // A FileLock taken in the test process holds the file, as another program's lock would.
        platform::FileLock other;
        QCOMPARE(other.acquire(f.path("busy.LX2"), 0), platform::FileLock::Result::Locked);
        whenDialogOpens(f, "busy.LX2", QString::fromStdString(f.app->folder.dir().string()));
        f.window->action("mnuOpen")->trigger();
        // Open refuses with "File in use" and leaves no session open, rather than opening the file
        // read-only.
        QCOMPARE(f.prompter.last().title, std::string("File in use"));
        QCOMPARE(f.prompter.last().text(),
                 std::string("busy.LX2 is open in another Lumivex program"));
        QVERIFY(!f.app->table.isOpen());

        // Releasing the lock is all it takes: the same Open then succeeds and loads both records.
        other.release();
        whenDialogOpens(f, "busy.LX2", QString::fromStdString(f.app->folder.dir().string()));
        f.window->action("mnuOpen")->trigger();
        QVERIFY(f.app->table.isOpen());
        QCOMPARE(f.app->table.count(), 2);
    }

    // ---- closing the window with a changed session ---------------------------

    // A named session holds its changes in its file already: Yes keeps them,
    // No gives back the file as it was when it was opened.
    void closingTheWindowAsksAboutANamedSession_data() {
        // The answer column is an int because QFETCH reads back the enum converted to int.
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes keeps the change") << int(platform::Answer::Yes);
        QTest::newRow("No gives back the file") << int(platform::Answer::No);
    }
    void closingTheWindowAsksAboutANamedSession() {
        QFETCH(int, answer);
        UiFixture f;
        namedSession(f, "3", "named");
        const auto saved = bytesOf(f, "named.LX2");
        changeStartFrequency(f, 1);
        const auto changed = bytesOf(f, "named.LX2");
        QVERIFY(changed != saved);

        // Clearing the prompter means shown().size() counts only the prompts raised by closing.
        f.prompter.clear();
        f.prompter.answer(platform::Answer(answer));
        // close() returns true once shutdown finished; shutDownDone confirms the window's own
        // teardown ran.
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QCOMPARE(f.prompter.last().title, std::string("Close File"));
        QCOMPARE(f.prompter.last().text(), std::string("Save changes to current file?"));
        QVERIFY(!f.app->table.isOpen());
        // Yes keeps the edited bytes and No restores the bytes saved before the edit.
        QVERIFY(bytesOf(f, "named.LX2") ==
                (answer == int(platform::Answer::Yes) ? changed : saved));
    }

    // The new, unnamed session: Yes runs Save As, and a Save As given up
    // keeps the window and the session; No closes without saving anything.
    void closingTheWindowAsksAboutTheNewSession() {
        UiFixture f;
        f.newSession("2");
        changeStartFrequency(f, 0);
        // The unnamed session's edit is already in "New.LX2" in the test folder; these bytes are
        // what a later Save As must write.
        const auto changed = bytesOf(f, "New.LX2");

        f.prompter.answer(platform::Answer::Yes);
        // Giving up Save As makes close() return false, and the window, the dirty session and the
        // grid all stay.
        inDialog(f, [](ui::FileManagerWindow* fm) { fm->reject(); });
        QVERIFY(!f.window->close());
        QCOMPARE(f.prompter.last().text(), std::string("Save changes to current file?"));
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.window->shutDownDone());
        QVERIFY(f.app->table.isOpen() && f.app->table.dirty());
        QVERIFY(f.window->grid()->isVisible());

        f.prompter.answer(platform::Answer::Yes);
        // The second attempt names the file, so closing goes through and "closing.LX2" holds the
        // edited bytes.
        whenDialogOpens(f, "closing", f.dir.path());
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        QVERIFY(bytesOf(f, "closing.LX2") == changed);
    }

    void closingTheWindowWithNoLeavesTheNewSessionUnsaved() {
        UiFixture f;
        f.newSession("2");
        changeStartFrequency(f, 0);
        f.prompter.answer(platform::Answer::No);
        // It starts false and stays false if the file manager never opens, which is what No must
        // lead to.
        bool saveAsShown = false;
        inDialog(
            f, [](ui::FileManagerWindow*) {}, &saveAsShown);
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        QCOMPARE(f.prompter.last().text(), std::string("Save changes to current file?"));
        QVERIFY(!saveAsShown);
        // With No, the folder holds at most the unnamed session's own working file "New.LX2" and
        // no file named by a Save As.
        const QStringList sessions = QDir(f.dir.path()).entryList({"*.LX2"}, QDir::Files);
        QVERIFY2(sessions.isEmpty() || sessions == QStringList{"New.LX2"},
                 qPrintable(sessions.join(' ')));
    }

    // An upload runs inside its own window: the main window does not close
    // under it, and closes once the upload's window is gone.
    void theWindowDoesNotCloseWhileAnUploadRuns() {
        UiFixture f;
        namedSession(f, "2", "kept");
        bool uploadRan = false, closed = true, stillThere = false;
        // The upload action triggered below opens the file manager while its upload runs, so this
        // handler checks the window from inside that upload.
        inDialog(f, [&](ui::FileManagerWindow*) {
            uploadRan = f.window->uploads().running();
            // Closing while the upload runs must be refused, leaving the window and session in
            // place.
            closed = f.window->close();
            stillThere =
                f.window->isVisible() && f.app->table.isOpen() && !f.window->shutDownDone();
        });
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY(uploadRan);
        QVERIFY(!closed);
        QVERIFY(stillThere);
        // Once the upload's dialog has closed, the upload is no longer running and the window may
        // close.
        QVERIFY(!f.window->uploads().running());
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        // Shutting down also closes the device link.
        QVERIFY(!f.window->device().link.isOpen());
    }

    // ---- Rename File, Delete File, Unzip Factory Sessions ----------------------

    void renameFileMovesTheOpenSessionOrLeavesItAlone() {
        UiFixture f;
        // Two named files are made, but only "first" is left open, so renaming "other" must not
        // touch the open session.
        namedSession(f, "2", "other");
        f.window->action("mnuClose")->trigger();
        namedSession(f, "3", "first");
        const auto first = bytesOf(f, "first.LX2"), other = bytesOf(f, "other.LX2");

        // Another file: renamed, the open session stays as it is.
        const std::string folder = f.dir.path().toStdString();
        inDialog(f, [folder](ui::FileManagerWindow* fm) {
            QCOMPARE(fm->windowTitle(), QString("Rename associated file"));
            fm->setFolder(folder);
            fm->nameBox()->setText("other.LX2");
            fm->renameBox()->setText("moved");  // keeps the selected file's extension
            QTest::mouseClick(fm->actionButton(), Qt::LeftButton);
        });
        f.window->action("mnuRename")->trigger();
        // The old name is gone and "moved.LX2" holds other's exact bytes, while the open session
        // still shows "first.LX2".
        QVERIFY(!QFile::exists(f.dir.filePath("other.LX2")));
        QVERIFY(bytesOf(f, "moved.LX2") == other);
        QCOMPARE(QString::fromStdString(f.app->table.fileName()), QString("first.LX2"));
        QCOMPARE(sessionNameShown(f), QString("first.LX2"));

        // The open session's own file: the session follows it to its new name.
        inDialog(f, [folder](ui::FileManagerWindow* fm) {
            fm->setFolder(folder);
            fm->nameBox()->setText("first.LX2");
            fm->renameBox()->setText("second.LX2");
            QTest::mouseClick(fm->actionButton(), Qt::LeftButton);
        });
        f.window->action("mnuRename")->trigger();
        QVERIFY(!QFile::exists(f.dir.filePath("first.LX2")));
        QVERIFY(bytesOf(f, "second.LX2") == first);
        QCOMPARE(QString::fromStdString(f.app->table.fileName()), QString("second.LX2"));
        QCOMPARE(sessionNameShown(f), QString("second.LX2"));
        QCOMPARE(f.app->table.count(), 3);
        QVERIFY(f.window->grid()->isVisible());
        changeStartFrequency(f, 0);  // and is edited there
        // Edits now land in "second.LX2", and no "first.LX2" is recreated.
        QVERIFY(bytesOf(f, "second.LX2") != first);
        QVERIFY(!QFile::exists(f.dir.filePath("first.LX2")));
    }

    void deleteFileAsksAndClosesTheSessionWhoseFileIsGone() {
        UiFixture f;
        namedSession(f, "2", "other");
        f.window->action("mnuClose")->trigger();
        namedSession(f, "3", "open");
        const auto other = bytesOf(f, "other.LX2");
        // Each call sets the confirmation answer, picks the file in the delete dialog, triggers
        // Delete File and checks the confirmation text.
        auto deleteFrom = [&f](const QString& name, platform::Answer answer) {
            f.prompter.answer(answer);
            const std::string folder = f.dir.path().toStdString();
            inDialog(f, [name, folder](ui::FileManagerWindow* fm) {
                QCOMPARE(fm->windowTitle(), QString("Delete associated file"));
                fm->setFolder(folder);
                fm->nameBox()->setText(name);
                QTest::mouseClick(fm->actionButton(), Qt::LeftButton);
            });
            f.window->action("mnuDeleteFile")->trigger();
            QCOMPARE(f.prompter.last().text(),
                     std::string("Do you really want to delete this file?"));
        };

        deleteFrom("other.LX2", platform::Answer::No);
        // No leaves the file byte for byte as it was.
        QVERIFY(bytesOf(f, "other.LX2") == other);
        deleteFrom("other.LX2", platform::Answer::Yes);
        QVERIFY(!QFile::exists(f.dir.filePath("other.LX2")));
        // Deleting another file leaves the open session and its grid alone.
        QVERIFY(f.app->table.isOpen());
        QVERIFY(f.window->grid()->isVisible());

        deleteFrom("open.LX2", platform::Answer::Yes);
        QVERIFY(!QFile::exists(f.dir.filePath("open.LX2")));
        // Deleting the open session's own file closes the session, hides the grid and clears the
        // shown name.
        QVERIFY(!f.app->table.isOpen());
        QVERIFY(!f.window->grid()->isVisible());
        QCOMPARE(sessionNameShown(f), QString());
    }

    void unzipFactorySessionsStartsTheHelperOrSaysItIsMissing() {
        UiFixture f;
        // The helper's expected path is taken before it exists, so the message can be checked
        // against it.
        const auto helper = f.window->fileCommands().unpackerPath();
        f.window->action("mnuUnzip")->trigger();
        QCOMPARE(f.prompter.last().title, std::string("Unzip Factory Sessions"));
        QCOMPARE(f.prompter.last().lines[0],
                 std::string("The factory session unpacker is not installed."));
        // The message's third line names the path where the helper was looked for.
        QCOMPARE(f.prompter.last().lines[2], helper.string());

        // A stand-in helper that leaves a mark where it was started.
        lumivex::testing::writeText(helper, "#!/bin/sh\necho unpacked > unpacked.txt\n");
        // owner_all makes the written script executable, so the next Unzip starts it instead of
        // reporting it missing.
        std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
        f.prompter.clear();
        f.window->action("mnuUnzip")->trigger();
        // A helper that starts raises no message box.
        QVERIFY(f.prompter.shown().empty());
        const QString mark = QString::fromStdString(
            (f.window->fileCommands().factoryFolder() / "unpacked.txt").string());
        // The helper runs on its own, so the test polls for up to 10 seconds; a mark inside
        // factoryFolder shows it ran with that folder as its working directory.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
    }

    void theFileListFiltersByPatternInAnyCase() {
        // Matching ignores case: "a.lx2" fits "*.LX2".
        QVERIFY(ui::FileManagerWindow::matchesPattern("a.lx2", "*.LX2"));
        QVERIFY(
            ui::FileManagerWindow::matchesPattern("B.Snd", "*.LX2;*.lmx;*.lal;*.LA2;*.lts;*.snd"));
        QVERIFY(!ui::FileManagerWindow::matchesPattern("c.txt", "*.LX2;*.lmx"));
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// Q_OBJECT sits in this .cpp.
QTEST_MAIN(FileCommandsWindowTest)
#include "file_commands_window_test.moc"
