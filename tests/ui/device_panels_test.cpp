// Window tests of the device panels: random preferences, the conversion
// progress panel, the port probe, the transfer rate and the repeat delay.
#include <pty.h>
#include <unistd.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdint>

#include "click_label.h"
#include "conversion_panel.h"
#include "editing/random_prefs.h"
#include "jump_slider.h"
#include "link/link_rig.h"
#include "link/runner.h"
#include "platform/app_folder.h"
#include "platform/bytes.h"
#include "port_panel.h"
#include "qt_serial_port.h"
#include "random_prefs_window.h"
#include "rate_panel.h"
#include "repeat_delay_panel.h"
#include "session/session_file.h"
#include "test_support.h"

using namespace lumivex;
using lumivex::testing::LinkRig;
using lumivex::testing::ScriptedPrompter;
using lumivex::testing::TempDir;

namespace {

// One old 35-byte record: both channels at `freq`, the time as given.
std::vector<std::uint8_t> oldRecord(std::int16_t number, float freq, const char* time) {
    // The record starts all zero, so every byte not set below stays zero. The finish frequency is
    // `freq + 1`: record 2 built with 9.0 gets a finish of 10.0, which the conversion test reads
    // back as `FinFreq2`.
    std::vector<std::uint8_t> r(session::kOldRecordSize, 0);
    platform::putI16(r, session::kOldSegNum, number);
    platform::putF32(r, session::kOldStartFreq, freq);
    r[session::kOldStartBrite1] = 10;
    r[session::kOldStartBrite2] = 12;
    platform::putI16(r, session::kOldStartPitch, 200);
    platform::putF32(r, session::kOldFinFreq, freq + 1.0f);
    r[session::kOldFinBrite1] = 15;
    r[session::kOldFinBrite2] = 14;
    platform::putI16(r, session::kOldFinPitch, 300);
    // Exactly seven characters are copied and no terminator is copied; each caller passes a
    // seven-character string such as `" 0:20.0"`.
    std::copy_n(time, 7, r.begin() + session::kOldSegTime);
    return r;
}

// Answers like a scripted prompter and notes what the progress panel showed
// at the moment each box came up.
class PanelWatcher : public platform::Prompter {
  public:
    // The watcher keeps a reference to the panel, so the panel must outlive it.
    explicit PanelWatcher(ui::ConversionPanel& panel) : panel_(panel) {}
    // The snapshot is taken before the inner prompter answers, so it shows the panel as it stood
    // when the box came up.
    platform::Answer show(const platform::Message& m) override {
        seen.push_back({panel_.isVisible(), panel_.caption()->text(), panel_.text()->text(),
                        panel_.fileName()->text(), panel_.bar()->value(), panel_.bar()->maximum()});
        return inner.show(m);
    }
    // Caption, text and file are the three label texts, and value and maximum are the progress
    // bar's, all copied at prompt time.
    struct Seen {
        bool visible;
        QString caption, text, file;
        int value, maximum;
    };
    // One entry is added per prompt, in the order the prompts came.
    std::vector<Seen> seen;
    // The inner prompter is public so a test can script its answers and read the last message it
    // was given.
    ScriptedPrompter inner;

  private:
    ui::ConversionPanel& panel_;
};

// The press and release happen at the slider's vertical middle, with `x` in slider pixels. A right
// button is used because the panel tests expect a right click to jump the slider.
void rightClick(QSlider* slider, int x) {
    const QPoint at(x, slider->height() / 2);
    QTest::mousePress(slider, Qt::RightButton, {}, at);
    QTest::mouseRelease(slider, Qt::RightButton, {}, at);
}

}  // namespace

// QTest runs each private slot below as a separate test case.
class DevicePanelsTest : public QObject {
    Q_OBJECT
  private slots:
    void randomPrefsShowsTheLoadedRecord();
    void randomPrefsOkayWritesWhatTheWindowShows();
    void randomPrefsReopensDisabledPairsGreyed();
    void randomPrefsSliderLimitsAndRefusals();
    void randomPrefsCancelWritesNothing();
    void randomPrefsFailedWriteKeepsTheWindowOpen();
    void randomPrefsKeepsItsSizeWhileTheSlidersComeAndGo();
    void conversionPanelFollowsARealConversion();
    void conversionPanelShowsARun();
    void progressBelowTheSessionIsScrolledIntoViewOnce();
    void portPanelProbesAndChooses();
    void portPanelShowsTheDeviceOfEachSlot();
    void ratePanelSetsTheTimerInterval();
    void repeatDelayPanelSetsTheRunner();
};

