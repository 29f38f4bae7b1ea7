/*
 * Builds and drives the session view: a table frame (the painted grid, a segment spin box and a
 * vertical selector slider), then the editor panel, then a time panel, stacked in that order. A
 * change of current segment made here goes through selectSegment, which moves the table's current
 * segment and marks, syncs both selectors under updating_, scrolls the grid and reloads the editor
 * through loadCurrent. Edits flow the other way: panel signals reach the editor, and storeEditor
 * writes the editor's segment back into the table, asking mayChange first when the session is
 * read-only. Most other edits end global mode, and flashTick drives its flashing heading.
 */
#include "session_view.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/parameters.h"
#include "editor_panel.h"
#include "session/time_value.h"
#include "session_grid.h"

namespace lumivex::ui {
using namespace editing;

// The layout must exist before the build steps run, because each one adds its frame through
// layout(); their call order is the frames' top-to-bottom order.
SessionView::SessionView(session::SegmentTable& table, QWidget* parent)
    : QWidget(parent), table_(table) {
    setObjectName("sessionView");
    // Laid out as if its three frames stood in the window's own column. The
    // window measures its column right after the view changes: each change
    // of the view's height says so at once (updateGeometry), rather than a
    // layout pass later.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    buildTable();
    buildEditor();
    buildTimePanel();
}

// The grid takes all spare width, with the spin box and the selector slider stacked to its right
// and the slider taking the spare height. Both selectors start at 1 and get their upper bound in
// showTable.
void SessionView::buildTable() {
    gridFrame_ = new QFrame(this);
    gridFrame_->setObjectName("fraGrid2");
    gridFrame_->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(gridFrame_);
    grid_ = new SessionGrid(gridFrame_);
    row->addWidget(grid_, 1);
    auto* side = new QVBoxLayout;
    segmentBox_ = new QSpinBox(gridFrame_);
    segmentBox_->setObjectName("txtSegNum");
    segmentBox_->setMinimum(1);
    segmentBox_->setToolTip(tr("Segment shown in the editor"));
    segmentBox_->setAccessibleName(tr("Current segment"));
    vslider_ = new QSlider(Qt::Vertical, gridFrame_);
    vslider_->setObjectName("VSlider2");
    // Inverted so segment 1 sits at the top and larger numbers lie below, as in the grid; inverted
    // controls make the wheel and keys move the same way.
    vslider_->setInvertedAppearance(true);
    vslider_->setInvertedControls(true);
    vslider_->setMinimum(1);
    vslider_->setAccessibleName(tr("Segment selector"));
    side->addWidget(segmentBox_);
    side->addWidget(vslider_, 1);
    row->addLayout(side);
    layout()->addWidget(gridFrame_);

    // Only user moves reach selectSegment, since every programmatic setValue runs with updating_
    // set. The marks collapse onto the chosen segment unless the left button is held while the
    // pointer is over the grid.
    connect(vslider_, &QSlider::valueChanged, this, [this](int v) {
        if (!updating_)
            selectSegment(
                v, !(QGuiApplication::mouseButtons() & Qt::LeftButton) || !grid_->underMouse());
    });
    // Up and Down move as the table reads: Down is the next segment, below.
    segmentBox_->installEventFilter(this);
    // Typed values, and the key steps from eventFilter, select the segment and collapse the marks
    // onto it.
    connect(segmentBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!updating_) selectSegment(v, true);
    });
    connect(grid_, &SessionGrid::cellClicked, this, &SessionView::onCellClicked);
    // A press starts a new range of just that segment without changing the current segment or
    // reloading the editor.
    connect(grid_, &SessionGrid::markAnchored, this, [this](int seg) {
        // A value still being typed goes to its segment before the marks move.
        editorPanel_->commitTypedValue();
        table_.setMarks(seg, seg);
        refreshMarks();
    });
    // The range spans anchor and pointer in either order, e.g. anchor 8 dragged to 5 marks 5..8,
    // and the pointer's segment becomes current without touching the marks.
    connect(grid_, &SessionGrid::markDragged, this, [this](int anchor, int seg) {
        table_.setMarks(std::min(anchor, seg), std::max(anchor, seg));
        // The device is shown the segment once the mouse lets go, not each
        // row passed on the way.
        marking_ = true;
        selectSegment(seg, false);
        marking_ = false;
        refreshMarks();
    });
    // On release the range is widened to pairs and the segment is loaded again with marking_
    // clear, so this is where the one preview is asked for.
    connect(grid_, &SessionGrid::markReleased, this, [this] {
        table_.widenMarksToPairs();
        refreshMarks();
        loadCurrent();
    });
    // The wheel scrolls without changing the current segment. The first row stays in
    // 1..count-rows+1, e.g. 20 segments in 7 rows gives 1..14; a table shorter than the grid pins
    // it to 1.
    connect(grid_, &SessionGrid::wheelScrolled, this, [this](int rows) {
        grid_->setFirstSegment(std::clamp(grid_->firstSegment() + rows, 1,
                                          std::max(1, table_.count() - grid_->visibleRows() + 1)));
    });
}

