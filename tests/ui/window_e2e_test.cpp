// The program window against the simulated device (lumivex-sim) on a
// pseudo-terminal: what the editor, the run buttons and the special panels
// send arrives at the device as it should, and the frames of the biofeedback
// unit reach the sensor view.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "bf_panel.h"
#include "conversion_panel.h"
#include "editing/parameters.h"
#include "editor_panel.h"
#include "jump_slider.h"
#include "link/device_packet.h"
#include "link_views.h"
#include "panels.h"
#include "repeat_delay_panel.h"
#include "session_grid.h"
#include "sim_process.h"
#include "ss_panel.h"
#include "toolbar_button.h"
#include "ui_fixture.h"

using namespace lumivex;
using lumivex::testing::Sim;
using lumivex::testing::UiFixture;

namespace {

using Bytes = QList<int>;

// Turns a JSON array of numbers into a list of ints, so frame payloads reported by the simulator
// compare element by element with the expected bytes. A value that is not an array gives an empty
// list.
Bytes bytes(const QJsonValue& v) {
    Bytes out;
    for (const QJsonValue& b : v.toArray())
        out << b.toInt();
    return out;
}

// Copies `count` elements starting at `from`, 12 by default, as ints. `from` = 12 reads the second
// half of a 24-byte block, and `count` = 24 reads all of it. The range must hold at least from +
// count elements, because indexing is not checked.
template <class Range>
Bytes codeBytes(const Range& r, std::size_t from = 0, std::size_t count = 12) {
    Bytes out;
    for (std::size_t i = from; i < from + count; ++i)
        out << int(r[i]);
    return out;
}

// Reduces the frames to their "kind" strings in arrival order. Whole exchanges can then be
// compared at once, e.g. {"stop", "preview"}.
QStringList kinds(const QList<QJsonObject>& frames) {
    QStringList out;
    for (const QJsonObject& f : frames)
        out << f["kind"].toString();
    return out;
}

QJsonObject lastOf(const QList<QJsonObject>& frames, const QString& kind) {
    // Scans from the newest frame backwards, so the most recent frame of that kind wins. With no
    // match it returns an empty object, and bytes() then turns its "payload" into an empty list.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        if ((*it)["kind"].toString() == kind) return *it;
    }
    return {};
}

// The frames after the last one of `kind`.
QList<QJsonObject> after(const QList<QJsonObject>& frames, const QString& kind) {
    // Example: kinds stop, preview, run, run, stop give run, run, stop after "preview". With no
    // frame of `kind`, the whole list comes back unchanged.
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        if (frames[i]["kind"].toString() == kind) return frames.mid(i + 1);
    }
    return frames;
}

// A frame passes only if its "check" is the boolean true; a missing key or false fails. An empty
// list passes.
bool allChecked(const QList<QJsonObject>& frames) {
    for (const QJsonObject& f : frames) {
        if (f["check"] != QJsonValue(true)) return false;
    }
    return true;
}

// Reads segment n from the session table and dereferences the result unchecked, so n must be an
// existing segment. Segments count from 1 here: row 0 of the grid is stored(f, 1).
session::SegmentRecord stored(UiFixture& f, int n) {
    return *f.app->table.read(n);
}

// Starts a new session with `count` segments through the toolbar's new-session panel, then
// confirms that the table holds exactly that many.
void newSession(UiFixture& f, const QString& count) {
    f.window->toolbarClick(9, 1);
    ui::OpenNewPanel* panel = f.window->openNewPanel();
    QVERIFY(panel->isVisible());
    panel->numberBox()->setText(count);
    QTest::mouseClick(panel->okay(), Qt::LeftButton);
    QCOMPARE(f.app->table.count(), count.toInt());
}

// rowIndex counts grid rows from 0, so row 0 is segment 1. The click lands at the centre of the
// cell the grid reports for that row and column.
void clickCell(UiFixture& f, int rowIndex, int column) {
    ui::SessionGrid* g = f.window->grid();
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(rowIndex, column).center());
}

// Types a segment's time in seconds into the editor.
void setTime(UiFixture& f, int segment, const char* seconds) {
    // Segment numbers count from 1 and grid rows from 0, hence segment - 1.
    clickCell(f, segment - 1, editing::kTime);
    QCOMPARE(f.window->editor().selected(), int(editing::kTime));
    QSlider* s = f.window->editorPanel()->slider();
    // Each character goes to the slider as a key press, and Return commits the typed value. For
    // example, ".5" later shows up as time code 5 in Codes[0].
    for (const char* k = seconds; *k; ++k)
        QTest::keyClick(s, *k);
    QTest::keyClick(s, Qt::Key_Return);
}

}  // namespace

