/*
 * Builds the segment editor's panel and turns what the user does on it into signals. The panel
 * holds a grid of value labels with clickable headings, a slider row with a read-only typed-value
 * box, option check boxes, four exclusive sound-table buttons and four run buttons. refresh()
 * copies the SegmentEditor model into these widgets while updating_ is set, so the programmatic
 * changes are not reported back as user actions. placeSlider() sets the slider up and shows it,
 * resizeEvent() keeps it centred under the selected label or heading, and parkSlider() hides it.
 * One event filter covers the slider, the boxes and the tables: it feeds keys to the model's typed
 * value, sets step sizes from the mouse modifiers, and reports right-clicks.
 */
#include "editor_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace lumivex::ui {
using namespace editing;

// Space, Return and Enter count as a left click, so a label reached with Tab can be used from the
// keyboard. Every other key goes on to QLabel's own handling.
void ClickLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked(Qt::LeftButton);
        return;
    }
    QLabel::keyPressEvent(event);
}

namespace {
// Captions under the headings, indexed by parameter. The start and finish columns share the same
// texts; the "Start" and "Finish" headings built in buildParameters tell them apart.
const char* kParamNames[kParamCount] = {"Seg. #",      "LFO #1",      "LF #1 Brite", "LFO #2",
                                        "LF #2 Brite", "Sound Pitch", "LFO #1",      "LF #1 Brite",
                                        "LFO #2",      "LF #2 Brite", "Sound Pitch", "Time"};

// Style-sheet selectors on dynamic properties are only re-evaluated when the widget is polished
// again. Without this, setting "side", "selected", "flash" or "bordered" would not change the
// widget's look.
void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
}
}  // namespace

EditorPanel::EditorPanel(SegmentEditor& editor, QWidget* parent) : QFrame(parent), editor_(editor) {
    setObjectName("fraBuffer");
    setFrameShape(QFrame::StyledPanel);
    // Each rule is keyed on the dynamic properties that refresh(), setGlobalMarking() and
    // setHeadingBorders() set, so the look follows the model without separate palettes.
    setStyleSheet(
        "QLabel[role=\"param\"] { border: 1px solid palette(mid); background: palette(base);"
        " padding: 2px 4px; }"
        "QLabel[role=\"param\"][side=\"true\"] { background: #fff4c2; }"
        "QLabel[role=\"param\"][selected=\"true\"] { border: 2px solid palette(highlight); }"
        "QLabel[role=\"param\"]:disabled { color: palette(mid); background: palette(window); }"
        "QLabel[role=\"heading\"] { color: palette(link); padding: 1px; }"
        "QLabel[role=\"heading\"][bordered=\"true\"] { border: 1px solid palette(mid); }"
        "QLabel[role=\"heading\"][flash=\"true\"] { background: palette(highlight);"
        " color: palette(highlighted-text); }"
        "QLabel[role]:focus { outline: 1px dotted palette(highlight); }");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Segment in Editor"), this);
    title->setObjectName("lblBufferTitle");
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    // Both builders cast layout() to the QVBoxLayout created above, so they must run after it
    // exists. The value grid comes first and sits above the row of boxes.
    buildParameters();
    buildBoxes();
}

