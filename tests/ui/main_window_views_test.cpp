// The engineering views, the shared progress panel and the conversion of old
// sessions, driven through the main window.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>
#include <cstring>
#include <fstream>

#include "about_window.h"
#include "bf_panel.h"
#include "conversion_panel.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "link/sensor_view.h"
#include "link_views.h"
#include "panels.h"
#include "print_setup_panel.h"
#include "session/session_file.h"
#include "session_grid.h"
#include "ui_fixture.h"
#include "wave_table_window.h"

using namespace lumivex;
using lumivex::testing::UiFixture;

namespace {

// Reads the twelve value labels in order. expectedCodes turns each byte into its decimal text, so
// the two lists compare equal only when the panel shows exactly the bytes of the record.
QStringList codeTexts(ui::BufferCodePanel* p) {
    QStringList out;
    for (int i = 0; i < 12; ++i)
        out << p->value(i)->text();
    return out;
}

QStringList expectedCodes(const session::CodeBytes& codes) {
    QStringList out;
    for (auto c : codes)
        out << QString::number(c);
    return out;
}

// An old-format session of `records` 35-byte records.
void writeOldSession(const QString& path, int records) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int r = 0; r < records; ++r) {
        unsigned char rec[35] = {};
        rec[0] = static_cast<unsigned char>(r + 1);
        const float f = 10.0f + static_cast<float>(r);
        // memcpy copies the float's bytes in the machine's native order.
        std::memcpy(rec + 2, &f, 4);
        std::memcpy(rec + 10, &f, 4);
        rec[6] = rec[7] = rec[14] = rec[15] = 8;
        std::memcpy(rec + 18, " 0:20.0", 7);
        out.write(reinterpret_cast<const char*>(rec), 35);
    }
}

// Presses the conversion dialog's action button (or Cancel) in `folder`.
void whenConversionOpens(UiFixture& f, const QString& folder, bool press) {
    // The lambda runs after this helper has returned, inside the dialog's modal loop, so folder
    // and press are captured by value and only the fixture by reference. The helper must be called
    // before the trigger that opens the dialog.
    QTimer::singleShot(0, [&f, folder, press] {
        ui::FileManagerWindow* fm = f.window->fileManager();
        QVERIFY(fm->isVisible());
        QCOMPARE(fm->windowTitle(), QString("Convert 'Lmx' sessions to 'Lx2' format"));
        QCOMPARE(fm->actionButton()->text(), QString("Convert to LX2 format"));
        fm->setFolder(folder.toStdString());
        QTest::mouseClick(press ? fm->actionButton() : fm->cancelButton(), Qt::LeftButton);
    });
}

}  // namespace

class MainWindowViewsTest : public QObject {
    Q_OBJECT
  private slots:
    // The panel starts hidden, and once shown it follows the current record. A PageUp on segment
    // 2's slider changes its codes, and the panel shows the new bytes. Whether the view is open is
    // kept in the settings.
    void bufferCodesFollowTheEditorAndAreRemembered() {
        UiFixture f;
        f.newSession("3");
        ui::BufferCodePanel* view = f.window->bufferCodePanel();
        QVERIFY(!view->isVisible());
        f.window->action("mnuViewCode")->trigger();
        QVERIFY(view->isVisible());
        QCOMPARE(codeTexts(view), expectedCodes(f.app->table.read(1)->Codes));

        // A slider move changes the time code: the view shows the new bytes.
        ui::SessionGrid* g = f.window->grid();
        QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(1, 1).center());
        const QStringList before = codeTexts(view);
        QTest::keyClick(f.window->editorPanel()->slider(), Qt::Key_PageUp);
        QCOMPARE(codeTexts(view), expectedCodes(f.app->table.read(2)->Codes));
        QVERIFY(codeTexts(view) != before);