// The twelve labels are six columns of a maximum and a minimum. Enable box `c` governs labels `2c`
// and `2c+1`, so box 1 covers labels 2 and 3 and box 5 covers the two time labels.
void DevicePanelsTest::randomPrefsShowsTheLoadedRecord() {
    TempDir dir;
    ScriptedPrompter prompter;
    ui::RandomPrefsWindow w(editing::defaultRandomPrefs(), dir / "RndmPref.da2", prompter);
    QCOMPARE(w.windowTitle(), QString("Set Random Preferences"));
    const char* labels[12] = {"20", "4", "15",  "0",   "20",     "4",
                              "15", "0", "350", "150", "1:00.0", "0:10.0"};
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(w.paramLabel(i)->objectName(), QString("lblRndParam_%1").arg(i));
        QCOMPARE(w.paramLabel(i)->text(), QString(labels[i]));
        QVERIFY(w.paramLabel(i)->isEnabled());
    }
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(w.enableBox(c)->text(), QString("Enable"));
        QVERIFY(w.enableBox(c)->isChecked());
    }
    const char* options[6] = {"Lights Dual LFOs", "Lights Sync/Alt", "Sound Dual BBs",
                              "Sound Binaual",    "Sound Mod",       "Allow transistional jumps"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(w.optionBox(i)->objectName(), QString("chkRndmOpts_%1").arg(i));
        QCOMPARE(w.optionBox(i)->text(), QString(options[i]));
        QVERIFY(w.optionBox(i)->isChecked());
    }
    QCOMPARE(
        w.optionBox(5)->toolTip(),
        QString(
            "clearing box will force the starting value of a sgment to follow the finish value of "
            "the previous segment."));
    QVERIFY(w.findChild<QGroupBox*>()->title() == "Check options to be randomized");
    QCOMPARE(w.okayButton()->text(), QString("Okay"));
    QCOMPARE(w.okayButton()->objectName(), QString("cmdRndm_0"));
    QCOMPARE(w.cancelButton()->text(), QString("Cancel"));
    // The two sliders stay hidden until a parameter label is clicked.
    QVERIFY(w.slider(0)->isHidden() && w.slider(1)->isHidden());
}

