// A file named on the command line or handed over by a file manager: a
// session opens as Open opens it, an album in the Session Manager.
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest>

#include "editor_panel.h"
#include "file_manager_window.h"
#include "session/file_messages.h"
#include "session/session_file.h"
#include "session_grid.h"
#include "ui_fixture.h"

using namespace lumivex;
using lumivex::testing::UiFixture;
namespace fs = std::filesystem;

class GivenFileWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before any test function, so every UiFixture built later sees the port variable
    // pointing at a path that does not exist.
    void initTestCase() {
        // The Session Manager opens the port: no device of this machine is touched.
        qputenv("LUMIVEX_COM2", "/nonexistent/lumivex-port");
    }

    // Each case gives a command line and the file expected from ui::fileArgument. Options are
    // skipped, and the two-word "--app-dir" form also skips its value, while the "=" form is one
    // word. The first word left over wins, and "--" makes the next word a file even when it starts
    // with dashes. For example, {"lumivex", "--app-dir", "/tmp/x", "a.LX2"} gives "a.LX2" and not
    // "/tmp/x", and a line with no such word gives std::nullopt.
    void theFileIsTheFirstArgumentThatIsNoOption() {
        struct Case {
            QStringList args;
            std::optional<QString> file;
        };
        const Case cases[] = {
            {{"lumivex"}, std::nullopt},
            {{"lumivex", "a.LX2"}, QString("a.LX2")},
            {{"lumivex", "--app-dir", "/tmp/x", "a.LX2"}, QString("a.LX2")},
            {{"lumivex", "--app-dir", "/tmp/x"}, std::nullopt},
            {{"lumivex", "--app-dir=/tmp/x", "b.LA2", "c.LX2"}, QString("b.LA2")},
            {{"lumivex", "--", "--odd.LX2"}, QString("--odd.LX2")},
        };
        for (const Case& c : cases)
            QCOMPARE(ui::fileArgument(c.args), c.file);
    }

    // A three-record pattern file opened this way must load without any prompt, show the grid,
    // enable Save and write Backup.bak in the fixture folder, just as the Open command does.
    void aSessionOpensAsOpenOpensIt() {
        UiFixture f;
        const fs::path given = f.dir.filePath("given.LX2").toStdString();
        lumivex::testing::writePattern(given, "R R R");
        f.window->openGivenFile(QString::fromStdString(given.string()));
        QVERIFY(f.prompter.shown().empty());
        QVERIFY(f.app->table.isOpen());
        QCOMPARE(QString::fromStdString(f.app->table.fileName()), QString("given.LX2"));
        QCOMPARE(f.app->table.count(), 3);
        QVERIFY(f.window->grid()->isVisible());
        QVERIFY(f.window->action("mnuSave")->isEnabled());
        QVERIFY(QFile::exists(QString::fromStdString(f.path("Backup.bak").string())));

        // A changed session gets Open's question first; Cancel keeps it.
        ui::SessionGrid* g = f.window->grid();
        // Clicking cell (0, 1) and then pressing PageUp on the slider changes the first segment.
        // The dirty table is what makes the next open ask its save question.
        QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(0, 1).center());
        QTest::keyClick(f.window->editorPanel()->slider(), Qt::Key_PageUp);
        QVERIFY(f.app->table.dirty());
        const fs::path other = f.dir.filePath("other.LX2").toStdString();
        lumivex::testing::writePattern(other, "R");
        // The scripted answer is used by the next question, so the second open stops before
        // other.LX2 is read.
        f.prompter.answer(platform::Answer::Cancel);
        f.window->openGivenFile(QString::fromStdString(other.string()));
        QCOMPARE(f.prompter.last(), session::messages::saveChanges("Open File"));
        QCOMPARE(QString::fromStdString(f.app->table.fileName()), QString("given.LX2"));
        QVERIFY(f.app->table.dirty());
    }

    // Three failing opens, each with its own message through the prompter. Afterwards nothing is
    // open, the grid is hidden and Open stays enabled, so the user can try again.
    void aFileThatCannotBeOpenedIsReportedAndTheWindowStays() {
        UiFixture f;
        // The 46 filler bytes exist under a session extension, so this case gets past the
        // not-found and extension checks and fails on content.
        lumivex::testing::writeText(f.dir.filePath("bad.LX2").toStdString(), std::string(46, 'x'));
        f.window->openGivenFile(f.dir.filePath("bad.LX2"));
        QCOMPARE(f.prompter.last(), session::badSessionFileMessage());
        f.window->openGivenFile(f.dir.filePath("gone.LX2"));
        QCOMPARE(f.prompter.last().lines.front(), std::string("File not found"));
        // notes.txt was never written, yet the message is the extension one and not "File not
        // found", so a wrong extension is reported before a missing file.
        f.window->openGivenFile(f.dir.filePath("notes.txt"));
        QCOMPARE(f.prompter.last(), session::messages::notASessionFile("notes.txt"));
        QVERIFY(f.window->isVisible());
        QVERIFY(!f.app->table.isOpen());
        QVERIFY(!f.window->grid()->isVisible());
        QVERIFY(f.window->action("mnuOpen")->isEnabled());
    }

    // The album is a text file listing session paths, one per line with CRLF endings. The dialog
    // must show only the bare names, in file order.
    void anAlbumOpensTheSessionManagerWithItLoaded() {
        UiFixture f;
        const QDir dir(f.dir.path());
        for (const char* name : {"a.LX2", "b.LX2"})
            lumivex::testing::writePattern(dir.filePath(name).toStdString(), "R R");
        lumivex::testing::writeText(
            dir.filePath("mine.LA2").toStdString(),
            (dir.filePath("a.LX2") + "\r\n" + dir.filePath("b.LX2") + "\r\n").toStdString());
        ui::FileManagerWindow* fm = f.window->fileManager();
        QString title, albumName;
        QStringList listed;
        std::optional<platform::ChooserMode> mode;
        // The album loads once the dialog runs; look after that, then close it.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                title = fm->windowTitle();
                albumName = fm->albumNameBox()->text();
                for (int i = 0; i < fm->albumList()->count(); ++i)
                    listed << fm->albumList()->item(i)->text();
                mode = fm->mode();
                fm->reject();
            });
        });
        f.window->openGivenFile(dir.filePath("mine.LA2"));
        QCOMPARE(title, QString("UpLoad Session Data to Lumivex Unit"));
        QCOMPARE(albumName, QString("mine.LA2"));
        QCOMPARE(listed, QStringList({"a.LX2", "b.LX2"}));
        QCOMPARE(mode, std::optional(platform::ChooserMode::SendToUtility));
        QVERIFY(!fm->isVisible());
        // Loading an album shows it in the dialog and does not open a session in the table.
        QVERIFY(!f.app->table.isOpen());

        // An album that is not there is reported; no new album is started.
        f.prompter.clear();
        bool dialogShown = false;
        // If the dialog wrongly appears, it is closed here so the test fails on the check instead
        // of blocking.
        QTimer::singleShot(0, [&] {
            dialogShown = fm->isVisible();
            if (dialogShown) fm->reject();
        });
        f.window->openGivenFile(dir.filePath("gone.LA2"));
        QVERIFY(!dialogShown);
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QCOMPARE(f.prompter.last().lines.front(), std::string("File not found"));
        // A missing album is not created on disk as a side effect of reporting it.
        QVERIFY(!QFile::exists(dir.filePath("gone.LA2")));
    }
};

QTEST_MAIN(GivenFileWindowTest)
#include "given_file_window_test.moc"