// The panel works on editor_ and reports user actions as signals; each is routed to the handler
// that applies it and stores the segment.
void SessionView::buildEditor() {
    editorPanel_ = new EditorPanel(editor_, this);
    layout()->addWidget(editorPanel_);
    connect(editorPanel_, &EditorPanel::paramClicked, this, &SessionView::selectParam);
    connect(editorPanel_, &EditorPanel::headingClicked, this, &SessionView::onHeadingClicked);
    connect(editorPanel_, &EditorPanel::sliderMoved, this, &SessionView::onSliderMoved);
    connect(editorPanel_, &EditorPanel::typedValueEntered, this,
            [this](int v) { editorPanel_->slider()->setValue(v); });
    connect(editorPanel_, &EditorPanel::letterTyped, this, &SessionView::letterTyped);
    connect(editorPanel_, &EditorPanel::boxClicked, this, &SessionView::onBoxClicked);
    connect(editorPanel_, &EditorPanel::tableClicked, this, &SessionView::onTableClicked);
    connect(editorPanel_, &EditorPanel::boxRightClicked, this, &SessionView::onBoxRightClicked);
    // Applies the chosen table over the marked range only while the grid is shown and the session
    // may change, then to the editor's own segment through onTableClicked.
    connect(editorPanel_, &EditorPanel::tableRightClicked, this, [this](int t) {
        if (!gridFrame_->isVisible() || !mayChange()) return;
        editing::applyTableOverRange(table_, t);
        onTableClicked(t);
        editorPanel_->refresh();
        grid_->refresh();
    });
}

// Three caption and value pairs side by side: captions on grid row 0, values on row 1.
void SessionView::buildTimePanel() {
    auto* panel = new QFrame(this);
    timesPanel_ = panel;
    panel->setObjectName("fraTimeManager");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panel);
    // Adds one column and returns its value label, bold and selectable with the mouse.
    auto addRow = [&](int col, const QString& caption, const char* name) {
        auto* c = new QLabel(caption, panel);
        auto* v = new QLabel(panel);
        v->setObjectName(name);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        g->addWidget(c, 0, col);
        g->addWidget(v, 1, col);
        return v;
    };
    sessionName_ = addRow(0, tr("Session Name"), "lblSessionName");
    totalTime_ = addRow(1, tr("Total Session Time"), "lblTotalTime");
    selectedTime_ = addRow(2, tr("Time to end of selected Segment"), "lblSelectedTime");
    // Eight segments of 1:52.5 add up to 00:14:56, not 00:15:00: say why.
    totalTime_->setToolTip(
        tr("The time the device plays: it rounds each segment's time down to its own steps "
           "(0.4 s above 25.5 s, 1.6 s above 1:42, 6.4 s above 6:48)."));
    layout()->addWidget(panel);
}

