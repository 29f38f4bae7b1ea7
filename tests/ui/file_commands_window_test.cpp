#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "editor_panel.h"
#include "file_manager_window.h"
#include "panels.h"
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
        QCOMPARE(QString::fromStdString(f.app->table.fileName), QString("mine.LX2"));
        QVERIFY(QFile::exists(folder + "/mine.LX2"));
        QVERIFY(!f.app->table.dirty);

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
        QVERIFY(f.app->table.dirty);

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

    void theFileListFiltersByPatternInAnyCase() {
        QVERIFY(ui::FileManagerWindow::matchesPattern("a.lx2", "*.LX2"));
        QVERIFY(ui::FileManagerWindow::matchesPattern("B.Snd", "*.LX2;*.lmx;*.lal;*.LA2;*.lts;*.snd"));
        QVERIFY(!ui::FileManagerWindow::matchesPattern("c.txt", "*.LX2;*.lmx"));
    }
};

QTEST_MAIN(FileCommandsWindowTest)
#include "file_commands_window_test.moc"
