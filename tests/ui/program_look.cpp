// Walks through the whole program as a user would, with a session open, and
// saves a picture of every window and panel on the way, for looking at them by
// eye (for example under Xvfb, once with QT_SCALE_FACTOR=1 and once with 2):
//   program_look OUTPUT_FOLDER
// Message boxes are answered with their safe answer and listed at the end.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app_context.h"
#include "bf_panel.h"
#include "click_label.h"
#include "conversion_panel.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "link/runner.h"
#include "link/sensor_view.h"
#include "link_views.h"
#include "main_window.h"
#include "panels.h"
#include "session/startup.h"
#include "session_grid.h"
#include "sound/sound_file.h"
#include "ss_panel.h"
#include "test_support.h"
#include "wave_table_window.h"

using namespace lumivex;

namespace {
// Walks the main window through its commands in a temporary home folder with a scripted prompter,
// and saves a PNG of each window or panel into `g_folder`. `shot` grabs a whole top-level window,
// `shotWidget` one widget, split into halves when wide, and `shotPanel` a named panel only while
// it is visible. `whileModal` schedules a polling timer before running a command that blocks in a
// modal window, so the picture is taken and the window closed from inside that window's event
// loop. Every message box is only recorded by the prompter and listed at the end. `g_folder` is
// set once in `main` before any picture is taken.
QString g_folder;

void shot(QWidget* w, const QString& name) {
    // The wait lets pending layout and painting finish before the grab.
    QTest::qWait(150);
    const QString path = QDir(g_folder).filePath(name + ".png");
    w->window()->grab().save(path);
    // Prints the window's size in logical pixels, which the saved image exceeds when a scale
    // factor is set.
    std::printf("%s  (%dx%d logical)\n", qPrintable(path), w->window()->width(),
                w->window()->height());
    // The main window scrolls: its whole content as well.
    if (auto* main = qobject_cast<QMainWindow*>(w->window()))
        if (auto* scroll = qobject_cast<QScrollArea*>(main->centralWidget()))
            if (scroll->widget()->height() > scroll->viewport()->height())
                scroll->widget()->grab().save(QDir(g_folder).filePath(name + "_full.png"));
}

void shotWidget(QWidget* w, const QString& name) {
    QTest::qWait(150);
    const QString path = QDir(g_folder).filePath(name + ".png");
    w->grab().save(path);
    std::printf("%s  (%dx%d logical)\n", qPrintable(path), w->width(), w->height());
    // A wide widget in halves too, to look at its details at full size.
    if (w->width() > 700) {
        // The halves overlap by 40 pixels in the middle: for a width of 1000, `half` is 520, so
        // the left part covers 0 to 520 and the right part 480 to 1000.
        const int half = w->width() / 2 + 20;
        w->grab(QRect(0, 0, half, w->height())).save(QDir(g_folder).filePath(name + "_L.png"));
        w->grab(QRect(w->width() - half, 0, half, w->height()))
            .save(QDir(g_folder).filePath(name + "_R.png"));
    }
}

void shotPanel(ui::MainWindow& main, const char* objectName, const QString& name) {
    // A panel that is missing or hidden gives no picture and no error.
    if (auto* p = main.findChild<QWidget*>(objectName); p && p->isVisible()) shotWidget(p, name);
}

// Runs `trigger`, which opens a modal window; `inside` runs once that window
// shows, then the window is closed with Escape.
void whileModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inside) {
    // The modal window already open before `trigger` runs, so a window nested inside another is
    // not taken for the new one.
    QWidget* outer = QApplication::activeModalWidget();
    // The poll captures a shared pointer to itself so it can schedule itself again until the
    // window appears.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [outer, inside, poll] {
        QWidget* m = QApplication::activeModalWidget();
        // Retries every 50 ms until a visible modal window other than `outer` is active.
        if (!m || m == outer || !m->isVisible()) {
            QTimer::singleShot(50, *poll);
            return;
        }
        // Gives the new window time to lay itself out and paint before `inside` looks at it.
        QTest::qWait(250);
        inside(m);
        if (m->isVisible()) QTest::keyClick(m, Qt::Key_Escape);
        QTest::qWait(50);
        // Closed directly when Escape did not close it, so that `trigger` returns and the walk
        // goes on.
        if (m->isVisible()) m->close();
    };
    QTimer::singleShot(100, *poll);
    // Runs last because it blocks until the modal window closes; the poll scheduled above runs
    // within it.
    trigger();
}

void trigger(ui::MainWindow& w, const char* name) {
    QAction* a = w.action(name);
    // A command the window does not have is reported and skipped, so the walk goes on.
    if (!a) {
        std::printf("no command %s\n", name);
        return;
    }
    a->trigger();
    QTest::qWait(100);
}