void DevicePanelsTest::randomPrefsOkayWritesWhatTheWindowShows() {
    TempDir dir;
    ScriptedPrompter prompter;
    const auto file = dir / "RndmPref.da2";
    ui::RandomPrefsWindow w(editing::defaultRandomPrefs(), file, prompter);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Channel 1 brightness: the sliders come up on the column's range and values.
    QTest::mouseClick(w.paramLabel(2), Qt::LeftButton);
    // Label 2 selects the channel 1 brightness column. Slider 0 carries that column's maximum (15)
    // and slider 1 its minimum (0), on the column's 0..15 range.
    QVERIFY(w.slider(0)->isVisible() && w.slider(1)->isVisible());
    QCOMPARE(w.slider(0)->minimum(), 0);
    QCOMPARE(w.slider(0)->maximum(), 15);
    QCOMPARE(w.slider(0)->value(), 15);
    QCOMPARE(w.slider(1)->value(), 0);
    // Both labels of the selected column turn bold, and the labels of other columns stay plain.
    QVERIFY(w.paramLabel(2)->font().bold() && w.paramLabel(3)->font().bold());
    QVERIFY(!w.paramLabel(0)->font().bold());
    // Moving a slider rewrites its label at once, without any click.
    w.slider(0)->setValue(12);
    w.slider(1)->setValue(3);
    QCOMPARE(w.paramLabel(2)->text(), QString("12"));
    QCOMPARE(w.paramLabel(3)->text(), QString("3"));

    // Pitch moves in tens, the time in half seconds.
    QTest::mouseClick(w.paramLabel(9), Qt::LeftButton);
    // Clicking the minimum label (9) selects the pitch column just as the maximum label would.
    QCOMPARE(w.slider(0)->minimum(), 40);
    QCOMPARE(w.slider(0)->maximum(), 600);
    // Pitch goes down to a multiple of ten, so 437 shows as 430 rather than 440. That 430 is what
    // the saved maximum holds below.
    w.slider(0)->setValue(437);
    QCOMPARE(w.paramLabel(8)->text(), QString("430"));
    QTest::mouseClick(w.paramLabel(10), Qt::LeftButton);
    // Time sliders count tenths of a second: 100 is 0:10.0 and the maximum of 1200 is two minutes.
    // A value of 127 drops to the half second, so 12.7 s shows as 0:12.5.
    QCOMPARE(w.slider(0)->maximum(), 1200);
    QCOMPARE(w.slider(1)->value(), 100);
    w.slider(1)->setValue(127);
    QCOMPARE(w.paramLabel(11)->text(), QString("0:12.5"));

    // Channel 2 frequency off; its values stay on the labels and are stored negated.
    w.enableBox(2)->setChecked(false);
    // The disabled column's labels are greyed but keep their text.
    QVERIFY(!w.paramLabel(4)->isEnabled() && !w.paramLabel(5)->isEnabled());
    // Option box `i` maps to bit `1 << i`. Clearing boxes 0 and 3 leaves 0x02, 0x04, 0x10 and
    // 0x20, the value checked at the end.
    w.optionBox(0)->setChecked(false);
    w.optionBox(3)->setChecked(false);

    QTest::mouseClick(w.okayButton(), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // A successful write brings up no message box.
    QVERIFY(prompter.shown().empty());
    // The written preferences file is exactly 66 bytes.
    QCOMPARE(std::filesystem::file_size(file), std::uintmax_t(66));

    const auto back = editing::loadRandomPrefs(file);
    // What the window reports as saved is what the file loads back as.
    QVERIFY(back == w.saved());
    QCOMPARE(back.pairs[editing::kPairBrite1].max, 12.0f);
    QCOMPARE(back.pairs[editing::kPairBrite1].min, 3.0f);
    // A disabled pair is stored with both limits negated, so the window can tell on reload that
    // the column was off.
    QCOMPARE(back.pairs[editing::kPairFreq2].max, -20.0f);
    QCOMPARE(back.pairs[editing::kPairFreq2].min, -4.0f);
    QCOMPARE(back.pairs[editing::kPairPitch].max, 430.0f);
    QCOMPARE(back.pairs[editing::kPairFreq1].max, 20.0f);
    // Time strings come back space-padded to seven characters. With the time column enabled the
    // mark is `"7654321"`; with it off it is `"1234567"`, as the next test checks.
    QCOMPARE(editing::prefsTextString(back.timeMax), std::string("1:00.0 "));
    QCOMPARE(editing::prefsTextString(back.timeMin), std::string("0:12.5 "));
    QCOMPARE(editing::prefsTextString(back.timeMark), std::string("7654321"));
    QCOMPARE(int(back.options), 0x20 | 0x10 | 0x04 | 0x02);
}

void DevicePanelsTest::randomPrefsReopensDisabledPairsGreyed() {
    TempDir dir;
    ScriptedPrompter prompter;
    const auto file = dir / "RndmPref.da2";
    {
        // Brightness 1 off with limits 15 and 0, the time off.
        ui::RandomPrefsWindow w(editing::defaultRandomPrefs(), file, prompter);
        // Box 1 switches off brightness channel 1 (labels 2 and 3), and box 5 switches off the
        // time column.
        w.enableBox(1)->setChecked(false);
        w.enableBox(5)->setChecked(false);
        w.okayButton()->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    const auto stored = editing::loadRandomPrefs(file);
    // The 15 maximum is stored negated. The 0 minimum is stored as -10000, yet reopening still
    // shows it as 0.
    QCOMPARE(stored.pairs[editing::kPairBrite1].max, -15.0f);
    QCOMPARE(stored.pairs[editing::kPairBrite1].min, -10000.0f);
    QCOMPARE(editing::prefsTextString(stored.timeMark), std::string("1234567"));

    // The window is rebuilt from the loaded record alone. The negative values turn back into
    // cleared boxes and greyed labels, while their text shows the plain limits.
    ui::RandomPrefsWindow again(stored, file, prompter);
    QVERIFY(!again.enableBox(1)->isChecked());
    QVERIFY(!again.enableBox(5)->isChecked());
    QCOMPARE(again.paramLabel(2)->text(), QString("15"));
    QCOMPARE(again.paramLabel(3)->text(), QString("0"));
    // Labels 2 and 3 are the disabled brightness column and labels 10 and 11 the disabled time
    // column. Label 0 in an enabled column stays active.
    for (int i : {2, 3, 10, 11})
        QVERIFY(!again.paramLabel(i)->isEnabled());
    QVERIFY(again.paramLabel(0)->isEnabled());
}

void DevicePanelsTest::randomPrefsSliderLimitsAndRefusals() {
    TempDir dir;
    ScriptedPrompter prompter;
    auto loaded = editing::defaultRandomPrefs();
    // A limit below the slider's range, as an old file may hold it.
    loaded.pairs[editing::kPairFreq1] = {30.0f, 0.3f};
    ui::RandomPrefsWindow w(loaded, dir / "RndmPref.da2", prompter);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Showing the sliders does not rewrite a label the slider cannot show.
    QTest::mouseClick(w.paramLabel(1), Qt::LeftButton);
    // Slider 1 sits at 5, but the label keeps ".3" because showing the sliders alone never writes
    // back to a label.
    QCOMPARE(w.slider(1)->value(), 5);
    QCOMPARE(w.paramLabel(1)->text(), QString(".3"));
    QCOMPARE(w.paramLabel(0)->text(), QString("30"));
    // Moving it does, within the range.
    w.slider(0)->setValue(w.slider(0)->maximum());
    // Slider 0's maximum is 50, and moving it rewrites label 0 from 30 to 50.
    QCOMPARE(w.paramLabel(0)->text(), QString("50"));

    // Turning the column off takes the sliders away and its labels take no clicks.
    w.enableBox(0)->setChecked(false);
    // Disabling the selected column hides both sliders.
    QVERIFY(w.slider(0)->isHidden() && w.slider(1)->isHidden());
    // A click on a greyed label selects nothing, so the sliders stay hidden.
    QTest::mouseClick(w.paramLabel(0), Qt::LeftButton);
    QVERIFY(w.slider(0)->isHidden());
    // Another column's sliders stay when an unrelated column turns off.
    QTest::mouseClick(w.paramLabel(8), Qt::LeftButton);
    // Box 3 belongs to channel 2 brightness, so the selected pitch column keeps its sliders and
    // its selection.
    w.enableBox(3)->setChecked(false);
    QVERIFY(w.slider(0)->isVisible());
    QCOMPARE(w.form().selectedColumn(), int(editing::kRndPitch));
}

void DevicePanelsTest::randomPrefsCancelWritesNothing() {
    TempDir dir;
    ScriptedPrompter prompter;
    const auto file = dir / "RndmPref.da2";
    ui::RandomPrefsWindow w(editing::defaultRandomPrefs(), file, prompter);
    w.enableBox(0)->setChecked(false);
    // Cancel rejects the dialog without writing the file. The saved value stays the initial record
    // even though box 0 was unchecked.
    w.cancelButton()->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!std::filesystem::exists(file));
    QVERIFY(w.saved() == editing::defaultRandomPrefs());
}

void DevicePanelsTest::randomPrefsFailedWriteKeepsTheWindowOpen() {
    TempDir dir;
    ScriptedPrompter prompter;
    // The "missing" subfolder is never created, so the write on Okay fails.
    ui::RandomPrefsWindow w(editing::defaultRandomPrefs(), dir / "missing" / "RndmPref.da2",
                            prompter);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.enableBox(4)->setChecked(false);
    w.okayButton()->click();
    // After the failure the dialog stays open and not accepted. Exactly one "ERROR!" box with an
    // exclamation icon and a non-empty first line has been shown.
    QVERIFY(w.isVisible());
    QCOMPARE(prompter.shown().size(), std::size_t(1));
    QCOMPARE(prompter.last().title, std::string("ERROR!"));
    QCOMPARE(prompter.last().icon, platform::Icon::Exclamation);
    QVERIFY(!prompter.last().lines.empty() && !prompter.last().lines[0].empty());
    // What the user set is still there to try again.
    QVERIFY(!w.enableBox(4)->isChecked());
    // The saved value is still the initial record, since the failed write leaves it unchanged.
    QVERIFY(w.saved() == editing::defaultRandomPrefs());
}

// The panel receives progress from a real folder conversion while the watcher records its state at
// each prompt.
void DevicePanelsTest::conversionPanelFollowsARealConversion() {
    TempDir app;
    TempDir folder;
    auto rec1 = oldRecord(1, 7.5f, " 0:20.0");
    auto rec2 = oldRecord(2, 9.0f, " 1:05.5");
    // Two old records are joined back to back into one input file.
    rec1.insert(rec1.end(), rec2.begin(), rec2.end());
    testing::writeBytes(folder / "Alpha.lmx", rec1);
    // An output already there: its question comes while the panel shows the file.
    testing::writeBytes(folder / "Alpha.Lx2", std::vector<std::uint8_t>(45, 0));

    ui::ConversionPanel panel;
    QCOMPARE(panel.objectName(), QString("fraProgBar1"));
    // The panel starts hidden and appears only while work is shown.
    QVERIFY(panel.isHidden());
    PanelWatcher watcher(panel);
    // Answering Yes to the overwrite question lets the conversion replace the existing output.
    watcher.inner.answer(platform::Answer::Yes);
    auto report =
        session::convertFolder(folder.path(), platform::AppFolder(app.path()), watcher, panel);

    QCOMPARE(report.end, session::ConversionReport::End::Finished);
    // The only prompt is the overwrite question, so exactly one snapshot exists.
    QCOMPARE(watcher.seen.size(), std::size_t(1));
    QCOMPARE(watcher.inner.last().lines.at(0), std::string("File already exists !"));
    const auto& seen = watcher.seen[0];
    QVERIFY(seen.visible);
    QCOMPARE(seen.caption, QString("File Conversion in Progress"));
    QCOMPARE(seen.text, QString("Converting file..."));
    QCOMPARE(seen.file, QString("Alpha.lmx"));
    // With one file to convert, the bar already reads 1 of 1 when the question for that file comes
    // up. The bar counts the file being worked on, not files finished.
    QCOMPARE(seen.value, 1);
    QCOMPARE(seen.maximum, 1);
    // The panel hides again once the conversion ends.
    QVERIFY(panel.isHidden());

    // The 45-byte placeholder has been replaced by the two converted records. Each old record's
    // single frequency fills both channels: the second record's finish is 9.0 + 1 = 10.0.
    auto out = session::loadRecords(folder / "Alpha.Lx2");
    QVERIFY(out.has_value());
    QCOMPARE(out->size(), std::size_t(2));
    QCOMPARE(out->at(0).StartFreq1, 7.5f);
    QCOMPARE(out->at(0).StartFreq2, 7.5f);
    QCOMPARE(out->at(1).FinFreq2, 10.0f);
}

void DevicePanelsTest::conversionPanelShowsARun() {
    ui::ConversionPanel panel;
    // `fileStarted` sets the bar straight to its index, 2 here. The full path goes into the file
    // name's tooltip.
    panel.started(3);
    panel.fileStarted(2, "/some/folder/B.lmx");
    QCOMPARE(panel.bar()->value(), 2);
    QCOMPARE(panel.fileName()->toolTip(), QString("/some/folder/B.lmx"));
    panel.finished();
    QVERIFY(panel.isHidden());

    // A folder with nothing to convert: the panel comes and goes.
    panel.started(0);
    QCOMPARE(panel.bar()->value(), 0);
    panel.finished();
    QVERIFY(panel.isHidden());

    // The same panel shows a device run from a RunView. That hides the caption, clears the file
    // name and uses a 0..100 bar.
    link::RunView view;
    view.progressShown = true;
    view.progressValue = 40;
    view.progressText = "Running Segment -Buffer";
    panel.showRunView(view);
    QVERIFY(!panel.isHidden());
    QVERIFY(panel.caption()->isHidden());
    QCOMPARE(panel.text()->text(), QString("Running Segment -Buffer"));
    QCOMPARE(panel.fileName()->text(), QString());
    QCOMPARE(panel.bar()->maximum(), 100);
    QCOMPARE(panel.bar()->value(), 40);
    // Clearing `progressShown` hides the panel.
    view.progressShown = false;
    panel.showRunView(view);
    QVERIFY(panel.isHidden());
    // A conversion afterwards has its caption back.
    panel.started(1);
    QVERIFY(!panel.caption()->isHidden());
    QCOMPARE(panel.text()->text(), QString("Converting file..."));
}

void DevicePanelsTest::randomPrefsKeepsItsSizeWhileTheSlidersComeAndGo() {
    TempDir dir;
    ScriptedPrompter prompter;
    ui::RandomPrefsWindow w(editing::defaultRandomPrefs(), dir / "RndmPref.da2", prompter);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window size and the Okay button's position are recorded before any slider appears.
    const QSize before = w.size();
    const QRect okay = w.okayButton()->geometry();
    // A frequency column (sliders with tick marks), the time column (without),
    // then a column switched off, which hides the sliders again.
    for (int label : {0, 10, 2}) {
        QTest::mouseClick(w.paramLabel(label), Qt::LeftButton);
        // The short wait lets layout run before the geometry is compared.
        QTest::qWait(20);
        QVERIFY(w.slider(0)->isVisible());
        QCOMPARE(w.size(), before);
        QCOMPARE(w.okayButton()->geometry(), okay);
    }
    // Box 1 starts checked, so this click switches off the column selected last (label 2), which
    // hides the sliders.
    w.enableBox(1)->click();
    QTest::qWait(20);
    QVERIFY(w.slider(0)->isHidden());
    QCOMPARE(w.size(), before);
    QCOMPARE(w.okayButton()->geometry(), okay);
}

void DevicePanelsTest::progressBelowTheSessionIsScrolledIntoViewOnce() {
    // The panel sits below a tall session area in a scrolling window.
    QScrollArea window;
    // The scroll area takes the content widget, and the session widget and panel are children of
    // the content.
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    auto* session = new QWidget(content);
    // 900 pixels of session in a 300-pixel-high window leave the panel below the visible area.
    session->setMinimumHeight(900);
    v->addWidget(session);
    auto* panel = new ui::ConversionPanel(content);
    v->addWidget(panel);
    window.setWidget(content);
    window.setWidgetResizable(true);
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.verticalScrollBar()->value(), 0);

    link::RunView view;
    view.progressShown = true;
    view.progressText = "Running Segment -1";
    // Showing a run view scrolls the panel into view. `QTRY_VERIFY` keeps processing events until
    // that happens, so the scroll may be deferred.
    panel->showRunView(view);
    QTRY_VERIFY(!panel->visibleRegion().isEmpty());
    // The panel's text label itself must be on screen, not only an edge of the panel.
    QVERIFY(panel->text()->visibleRegion().boundingRect().height() > 0);

    // While the run goes on the user may look at the session again.
    window.verticalScrollBar()->setValue(0);
    for (int value : {20, 40, 60}) {
        view.progressValue = value;
        panel->showRunView(view);
        QTest::qWait(10);
    }
    QCOMPARE(window.verticalScrollBar()->value(), 0);
    // Hiding ends the showing, so the next showing may scroll once more.
    view.progressShown = false;
    panel->showRunView(view);

    // A conversion shows itself the same way.
    panel->started(3);
    QTRY_VERIFY(!panel->visibleRegion().isEmpty());
    panel->finished();
}

