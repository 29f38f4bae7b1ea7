#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include "editor_panel.h"
#include "file_manager_window.h"
#include "panels.h"
#include "platform/file_lock.h"
#include "session/session_file.h"
#include "session_grid.h"
#include "ui_fixture.h"

using namespace lumivex;
using lumivex::testing::UiFixture;

namespace {

// Fills the file manager when it opens and presses its action button.
void whenDialogOpens(UiFixture& f, const QString& name, const QString& folder = QString()) {
    QTimer::singleShot(0, [&f, name, folder] {
        ui::FileManagerWindow* fm = f.window->fileManager();
        QVERIFY(fm->isVisible());
        if (!folder.isEmpty()) fm->setFolder(folder.toStdString());
        fm->nameBox()->setText(name);
        QTest::mouseClick(fm->actionButton(), Qt::LeftButton);
        // A choice the action refuses keeps the dialog open: leave it then.
        if (fm->isVisible()) fm->reject();
    });
}

void changeStartFrequency(UiFixture& f, int rowIndex) {
    ui::SessionGrid* g = f.window->grid();
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(rowIndex, 1).center());
    QTest::keyClick(f.window->editorPanel()->slider(), Qt::Key_PageUp);
}

}  // namespace

class FileCommandsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void saveAsCloseAndReopenShowTheChange() {
        UiFixture f;
        f.newSession("5");
        changeStartFrequency(f, 1);
        const float changed = f.app->table.read(2)->StartFreq1;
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

        whenDialogOpens(f, "mine.LX2", folder);
        f.window->toolbarClick(1, 1);  // Open
        QVERIFY(f.app->table.isOpen());
        QCOMPARE(f.app->table.count(), 5);
        QCOMPARE(f.app->table.read(2)->StartFreq1, changed);
        QVERIFY(f.window->grid()->isVisible());
    }

    void closeWithChangesAsksAndNoGivesBackTheSavedFile() {
        UiFixture f;
        f.newSession("3");
        whenDialogOpens(f, "kept", f.dir.path());
        f.window->action("mnuSaveAs")->trigger();
        const auto saved = lumivex::testing::readBytes(f.path("kept.LX2"));
        changeStartFrequency(f, 0);
        QVERIFY(f.app->table.dirty());

        f.prompter.answer(platform::Answer::Cancel);
        f.window->action("mnuClose")->trigger();
        QCOMPARE(f.prompter.last().title, std::string("Close File"));
        QCOMPARE(f.prompter.last().text(), std::string("Save changes to current file?"));
        QVERIFY(f.app->table.isOpen());  // cancelled

        f.prompter.answer(platform::Answer::No);
        f.window->action("mnuClose")->trigger();
        QVERIFY(!f.app->table.isOpen());
        QCOMPARE(lumivex::testing::readBytes(f.path("kept.LX2")), saved);
    }

    void closingANewSessionWithYesRunsSaveAs() {
        UiFixture f;
        f.newSession("2");
        changeStartFrequency(f, 0);
        f.prompter.answer(platform::Answer::Yes);
        whenDialogOpens(f, "fromclose", f.dir.path());
        f.window->action("mnuClose")->trigger();
        QVERIFY(QFile::exists(f.dir.filePath("fromclose.LX2")));
    }

    void aBadFileIsRefusedWithItsMessage() {
        UiFixture f;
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
        QTemporaryDir cliHome;
        auto cli = [&](const QStringList& args, QString* err = nullptr) {
            QProcess p;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("LUMIVEX_HOME", cliHome.path());
            p.setProcessEnvironment(env);
            p.start(LUMIVEX_CLI_PATH, args);
            if (!p.waitForFinished(30000)) return -1;
            if (err) *err = QString::fromUtf8(p.readAllStandardError()).trimmed();
            return p.exitCode();
        };
        auto before = lumivex::testing::readBytes(held.toStdString());
        QString err;
        QCOMPARE(cli({"insert", held, "1"}, &err), 3);
        QCOMPARE(err, QString("held.LX2 is open in another Lumivex program"));
        QCOMPARE(lumivex::testing::readBytes(held.toStdString()), before);

        f.window->action("mnuInsertRow")->trigger();  // a rewrite of the whole file
        QCOMPARE(f.app->table.count(), 4);
        QCOMPARE(cli({"--yes", "delete", held, "1"}), 3);
        f.window->action("mnuSave")->trigger();
        QCOMPARE(cli({"set", held, "1", "StartFreq1=3"}), 3);
        QCOMPARE(session::loadRecords(held.toStdString())->size(), 4u);
        QCOMPARE(cli({"dump", held}), 0);  // reading is never refused

        f.window->action("mnuClose")->trigger();
        QVERIFY(!f.app->table.isOpen());
        QCOMPARE(cli({"insert", held, "1"}), 0);
        QCOMPARE(session::loadRecords(held.toStdString())->size(), 5u);
    }

    void aSessionAnotherProgramIsChangingIsNotOpened() {
        UiFixture f;
        session::saveRecords(f.path("busy.LX2"),
                             {session::defaultRecord(), session::defaultRecord()});
        platform::FileLock other;
        QCOMPARE(other.acquire(f.path("busy.LX2"), 0), platform::FileLock::Result::Locked);
        whenDialogOpens(f, "busy.LX2", QString::fromStdString(f.app->folder.dir().string()));
        f.window->action("mnuOpen")->trigger();
        QCOMPARE(f.prompter.last().title, std::string("File in use"));
        QCOMPARE(f.prompter.last().text(),
                 std::string("busy.LX2 is open in another Lumivex program"));
        QVERIFY(!f.app->table.isOpen());

        other.release();
        whenDialogOpens(f, "busy.LX2", QString::fromStdString(f.app->folder.dir().string()));
        f.window->action("mnuOpen")->trigger();
        QVERIFY(f.app->table.isOpen());
        QCOMPARE(f.app->table.count(), 2);
    }

    void theFileListFiltersByPatternInAnyCase() {
        QVERIFY(ui::FileManagerWindow::matchesPattern("a.lx2", "*.LX2"));
        QVERIFY(
            ui::FileManagerWindow::matchesPattern("B.Snd", "*.LX2;*.lmx;*.lal;*.LA2;*.lts;*.snd"));
        QVERIFY(!ui::FileManagerWindow::matchesPattern("c.txt", "*.LX2;*.lmx"));
    }
};

QTEST_MAIN(FileCommandsWindowTest)
#include "file_commands_window_test.moc"