        QVERIFY(f.window->currentSettings().viewBufferCodes);
        f.window->action("mnuViewCode")->trigger();
        QVERIFY(!view->isVisible());
        QVERIFY(!f.window->currentSettings().viewBufferCodes);
    }

    void sensorValuesShowDarkUntilTheNextRefreshAndTheRelayIsRemembered() {
        UiFixture f;
        ui::SensorViewPanel* view = f.window->sensorViewPanel();
        f.window->action("mnuViewADC")->trigger();
        QVERIFY(view->isVisible());
        link::SensorFrame frame;
        frame.channel = 1;
        frame.value = 517;
        // A frame pushed through the link's sensor view changes the label for its channel, channel
        // 1 here, to the text that sensorView().label() returns.
        f.window->device().link.sensorView().show(frame);
        QCOMPARE(view->value(1)->text(),
                 QString::fromStdString(f.window->device().link.sensorView().label(1)));
        QVERIFY(!view->value(1)->text().isEmpty());
        // Within one refresh period (21 ticks) the label turns dark, then light
        // again when nothing more came.
        QTRY_VERIFY_WITH_TIMEOUT(view->shownDark(1), 2000);
        QVERIFY(!view->shownDark(0));
        QTRY_VERIFY_WITH_TIMEOUT(!view->shownDark(1), 2000);

        // Clicking the relay box sets the link's relay and the sendQlData setting together.
        // viewAdcData is true because the view is open.
        QVERIFY(!f.window->currentSettings().sendQlData);
        view->relayBox()->click();
        QVERIFY(f.window->device().link.sensorView().relay);
        QVERIFY(f.window->currentSettings().sendQlData);
        QVERIFY(f.window->currentSettings().viewAdcData);
    }

    // The window is built from its own AppContext instead of a UiFixture, so the settings can be
    // changed before construction. startUp reads them from the empty temporary folder using the
    // given defaults, and then both view flags are forced on. The sensor view appears only after
    // show, hence the QTRY wait.
    void viewsCheckedInTheSettingsComeBackAtStart() {
        QTemporaryDir dir;
        ui::AppContext app(platform::AppFolder(dir.path().toStdString()));
        lumivex::testing::ScriptedPrompter prompter;
        app.prompterOverride = &prompter;
        app.settings =
            session::startUp(app.folder, prompter, {"DejaVu Sans", 10, false, false, 0}, false)
                .settings;
        app.settings.viewAdcData = true;
        app.settings.viewBufferCodes = true;
        ui::MainWindow window(app);
        window.show();
        QVERIFY(window.action("mnuViewADC")->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(window.sensorViewPanel()->isVisible(), 2000);
        QVERIFY(window.bufferCodePanel()->isVisible());
    }

    // The first run is cancelled, so no file is converted and nothing is prompted. The second run
    // converts two.lmx and reports the empty bad.lmx, which is skipped after the Ok answer. The
    // album is rewritten as mine.LA2 with only the converted name on a bare CRLF line, so the
    // entry for nopoint is dropped.
    void conversionMakesNewSessionsAndCancelConvertsNothing() {
        UiFixture f;
        QVERIFY(!f.window->action("mnuConvFormat")->isEnabled());  // needs an open session
        f.newSession("4");
        QTemporaryDir old;
        writeOldSession(old.filePath("two.lmx"), 2);
        writeOldSession(old.filePath("bad.lmx"), 0);
        {
            std::ofstream album(old.filePath("mine.LAL").toStdString(), std::ios::binary);
            album << "\"two.lmx\",\"nopoint\"\r\n";
        }
        whenConversionOpens(f, old.path(), false);
        f.window->action("mnuConvFormat")->trigger();
        QVERIFY(!QFile::exists(old.filePath("two.Lx2")));
        QVERIFY(f.prompter.shown().empty());

        // The empty old file is reported and skipped (OK), the other converted.
        f.prompter.answer(platform::Answer::Ok);
        whenConversionOpens(f, old.path(), true);
        f.window->action("mnuConvFormat")->trigger();
        // The two old records become two new records of 45 bytes each, 90 bytes in all.
        QCOMPARE(QFileInfo(old.filePath("two.Lx2")).size(), qint64(2 * 45));
        QVERIFY(!QFile::exists(old.filePath("bad.Lx2")));
        QCOMPARE(f.prompter.shown().size(), size_t(1));
        QCOMPARE(QString::fromStdString(f.prompter.shown()[0].title), QString("File read ERROR!"));
        QFile album(old.filePath("mine.LA2"));
        QVERIFY(album.open(QIODevice::ReadOnly));
        QCOMPARE(album.readAll(), QByteArray("two.Lx2\r\n"));
        QVERIFY(!f.window->progressPanel()->isVisible());
        auto records = session::loadRecords(old.filePath("two.Lx2").toStdString());
        QVERIFY(records);
        // Index 1 is the second record, whose old data carried the float 10 + 1 at offset 10. It
        // comes back as StartFreq2.
        QCOMPARE((*records)[1].StartFreq2, 11.0f);
        QCOMPARE(f.app->table.count(), 4);  // the open session is left as it was
    }

    // A toolbar click, here Insert, closes the print-setup panel. Close then asks whether to save
    // the new session, and No discards it, which disables Print.
    void printSetupOpensFromTheMenuAndAToolbarClickClosesIt() {
        UiFixture f;
        f.newSession("2");
        QVERIFY(f.window->action("mnuPrint")->isEnabled());
        f.window->action("mnuPrintSetup")->trigger();
        auto* panel = f.window->findChild<ui::PrintSetupPanel*>("fraPrintSetup");
        QVERIFY(panel && panel->isVisible());
        f.window->toolbarClick(3, 1);
        QVERIFY(!panel->isVisible());
        f.prompter.answer(platform::Answer::No);  // do not save the new session
        f.window->toolbarClick(0, 1);             // Close
        QVERIFY(!f.app->table.isOpen());
        QVERIFY(!f.window->action("mnuPrint")->isEnabled());
    }

    // The About dialog is modal, so the timer reads it from activeModalWidget. The System Info
    // button reports through the prompter, and its title is checked after the dialog closes. The
    // version has exactly two dots.
    void aboutShowsTheVersionAndRevisionNotesCloseWithAToolbarClick() {
        UiFixture f;
        QString version, info;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<ui::AboutWindow*>(QApplication::activeModalWidget());
            QVERIFY(about);
            version = about->versionLabel()->text();
            about->systemInfoButton()->click();
            about->accept();
        });
        f.window->action("mnuAbout")->trigger();
        QCOMPARE(version, QString("Version ") + ui::programVersion());
        QVERIFY(ui::programVersion().count('.') == 2);
        QCOMPARE(QString::fromStdString(f.prompter.last().title), QString("System Info"));

        // Both note commands share one panel: the OS notes name their text file, and the editor
        // notes start with the program version. Any toolbar click hides the panel.
        auto* notes = f.window->findChild<ui::RevisionPanel*>("fraRevDocs");
        f.window->action("mnuRevOS")->trigger();
        QVERIFY(notes->isVisible());
        QVERIFY(notes->text()->toPlainText().contains("LumOSRevs.txt"));
        f.window->action("mnuRevEditor")->trigger();
        QVERIFY(notes->text()->toPlainText().startsWith(ui::programVersion()));
        f.window->toolbarClick(9, 1);
        QVERIFY(!notes->isVisible());
    }

    // engineering starts as true, so the first check proves the generator reported false. Once
    // engineering mode is on in the main window, the generator opens in engineering mode too.
    void soundFilesOpensTheGeneratorInTheWindowsMode() {
        UiFixture f;
        bool engineering = true;
        QString title;
        auto closeGenerator = [&] {
            QTimer::singleShot(0, [&] {
                auto* gen = qobject_cast<ui::WaveTableWindow*>(QApplication::activeModalWidget());
                QVERIFY(gen);
                title = gen->windowTitle();
                engineering = gen->engineeringMode();
                gen->reject();
            });
        };
        closeGenerator();
        f.window->toolbarClick(7, 1);
        QCOMPARE(title, QString("Wave Table Generator"));
        QVERIFY(!engineering);

        f.newSession("2");
        ui::SessionGrid* g = f.window->grid();
        QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(0, 1).center());
        QTest::keyClicks(f.window->editorPanel()->slider(), "TORVILE");
        closeGenerator();
        f.window->action("mnuSoundTables")->trigger();
        QVERIFY(engineering);
    }

    // With no session shown there is nothing to keep in place: a special
    // editor takes its room in the column and covers nothing else.
    void aSpecialEditorWithoutASessionPushesTheColumnDown() {
        // The status label's position is recorded before the panel opens. The popup area must be
        // exactly as tall as the BF panel and push the status below it. Cancel hides the area and
        // puts the status back where it was.
        UiFixture f;
        auto* status = f.window->findChild<QLabel*>("fraStatus");
        const int statusTop = status->mapTo(f.window.get(), QPoint(0, 0)).y();
        f.window->action("mnuBiofeedback")->trigger();
        QTest::qWait(50);
        QWidget* area = f.window->findChild<QWidget*>("popupArea");
        ui::BfPanel* bf = f.window->bfPanel();
        QVERIFY(bf->isVisible());
        QCOMPARE(area->height(), bf->height());  // all of it, nothing to scroll
        const int areaBottom = area->mapTo(f.window.get(), QPoint(0, area->height())).y();
        QVERIFY(status->mapTo(f.window.get(), QPoint(0, 0)).y() >= areaBottom);
        bf->cancelButton()->click();
        QTest::qWait(50);
        QVERIFY(!area->isVisible());
        QCOMPARE(status->mapTo(f.window.get(), QPoint(0, 0)).y(), statusTop);
    }

    // The table starts from 3 rows in the settings. It then takes as many rows as the screen
    // allows, up to 25, and stores that count back into the settings. With 30 segments and at most
    // 25 rows, the segment selector has to show.
    void theTableTakesTheRowsTheScreenHasRoomFor() {
        UiFixture f;
        f.app->settings.tableRows = 3;
        f.newSession("30");
        ui::SessionGrid* g = f.window->grid();
        const QRect screen = f.window->screen()->availableGeometry();
        const int rows = g->visibleRows();
        QVERIFY(rows >= 3 && rows <= 25);
        QCOMPARE(f.app->settings.tableRows, rows);          // kept for the next start
        QVERIFY(f.window->segmentSelector()->isVisible());  // 30 segments are more than 25 rows
        // The window grew to show them, within the screen; one row more would
        // not have fitted, unless the table is at its 25 already.
        QVERIFY(f.window->frameGeometry().height() <= screen.height());
        if (rows < 25)
            QVERIFY(f.window->frameGeometry().height() + g->rowPitch() > screen.height());
        // When the table is still at 3 rows, one more row must not have fitted on the screen.
        QVERIFY(rows > 3 || f.window->height() + g->rowPitch() > screen.height());
        // The same test runs on screens of several heights (see the build).
        if (screen.height() >= 1400) QCOMPARE(rows, 25);
        if (screen.height() == 1000) QVERIFY(rows > 3 && rows < 25);

        // The engineering views take their room from the table.
        f.window->action("mnuViewADC")->trigger();
        f.window->action("mnuViewCode")->trigger();
        QVERIFY(f.window->frameGeometry().height() <= screen.height());
        QVERIFY(g->visibleRows() <= rows);
        QApplication::processEvents();
        auto* scroll = f.window->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Nothing to scroll, unless the table is down to its 3 rows.
        QVERIFY(g->visibleRows() == 3 || scroll->verticalScrollBar()->maximum() == 0);
        QCOMPARE(f.app->settings.tableRows, rows);  // a squeezed table is not remembered
        f.window->action("mnuViewADC")->trigger();
        f.window->action("mnuViewCode")->trigger();
        QCOMPARE(g->visibleRows(), rows);

        // A panel that makes the table give up rows keeps the keyboard: what
        // is typed goes to the panel, not to the editor's slider.
        QApplication::setActiveWindow(f.window.get());
        const auto before = f.app->table.read(f.app->table.current())->StartFreq1;
        f.window->toolbarClick(9, 1);  // "New File": the Open New Session panel
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                                  static_cast<QWidget*>(f.window->openNewPanel()->numberBox()),
                                  5000);
        QTest::keyClicks(QApplication::focusWidget(), "12");
        QCOMPARE(f.app->table.read(f.app->table.current())->StartFreq1, before);
        QVERIFY(!f.app->table.dirty());
        f.window->openNewPanel()->hide();

        // A window the user made smaller stays so while only texts change.
        QTest::qWait(50);
        // The window is shrunk by hand by 100 pixels. Moving the segment selector changes only
        // texts, so the window keeps its smaller height.
        f.window->resize(f.window->width(), f.window->height() - 100);
        const int shrunk = f.window->height();
        f.window->segmentSelector()->setValue(20);
        QTest::qWait(50);
        QCOMPARE(f.window->height(), shrunk);
    }
};

QTEST_MAIN(MainWindowViewsTest)
#include "main_window_views_test.moc"