void DevicePanelsTest::portPanelProbesAndChooses() {
    LinkRig rig;
    auto& l = rig.link();
    // The current port is 2, which is option index 1.
    l.setCommPortNum(2);
    // Ports 3 and 4 fail to open, so their options end up disabled.
    rig.port.openErrors[3] = platform::OpenError::AlreadyOpen;
    rig.port.openErrors[4] = platform::OpenError::InvalidPort;
    ui::PortPanel panel(l, rig.dev.ports);
    QCOMPARE(panel.objectName(), QString("fraSelctPort"));
    QVERIFY(panel.isHidden());
    QCOMPARE(panel.okay()->objectName(), QString("Command2"));
    QCOMPARE(panel.okay()->text(), QString("Okay"));

    // While probing: the warning caption, and a click on an option is ignored.
    QStringList captions;
    QColor probingColour;
    // The rig's tick is kept and wrapped. Each tick during probing records the caption and its
    // colour and clicks option 0, which must change nothing.
    auto tick = rig.pump.onTick;
    rig.pump.onTick = [&] {
        tick();
        captions << panel.caption()->text();
        probingColour = panel.caption()->palette().color(QPalette::WindowText);
        panel.option(0)->click();
    };
    // `open` probes the ports while the pump ticks.
    QVERIFY(panel.open());
    // The original tick is put back so later opens run without the checks.
    rig.pump.onTick = tick;
    QVERIFY(captions.contains("Examining Ports"));
    // During probing the caption is drawn in a colour other than the panel's text colour.
    // Afterwards it returns to the panel's colour.
    QVERIFY(probingColour != panel.palette().color(QPalette::WindowText));
    // The option click made during probing left the port number at 2.
    QCOMPARE(l.commPortNum(), 2);

    QVERIFY(panel.isVisible() || !panel.isHidden());
    QCOMPARE(panel.caption()->text(), QString("Available Ports"));
    QCOMPARE(panel.caption()->palette().color(QPalette::WindowText),
             panel.palette().color(QPalette::WindowText));
    // Only the two ports that opened are enabled, and the current port 2 (index 1) is checked.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(panel.option(i)->objectName(), QString("optPortNum_%1").arg(i));
        QCOMPARE(panel.option(i)->text(), QString("COM%1 (fake)").arg(i + 1));
        QVERIFY(!panel.option(i)->isHidden());
        QCOMPARE(panel.option(i)->isEnabled(), i < 2);
        QCOMPARE(panel.option(i)->isChecked(), i == 1);
    }
    // Probing leaves the port closed.
    QVERIFY(!rig.port.isOpen());

    QSignalSpy chosen(&panel, &ui::PortPanel::portChosen);
    panel.show();
    // Choosing option 0 sets port 1, emits `portChosen(1)` once and hides the panel.
    panel.option(0)->click();
    QCOMPARE(l.commPortNum(), 1);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);
    QVERIFY(panel.isHidden());
    QVERIFY(panel.option(0)->isChecked() && !panel.option(1)->isChecked());

    // "Okay" only hides.
    QVERIFY(panel.open());
    QVERIFY(!panel.isHidden());
    panel.okay()->click();
    QVERIFY(panel.isHidden());
    QCOMPARE(l.commPortNum(), 1);

    // The stop flag ends the wait before probing: nothing is opened.
    const auto opens = rig.port.opens.size();
    l.raiseStop();
    QVERIFY(!panel.open());
    QCOMPARE(rig.port.opens.size(), opens);
    // The stop flag is cleared again after the check.
    l.clearStop();
}