void EditorPanel::buildParameters() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < kParamCount; ++k) {
        // Column 0, the segment number, has no heading and headings_[0] stays null. That is why
        // every heading loop and the anchor choice in resizeEvent start at 1.
        if (k >= 1) {
            // For example, k = 3 gives "Start", k = 8 gives "Finish", and k == kTime gives "Time"
            // whatever its position.
            const char* text = k == kTime ? "Time" : k <= 5 ? "Start" : "Finish";
            auto* h = new ClickLabel(tr(text), this);
            h->setObjectName(QString("lblSetAll_%1").arg(k));
            h->setProperty("role", "heading");
            h->setAlignment(Qt::AlignCenter);
            h->setCursor(Qt::PointingHandCursor);
            h->setToolTip(tr("Set the selected parameter in every segment of the marked range"));
            h->setFocusPolicy(Qt::TabFocus);
            // Only a left click is reported; other buttons on a heading do nothing.
            connect(h, &ClickLabel::clicked, this, [this, k](Qt::MouseButton b) {
                if (b == Qt::LeftButton) emit headingClicked(k);
            });
            headings_[k] = h;
            grid->addWidget(h, 0, k);
        }
        auto* name = new QLabel(tr(kParamNames[k]), this);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 1, k);
        auto* p = new ClickLabel(this);
        p->setObjectName(QString("lblSegmnParam_%1").arg(k));
        p->setProperty("role", "param");
        p->setAlignment(Qt::AlignCenter);
        // The width is fixed from a sample time text plus room for border and padding, so columns
        // keep their width as values change.
        p->setMinimumWidth(p->fontMetrics().horizontalAdvance("20:00.0") + 14);
        p->setFocusPolicy(Qt::TabFocus);
        p->setAccessibleName(tr(kParamNames[k]));
        // The buddy link sends the caption's focus to its value label.
        name->setBuddy(p);
        connect(p, &ClickLabel::clicked, this, [this, k](Qt::MouseButton b) {
            if (b == Qt::LeftButton) emit paramClicked(k);
        });
        params_[k] = p;
        grid->addWidget(p, 2, k);
    }
    sliderRow_ = new QWidget(this);
    slider_ = new QSlider(Qt::Horizontal, sliderRow_);
    slider_->setObjectName("HSlider1");
    slider_->setAccessibleName(tr("Parameter value"));
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->setTickPosition(QSlider::TicksBelow);
    // The panel's eventFilter sees the slider's keys and mouse presses before the slider does, and
    // can swallow them.
    slider_->installEventFilter(this);
    typedBox_ = new QLineEdit(sliderRow_);
    typedBox_->setObjectName("txtBufferValu");
    typedBox_->setReadOnly(true);
    // Digits are typed while the slider has focus and are only shown here. Keeping focus off the
    // box keeps the keys flowing through the slider's filter.
    typedBox_->setFocusPolicy(Qt::NoFocus);
    typedBox_->setFixedWidth(typedBox_->fontMetrics().horizontalAdvance("00000.0") + 12);
    typedBox_->hide();
    // The row's height is fixed to the taller of the two widgets plus 4, so showing or hiding them
    // never moves the rows below. The slider is placed at y = 2, which leaves 2 px above and below
    // it.
    const int h = std::max(slider_->sizeHint().height(), typedBox_->sizeHint().height()) + 4;
    sliderRow_->setFixedHeight(h);
    slider_->hide();
    // Values set from code (refresh, placeSlider, setSliderValue) run with updating_ set, so only
    // user moves emit sliderMoved.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        if (!updating_) emit sliderMoved(v);
    });
    // The row spans every column and has no layout of its own, so resizeEvent can move the slider
    // under any column.
    grid->addWidget(sliderRow_, 3, 0, 1, kParamCount);
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