// Takes over the box's Up and Down so Down goes to the next segment; page keys move one screen of
// rows. setValue clamps to the box's range and fires its valueChanged connection; all other keys
// reach the box as usual.
bool SessionView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == segmentBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Down       ? 1
                         : key == Qt::Key_Up       ? -1
                         : key == Qt::Key_PageDown ? grid_->visibleRows()
                         : key == Qt::Key_PageUp   ? -grid_->visibleRows()
                                                   : 0;
        if (step != 0) {
            segmentBox_->setValue(segmentBox_->value() + step);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// visibleRows() is read back after setting, so the page step and selector visibility use the
// grid's value. Range changes run under updating_ because they can move the selectors' values,
// which must not select a segment here; an empty table still gets the range 1..1.
void SessionView::showTable(int rows) {
    updating_ = true;
    grid_->setVisibleRows(rows);
    grid_->setCount(table_.count());
    // Rows are read from the table while painting; a segment it cannot read paints as empty texts.
    grid_->setSource([this](int n) {
        auto r = table_.read(n);
        return r ? rowTexts(*r) : RowTexts{};
    });
    vslider_->setRange(1, std::max(1, table_.count()));
    vslider_->setPageStep(grid_->visibleRows());
    // The selector only shows when there are more segments than rows.
    vslider_->setVisible(table_.count() > grid_->visibleRows());
    segmentBox_->setRange(1, std::max(1, table_.count()));
    updating_ = false;
    gridFrame_->show();
    editorPanel_->show();
    updateGeometry();
}

// Global mode ends with the table, and the times show a session of zero length.
void SessionView::hideTable() {
    gridFrame_->hide();
    editorPanel_->hide();
    endGlobalMode();
    sessionName_->setText(QString());
    totalTime_->setText("00:00:00");
    selectedTime_->setText("00:00:00");
    updateGeometry();
}

bool SessionView::tableShown() const {
    return gridFrame_->isVisible();
}

void SessionView::showFrames(bool on) {
    gridFrame_->setVisible(on);
    editorPanel_->setVisible(on);
    updateGeometry();
}

void SessionView::setSessionName(const QString& name) {
    sessionName_->setText(name);
}

// scrollToCurrent keeps the current segment among the new rows without reloading the editor.
void SessionView::setVisibleRows(int rows) {
    grid_->setVisibleRows(rows);
    vslider_->setPageStep(grid_->visibleRows());
    vslider_->setVisible(table_.count() > grid_->visibleRows());
    scrollToCurrent();
    updateGeometry();
}

// The typed value is committed while the editor still holds the old segment, comparing the
// unclamped number. With setMarks the range collapses to the segment and is then widened to pairs;
// updating_ stops both selectors' handlers from calling back in.
void SessionView::selectSegment(int segment, bool setMarks) {
    if (!table_.isOpen()) return;
    // A value still being typed belongs to the segment it was typed for.
    if (table_.current() != segment) editorPanel_->commitTypedValue();
    // Out-of-range numbers land on the nearest end; an empty table yields 1.
    segment = std::clamp(segment, 1, std::max(1, table_.count()));
    table_.setCurrent(segment);
    if (setMarks) {
        table_.setMarks(segment, segment);
        table_.widenMarksToPairs();
    }
    updating_ = true;
    vslider_->setValue(segment);
    segmentBox_->setValue(segment);
    updating_ = false;
    scrollToCurrent();
    refreshMarks();
    loadCurrent();
}

// With first 1, 7 rows and segment 10 the window becomes 4..10; with segment 2 and first 4 it
// becomes 2..8. The result is then held in 1..count-rows+1.
void SessionView::scrollToCurrent() {
    // Scroll just enough to show the current segment.
    const int segment = table_.current();
    int first = grid_->firstSegment();
    if (segment < first) first = segment;
    if (segment >= first + grid_->visibleRows()) first = segment - grid_->visibleRows() + 1;
    grid_->setFirstSegment(std::max(1, std::min(first, table_.count() - grid_->visibleRows() + 1)));
    grid_->setCurrent(segment);
}

// An unreadable segment leaves the editor as it was and emits nothing. load reports whether the
// segment is regular: only a regular one is editable and labelled with its number; a special one
// is locked and labelled "x".
void SessionView::loadCurrent() {
    auto r = table_.read(table_.current());
    if (!r) return;
    const bool regular = editor_.load(*r);
    editorPanel_->refresh();
    if (regular) {
        editorPanel_->setEditable(true, QString::number(table_.current()));
        // With the segment number selected the slider is left alone; otherwise the parameter is
        // selected again to get the new segment's slider setup, parking the slider when there is
        // none.
        if (editor_.selected() != kSegNumber) {
            if (auto s = editor_.select(editor_.selected()))
                editorPanel_->placeSlider(*s, global_.on());
            else
                editorPanel_->parkSlider();
        }
        editorPanel_->refresh();
    } else {
        editorPanel_->setEditable(false, "x");
    }
    refreshTimes();
    emit segmentLoaded();
    // During a drag no preview is asked for; the release reloads and asks then.
    if (!marking_) emit previewWanted();
}

void SessionView::commitEditor() {
    editorPanel_->commitTypedValue();
    if (tableShown()) storeEditor();
}

// A writable session may always change. For a read-only one the check counts only if it returns
// true and the table has become writable; the current segment and marks taken before the check are
// then put back.
bool SessionView::mayChange() {
    if (!table_.readOnly()) return true;
    // Saved under another name, the copy takes the change where it was made.
    const int current = table_.current();
    const int start = table_.selStart();
    const int finish = table_.selFinish();
    if (writeCheck_ && writeCheck_() && !table_.readOnly()) {
        table_.setCurrent(current);
        table_.setMarks(start, finish);
        table_.normalise();
        return true;
    }
    loadCurrent();  // the editor shows the segment as it stands
    return false;
}

// Only a readable regular segment is stored. mayChange is asked only when the editor's segment
// differs from the table's, so an unchanged store never prompts on a read-only session; times and
// segmentStored follow every store that gets this far.
void SessionView::storeEditor() {
    if (!table_.isOpen()) return;
    auto r = table_.read(table_.current());
    if (!r || !r->isRegular()) return;
    if (editor_.store(table_.count()) != *r && !mayChange()) return;
    const bool changed = table_.store(table_.current(), editor_.store(table_.count()));
    if (changed) grid_->refresh();
    refreshTimes();
    emit segmentStored(changed);
}

void SessionView::refreshTimes() {
    auto times = table_.times(table_.current());
    totalTime_->setText(QString::fromStdString(session::hms(times.total)));
    selectedTime_->setText(QString::fromStdString(session::hms(times.toSelected)));
}

QString SessionView::totalTimeText() const {
    return totalTime_->text();
}
QString SessionView::selectedTimeText() const {
    return selectedTime_->text();
}

void SessionView::refreshMarks() {
    grid_->setMarks(table_.selStart(), table_.selFinish());
    emit marksChanged();
}

// The clicked segment becomes current with the marks kept. For a special segment a value cell
// opens its own editor and the Seg cell only selects; for a regular one the column number serves
// as the parameter number.
void SessionView::onCellClicked(int segment, int column) {
    endGlobalMode();
    selectSegment(segment, false);
    auto r = table_.read(segment);
    if (!r) return;
    if (!r->isRegular()) {
        if (column != 0) emit specialSegmentClicked(r->kind() == session::Kind::Supplemental);
        return;
    }
    selectParam(column);
}

// The segment number parks the slider and gives focus to the selector, or to the spin box when the
// selector is hidden. For other parameters finishSide is compared before and after, so a change of
// side asks for one preview.
void SessionView::selectParam(int param) {
    endGlobalMode();
    editorPanel_->commitTypedValue();
    if (param == kSegNumber) {
        editor_.select(kSegNumber);
        editorPanel_->parkSlider();
        editorPanel_->refresh();
        (vslider_->isVisible() ? static_cast<QWidget*>(vslider_) : segmentBox_)->setFocus();
        return;
    }
    const bool finishBefore = editor_.finishSide();
    if (auto s = editor_.select(param)) {
        editorPanel_->refresh();
        editorPanel_->placeSlider(*s);
    }
    // The device shows the side being edited.
    if (editor_.finishSide() != finishBefore) emit previewWanted();
}

// global_.headingClicked decides whether global mode starts; with no slider setup nothing changes.
// The flash count restarts so the first flash waits a full period.
void SessionView::onHeadingClicked(int param) {
    Q_UNUSED(param);  // the editor's selected parameter is the one edited
    if (!table_.isOpen()) return;
    editorPanel_->commitTypedValue();
    auto s = global_.headingClicked(editor_);
    if (!s) return;
    flashTicks_ = 0;
    editorPanel_->setHeadingBorders(true);
    editorPanel_->setGlobalMarking(global_.param(), true);
    editorPanel_->refresh();
    editorPanel_->placeSlider(*s, true);
}

// Each toggle waits 30 ticks, 300 ms; the count only advances in global mode.
void SessionView::flashTick() {
    // About three flashes a second at the 10 ms tick.
    if (global_.on() && ++flashTicks_ >= 30) {
        flashTicks_ = 0;
        global_.tick();
        editorPanel_->setGlobalMarking(global_.param(), global_.headingMarked());
    }
}

void SessionView::endGlobalMode() {
    if (!global_.on()) return;
    global_.end();
    editorPanel_->setHeadingBorders(false);
}

// A refused change on a read-only session drops the move in global mode. global_.valueChanged runs
// first in any mode, repainting the grid when it reports a change; the editor takes the value only
// if the current segment is inside the marks, e.g. current 4 with marks 6..9 snaps back.
void SessionView::onSliderMoved(int value) {
    if (!table_.isOpen()) return;
    if (global_.on() && table_.readOnly() && !mayChange()) return;
    if (global_.valueChanged(editor_, table_, value)) grid_->refresh();
    const bool inRange =
        table_.current() >= table_.selStart() && table_.current() <= table_.selFinish();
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

// The slider is placed again after the box changes the editor, then the segment is stored.
void SessionView::onBoxClicked(int box, bool checked) {
    endGlobalMode();
    editor_.boxClicked(box, checked);
    editorPanel_->refresh();
    if (auto s = editor_.select(editor_.selected())) editorPanel_->placeSlider(*s);
    storeEditor();
}

// The box is applied over the marked range first; when the current segment is regular and inside
// the marks, the state passed to onBoxClicked is read from its stored codes so editor and table
// agree.
void SessionView::onBoxRightClicked(int box) {
    if (!gridFrame_->isVisible() || !mayChange()) return;
    bool state = editing::applyBoxOverRange(table_, box, editor_.boxes().checked[box]);
    // The editor's own segment shows what it now holds: segment 1 keeps its
    // soft start and the last segment its soft end even when clearing.
    if (auto r = table_.read(table_.current()); r && r->isRegular()) {
        const editing::BoxBit bit = editing::boxBit(box);
        // The box's bit lies in code byte 7, 8 or 9; any byte number other than 7 or 8 reads byte
        // 9.
        const std::uint8_t byte = bit.byte == 7   ? r->Codes[7]
                                  : bit.byte == 8 ? r->Codes[8]
                                                  : r->Codes[9];
        const bool inRange =
            table_.current() >= table_.selStart() && table_.current() <= table_.selFinish();
        if (inRange) state = (byte & bit.mask) != 0;
    }
    onBoxClicked(box, state);
    grid_->refresh();
}

void SessionView::onTableClicked(int table) {
    endGlobalMode();
    editor_.tableChosen(table);
    storeEditor();
}

}  // namespace lumivex::ui