void DevicePanelsTest::portPanelShowsTheDeviceOfEachSlot() {
    int master = -1, slave = -1;
    char name[256] = {};
    // `openpty` gives a real terminal for slot 1, while slot 2 names a path that does not exist.
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    qt::PortMap map;
    map.setDevice(1, name);
    map.setDevice(2, "/nonexistent/ttyLumivex");
    qt::QtSerialPort port(map);
    testing::FakeClock clock;
    testing::FakePump pump(clock);
    ScriptedPrompter prompter;
    link::Link l(port, pump, prompter);
    // Each pump tick drives the link's timer.
    pump.onTick = [&] { l.timerTick(); };
    l.setCommPortNum(1);
    // A default port model is handed to the panel here, with the real port and map above.
    link::PortPanel model;
    ui::PortPanel panel(l, model);
    QVERIFY(panel.open());
    // Slots with a device show its path in parentheses, and slot 3 has none, so it shows "COM3"
    // alone.
    QCOMPARE(panel.option(0)->text(), QString("COM1 (%1)").arg(name));
    QCOMPARE(panel.option(1)->text(), QString("COM2 (/nonexistent/ttyLumivex)"));
    QCOMPARE(panel.option(2)->text(), QString("COM3"));
    // Only slot 1 opens, so it is the only enabled option, and it is checked as the current port.
    // The port is closed again afterwards.
    QVERIFY(panel.option(0)->isEnabled() && panel.option(0)->isChecked());
    for (int i = 1; i < 4; ++i)
        QVERIFY(!panel.option(i)->isEnabled());
    QVERIFY(!port.isOpen());
    ::close(slave);
    ::close(master);
}