void EditorPanel::buildBoxes() {
    auto* row = new QHBoxLayout;
    // Builds check box b. A left click is reported through clicked; a right-click reaches the
    // panel through the event filter. The box is stored at boxes_[b].
    auto makeBox = [this](int b, QLayout* into) {
        auto* c = new QCheckBox(tr(boxCaption(b)), this);
        c->setObjectName(QString("chkSegCtrl_%1").arg(b));
        c->setToolTip(tr("Right-click: set or clear in every segment of the marked range"));
        c->installEventFilter(this);
        connect(c, &QCheckBox::clicked, this, [this, b](bool on) {
            if (!updating_) emit boxClicked(b, on);
        });
        boxes_[b] = c;
        into->addWidget(c);
    };
    auto* light = new QGroupBox(tr("Light Frames"), this);
    light->setObjectName("fraLightFrames");
    auto* lightLayout = new QGridLayout(light);
    auto* sound = new QGroupBox(tr("Sound"), this);
    sound->setObjectName("fraSound");
    auto* soundLayout = new QGridLayout(sound);
    // Each box gets its own small layout placed in the grid cell (row r, column c).
    auto place = [&](QGridLayout* g, int b, int r, int c) {
        auto* holder = new QHBoxLayout;
        makeBox(b, holder);
        g->addLayout(holder, r, c);
    };
    place(lightLayout, kLfActive, 0, 0);
    place(lightLayout, kLfSoftOn, 1, 0);
    place(lightLayout, kLfSoftOff, 2, 0);
    place(lightLayout, kSync, 3, 0);
    place(lightLayout, kDualLfo, 0, 1);
    place(lightLayout, kSpclLf1, 1, 1);
    place(lightLayout, kSpclLf2, 2, 1);
    place(soundLayout, kSndActive, 0, 0);
    place(soundLayout, kSndSoftOn, 1, 0);
    place(soundLayout, kSndSoftOff, 2, 0);
    place(soundLayout, kBinBeat, 3, 0);
    place(soundLayout, kSndMod, 0, 1);
    place(soundLayout, kDualBb, 1, 1);
    place(soundLayout, kSpclSnd, 2, 1);
    auto* tablesBox = new QGroupBox(tr("Sound Table"), this);
    auto* tablesLayout = new QVBoxLayout(tablesBox);
    // The group makes the four buttons exclusive. Ids 0..3 match the tables_ index and the number
    // sent by tableClicked.
    auto* group = new QButtonGroup(this);
    for (int t = 0; t < 4; ++t) {
        auto* r = new QRadioButton(tr("Table%1").arg(t + 1), tablesBox);
        r->setObjectName(QString("optSndTable_%1").arg(t));
        r->setToolTip(tr("Right-click: use this table in every segment of the marked range"));
        r->installEventFilter(this);
        group->addButton(r, t);
        connect(r, &QRadioButton::clicked, this, [this, t] {
            if (!updating_) emit tableClicked(t);
        });
        tables_[t] = r;
        tablesLayout->addWidget(r);
    }
    soundLayout->addWidget(tablesBox, 0, 2, 4, 1);

    auto* other = new QVBoxLayout;
    // The box goes at the top of the right-hand column; the stretch pushes the run buttons to its
    // bottom.
    makeBox(kNoBioFd, other);
    other->addStretch();
    const char* runCaptions[4] = {"Run Session", "Run Segments", "Run Segment", "Cancel"};
    const char* runNames[4] = {"cmdRunSession", "cmdRunSegments", "cmdRunSegment", "cmdCancel"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(tr(runCaptions[i]), this);
        b->setObjectName(runNames[i]);
        // Each run button starts disabled; setRunButtonsEnabled and setCancelEnabled turn them on
        // later.
        b->setEnabled(false);
        b->setVisible(false);  // shown while the device follows the editor
        connect(b, &QPushButton::clicked, this, [this, i] { emit runClicked(i); });
        runButtons_[i] = b;
        other->addWidget(b);
    }
    lowerRow_ = light;
    row->addWidget(light);
    row->addWidget(sound);
    // The run buttons keep to the right edge: the frames beside them change
    // size as the slider comes and goes, and a button about to be clicked
    // must not move.
    row->addStretch(1);
    row->addLayout(other);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// updating_ stays set for the whole copy, so no change made here is reported as a user action.
void EditorPanel::refresh() {
    updating_ = true;
    const OptionBoxes& o = editor_.boxes();
    for (int k = 0; k < kParamCount; ++k) {
        params_[k]->setText(QString::fromLatin1(editor_.label(k).c_str()));
        // The segment number column is never marked. For every other column, if finishSide() is
        // true the finish columns get side = true; if it is false the start columns do. The Time
        // column follows isFinishSide(kTime).
        const bool side = k != kSegNumber && (isFinishSide(k) == editor_.finishSide());
        params_[k]->setProperty("side", side);
        params_[k]->setProperty("selected", k == editor_.selected());
        // When the whole panel is disabled the value labels stay grey even if the model enables
        // them.
        params_[k]->setEnabled(editor_.paramEnabled(k) && isEnabled());
        repolish(params_[k]);
    }
    for (int b = 0; b < kBoxCount; ++b) {
        boxes_[b]->setChecked(o.checked[b]);
        boxes_[b]->setEnabled(o.enabled[b]);
    }
    for (int t = 0; t < 4; ++t) {
        tables_[t]->setChecked(o.soundTable == t);
        tables_[t]->setEnabled(o.tablesEnabled);
    }
    updating_ = false;
}

// The range is set before the value, so the value is not clamped to the previous parameter's
// range. updating_ stops that setValue from emitting sliderMoved.
void EditorPanel::placeSlider(const SegmentEditor::Slider& s, bool underHeading) {
    updating_ = true;
    slider_->setRange(s.setup.min, s.setup.max);
    slider_->setSingleStep(s.setup.smallStep);
    slider_->setPageStep(s.setup.largeStep);
    slider_->setTickInterval(s.setup.tickEvery);
    slider_->setTickPosition(s.ticksOnFinishSide ? QSlider::TicksBelow : QSlider::TicksAbove);
    slider_->setValue(s.value);
    updating_ = false;
    sliderWidthTwips_ = s.setup.widthTwips;
    underHeading_ = underHeading;
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    // Twice the classic width in pixels keeps small steps reachable by mouse.
    const int width = static_cast<int>(s.setup.widthTwips * dpi / 1440.0 * 2.0);
    slider_->resize(width, slider_->sizeHint().height());
    slider_->show();
    // A null event only reruns the placement: resizeEvent skips the base handler when event is
    // null.
    resizeEvent(nullptr);
    // Focus goes to the slider so typed digits and letters pass through the event filter.
    slider_->setFocus();
}

void EditorPanel::parkSlider() {
    // A hidden slider's focus would go to the next control, and the window
    // would scroll to it: it goes to Cancel, beside the run buttons, or nowhere.
    if (slider_->hasFocus() || typedBox_->hasFocus()) {
        if (runButtons_[3]->isVisible() && runButtons_[3]->isEnabled())
            runButtons_[3]->setFocus();
        else
            slider_->clearFocus();
    }
    slider_->hide();
    typedBox_->hide();
}

// The updating_ guard makes the slider show the value without emitting sliderMoved.
void EditorPanel::setSliderValue(int value) {
    updating_ = true;
    slider_->setValue(value);
    updating_ = false;
}

void EditorPanel::resizeEvent(QResizeEvent* event) {
    if (event) QFrame::resizeEvent(event);
    if (!slider_ || slider_->isHidden()) return;
    // With underHeading_ set the slider centres on the heading; k = 0 has no heading, so the value
    // label is used instead.
    const int k = editor_.selected();
    QWidget* anchor = underHeading_ && k >= 1 ? static_cast<QWidget*>(headings_[k]) : params_[k];
    // The centre is converted into sliderRow_ coordinates, since the slider is moved inside that
    // row.
    const int centre = anchor->mapTo(this, anchor->rect().center()).x() - sliderRow_->x();
    int x = centre - slider_->width() / 2;
    // The slider, a 6 px gap and the typed box must all fit in the row. For example, a row of 600
    // with a slider of 200 and a box of 60 gives room = 334, so a centre of 500 (x = 400) is
    // clamped to 334. std::max(0, room) keeps clamp's bounds ordered when the row is too narrow.
    const int room = sliderRow_->width() - slider_->width() - typedBox_->width() - 6;
    x = std::clamp(x, 0, std::max(0, room));
    slider_->move(x, 2);
    // The typed box sits 6 px right of the slider, centred vertically in the row.
    typedBox_->move(x + slider_->width() + 6, (sliderRow_->height() - typedBox_->height()) / 2);
}

// The segment number label (k = 0) stays enabled and gets segmentText. Boxes and tables are ANDed
// with their current state, so editable = true never re-enables a box the model disabled; only
// refresh() restores those states.
void EditorPanel::setEditable(bool editable, const QString& segmentText) {
    for (int k = 1; k < kParamCount; ++k)
        params_[k]->setEnabled(editable && editor_.paramEnabled(k));
    for (auto* b : boxes_)
        b->setEnabled(editable && b->isEnabled());
    for (auto* t : tables_)
        t->setEnabled(editable && t->isEnabled());
    params_[kSegNumber]->setText(segmentText);
    if (!editable) parkSlider();
}

// At most one heading flashes. Passing on = false, or a heading outside 1..11, clears every
// heading.
void EditorPanel::setGlobalMarking(int heading, bool on) {
    for (int k = 1; k < kParamCount; ++k) {
        headings_[k]->setProperty("flash", k == heading && on);
        repolish(headings_[k]);
    }
}

// Turning the borders off also clears any flash.
void EditorPanel::setHeadingBorders(bool on) {
    for (int k = 1; k < kParamCount; ++k) {
        headings_[k]->setProperty("bordered", on);
        if (!on) headings_[k]->setProperty("flash", false);
        repolish(headings_[k]);
    }
}

void EditorPanel::setRunButtonsEnabled(bool enabled) {
    // The focus of a run button that goes grey stays beside it on Cancel, so
    // the window does not scroll to wherever the focus would go next.
    bool hadFocus = false;
    // Only the first three buttons are checked here; index 3 is Cancel.
    for (int i = 0; i < 3; ++i)
        hadFocus = hadFocus || runButtons_[i]->hasFocus();
    if (!enabled && hadFocus && runButtons_[3]->isVisible() && runButtons_[3]->isEnabled())
        runButtons_[3]->setFocus();
    for (int i = 0; i < 3; ++i)
        runButtons_[i]->setEnabled(enabled);
}

void EditorPanel::setCancelEnabled(bool enabled) {
    runButtons_[3]->setEnabled(enabled);
}

// The box text and its visibility both follow the model's typed value.
void EditorPanel::showTyped() {
    typedBox_->setText(QString::fromStdString(editor_.typed().text()));
    typedBox_->setVisible(editor_.typed().visible());
}

// enter() may produce no value; the box is refreshed either way, and typedValueEntered is emitted
// only when a value came back.
void EditorPanel::commitTypedValue() {
    if (!editor_.typed().visible()) return;
    auto v = editor_.typed().enter();
    showTyped();
    if (v) emit typedValueEntered(*v);
}

bool EditorPanel::sliderKey(QKeyEvent* e) {
    const QString text = e->text();
    const int key = e->key();
    // A Ctrl or Alt letter is not treated as a letter: it clears the code and then reaches the
    // slider through the final return false.
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z &&
                        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool modifierOnly = key == Qt::Key_Shift || key == Qt::Key_Control ||
                              key == Qt::Key_Alt || key == Qt::Key_Meta ||
                              key == Qt::Key_CapsLock || key == Qt::Key_AltGr;
    // Any other key (a digit, the point, an arrow) empties the engineering code.
    if (!letter && !modifierOnly) emit letterTyped('\0');
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Comma ||
        key == Qt::Key_Backspace) {
        // Qt's key codes for digits and the period equal their ASCII codes. A comma is entered as
        // a point and Backspace as '\b'. Returning true keeps these keys from moving the slider.
        char c = key == Qt::Key_Backspace ? '\b'
                 : key == Qt::Key_Comma   ? '.'
                                          : static_cast<char>(key);
        editor_.typed().key(c);
        showTyped();
        return true;
    }
    // Escape is taken only while a value is being typed; otherwise it reaches the slider.
    if (key == Qt::Key_Escape && editor_.typed().visible()) {
        editor_.typed().escape();
        showTyped();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commitTypedValue();
        return true;
    }
    // Qt's key codes for A..Z are the upper-case ASCII codes, so letterTyped gets 'A'..'Z' whether
    // or not Shift is held.
    if (letter) {
        emit letterTyped(static_cast<char>(key));
        return true;
    }
    // Arrows, Page Up/Down, Home and End reach the slider and move it normally.
    return false;
}