void clickCell(ui::MainWindow& w, int row, int column) {
    // Clicks the middle of the cell as the grid itself lays it out.
    QTest::mouseClick(w.grid(), Qt::LeftButton, {}, w.grid()->cellRect(row, column).center());
    QTest::qWait(50);
}

void saveAs(ui::MainWindow& w, const QString& name, const QString& shotName) {
    // Saves under `name` through the file manager; an empty `shotName` saves without a picture.
    whileModal([&] { trigger(w, "mnuSaveAs"); },
               [&](QWidget* d) {
                   auto* fm = qobject_cast<ui::FileManagerWindow*>(d);
                   fm->nameBox()->setText(name);
                   if (!shotName.isEmpty()) shot(fm, shotName);
                   fm->actionButton()->click();
               });
}

// `index` counts the menu bar's top-level menus from 0; an index out of range or without a menu
// does nothing.
void showMenu(ui::MainWindow& w, int index, const QString& name) {
    QAction* top = w.menuBar()->actions().value(index);
    if (!top || !top->menu()) return;
    QMenu* menu = top->menu();
    // Opens the menu just below its title in the bar, where a user's click opens it.
    menu->popup(w.mapToGlobal(w.menuBar()->actionGeometry(top).bottomLeft()));
    QTest::qWait(200);
    shotWidget(menu, name);
    menu->hide();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The output folder is the first argument, or the current folder without one.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_folder);
    QTemporaryDir home;
    QDir(home.path()).mkpath("sessions");
    const std::filesystem::path sessions =
        std::filesystem::path(home.path().toStdString()) / "sessions";
    // The sessions folder becomes the current folder, where the file manager finds the saved
    // sessions and sound files.
    QDir::setCurrent(QString::fromStdString(sessions.string()));
    // Three sound files, "Bright Bell 1" to "3", where component 1 has amplitude 0, 20 and 40, so
    // the file lists have entries to show.
    for (int k = 0; k < 3; ++k) {
        std::array<sound::WaveComponent, sound::kComponents> c{};
        c[1].amplitude = 20 * k;
        sound::WaveTable t{};
        sound::saveSoundFile(sessions / ("Bright Bell " + std::to_string(k + 1) + ".snd"),
                             sound::makeSoundRecord(c, t));
    }

    ui::AppContext app(platform::AppFolder(home.path().toStdString()));
    testing::ScriptedPrompter prompter;
    app.prompterOverride = &prompter;
    // Starts up as the program does, with DejaVu Sans 10 as the default printer font and messages
    // going to the scripted prompter.
    app.settings =
        session::startUp(app.folder, prompter, {"DejaVu Sans", 10, false, false, 0}, false)
            .settings;
    ui::MainWindow w(app);
    w.show();
    // Without an exposed window there is nothing to take pictures of.
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    shot(&w, "01_main_empty");

    // A session of 14 segments with random values, a Biofeedback and a
    // Supplemental Command segment, saved under a few names.
    trigger(w, "mnuNew");
    shot(&w, "02_open_new");
    // The count is typed into the New panel's number box before OK.
    w.openNewPanel()->numberBox()->setText("14");
    w.openNewPanel()->okay()->click();
    QTest::qWait(100);
    trigger(w, "mnuSlctAll");
    trigger(w, "mnuRandomize");
    // The Biofeedback segment goes in at segment 4 and the Supplemental Command segment at segment
    // 9.
    w.segmentSelector()->setValue(4);
    trigger(w, "mnuBiofeedback");
    shot(&w, "03_bf_insert");
    shotPanel(w, "fraQLctrl", "03p_bf");
    w.bfPanel()->storeButton()->click();
    QTest::qWait(100);
    w.segmentSelector()->setValue(9);
    trigger(w, "mnuSupplemental");
    shot(&w, "04_ss_insert");
    shotPanel(w, "fraXtraCmnds", "04p_ss");
    w.ssPanel()->findChild<QPushButton*>("cmdSpclValus_0")->click();
    QTest::qWait(100);
    saveAs(w, "Morning Lift", "05_fm_save_as");
    saveAs(w, "Deep Theta Journey With A Rather Long Name", "");
    saveAs(w, "Evening Calm", "");
    w.segmentSelector()->setValue(2);
    clickCell(w, 1, 2);
    shot(&w, "06_main_session");
    shotPanel(w, "fraBuffer", "06p_editor");
    shotPanel(w, "fraGrid2", "06p_table");
    showMenu(w, 0, "07_menu_file");

    // Engineering mode with both link views.
    QTest::keyClicks(w.editorPanel()->slider(), "TORVILE");
    trigger(w, "mnuViewADC");
    trigger(w, "mnuViewCode");
    shot(&w, "08_main_engineering");
    shotPanel(w, "fraADCdata", "08p_adc");
    {
        // Data from the biofeedback unit on three channels: their labels dark.
        auto& sv = w.device().link.sensorView();
        // Channels 0, 2 and 4 get the values 517, 717 and 917.
        for (int c = 0; c < 6; c += 2) {
            link::SensorFrame f;
            f.channel = c;
            f.value = 517 + 100 * c;
            sv.show(f);
        }
        // Steps the view's timer until channel 0's label turns dark, at most 42 steps.
        for (int k = 0; k < 42 && !sv.dark(0); ++k)
            sv.timerStep(true);
        // The window's timer is stopped while the panel refreshes and the picture is taken, and
        // started again afterwards.
        w.timer().stop();
        w.sensorViewPanel()->refresh();
        shotPanel(w, "fraADCdata", "08p_adc_data");
        w.timer().start();
    }
    shotPanel(w, "fraBfrCodeVal", "08p_codes");
    shotPanel(w, "fraTimeManager", "08p_time");
    showMenu(w, 3, "09_menu_utilities");

    // The special panels opened from the table.
    // The row of the table that shows the first segment of a kind, scrolled into view.
    auto rowOf = [&](session::Kind kind) {
        for (int n = 1; n <= app.table.count(); ++n) {
            const auto rec = app.table.read(n);
            if (!rec || rec->kind() != kind) continue;
            w.segmentSelector()->setValue(n);
            QTest::qWait(100);
            return n - w.grid()->firstSegment();
        }
        return -1;
    };
    const int bfRow = rowOf(session::Kind::Bf1);
    std::printf("bf row %d\n", bfRow);
    if (bfRow >= 0) {
        clickCell(w, bfRow, 3);
        ui::BfPanel* bf = w.bfPanel();
        QTest::mouseClick(bf->valueLabel(editing::kColPitch, true), Qt::LeftButton);
        QTest::keyClick(bf->valueSlider(), Qt::Key_4);
        shot(&w, "10_bf_table_value");
        shotPanel(w, "fraQLctrl", "10p_bf_value");
        QTest::mouseClick(bf->additionalOpener(), Qt::LeftButton);
        QTest::mouseClick(bf->sensLabel(5), Qt::LeftButton);
        shot(&w, "11_bf_additional_sens");
        shotPanel(w, "fraQLctrl", "11p_bf_additional");
        QTest::mouseClick(bf->sensorLabel(editing::kColXFade), Qt::LeftButton);
        shot(&w, "12_bf_sensor_list");
        shotPanel(w, "fraQLctrl", "12p_bf_list");
        bf->dismiss();
    }
    const int ssRow = rowOf(session::Kind::Supplemental);
    std::printf("ss row %d\n", ssRow);
    if (ssRow >= 0) {
        clickCell(w, ssRow, 3);
        ui::SsPanel* ss = w.ssPanel();
        ss->valueBox(editing::kSpPitch)->click();
        QTest::mouseClick(ss->valueLabel(editing::kSpPitch), Qt::LeftButton);
        QTest::keyClick(ss->slider(), Qt::Key_2);
        shot(&w, "13_ss_table_value");
        shotPanel(w, "fraXtraCmnds", "13p_ss_value");
        ss->dismiss();
    }

    // The small panels of the menus.
    // While the ports are examined, and afterwards.
    QTimer::singleShot(15, [&w] { shotPanel(w, "fraSelctPort", "14p_ports_examining"); });
    trigger(w, "mnuSetCommPort");
    // The longer wait lets the examination end before the second picture.
    QTest::qWait(300);
    shot(&w, "14_ports");
    shotPanel(w, "fraSelctPort", "14p_ports");
    trigger(w, "mnuChangeTimerInt");
    shot(&w, "15_rate");
    shotPanel(w, "fraChngTIrate", "15p_rate");
    trigger(w, "mnuSegRepeatDelay");
    shot(&w, "16_repeat_delay");
    shotPanel(w, "fraSegRepeatTime", "16p_repeat");
    // Hidden before the run progress is shown.
    w.findChild<QWidget*>("fraSegRepeatTime")->hide();
    link::RunView run;
    run.progressShown = true;
    run.progressValue = 40;
    run.progressText = "Running Segment -12";
    // The run progress is shown in real-time viewing, with a bar at 40 and a negative segment
    // number in its text.
    w.setRealTimeViewing(true);
    w.progressPanel()->showRunView(run);
    shot(&w, "17_run_progress");
    shotPanel(w, "fraProgBar1", "17p_run");
    w.setRealTimeViewing(false);
    // An empty RunView clears the run progress before the conversion progress is shown: 6 files
    // with a long name on the second.
    w.progressPanel()->showRunView({});
    w.progressPanel()->started(6);
    w.progressPanel()->fileStarted(
        2, sessions / "old sessions from the first device" / "A VERY LONG OLD SESSION NAME.lmx");
    shot(&w, "18_conversion_progress");
    shotPanel(w, "fraProgBar1", "18p_conversion");
    w.progressPanel()->finished();
    trigger(w, "mnuPrintSetup");
    shot(&w, "19_print_setup");
    shotPanel(w, "fraPrintSetup", "19p_print");
    trigger(w, "mnuRevEditor");
    shot(&w, "20_rev_editor");
    shotPanel(w, "fraRevDocs", "20p_rev");
    trigger(w, "mnuRevOS");
    shot(&w, "21_rev_os");
    whileModal([&] { trigger(w, "mnuAbout"); }, [&](QWidget* d) { shot(d, "22_about"); });
    whileModal([&] { trigger(w, "mnuRandomPrefs"); },
               [&](QWidget* d) {
                   shot(d, "23_random_prefs");
                   if (auto* l = d->findChild<ui::ClickLabel*>("lblRndParam_10")) {
                       QTest::mouseClick(l, Qt::LeftButton);
                       shot(d, "24_random_prefs_time");
                   }
                   if (auto* l = d->findChild<ui::ClickLabel*>("lblRndParam_0")) {
                       QTest::mouseClick(l, Qt::LeftButton);
                       shot(d, "24b_random_prefs_freq");
                   }
               });

    // The file manager in its modes.
    whileModal([&] { trigger(w, "mnuOpen"); }, [&](QWidget* d) { shot(d, "25_fm_open"); });
    whileModal([&] { trigger(w, "mnuRename"); },
               [&](QWidget* d) {
                   auto* fm = qobject_cast<ui::FileManagerWindow*>(d);
                   shot(d, "26_fm_rename");
                   if (fm->fileList()->count() > 0) {
                       fm->fileList()->setCurrentRow(0);
                       QTest::qWait(100);
                   }
                   // Selecting the first file fills the rename box, so the new name is typed over
                   // it afterwards.
                   fm->renameBox()->setText("Morning Lift Renamed.LX2");
                   shot(d, "27_fm_rename_box");
               });
    whileModal([&] { trigger(w, "mnuSeshnUtes"); },
               [&](QWidget* d) {
                   auto* fm = qobject_cast<ui::FileManagerWindow*>(d);
                   shot(d, "28_fm_session_manager");
                   // The action button switches the session manager to its album view, and every
                   // file in the list is then added to the album.
                   fm->actionButton()->click();
                   QTest::qWait(200);
                   for (int r = 0; r < fm->fileList()->count(); ++r) {
                       fm->fileList()->setCurrentRow(r);
                       fm->addToListButton()->click();
                       QTest::qWait(50);
                   }
                   shot(d, "29_fm_album");
               });
    whileModal([&] { trigger(w, "mnuUpLoadData"); },
               [&](QWidget* d) { shot(d, "30_fm_upload_code"); });

    // The Wave Table Generator and its send list.
    whileModal([&] { trigger(w, "mnuSoundTables"); },
               [&](QWidget* d) {
                   auto* wave = qobject_cast<ui::WaveTableWindow*>(d);
                   shot(d, "31_wave_graph");
                   QTest::mouseClick(wave->picture(2), Qt::LeftButton);
                   shot(d, "32_wave_shape_choice");
                   QTest::mouseClick(wave->shapeChoice(3), Qt::LeftButton);
                   wave->toggleView();
                   shot(d, "33_wave_numbers");
                   wave->toggleView();
                   wave->cancelOrInclude();
                   shot(d, "34_wave_include");
                   wave->includeCancel()->click();
                   // Nested: `outer` inside `whileModal` is the wave window itself, so only the
                   // file manager it opens is taken.
                   whileModal([&] { wave->sendSoundTables(); },
                              [&](QWidget* d2) {
                                  auto* fm = qobject_cast<ui::FileManagerWindow*>(d2);
                                  shot(d2, "35_fm_send_sound");
                                  for (int r = 0; r < fm->fileList()->count(); ++r) {
                                      fm->fileList()->setCurrentRow(r);
                                      fm->addToSendListButton()->click();
                                      QTest::qWait(50);
                                  }
                                  shot(d2, "36_fm_send_list");
                              });
               });

    // Each message the prompter recorded is listed on its own line: its title in brackets, then
    // its lines.
    std::printf("message boxes shown:\n");
    for (const auto& m : prompter.shown()) {
        std::printf("  [%s]", m.title.c_str());
        for (const auto& line : m.lines)
            std::printf(" %s", line.c_str());
        std::printf("\n");
    }
    // Marks the session as unchanged before the program ends.
    app.table.clearDirty();
    return 0;
}
