/*
 * Starts the application in a scratch folder as it starts for real: it takes the single-instance
 * lock, runs session::startUp, builds the main window from the shared AppContext, shows it and
 * closes it. The checks cover the files startup creates, the window's names and timer, and what
 * closing removes. Two more tests check that a second context on the same folder cannot take the
 * lock and that twips and pixels convert both ways.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "app_context.h"
#include "main_window.h"
#include "session/settings.h"
#include "session/startup.h"

using namespace lumivex;

class StartupWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void startsShowsAndShutsDown() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ui::AppContext app(platform::AppFolder(dir.path().toStdString()));
        QVERIFY(app.acquireInstanceLock());
        // A box at the first start: answer it at once.
        QTimer::singleShot(0, [] {
            if (auto* w = QApplication::activeModalWidget()) w->close();
        });
        auto start = session::startUp(app.folder, app.prompter(),
                                      {"DejaVu Sans", 10, false, false, 0}, false);
        QVERIFY(start.proceed);
        app.settings = start.settings;
        QVERIFY(QFile::exists(dir.filePath("New.New")));
        QVERIFY(QFile::exists(dir.filePath("Lumivex.In2")));

        ui::MainWindow window(app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QString("Lumivex Session Editor"));
        QCOMPARE(window.objectName(), QString("frmSegEdit"));
        QVERIFY(window.timer().isActive());
        QCOMPARE(window.timer().interval(), 10);

        // An empty Temp.clp is made so the test can see closing delete it while Lumivex.In2 stays.
        QFile clip(dir.filePath("Temp.clp"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.close();
        window.close();
        QVERIFY(window.shutDownDone());
        QVERIFY(!QFile::exists(dir.filePath("Temp.clp")));
        QVERIFY(QFile::exists(dir.filePath("Lumivex.In2")));
    }

    void aSecondCopyCannotTakeTheLock() {
        QTemporaryDir dir;
        ui::AppContext first(platform::AppFolder(dir.path().toStdString()));
        ui::AppContext second(platform::AppFolder(dir.path().toStdString()));
        QVERIFY(first.acquireInstanceLock());
        QVERIFY(!second.acquireInstanceLock());
    }

    void twipsRoundTrip() {
        // 1440 twips make one inch, so at 96 dots per inch they are 96 pixels, and back again.
        QCOMPARE(ui::twipsToPixels(1440, 96), 96);
        QCOMPARE(ui::pixelsToTwips(96, 96), 1440.0);
    }
};

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
