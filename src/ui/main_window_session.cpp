// The main window's session table and segment editor.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "bf_panel.h"
#include "editing/parameters.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "link_views.h"
#include "main_window.h"
#include "session/time_value.h"
#include "session_grid.h"
#include "ss_panel.h"

namespace lumivex::ui {
using namespace editing;

void MainWindow::onTick() {
    // The heading of the global parameter flashes while global mode is on.
    // About three flashes a second at the 10 ms tick.
    link::TickHooks hooks;
    // device_->tick calls this hook. Every 30th call resets the counter and advances the heading's
    // marking.
    hooks.flashLabels = [this] {
        if (global_.on() && ++flashTicks_ >= 30) {
            flashTicks_ = 0;
            global_.tick();
            editorPanel_->setGlobalMarking(global_.param(), global_.headingMarked());
        }
    };
    // The views checked when the program last ended come back on the first tick.
    hooks.startupViews = [this] {
        // startupViewsDone_ makes this hook run once, however many ticks follow.
        if (startupViewsDone_) return;
        startupViewsDone_ = true;
        if (action("mnuViewADC")->isChecked()) cmdViewAdc();
        if (action("mnuViewCode")->isChecked()) cmdViewCode();
    };
    // Sampled before the tick so the device code knows whether the sensor view is showing.
    hooks.sensorViewVisible = adcPanel_->isVisible();
    device_->tick(hooks);
    fileManager_->showUploadProgress(device_->upload);
    // The run display is refreshed on each tick only while a run is active.
    if (device_->runner.active()) showRunView();
}

void MainWindow::showSession() {
    session::SegmentTable& t = app_.table;
    t.normalise();
    // updating_ is held true around the range changes, which marks them as the window's own
    // changes rather than the user's.
    updating_ = true;
    grid_->setVisibleRows(app_.settings.tableRows);
    grid_->setCount(t.count());
    grid_->setSource([this](int n) {
        auto r = app_.table.read(n);
        return r ? rowTexts(*r) : RowTexts{};
    });
    // std::max keeps the range at least 1..1 even for an empty table.
    vslider_->setRange(1, std::max(1, t.count()));
    vslider_->setPageStep(grid_->visibleRows());
    vslider_->setVisible(t.count() > grid_->visibleRows());
    segmentBox_->setRange(1, std::max(1, t.count()));
    updating_ = false;
    gridFrame_->show();
    editorPanel_->show();
    // The row count is remembered only when no pop-up panel shares the screen. This matches what
    // fitRows stores for the next start.
    fitRows(!bfPanel_->isVisible() && !ssPanel_->isVisible() && !adcPanel_->isVisible() &&
            !codePanel_->isVisible());
    sessionName_->setText(QString::fromStdString(t.fileName()));
    status_->setText(QString());
    // Passing false keeps the marked range the session already has.
    selectSegment(t.current(), false);
    refreshMarks();
    showSessionState();
    fitToScreen();
}

void MainWindow::fitRows(bool remember) {
    // As many rows as the screen has room for beside everything else shown,
    // starting from the count the settings remember. The count of the table
    // alone (not squeezed by a pop-up panel) is kept for the next start.
    if (!gridFrame_->isVisible()) return;
    const int rows = fittedRows();
    // With an unchanged count, nothing is stored and the view is not moved.
    if (rows == grid_->visibleRows()) return;
    grid_->setVisibleRows(rows);
    if (remember) app_.settings.tableRows = rows;
    vslider_->setPageStep(grid_->visibleRows());
    vslider_->setVisible(app_.table.count() > grid_->visibleRows());
    // Only the view moves: the editor and the keyboard focus stay where they are.
    scrollToCurrent();
}

void MainWindow::hideSession() {
    gridFrame_->hide();
    editorPanel_->hide();
    // Global mode ends with the session so that its heading stops flashing.
    endGlobalMode();
    sessionName_->setText(QString());
    totalTime_->setText("00:00:00");
    selectedTime_->setText("00:00:00");
    status_->setText(tr("No session open. Use File > New or File > Open."));
    showSessionState();
}

void MainWindow::selectSegment(int segment, bool setMarks) {
    session::SegmentTable& t = app_.table;
    if (!t.isOpen()) return;
    // For example, with 12 segments a request for 20 becomes 12. With no segments, any request
    // becomes 1.
    segment = std::clamp(segment, 1, std::max(1, t.count()));
    t.setCurrent(segment);
    if (setMarks) {
        // The mark starts as the one segment and is then widened to whole pairs.
        t.setMarks(segment, segment);
        t.widenMarksToPairs();
    }
    // updating_ guards the slider and box updates in the same way as in showSession.
    updating_ = true;
    vslider_->setValue(segment);
    segmentBox_->setValue(segment);
    updating_ = false;
    scrollToCurrent();
    refreshMarks();
    loadCurrent();
}

// Scrolls only as far as needed. With first 1, 10 visible rows and current 15, first becomes 6.
// The result is kept at or below count minus rows plus one, so with 12 segments it is at most 3.
// It is never below 1.
void MainWindow::scrollToCurrent() {
    // Scroll just enough to show the current segment.
    const session::SegmentTable& t = app_.table;
    const int segment = t.current();
    int first = grid_->firstSegment();
    if (segment < first) first = segment;
    if (segment >= first + grid_->visibleRows()) first = segment - grid_->visibleRows() + 1;
    grid_->setFirstSegment(std::max(1, std::min(first, t.count() - grid_->visibleRows() + 1)));
    grid_->setCurrent(segment);
}

void MainWindow::loadCurrent() {
    session::SegmentTable& t = app_.table;
    auto r = t.read(t.current());
    if (!r) return;
    // editor_.load reports whether the record is a regular segment. Other records are shown as not
    // editable, marked "x".
    const bool regular = editor_.load(*r);
    editorPanel_->refresh();
    if (regular) {
        editorPanel_->setEditable(true, QString::number(t.current()));
        // When the segment number is selected there is no parameter slider to place. If selecting
        // the parameter yields nothing, the slider is parked.
        if (editor_.selected() != kSegNumber) {
            if (auto s = editor_.select(editor_.selected()))
                editorPanel_->placeSlider(*s, global_.on());
            else
                editorPanel_->parkSlider();
        }
        // The panel is refreshed again after the editable state and the slider have changed.
        editorPanel_->refresh();
    } else {
        editorPanel_->setEditable(false, "x");
    }
    refreshTimes();
    refreshCodeView();
}

void MainWindow::storeEditor() {
    session::SegmentTable& t = app_.table;
    if (!t.isOpen()) return;
    auto r = t.read(t.current());
    // Only regular records are written back from the editor.
    if (!r || !r->isRegular()) return;
    // The grid and the command states are refreshed only when the store reports a change. Times,
    // code view and preview are refreshed on every call.
    if (t.store(t.current(), editor_.store(t.count()))) {
        grid_->refresh();
        showSessionState();
    }
    refreshTimes();
    refreshCodeView();
    sendPreviewIfViewing();
}

void MainWindow::refreshTimes() {
    auto times = app_.table.times(app_.table.current());
    totalTime_->setText(QString::fromStdString(session::hms(times.total)));
    selectedTime_->setText(QString::fromStdString(session::hms(times.toSelected)));
}

QString MainWindow::totalTimeText() const {
    return totalTime_->text();
}
QString MainWindow::selectedTimeText() const {
    return selectedTime_->text();
}

void MainWindow::refreshMarks() {
    grid_->setMarks(app_.table.selStart(), app_.table.selFinish());
}

void MainWindow::onCellClicked(int segment, int column) {
    endGlobalMode();
    selectSegment(segment, false);
    // For a record that is not regular, clicking column 0 only selects the row. Any other column
    // opens the special editor, which is told whether the record is supplemental.
    auto r = app_.table.read(segment);
    if (!r) return;
    if (!r->isRegular()) {
        if (column != 0) openSpecialEditor(r->kind() == session::Kind::Supplemental, true);
        return;
    }
    // For regular rows, the clicked column number is passed on as the parameter number.
    onParamClicked(column);
}

void MainWindow::onParamClicked(int param) {
    endGlobalMode();
    editorPanel_->commitTypedValue();
    // Choosing the segment number parks the slider. Keyboard focus goes to the vertical slider
    // when it is shown, otherwise to the segment box.
    if (param == kSegNumber) {
        editor_.select(kSegNumber);
        editorPanel_->parkSlider();
        editorPanel_->refresh();
        (vslider_->isVisible() ? static_cast<QWidget*>(vslider_) : segmentBox_)->setFocus();
        return;
    }
    if (auto s = editor_.select(param)) {
        editorPanel_->refresh();
        editorPanel_->placeSlider(*s);
    }
}

void MainWindow::onHeadingClicked(int param) {
    Q_UNUSED(param);  // the editor's selected parameter is the one edited
    if (!app_.table.isOpen()) return;
    editorPanel_->commitTypedValue();
    auto s = global_.headingClicked(editor_);
    // When global_ yields no slider setting, global mode is not shown at all.
    if (!s) return;
    // Resetting the counter makes the first flash wait a full 30 ticks.
    flashTicks_ = 0;
    editorPanel_->setHeadingBorders(true);
    editorPanel_->setGlobalMarking(global_.param(), true);
    editorPanel_->refresh();
    editorPanel_->placeSlider(*s, true);
}

void MainWindow::endGlobalMode() {
    if (!global_.on()) return;
    global_.end();
    editorPanel_->setHeadingBorders(false);
}

void MainWindow::onSliderMoved(int value) {
    session::SegmentTable& t = app_.table;
    if (!t.isOpen()) return;
    // The global change is applied first, whether or not the current segment is inside the marks.
    if (global_.valueChanged(editor_, t, value)) grid_->refresh();
    const bool inRange = t.current() >= t.selStart() && t.current() <= t.selFinish();
    if (!inRange) {
        // Outside the marked range a move changes neither the label nor the segment.
        editorPanel_->setSliderValue(
            sliderValueFromLabel(editor_.selected(), editor_.label(editor_.selected())));
        return;
    }
    editor_.sliderMoved(value);
    editorPanel_->refresh();
    storeEditor();
}

// After a box click the slider is placed again for the selected parameter, then the segment is
// stored.
void MainWindow::onBoxClicked(int box, bool checked) {
    endGlobalMode();
    editor_.boxClicked(box, checked);
    editorPanel_->refresh();
    if (auto s = editor_.select(editor_.selected())) editorPanel_->placeSlider(*s);
    storeEditor();
}

void MainWindow::onTableClicked(int table) {
    endGlobalMode();
    editor_.tableChosen(table);
    storeEditor();
}

void MainWindow::updateCommandStates() {
    const session::CommandState& c = files_->commands();
    const bool open = app_.table.isOpen();
    const link::Lockout lockout = device_->link.lockout();
    // Insert is allowed only below kMaxSegments, and Delete only while more than one segment
    // remains. Paste needs an open session and records on the clipboard.
    const std::pair<const char*, bool> states[] = {
        {"mnuSave", c.save},
        {"mnuSaveAs", c.saveAs},
        {"mnuPrint", c.print},
        {"mnuClose", c.close},
        {"mnuCut", c.cut},
        {"mnuCopy", c.copy},
        {"mnuSelect", c.select},
        {"mnuInsertRow", c.insertSegment && app_.table.count() < session::kMaxSegments},
        {"mnuDeleteRow", c.deleteSegment && app_.table.count() > 1},
        {"mnuRandom", c.randomOptions},
        {"mnuConvFormat", c.convert},
        {"mnuOpen", c.open},
        {"mnuUnzip", c.unzip},
        {"mnuNew", c.newSession},
        {"mnuPaste", open && clipboardHasRecords()},
        // Commands that use the port wait while it is held open for another.
        {"mnuSetCommPort", !lockout.portCommands},
        {"mnuSeshnUtes", !lockout.portCommands},
        {"mnuUpLoadData", !lockout.portCommands},
        {"mnuSoundTables", !lockout.portCommands},
        {"mnuViewRealTime", !lockout.realTimeViewing},
        {"mnuConvSX", engineering_},
        {"mnuSeshnIncFile", engineering_},
        // The toolbar's own commands are always there to click.
        {"tbrClose", true},
        {"tbrSave", true},
        {"tbrInsert", true},
        {"tbrDelete", true},
        {"tbrNew", true},
        {"tbrConvert", true}};
    for (const auto& [name, on] : states) {
        // Names with no action are skipped.
        if (QAction* a = action(name)) a->setEnabled(on);
    }
}

void MainWindow::showSessionState() {
    updateCommandStates();
    const bool open = app_.table.isOpen();
    // While viewing, the session and range run buttons follow the table's visibility, as in
    // setRealTimeViewing.
    if (realTimeViewing()) {
        editorPanel_->runButton(0)->setVisible(gridFrame_->isVisible());
        editorPanel_->runButton(1)->setVisible(gridFrame_->isVisible());
    }
    sessionName_->setText(open ? QString::fromStdString(app_.table.fileName()) : QString());
}

}  // namespace lumivex::ui