void DevicePanelsTest::ratePanelSetsTheTimerInterval() {
    LinkRig rig;
    auto& l = rig.link();
    // `initTransferRate` only stores the rate. The interval stays 10 ms and no change is reported
    // until the slider moves.
    l.initTransferRate(4);
    int intervalChanges = 0;
    l.onIntervalChanged = [&] { ++intervalChanges; };
    ui::RatePanel panel(l);
    QCOMPARE(panel.objectName(), QString("fraChngTIrate"));
    QCOMPARE(panel.findChild<QLabel*>("lblChngTIrateCaption")->text(),
             QString("Data Transfer Rate"));
    QCOMPARE(panel.findChild<QLabel*>("lblXferFaster")->text(), QString("Faster"));
    QCOMPARE(panel.findChild<QLabel*>("lblXferSlower")->text(), QString("Slower"));
    QCOMPARE(panel.okay()->objectName(), QString("cmdXferSpeed"));
    QCOMPARE(panel.okay()->text(), QString("Okay"));
    QCOMPARE(panel.slider()->objectName(), QString("sldrXferSpeed"));
    QCOMPARE(panel.slider()->minimum(), 1);
    QCOMPARE(panel.slider()->maximum(), 6);

    // Opening shows the stored rate; the timer keeps 10 ms until the slider moves.
    panel.resize(300, panel.sizeHint().height());
    panel.open();
    QCOMPARE(panel.slider()->value(), 4);
    QCOMPARE(l.timerIntervalMs(), 10);
    QCOMPARE(intervalChanges, 0);
    panel.slider()->setValue(2);
    // The interval is ten times the rate: 2 gives 20 ms, 6 gives 60 ms.
    QCOMPARE(l.timerIntervalMs(), 20);
    QCOMPARE(intervalChanges, 1);
    // End moves the slider to its maximum of 6.
    QTest::keyClick(panel.slider(), Qt::Key_End);
    QCOMPARE(l.transferRate(), 6);
    QCOMPARE(l.timerIntervalMs(), 60);

    // The right-button jump: the ends, and a point in between by the twips rule.
    QSlider* s = panel.slider();
    // The slider must be wide enough for two pixels from each edge and a third of the way to be
    // different points.
    QVERIFY(s->width() > 60);
    rightClick(s, 2);
    QCOMPARE(l.transferRate(), 1);
    rightClick(s, s->width() - 2);
    QCOMPARE(l.transferRate(), 6);
    // Pixels become twips as `x * 1440 / dpi`, 1440 to the inch, which is the unit `sliderJump`
    // takes.
    const int x = s->width() / 3;
    const double dpi = s->logicalDpiX();
    const int expected = link::sliderJump(x * 1440.0 / dpi, s->width() * 1440.0 / dpi, 1, 6);
    // A point strictly inside the range checks the interpolation, not just the clamping at the
    // ends.
    QVERIFY(expected > 1 && expected < 6);
    rightClick(s, x);
    QCOMPARE(s->value(), expected);
    QCOMPARE(l.timerIntervalMs(), 10 * expected);
    // A left click does not jump.
    const int before = s->value();
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 2, s->height() / 2));
    // A left click near the right edge must not reach 6 unless the slider was already there.
    QVERIFY(s->value() != 6 || before == 6);

    panel.okay()->click();
    QVERIFY(panel.isHidden());
}