bool EditorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_) {
        // While a value is being typed, Delete clears it (as Esc) instead of
        // reaching the Delete Segment command: the key goes to the slider.
        if (event->type() == QEvent::ShortcutOverride && editor_.typed().visible() &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
            event->accept();
            return true;
        }
        // The KeyPress that follows the accepted ShortcutOverride clears the typed value instead
        // of editing it.
        if (event->type() == QEvent::KeyPress && editor_.typed().visible() &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
            editor_.typed().escape();
            showTyped();
            return true;
        }
        // Every other key press goes through sliderKey, and its return value decides whether the
        // slider sees the key.
        if (event->type() == QEvent::KeyPress) return sliderKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Shift and Ctrl on a press choose the model's step sizes, which are read back before
            // the slider acts on the click. A right press is swallowed so the slider does not
            // start its own drag.
            editor_.press(m->modifiers() & Qt::ShiftModifier, m->modifiers() & Qt::ControlModifier);
            slider_->setSingleStep(editor_.steps().smallStep);
            slider_->setPageStep(editor_.steps().largeStep);
            if (m->button() == Qt::RightButton) return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::RightButton) {
                // The jump is computed in the slider's classic width in twips, so the
                // same pointer fraction gives the same value at any size.
                const double x =
                    m->position().x() * sliderWidthTwips_ / std::max(1, slider_->width());
                // This setValue runs without updating_, so the jump is reported through
                // sliderMoved.
                slider_->setValue(editor_.jump(x));
                return true;
            }
        }
        return false;
    }
    // Right-button releases on the check boxes and table buttons become "whole marked range"
    // signals and are consumed.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (int b = 0; b < kBoxCount; ++b) {
            if (watched == boxes_[b]) {
                emit boxRightClicked(b);
                return true;
            }
        }
        for (int t = 0; t < 4; ++t) {
            if (watched == tables_[t]) {
                emit tableRightClicked(t);
                return true;
            }
        }
    }
    // Everything else, including left clicks on boxes and tables, goes on to normal handling.
    return QFrame::eventFilter(watched, event);
}

}  // namespace lumivex::ui