// Each test starts its own simulator and its own window fixture, and reads what reached the device
// from sim.frames(). Each frame is a JSON object with kind, code, payload, check and t.
class WindowE2eTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs init before every test function. Clearing the variable keeps the bad port path
    // set in shutDownSkipsAPortThatCannotBeOpened from reaching later tests.
    void init() { qunsetenv("LUMIVEX_COM2"); }

    // ---- real-time viewing: the device follows the editor -------------------

    void previewFollowsTheEditorSlider() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        // The window starts on comm port 2, the same port the error message in
        // aDeviceThatGoesAwayEndsTheRunAndGivesThePortBack names as "COM2".
        QCOMPARE(f.window->device().link.commPortNum(), 2);
        newSession(f, "3");

        // Toolbar button 11 toggles real-time viewing. Its caption reads "Port Open" while viewing
        // is on and "View Realtime" while it is off, and the menu text flips to match. The '&'
        // mnemonic is stripped before that comparison.
        f.window->toolbarClick(11, 1);
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("Port Open"));
        QCOMPARE(f.window->action("mnuViewRealTime")->text().remove('&'),
                 QString("Disable Realtime Viewing"));
        // The port opens with a Stop; then the editor's segment shows, start side.
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()) == QStringList({"stop", "preview"}), 3000);
        // Index 1 is the preview that follows the opening Stop, as the kinds check just above
        // established.
        QJsonObject p = sim.frames()[1];
        QCOMPARE(p["code"].toInt(), int(link::command::kPreview));
        QCOMPARE(bytes(p["payload"]), codeBytes(link::previewPayload(stored(f, 1).Codes, false)));
        // Every frame so far carried a check the simulator accepted.
        QVERIFY(allChecked(sim.frames()));

        // Channel 1 start frequency to 12.5 Hz by the slider.
        clickCell(f, 0, editing::kStartFreq1);
        // The slider holds this field in tenths, so 125 stores 12.5 Hz. The test expects that
        // value to become code 62 in Codes[1].
        f.window->editorPanel()->slider()->setValue(125);
        QCOMPARE(stored(f, 1).StartFreq1, 12.5f);
        QCOMPARE(int(stored(f, 1).Codes[1]), 62);
        // Polls until a preview carries the new code in payload bytes 1 and 2. An older preview
        // sent before the slider moved still has the previous code there.
        QTRY_VERIFY_WITH_TIMEOUT(
            bytes(lastOf(sim.frames(), "preview")["payload"]).mid(1, 2) == Bytes({62, 62}), 3000);
        p = lastOf(sim.frames(), "preview");
        QCOMPARE(bytes(p["payload"]), codeBytes(link::previewPayload(stored(f, 1).Codes, false)));
        QVERIFY(p["check"].toBool());
        // The simulator's own state must report the same payload as applied, and must show the
        // device playing.
        QTRY_COMPARE_WITH_TIMEOUT(bytes(sim.state()["preview"]), bytes(p["payload"]), 2000);
        QVERIFY(sim.state()["playing"].toBool());

        // A finish value shows the finish side, held.
        clickCell(f, 0, editing::kFinFreq1);
        // 30 in tenths stores 3.0 Hz as the finish frequency.
        f.window->editorPanel()->slider()->setValue(30);
        QCOMPARE(stored(f, 1).FinFreq1, 3.0f);
        const int finish = stored(f, 1).Codes[2];
        // The finish code must differ from the start code 62, or the wait below could not tell a
        // finish-side preview from the earlier start-side one.
        QVERIFY(finish != 62);
        QTRY_VERIFY_WITH_TIMEOUT(
            bytes(lastOf(sim.frames(), "preview")["payload"]).mid(1, 2) == Bytes({finish, finish}),
            3000);
        // The true flag selects the finish side of the same stored codes.
        QCOMPARE(bytes(lastOf(sim.frames(), "preview")["payload"]),
                 codeBytes(link::previewPayload(stored(f, 1).Codes, true)));

        // Viewing off: a closing Stop, and the editor no longer reaches the device.
        f.window->toolbarClick(11, 1);
        // The second click turns viewing off, and the caption returns to "View Realtime".
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("View Realtime"));
        QTRY_COMPARE_WITH_TIMEOUT(sim.frames().last()["kind"].toString(), QString("stop"), 3000);
        // Counts the frames once the closing Stop is in, so any frame sent after this point shows
        // up as growth.
        const auto before = sim.frames().size();
        clickCell(f, 0, editing::kStartFreq1);
        f.window->editorPanel()->slider()->setValue(200);
        QCOMPARE(stored(f, 1).StartFreq1, 20.0f);
        // Gives a stray preview 300 ms to arrive before the count is checked.
        QTest::qWait(300);
        QCOMPARE(sim.frames().size(), before);
        QVERIFY(allChecked(sim.frames()));
        // The fixture's prompter recorded no message during the whole exchange.
        QVERIFY(f.prompter.shown().empty());
    }

    // Each click below must produce a new preview frame. Which side it shows, start or finish,
    // depends on the column clicked, and which segment's codes it carries depends on the row.
    void theDeviceShowsTheSideAndTheRowChosen() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "3");
        // Segment 2 has values of its own, so its preview is told apart.
        clickCell(f, 1, editing::kStartFreq1);
        // Segment 2 gets 12.5 Hz so its codes differ from segment 1's. The selection then moves
        // back to row 0, so viewing opens on segment 1.
        f.window->editorPanel()->slider()->setValue(125);
        clickCell(f, 0, editing::kStartFreq1);
        QVERIFY(stored(f, 1).Codes != stored(f, 2).Codes);
        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()) == QStringList({"stop", "preview"}), 3000);

        struct Case {
            const char* what;
            int row;
            int column;
            int segment;
            bool finish;
        };
        for (const Case& c :
             {Case{"a Finish value of the same row", 0, editing::kFinFreq1, 1, true},
              Case{"a Start value of another row", 1, editing::kStartFreq1, 2, false},
              Case{"a Finish value of another row", 0, editing::kFinBrite1, 1, true},
              Case{"the segment number", 1, editing::kSegNumber, 2, true}}) {
            // A new frame is required, not just a matching last one. The payloads of earlier
            // previews might already equal the wanted bytes.
            const auto before = sim.frames().size();
            clickCell(f, c.row, c.column);
            const Bytes wanted =
                codeBytes(link::previewPayload(stored(f, c.segment).Codes, c.finish));
            QTRY_VERIFY2_WITH_TIMEOUT(
                sim.frames().size() > before && bytes(sim.frames().last()["payload"]) == wanted,
                c.what, 3000);
            QCOMPARE(sim.frames().last()["kind"].toString(), QString("preview"));
        }
        QVERIFY(allChecked(sim.frames()));
        QVERIFY(f.prompter.shown().empty());
    }

    // Checks that showing the run progress neither shrinks the table nor moves the run buttons. A
    // 0.5 s segment without repeat makes the run end on its own.
    void theRunButtonsStayPutWhileARunShowsItsProgress() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        // With 25 table rows and 30 segments the grid cannot show every row, so a lost row would
        // show up in visibleRows().
        f.app->settings.tableRows = 25;
        newSession(f, "30");
        setTime(f, 1, ".5");
        f.window->action("mnuSegRepeatDelay")->trigger();
        auto* repeat = f.window->findChild<ui::RepeatDelayPanel*>();
        if (!repeat->dontRepeat()->isChecked()) repeat->dontRepeat()->click();
        repeat->okay()->click();
        f.window->action("mnuViewTimeline")->setChecked(true);
        QTest::qWait(50);
        // Taken before viewing opens; it is the reference the progress panel must not reduce.
        const int rows = f.window->grid()->visibleRows();
        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        QTest::qWait(100);  // the window has laid itself out for the run buttons
        // No room is kept for the progress: it takes none from the table.
        QCOMPARE(f.window->grid()->visibleRows(), rows);
        QWidget* window = f.window.get();
        // Maps a widget's top-left corner into window coordinates, so positions of widgets with
        // different parents can be compared.
        auto placeOf = [window](QWidget* w) { return w->mapTo(window, QPoint(0, 0)); };
        ui::EditorPanel* editor = f.window->editorPanel();
        // runButton(2) is "Run Segment" and runButton(3) is "Cancel". Their window positions are
        // recorded before the run starts.
        const QPoint run = placeOf(editor->runButton(2));
        const QPoint cancel = placeOf(editor->runButton(3));
        editor->runButton(2)->click();  // "Run Segment": the progress shows
        ui::ConversionPanel* progress = f.window->progressPanel();
        QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 2000);
        QTest::qWait(100);
        QCOMPARE(placeOf(editor->runButton(3)), cancel);
        // It shows whole, below the editor.
        QVERIFY(placeOf(progress).y() >= placeOf(editor).y() + editor->height());
        QWidget* area = f.window->findChild<QWidget*>("progressArea");
        // The progress panel must lie wholly inside the widget named "progressArea".
        QVERIFY(QRect(placeOf(area), area->size())
                    .contains(QRect(placeOf(progress), progress->size())));
        // The timeline stays in view beside it.
        QWidget* timeline = f.window->findChild<QWidget*>("timeline");
        QVERIFY(timeline->isVisible());
        QVERIFY(!QRect(placeOf(area), area->size())
                     .intersects(QRect(placeOf(timeline), timeline->size())));
        // The run is 0.5 s with no repeat, so the panel must hide again well within 4 s.
        QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), 4000);  // the run ended
        QTest::qWait(100);
        QCOMPARE(placeOf(editor->runButton(2)), run);
        QCOMPARE(placeOf(editor->runButton(3)), cancel);
    }

    // Records where the four run buttons sit, then checks that opening the special editors, their
    // extra controls, and a run each leave every button in place.
    void theRunButtonsStayPutAsTheSpecialEditorsComeAndGo() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "30");
        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        QTest::qWait(100);
        QWidget* window = f.window.get();
        auto placeOf = [window](QWidget* w) { return w->mapTo(window, QPoint(0, 0)); };
        ui::EditorPanel* editor = f.window->editorPanel();
        QPoint places[4];
        for (int i = 0; i < 4; ++i)
            places[i] = placeOf(editor->runButton(i));
        // True only if all four buttons are still at their recorded window positions.
        auto stayed = [&] {
            for (int i = 0; i < 4; ++i)
                if (placeOf(editor->runButton(i)) != places[i]) return false;
            return true;
        };
        // Each editor opens over the session, its extra controls too, and
        // the run buttons stay uncovered and where they were.
        ui::BfPanel* bf = f.window->bfPanel();
        // Each editor is opened through its menu action, with a pause for layout before the
        // buttons are checked.
        for (const char* command : {"mnuSupplemental", "mnuBiofeedback"}) {
            f.window->action(command)->trigger();
            QTest::qWait(100);
            QVERIFY2(stayed(), command);
        }
        QVERIFY(bf->isVisible());
        // Clicking the "lblAddCtrls" label must show the "fraAddCtrls" frame of extra controls.
        QTest::mouseClick(bf->findChild<QLabel*>("lblAddCtrls"), Qt::LeftButton);
        QVERIFY(bf->findChild<QWidget*>("fraAddCtrls")->isVisible());
        QTest::qWait(100);
        QVERIFY(stayed());
        QWidget* area = f.window->findChild<QWidget*>("popupArea");
        // The biofeedback panel lives inside "popupArea", and that area must not overlap the
        // editor's lower row.
        QVERIFY(area->isAncestorOf(bf));
        const QRect lowerRow(placeOf(editor->lowerRow()), editor->lowerRow()->size());
        QVERIFY(!QRect(placeOf(area), area->size()).intersects(lowerRow));
        // Where the room is short the editor scrolls to the controls just shown.
        auto* okay = bf->findChild<QPushButton*>("cmdAddCtrlsOkay");
        // The okay button of the extra controls must fall within the visible popup area.
        QVERIFY(QRect(placeOf(area), area->size()).contains(QRect(placeOf(okay), okay->size())));
        // A run closes the editor: "Cancel" is still under the pointer.
        editor->runButton(2)->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.window->progressPanel()->isVisible(), 2000);
        // Starting a run hides the biofeedback panel.
        QVERIFY(!bf->isVisible());
        QTest::qWait(100);
        QVERIFY(stayed());
    }

    // The second segment of the pattern is a Biofeedback segment, per the comment on the click
    // below. When viewing starts, the editor must keep the label it shows for that segment, keep
    // its slider hidden, and preview that segment's stored codes.
    void aSpecialSegmentStaysDisabledWhenViewingStarts() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        lumivex::testing::writePattern(f.path("New.LX2"), "R BF R");
        // The pattern file becomes the table's working file and is reopened with an empty
        // argument. The reopen must report Ok before the session is shown.
        f.app->table.setWorkingPath(f.path("New.LX2"));
        QVERIFY(f.app->table.reopen({}) == session::SegmentTable::OpenResult::Ok);
        f.window->showSession();
        clickCell(f, 0, editing::kStartFreq1);
        f.window->editorPanel()->slider()->setValue(125);  // the editor holds other values
        clickCell(f, 1, editing::kSegNumber);              // the Biofeedback segment
        QCOMPARE(f.app->table.current(), 2);
        ui::EditorPanel* editor = f.window->editorPanel();
        // The label text for the special segment is compared as it stands, before and after
        // viewing opens.
        QCOMPARE(editor->paramLabel(0)->text(), QString("x"));

        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()) == QStringList({"stop", "preview"}), 3000);
        QCOMPARE(editor->paramLabel(0)->text(), QString("x"));
        QVERIFY(!editor->slider()->isVisible());
        // The first preview carries segment 2's codes on the start side, not the values the editor
        // held for segment 1.
        QCOMPARE(bytes(sim.frames()[1]["payload"]),
                 codeBytes(link::previewPayload(stored(f, 2).Codes, false)));
        QVERIFY(f.prompter.shown().empty());
    }

    // Cancel closes the port at once, while viewing stays on. The toolbar commands that were
    // blocked must then open their dialogs, and the stored clicks must send no further preview.
    void aPortCommandShownAvailableAfterCancelRuns() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "2");
        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        // While viewing holds the port, toolbar button 7 is disabled.
        QVERIFY(!f.window->toolbarButton(7)->isEnabled());  // the port is held
        f.window->editorPanel()->runButton(3)->click();     // Cancel closes it
        // The link is already closed right after the click returns, not later.
        QVERIFY(!f.window->device().link.isOpen());
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("Port Open"));
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).last() == "stop", 3000);
        const auto cancelled = sim.frames().size();

        // Both buttons must be enabled now that the port is shut.
        for (int button : {7, 5}) {  // "Sound Files", "Update Code"
            QVERIFY(f.window->toolbarButton(button)->isEnabled());
            bool opened = false;
            // The timer fires while the click is still inside the dialog's modal loop. It records
            // that a modal widget is up and rejects a dialog so the click can return; without that
            // the test would block.
            QTimer::singleShot(200, [&opened] {
                QWidget* modal = QApplication::activeModalWidget();
                opened = modal != nullptr;
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            });
            QTest::mouseClick(f.window->toolbarButton(button), Qt::LeftButton);
            QVERIFY2(opened, qPrintable(f.window->toolbarButton(button)->text()));
            // Lets the rejected dialog finish closing before the next button is clicked.
            QTest::qWait(250);
        }
        // The clicks stored the editor without a preview: the real-time port stayed shut.
        QStringList later = kinds(sim.frames().mid(cancelled));
        QVERIFY2(!later.contains("preview"), qPrintable(later.join(' ')));
        // If the link was opened at all, it must not be at real-time speed.
        QVERIFY(!f.window->device().link.isOpen() || !f.window->device().link.realTimeSpeed());
    }

    // ---- Run Segments over a marked range ------------------------------------

    void runSegmentsPlaysTheRangeInItsTimesAndStops() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "4");
        setTime(f, 1, ".5");
        setTime(f, 2, "1");
        setTime(f, 3, ".5");
        // Times 0.5 s, 1 s and 0.5 s become codes 5, 10 and 5 in Codes[0].
        for (auto [n, code] : {std::pair{1, 5}, {2, 10}, {3, 5}}) {
            QCOMPARE(int(stored(f, n).Codes[0]), code);
            QCOMPARE(stored(f, n).Codes[6] & 3, 0);  // tenths of a second
        }

        // "Don't repeat" through its panel.
        f.window->action("mnuSegRepeatDelay")->trigger();
        auto* repeat = f.window->findChild<ui::RepeatDelayPanel*>();
        QVERIFY(repeat && repeat->isVisible());
        if (!repeat->dontRepeat()->isChecked()) repeat->dontRepeat()->click();
        // Ticking "Don't repeat" disables the delay slider.
        QVERIFY(!repeat->slider()->isEnabled());
        repeat->okay()->click();
        QVERIFY(!repeat->isVisible());

        // Segments 1..3 marked through "Select Segment Boundaries".
        f.window->action("mnuSlctBndry")->trigger();
        ui::BoundariesPanel* marks = f.window->boundariesPanel();
        QVERIFY(marks->isVisible());
        marks->startBox()->setText("1");
        marks->finishBox()->setText("3");
        marks->okay()->click();
        // The typed bounds 1 and 3 are what the table reports as the selection.
        QCOMPARE(f.app->table.selStart(), 1);
        QCOMPARE(f.app->table.selFinish(), 3);

        f.window->toolbarClick(11, 1);
        QPushButton* runSegments = f.window->editorPanel()->runButton(1);
        QCOMPARE(runSegments->text(), QString("Run Segments"));
        QVERIFY(runSegments->isVisible() && runSegments->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        // The codes are captured before the run, to check afterwards both the frames sent and that
        // the session kept them.
        const std::array<session::CodeBytes, 3> codes{stored(f, 1).Codes, stored(f, 2).Codes,
                                                      stored(f, 3).Codes};

        // Watch the progress panel while the run plays.
        ui::ConversionPanel* progress = f.window->progressPanel();
        QVERIFY(!progress->isVisible());
        QStringList texts;
        bool buttonsOffWhileRunning = true;
        bool shown = false;
        runSegments->click();
        QElapsedTimer t;
        t.start();
        // Polls every 5 ms for up to 8 s, recording each new progress text once. It also confirms
        // "Run Segments" stays disabled while the panel shows, and stops as soon as the panel
        // hides after having been shown.
        while (t.elapsed() < 8000) {
            if (progress->isVisible()) {
                shown = true;
                const QString s = progress->text()->text();
                if (texts.isEmpty() || texts.last() != s) texts << s;
                buttonsOffWhileRunning = buttonsOffWhileRunning && !runSegments->isEnabled();
            } else if (shown) {
                break;
            }
            QTest::qWait(5);
        }
        // The loop may also exit on its 8 s limit, so both the showing and the hiding are checked.
        QVERIFY2(shown && !progress->isVisible(), "the progress panel did not come and go");
        // One text per segment, with the segment number after "Running Segment -".
        QCOMPARE(texts,
                 QStringList({"Running Segment -1", "Running Segment -2", "Running Segment -3"}));
        QVERIFY(buttonsOffWhileRunning);
        QVERIFY(progress->caption()->text().isEmpty() || !progress->caption()->isVisible());
        QVERIFY(runSegments->isEnabled());
        // After the run the editor slider stays hidden and viewing stays on.
        QVERIFY(!f.window->editorPanel()->slider()->isVisible());
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("Port Open"));

        // One frame per segment, in order, each after the previous one's time; then Stop.
        QTRY_COMPARE_WITH_TIMEOUT(kinds(after(sim.frames(), "preview")),
                                  QStringList({"run", "run", "run", "stop"}), 10000);
        // Only the frames after the last preview belong to the run.
        const QList<QJsonObject> run = after(sim.frames(), "preview");
        QVERIFY(allChecked(run));
        session::CodeBytes first = codes[0];
        first[9] |= 0x80;  // the first record of a pass is marked
        QCOMPARE(bytes(run[0]["payload"]), codeBytes(first));
        QCOMPARE(bytes(run[1]["payload"]), codeBytes(codes[1]));
        QCOMPARE(bytes(run[2]["payload"]), codeBytes(codes[2]));
        QCOMPARE(run[0]["code"].toInt(), int(link::command::kRunSegment));
        // The gap between consecutive frame times is how long each segment played, in
        // milliseconds. The third segment is measured up to the closing Stop.
        const double played[3] = {run[1]["t"].toDouble() - run[0]["t"].toDouble(),
                                  run[2]["t"].toDouble() - run[1]["t"].toDouble(),
                                  run[3]["t"].toDouble() - run[2]["t"].toDouble()};
        // A segment's time runs from the moment its frame is queued; the frame
        // may reach the device a few ticks later (behind another packet, or on
        // a busy machine), which shortens what the device measures.
        const double wanted[3] = {500, 1000, 500};
        for (int i = 0; i < 3; ++i) {
            // Each segment may run up to 250 ms short or 400 ms long. For example, segment 2
            // passes anywhere from 750 to 1400 ms.
            QVERIFY2(played[i] >= wanted[i] - 250 && played[i] <= wanted[i] + 400,
                     qPrintable(QString("segment %1 played %2 ms, not about %3 ms")
                                    .arg(i + 1)
                                    .arg(played[i])
                                    .arg(wanted[i])));
        }
        // Once the Stop is handled, the device is no longer playing, and the last record it ran
        // was segment 3's.
        QTRY_VERIFY_WITH_TIMEOUT(!sim.state()["playing"].toBool(), 2000);
        QCOMPARE(bytes(sim.state()["run"]), codeBytes(codes[2]));
        // The run is played from its own file: the session keeps its codes.
        QCOMPARE(stored(f, 1).Codes, codes[0]);
        QTest::qWait(200);
        QCOMPARE(sim.frames().last()["kind"].toString(), QString("stop"));  // it does not repeat
        QVERIFY(f.prompter.shown().empty());
    }

    // Repeat with no delay: passes follow each other, each starting with the marked first record,
    // until Cancel. The next preview then reopens the port.
    void repeatingRunSegmentGoesOnUntilCancel() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "2");
        setTime(f, 1, ".5");
        f.window->action("mnuSegRepeatDelay")->trigger();
        auto* repeat = f.window->findChild<ui::RepeatDelayPanel*>();
        // Only unticks "Don't repeat" if it is ticked, since clicking toggles the box.
        if (repeat->dontRepeat()->isChecked()) repeat->dontRepeat()->click();
        // A delay of 0 should bring the next pass almost at once.
        repeat->slider()->setValue(0);
        repeat->okay()->click();

        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        // Segment 1 is the only record of each pass, so every pass begins with it and carries the
        // first-record mark.
        session::CodeBytes marked = stored(f, 1).Codes;
        marked[9] |= 0x80;
        ui::ConversionPanel* progress = f.window->progressPanel();
        f.window->editorPanel()->runButton(2)->click();  // "Run Segment"
        QTRY_COMPARE_WITH_TIMEOUT(progress->text()->text(), QString("Running Segment -1"), 2000);

        // Pass after pass, each ended by a Stop, the next one at once (no delay).
        QTRY_VERIFY_WITH_TIMEOUT(kinds(after(sim.frames(), "preview")).count("run") >= 3, 4000);
        QList<QJsonObject> run = after(sim.frames(), "preview");
        QCOMPARE(kinds(run).mid(0, 5), QStringList({"run", "stop", "run", "stop", "run"}));
        // Indices 0, 2 and 4 are the runs of the first three passes; 1 and 3 are the Stops ending
        // passes 1 and 2.
        for (int i : {0, 2, 4})
            QCOMPARE(codeBytes(marked), bytes(run[i]["payload"]));
        // Measured from the Stop that ends pass 1 to the run that starts pass 2.
        const double pause = run[2]["t"].toDouble() - run[1]["t"].toDouble();
        QVERIFY2(pause < 400, qPrintable(QString("%1 ms between passes").arg(pause)));

        // Cancel: a Stop, the port closed, nothing more; the mode stays on.
        f.window->editorPanel()->runButton(3)->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim.frames().last()["kind"].toString(), QString("stop"), 2000);
        QVERIFY(!progress->isVisible());
        QVERIFY(f.window->editorPanel()->runButton(2)->isEnabled());
        // Viewing stays on after Cancel.
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("Port Open"));
        const auto cancelled = sim.frames().size();
        // The 700 ms wait is longer than a 0.5 s pass, so a pass still queued would have shown up
        // as a new frame.
        QTest::qWait(700);
        QCOMPARE(sim.frames().size(), cancelled);

        // The next preview opens the port again: the segment clicked, then
        // its new value.
        clickCell(f, 0, editing::kStartFreq1);
        f.window->editorPanel()->slider()->setValue(100);
        QTRY_VERIFY_WITH_TIMEOUT(bytes(lastOf(sim.frames(), "preview")["payload"]) ==
                                     codeBytes(link::previewPayload(stored(f, 1).Codes, false)),
                                 3000);
        // After the cancel, the first preview is again preceded by a Stop, which is how the port
        // reopening shows. No further Stop follows it.
        QCOMPARE(kinds(sim.frames().mid(cancelled)).mid(0, 2), QStringList({"stop", "preview"}));
        QVERIFY(!kinds(sim.frames().mid(cancelled)).mid(1).contains("stop"));
        QVERIFY(allChecked(sim.frames()));
        QVERIFY(f.prompter.shown().empty());
    }

    // A 30 s segment is still running when the simulator is stopped. The run must end within a
    // second, and the port, viewing and locked commands must be handed back with exactly one error
    // message.
    void aDeviceThatGoesAwayEndsTheRunAndGivesThePortBack() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "2");
        setTime(f, 1, "30");
        f.window->toolbarClick(11, 1);
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        ui::ConversionPanel* progress = f.window->progressPanel();
        f.window->editorPanel()->runButton(2)->click();  // "Run Segment"
        QTRY_COMPARE_WITH_TIMEOUT(progress->text()->text(), QString("Running Segment -1"), 2000);
        // "mnuSeshnUtes" is disabled while the port is open; it must be enabled again below.
        QVERIFY(!f.window->action("mnuSeshnUtes")->isEnabled());  // locked while the port is open

        QElapsedTimer t;
        t.start();
        // The timer starts just before the device goes away, so elapsed() measures how long the
        // run outlived it.
        sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->device().runner.active(), 2000);
        QVERIFY2(t.elapsed() < 1000,
                 qPrintable(QString("the run went on for %1 ms").arg(t.elapsed())));
        // The message names the port; the port is closed, real-time viewing
        // is off and the port commands are back.
        QTRY_COMPARE_WITH_TIMEOUT(f.window->toolbarButton(11)->text(), QString("View Realtime"),
                                  1000);
        QVERIFY(!f.window->device().link.isOpen());
        QVERIFY(!progress->isVisible());
        QVERIFY(!f.window->editorPanel()->runButton(2)->isVisible());
        QCOMPARE(int(f.prompter.shown().size()), 1);
        const platform::Message& m = f.prompter.last();
        QCOMPARE(QString::fromStdString(m.title), QString("ERROR!"));
        // The second message line starts with "COM2 (" followed by the simulator's pty path and
        // "): ".
        QVERIFY2(QString::fromStdString(m.lines.at(1)).startsWith("COM2 (" + sim.pty + "): "),
                 m.lines.at(1).c_str());
        for (const char* name : {"mnuSetCommPort", "mnuSeshnUtes", "mnuUpLoadData",
                                 "mnuSoundTables", "mnuViewRealTime"})
            QVERIFY2(f.window->action(name)->isEnabled(), name);
        // The file the run was played from no longer exists once the run has ended this way.
        QVERIFY(!QFileInfo::exists(
            QString::fromStdString(f.window->device().runner.runFile().string())));
    }

    // ---- "Send to Lumivex" of the special panels ---------------------------

    void specialPanelsSendTheirCommands() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "2");

        // Biofeedback: the port opens for the send, two halves go out, it closes again.
        f.window->toolbarClick(8, 1);
        // Toolbar button 8 with argument 1 opens the biofeedback panel, and with 2 the
        // supplemental panel.
        ui::BfPanel* bf = f.window->bfPanel();
        QVERIFY(bf->isVisible());
        bf->sendButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(kinds(sim.frames()), QStringList({"stop", "bf1", "bf2", "stop"}),
                                  3000);
        const auto block = bf->editor().block();
        QList<QJsonObject> fr = sim.frames();
        QCOMPARE(fr[1]["code"].toInt(), 0x2D);
        QCOMPARE(fr[2]["code"].toInt(), 0x2B);
        // The 24-byte block goes out in two 12-byte halves: bytes 0 to 11 and then 12 to 23.
        QCOMPARE(bytes(fr[1]["payload"]), codeBytes(block, 0));
        QCOMPARE(bytes(fr[2]["payload"]), codeBytes(block, 12));
        QVERIFY(bf->isVisible());
        // The send does not turn real-time viewing on.
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("View Realtime"));

        // "Update default settings": the second half as the device's default.
        bf->updateDefaultBox()->click();
        bf->sendButton()->click();
        // The first send produced frames 0 to 3, so this send starts at index 4 and its default
        // frame sits at index 6.
        QTRY_COMPARE_WITH_TIMEOUT(kinds(sim.frames()).mid(4),
                                  QStringList({"stop", "bf1", "bf2_default", "stop"}), 3000);
        fr = sim.frames();
        QCOMPARE(fr[6]["code"].toInt(), 0x2E);
        QCOMPARE(bytes(fr[6]["payload"]), codeBytes(block, 12));
        // The simulator's stored default covers the whole 24-byte block, not only the half just
        // sent.
        QTRY_COMPARE_WITH_TIMEOUT(bytes(sim.state()["bf_default"]), codeBytes(block, 0, 24), 2000);

        // Supplemental Commands: the special values, then as the default.
        f.window->toolbarClick(8, 2);
        ui::SsPanel* ss = f.window->ssPanel();
        // Opening the supplemental panel hides the biofeedback panel.
        QVERIFY(ss->isVisible() && !bf->isVisible());
        QCOMPARE(ss->button(1)->text(), QString("Send to Lumivex"));
        ss->button(1)->click();
        // The earlier sends took frames 0 to 7, so this exchange starts at 8 with the values frame
        // at 9. The default send then starts at 11 with its frame at 12.
        QTRY_COMPARE_WITH_TIMEOUT(kinds(sim.frames()).mid(8),
                                  QStringList({"stop", "special", "stop"}), 3000);
        const auto values = ss->editor().block();
        fr = sim.frames();
        QCOMPARE(fr[9]["code"].toInt(), 0x2A);
        QCOMPARE(bytes(fr[9]["payload"]), codeBytes(values));
        ss->updateDefaultBox()->click();
        ss->button(1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(kinds(sim.frames()).mid(11),
                                  QStringList({"stop", "special_default", "stop"}), 3000);
        QCOMPARE(sim.frames()[12]["code"].toInt(), 0x2F);
        QTRY_COMPARE_WITH_TIMEOUT(bytes(sim.state()["special_default"]), codeBytes(values), 2000);
        QVERIFY(ss->isVisible());  // sending leaves the panel open
        QVERIFY(allChecked(sim.frames()));

        // With real-time viewing on the port is already open: no Stop around the send,
        // and it stays open.
        f.window->toolbarClick(11, 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim.frames().last()["kind"].toString(), QString("preview"), 3000);
        f.window->action("mnuSupplemental")->trigger();
        QVERIFY(ss->isVisible());
        const auto before = sim.frames().size();
        // The checkbox was ticked earlier and may still be, so the expected kind follows its
        // current state.
        const bool asDefault = ss->updateDefaultBox()->isChecked();
        ss->button(1)->click();
        // Exactly one frame is added, with no Stop before or after it, and 200 ms later none has
        // followed.
        QTRY_COMPARE_WITH_TIMEOUT(sim.frames().size(), before + 1, 3000);
        QCOMPARE(sim.frames().last()["kind"].toString(),
                 QString(asDefault ? "special_default" : "special"));
        QTest::qWait(200);
        QCOMPARE(sim.frames().size(), before + 1);
        QCOMPARE(f.window->toolbarButton(11)->text(), QString("Port Open"));
        QVERIFY(f.prompter.shown().empty());
    }

    // ---- closing the window with the port open --------------------------------

    // The device hears a Stop before the port closes, and the changed session
    // is asked about first.
    void closingTheWindowStopsTheDeviceAndClosesThePort() {
        // Viewing opens the port, then the slider changes segment 1. The wait lasts until the
        // device has seen that value, so the session is changed and no preview is left in flight.
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "2");
        f.window->toolbarClick(11, 1);  // real-time viewing opens the port
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("preview"), 3000);
        QVERIFY(f.window->device().link.isOpen());
        clickCell(f, 0, editing::kStartFreq1);
        f.window->editorPanel()->slider()->setValue(120);
        QTRY_VERIFY_WITH_TIMEOUT(
            bytes(lastOf(sim.frames(), "preview")["payload"]).mid(1, 2) ==
                Bytes({int(stored(f, 1).Codes[1]), int(stored(f, 1).Codes[1])}),
            3000);
        const auto before = sim.frames().size();

        // Answers the save question with No, so closing can go ahead without saving.
        f.prompter.answer(platform::Answer::No);
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        QCOMPARE(f.prompter.last().text(), std::string("Save changes to current file?"));
        QVERIFY(!f.window->device().link.isOpen());
        // The close waited for the queue: the Stop went out before the port
        // closed, and nothing after it.
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames().mid(before)).contains("stop"), 5000);
        const QStringList closing = kinds(sim.frames().mid(before));
        // The closing frames must end with the Stop.
        QVERIFY2(closing.last() == "stop", qPrintable(closing.join(' ')));
        QVERIFY(allChecked(sim.frames()));
    }

    // With the port never opened, shutting down still sends exactly one Stop and shows no message.
    void shutDownWithThePortClosedStillStopsTheDevice() {
        Sim sim;
        START_SIM(sim);
        UiFixture f;
        newSession(f, "2");
        QVERIFY(!f.window->device().link.isOpen());
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).contains("stop"), 5000);
        QCOMPARE(kinds(sim.frames()), QStringList({"stop"}));
        QVERIFY(allChecked(sim.frames()));
        QVERIFY(!f.window->device().link.isOpen());
        QVERIFY(f.prompter.shown().empty());
    }

    void shutDownSkipsAPortThatCannotBeOpened() {
        // Points port 2 at a path that cannot be opened. No simulator runs here, and init clears
        // the variable before the next test.
        qputenv("LUMIVEX_COM2", "/nonexistent/tty-of-no-device");
        UiFixture f;
        // Closing still completes and reports shutdown done, with no message and the link left
        // closed.
        QVERIFY(f.window->close());
        QVERIFY(f.window->shutDownDone());
        QVERIFY(f.prompter.shown().empty());
        QVERIFY(!f.window->device().link.isOpen());
    }

    // ---- sensor frames in the ADC view ---------------------------------------

    void sensorFramesReachTheAdcViewAndAreRelayed() {
        Sim sim;
        // The extra arguments make the simulator send sensor frames periodically.
        START_SIM(sim, {"--sensor-every", "20"});
        UiFixture f;
        QAction* adc = f.window->action("mnuViewADC");
        QVERIFY(adc->isCheckable());
        adc->trigger();
        QVERIFY(adc->isChecked());
        ui::SensorViewPanel* view = f.window->sensorViewPanel();
        QVERIFY(view->isVisible());
        for (int ch = 0; ch < 6; ++ch)
            QVERIFY(view->value(ch)->text().isEmpty());  // nothing before the port opens
        // A short wait confirms that no value appears while the port is still closed.
        QTest::qWait(100);
        QVERIFY(view->value(1)->text().isEmpty());

        // The port opens for real-time work; the unit's frames come in.
        f.window->toolbarClick(11, 1);
        // The simulator sends the value n on channel n mod 6.
        for (int ch = 0; ch < 6; ++ch) {
            QTRY_VERIFY_WITH_TIMEOUT(!view->value(ch)->text().isEmpty(), 3000);
            bool ok = false;
            const int v = view->value(ch)->text().toInt(&ok);
            QVERIFY2(ok, qPrintable(view->value(ch)->text()));
            // The simulator sends value n on channel n mod 6, so each channel's number must leave
            // that remainder. For example, 13 may show on channel 1.
            QCOMPARE(v % 6, ch);
        }
        const int earlier = view->value(1)->text().toInt();
        // Channel 1's value must grow while frames keep arriving, and must stay on that channel's
        // remainder.
        QTRY_VERIFY_WITH_TIMEOUT(view->value(1)->text().toInt() > earlier, 2000);
        QCOMPARE(view->value(1)->text().toInt() % 6, 1);
        // Channel 1 shows activity shading while data arrives.
        QTRY_VERIFY_WITH_TIMEOUT(view->shownDark(1), 2000);
        // Nothing is relayed before the box is ticked.
        QVERIFY(!kinds(sim.frames()).contains("relay_summed"));

        // "Send QL data to Lumivex": the frames go back to the device as received.
        view->relayBox()->click();
        // At least six relayed frames are waited for before the box is unticked again.
        QTRY_VERIFY_WITH_TIMEOUT(kinds(sim.frames()).count("relay_summed") >= 6, 3000);
        view->relayBox()->click();
        QList<QJsonObject> relays;
        for (const QJsonObject& fr : sim.frames()) {
            if (fr["kind"].toString() == "relay_summed") relays << fr;
        }
        QVERIFY(allChecked(relays));
        int last = -1;
        for (const QJsonObject& r : relays) {
            const Bytes b = bytes(r["payload"]);
            // Each relayed frame has 9 bytes and starts with two fixed bytes.
            QCOMPARE(b.size(), 9);
            QCOMPARE(b[0], 0xA3);
            QCOMPARE(b[1], 0x9A);
            // Bytes 3 and 4 hold the value high byte first, and byte 2 is 35 plus the channel. For
            // example, value 13 is on channel 1, so byte 2 is 36.
            const int value = b[3] * 256 + b[4];
            QCOMPARE(value % 6, b[2] - 35);
            // Values rise strictly from frame to frame, so none was dropped from order or relayed
            // twice.
            QVERIFY2(value > last, "relayed out of order");
            last = value;
        }
        // Unticked, the relaying stops.
        QTest::qWait(150);
        const auto relayed = kinds(sim.frames()).count("relay_summed");
        QTest::qWait(300);
        QCOMPARE(kinds(sim.frames()).count("relay_summed"), relayed);

        // Port closed: no more data, and the labels lose their activity shading.
        f.window->toolbarClick(11, 1);
        // Closing the port clears the shading on channels 0, 1 and 5.
        QTRY_VERIFY_WITH_TIMEOUT(!view->shownDark(0) && !view->shownDark(1) && !view->shownDark(5),
                                 2000);
        const QString shownLast = view->value(1)->text();
        QTest::qWait(300);
        // No new value reaches the view once the port is closed.
        QCOMPARE(view->value(1)->text(), shownLast);

        adc->trigger();
        QVERIFY(!adc->isChecked());
        QVERIFY(!view->isVisible());
        QVERIFY(f.prompter.shown().empty());
    }
};

// Creates the application and runs every private slot in order, with init before each one. The moc
// include is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowE2eTest)
#include "window_e2e_test.moc"