void DevicePanelsTest::repeatDelayPanelSetsTheRunner() {
    LinkRig rig;
    auto& runner = rig.dev.runner;
    // The delay is set before the panel exists, so opening must read it from the runner.
    runner.setRepeatDelay(5);
    ui::RepeatDelayPanel panel(runner);
    QCOMPARE(panel.objectName(), QString("fraSegRepeatTime"));
    QCOMPARE(panel.findChild<QLabel*>("lblSegRepeatTimeCaption")->text(),
             QString("Delay for repeating segments"));
    QCOMPARE(panel.dontRepeat()->objectName(), QString("chkNoRepeat"));
    QCOMPARE(panel.dontRepeat()->text(), QString("Don't repeat"));
    QCOMPARE(panel.okay()->objectName(), QString("cmdRptSegOkay"));
    QCOMPARE(panel.okay()->text(), QString("Okay"));
    QCOMPARE(panel.slider()->objectName(), QString("sldReptDelay"));
    QCOMPARE(panel.slider()->minimum(), 0);
    QCOMPARE(panel.slider()->maximum(), 10);
    QSignalSpy changed(&panel, &ui::RepeatDelayPanel::changed);

    panel.resize(300, panel.sizeHint().height());
    // Opening shows the runner's values and emits no `changed`.
    panel.open();
    QVERIFY(!panel.isHidden());
    QCOMPARE(panel.slider()->value(), 5);
    QVERIFY(panel.slider()->isEnabled());
    QCOMPARE(changed.count(), 0);

    // Slider moves and right-click jumps write to the runner at once: 8, then 0 and 10 at the
    // edges.
    panel.slider()->setValue(8);
    QCOMPARE(runner.repeatDelay(), 8);
    rightClick(panel.slider(), 1);
    QCOMPARE(runner.repeatDelay(), 0);
    rightClick(panel.slider(), panel.slider()->width() - 1);
    QCOMPARE(runner.repeatDelay(), 10);

    // "Don't repeat" disables the slider, and clearing it enables the slider again.
    panel.dontRepeat()->click();
    QVERIFY(runner.dontRepeat());
    QVERIFY(!panel.slider()->isEnabled());
    panel.dontRepeat()->click();
    QVERIFY(!runner.dontRepeat());
    QVERIFY(panel.slider()->isEnabled());
    // The slider move, two jumps and two box clicks give at least five `changed` signals.
    QVERIFY(changed.count() >= 5);

    // Reopening follows the runner, whoever changed it.
    panel.okay()->click();
    QVERIFY(panel.isHidden());
    // Changes made to the runner while the panel is hidden are picked up on the next `open`.
    runner.setDontRepeat(true);
    runner.setRepeatDelay(3);
    panel.open();
    QVERIFY(panel.dontRepeat()->isChecked());
    QVERIFY(!panel.slider()->isEnabled());
    QCOMPARE(panel.slider()->value(), 3);
}

// `QTEST_MAIN` creates the application and runs every slot. The moc include is needed because the
// test class is declared in this file.
QTEST_MAIN(DevicePanelsTest)
#include "device_panels_test.moc"
