/*
 * Builds and drives the Biofeedback control segment frame: a grid of sensor, start and finish
 * labels per column with a value slider row, a row of sensitivity labels with its own slider row,
 * a hidden frame of extra check boxes and four sound-table buttons, and the store, send and cancel
 * buttons. A click on a label asks the BfEditor model for a selection, and only when it gives one
 * is the matching slider row shown. The base panel then places that row through placeSliders and
 * activeSlider. refresh copies the whole model back into the controls. The sensor choice is a
 * floating list over the panel, closed by a click, Escape, Enter or loss of focus.
 */
#include "bf_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "link/senders.h"

namespace lumivex::ui {
using editing::BfEditor;

namespace {
// Editor texts are byte strings, read as Latin-1.
QString latin(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

}  // namespace

// A new segment starts from the block held in the settings; the three lines are the message the
// base panel shows when the edited segment has moved in the table.
BfPanel::BfPanel(const session::Settings& settings, SpecialSendFn send, QWidget* parent)
    : SpecialPanelOf(BfEditor(settings.bfBlock), std::move(send),
                     {"The Biofeedback segment being edited is no longer",
                      "where it was in the session table.", "Nothing was written."},
                     parent) {
    setObjectName("fraQLctrl");
    // The sensor list's entries get some room around them.
    setStyleSheet(QString::fromLatin1(special::kValueLabelStyle) +
                  "QListWidget#lstSensor::item { padding: 2px 6px; }");
    addHead(tr("Biofeedback Control Segment"), "lblQLsegNum");

    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(6);
    columns->setVerticalSpacing(3);
    buildColumns(columns);
    body()->addLayout(columns);
    auto* sens = new QGridLayout;
    sens->setHorizontalSpacing(6);
    sens->setVerticalSpacing(3);
    buildSensitivities(sens);
    body()->addLayout(sens);

    extraOpener_ = new ClickLabel(tr(editing::bf_captions::kAdditional), this);
    extraOpener_->setObjectName("lblAddCtrls");
    extraOpener_->setStyleSheet("color: palette(link); text-decoration: underline;");
    extraOpener_->setCursor(Qt::PointingHandCursor);
    extraOpener_->setFocusPolicy(Qt::TabFocus);
    // Only a left click opens the frame, and the focus goes to its Okay button.
    connect(extraOpener_, &ClickLabel::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) {
            extraFrame_->show();
            okay_->setFocus();
            // Where the panel has less room than it needs, it scrolls to them.
            revealInView(extraFrame_, true);
        }
    });
    body()->addWidget(extraOpener_, 0, Qt::AlignLeft);
    body()->addWidget(buildAdditional());
    body()->addLayout(buildButtons());

    // The list is a child of the panel but in no layout, so it floats where showSensorList moves
    // it; row i is sensorChoices()[i], as the entries are added in that order.
    sensorList_ = new QListWidget(this);
    sensorList_->setObjectName("lstSensor");
    for (int code : BfEditor::sensorChoices())
        sensorList_->addItem(QString::fromLatin1(editing::sensorName(code)));
    // Escape, Enter and loss of focus on the list are handled in eventFilter.
    sensorList_->installEventFilter(this);
    sensorList_->hide();
    connect(sensorList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = sensorList_->row(item);
        // listColumn_ stays -1 until showSensorList first opens the list for a column.
        if (listColumn_ >= 0 && row >= 0)
            editor_.chooseSensor(listColumn_, BfEditor::sensorChoices()[row]);
        sensorList_->hide();
        refresh();
    });
    hide();
}

// Grid rows: 0 captions, 1 sensor, 2 start, 3 finish, 4 the slider row; column 0 holds the row
// titles, so data column c sits in grid column c + 1.
void BfPanel::buildColumns(QGridLayout* grid) {
    const char* rows[3] = {"Sensor", "Start", "Finish"};
    for (int r = 0; r < 3; ++r)
        grid->addWidget(new QLabel(tr(rows[r]), this), r + 1, 0);
    for (int c = 0; c < editing::kBfColumns; ++c) {
        const QString caption = tr(editing::bfColumnCaption(c));
        auto* head = new QLabel(caption, this);
        head->setAlignment(Qt::AlignCenter);
        head->setWordWrap(true);
        // Long captions wrap onto a second line; keep room for it at any scale.
        head->setMinimumHeight(head->fontMetrics().lineSpacing() * 2 + 2);
        grid->addWidget(head, 0, c + 1, Qt::AlignBottom);
        auto* s =
            special::valueLabel(this, QString("lblQLsensor_%1").arg(c), caption + tr(" sensor"), 6);
        connect(s, &ClickLabel::clicked, this, [this, c](Qt::MouseButton b) {
            if (b == Qt::LeftButton) showSensorList(c);
        });
        sensors_[c] = s;
        grid->addWidget(s, 1, c + 1);
        // f is 0 for the start label and 1 for the finish label of the column.
        for (int f = 0; f < 2; ++f) {
            const QString name = QString(f ? "lblQLfinish_%1" : "lblQLstart_%1").arg(c);
            auto* l =
                special::valueLabel(this, name, caption + (f ? tr(" finish") : tr(" start")), 4);
            connect(l, &ClickLabel::clicked, this, [this, c, f](Qt::MouseButton b) {
                if (b == Qt::LeftButton) selectValue(c, f == 1);
            });
            (f ? finishes_ : starts_)[c] = l;
            grid->addWidget(l, 2 + f, c + 1);
        }
    }
    QWidget* row = addSliderRow("sldrQLctrl", "txtQLctrlValu", 18, tr("Biofeedback value"));
    grid->addWidget(row, 4, 1, 1, editing::kBfColumns);
}

// The name and the value label of an input both select the same sensitivity; input i is named
// after sensor code i + 1, so input 0 shows sensorName(1).
void BfPanel::buildSensitivities(QGridLayout* grid) {
    grid->addWidget(special::boldLabel(tr("Sensitivity"), this), 0, 0, 2, 1, Qt::AlignVCenter);
    for (int i = 0; i < editing::kSensInputs; ++i) {
        const QString name = QString::fromLatin1(editing::sensorName(i + 1));
        auto* n = new ClickLabel(name, this);
        n->setObjectName(QString("lblSenstvName_%1").arg(i));
        n->setAlignment(Qt::AlignCenter);
        n->setCursor(Qt::PointingHandCursor);
        auto* l =
            special::valueLabel(this, QString("lblSenstv_%1").arg(i), name + tr(" sensitivity"), 5);
        for (ClickLabel* w : {n, l}) {
            connect(w, &ClickLabel::clicked, this, [this, i](Qt::MouseButton b) {
                if (b == Qt::LeftButton) selectSensitivity(i);
            });
        }
        sensNames_[i] = n;
        sens_[i] = l;
        grid->addWidget(n, 0, i + 1);
        grid->addWidget(l, 1, i + 1);
    }
    QWidget* row = addSliderRow("HsldrSenstv", "txtSenstvValu", 14, tr("Sensitivity code"));
    // Only the sensitivity row gets its slider set up from the editing layer here.
    setUpRow(kSensRow, editing::bfSensitivitySlider());
    // The row reaches into the stretch column so the slider can sit under the last input.
    grid->addWidget(row, 2, 1, 1, editing::kSensInputs + 1);
    grid->setColumnStretch(editing::kSensInputs + 1, 1);
}

// Extra e goes to grid row e / 2, column e % 2, so e = 3 lands in row 1, column 1; the sound-table
// row is placed in grid row 3.
QWidget* BfPanel::buildAdditional() {
    auto* frame = new QFrame(this);
    frame->setObjectName("fraAddCtrls");
    frame->setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(frame);
    for (int e = 0; e < editing::kBfExtras; ++e) {
        auto* box = new QCheckBox(tr(editing::bfExtraCaption(e)), frame);
        box->setObjectName(QString("chkSetBFbits_%1").arg(e));
        connect(box, &QCheckBox::clicked, this, [this, e](bool on) {
            // While refresh is copying the model in, updating_ is set and these handlers leave the
            // editor alone.
            if (!updating_) editor_.setExtra(e, on);
        });
        extras_[e] = box;
        g->addWidget(box, e / 2, e % 2);
    }
    auto* tables = new QHBoxLayout;
    auto* group = new QButtonGroup(frame);
    for (int t = 0; t < 4; ++t) {
        auto* r = new QRadioButton(tr("Table%1").arg(t + 1), frame);
        r->setObjectName(QString("optBFsnd_%1").arg(t));
        // The group is exclusive by default, so only one table button stays checked.
        group->addButton(r, t);
        connect(r, &QRadioButton::clicked, this, [this, t] {
            if (!updating_) editor_.setSoundTable(t);
        });
        tables_[t] = r;
        tables->addWidget(r);
    }
    tables->addStretch();
    okay_ = new QPushButton(tr(editing::bf_captions::kOkay), frame);
    okay_->setObjectName("cmdAddCtrlsOkay");
    // Okay only hides the frame: each box and table button has already written its change to the
    // editor when clicked.
    connect(okay_, &QPushButton::clicked, frame, &QWidget::hide);
    tables->addWidget(okay_);
    g->addLayout(tables, 3, 0, 1, 2);
    extraFrame_ = frame;
    frame->hide();
    return frame;
}

QLayout* BfPanel::buildButtons() {
    auto* row = new QHBoxLayout;
    row->addWidget(makeUpdateDefaultBox(tr(editing::bf_captions::kUpdateDefault), "chkUpBFSeg"));
    row->addStretch();
    // makeButtons fills buttons_, which the loop below adds to the row.
    makeButtons({"cmdInsertInSes", "cmdSend2Lum", "cmdQLcancel"}, editing::bf_captions::kSend,
                "Cancel");
    for (QPushButton* b : buttons_)
        row->addWidget(b);
    return row;
}

SpecialSendFn BfPanel::linkSender(link::Link* link) {
    // An empty sender is what leaves Send to Lumivex disabled.
    if (!link) return {};
    return [link](const std::vector<std::uint8_t>& block, bool storeDefault) {
        // The device call takes a fixed 24-byte span, so a block of any other size is dropped
        // without a send.
        if (block.size() != editing::kBfBlockSize) return;
        link::sendBiofeedback(*link, std::span<const std::uint8_t, 24>(block.data(), 24),
                              storeDefault);
    };
}

void BfPanel::hidePopups(bool opening) {
    sensorList_->hide();
    // The additional controls start closed at each opening.
    if (opening) extraFrame_->hide();
}

// updating_ stays set until every box and button matches the model.
void BfPanel::refresh() {
    updating_ = true;
    const auto& sel = editor_.selected();
    using What = BfEditor::Selection::What;
    for (int c = 0; c < editing::kBfColumns; ++c) {
        sensors_[c]->setText(latin(editor_.sensorText(c)));
        for (int f = 0; f < 2; ++f) {
            ClickLabel* l = valueLabel(c, f == 1);
            l->setText(latin(editor_.valueText(c, f == 1)));
            // The selected property, followed by a repolish, lets the style sheet mark the label
            // being edited.
            l->setProperty("selected",
                           sel.what == What::Value && sel.index == c && sel.finish == (f == 1));
            special::repolish(l);
        }
    }
    for (int i = 0; i < editing::kSensInputs; ++i) {
        sens_[i]->setText(latin(editor_.sensText(i)));
        sens_[i]->setProperty("selected", sel.what == What::Sensitivity && sel.index == i);
        special::repolish(sens_[i]);
    }
    const auto& controls = editor_.controls();
    for (int e = 0; e < editing::kBfExtras; ++e)
        extras_[e]->setChecked(controls.extra[e]);
    for (int t = 0; t < 4; ++t)
        tables_[t]->setChecked(controls.soundTable == t);
    updating_ = false;
}

void BfPanel::showSensorList(int column) {
    // Only one popup at a time: an open slider row closes first.
    hideSliders();
    listColumn_ = column;
    const auto choices = BfEditor::sensorChoices();
    auto it = std::find(choices.begin(), choices.end(), editor_.controls().sensor[column]);
    // A sensor code that is not among the choices leaves no row current.
    sensorList_->setCurrentRow(it == choices.end() ? -1 : static_cast<int>(it - choices.begin()));
    ClickLabel* label = sensors_[column];
    const int rowHeight = sensorList_->sizeHintForRow(0);
    // The list is at least as wide as the label and as wide as its widest entry plus 8 pixels.
    const int width = std::max(label->width(), sensorList_->sizeHintForColumn(0) + 8);
    // Tall enough for every entry without a scroll bar; with 20-pixel rows, 5 entries and a
    // 1-pixel frame, that is 102 pixels.
    sensorList_->resize(width, rowHeight * sensorList_->count() + 2 * sensorList_->frameWidth());
    // It opens just below the label.
    QPoint at = label->mapTo(this, QPoint(0, label->height()));
    // Kept inside the panel: x is clamped so the list's right edge stays in, and y is pulled up so
    // its bottom stays in, but never above 0.
    at.setX(std::clamp(at.x(), 0, std::max(0, this->width() - sensorList_->width())));
    at.setY(std::min(at.y(), std::max(0, this->height() - sensorList_->height())));
    sensorList_->move(at);
    sensorList_->show();
    sensorList_->raise();
    sensorList_->setFocus();
}

void BfPanel::selectValue(int column, bool finish) {
    auto s = editor_.selectValue(column, finish);
    // The editor gives no slider when it refuses the selection, and nothing changes then.
    if (!s) return;
    sensorList_->hide();
    // Ticks below the slider mark a finish value and ticks above mark a start value.
    valueSlider()->setTickPosition(finish ? QSlider::TicksBelow : QSlider::TicksAbove);
    showSlider(kValueRow, *s);
}

void BfPanel::selectSensitivity(int input) {
    auto s = editor_.selectSensitivity(input);
    if (!s) return;
    sensorList_->hide();
    showSlider(kSensRow, *s);
}

int BfPanel::activeSlider() const {
    // Any selection other than a value, including none, reports the sensitivity row.
    return editor_.selected().what == BfEditor::Selection::What::Value ? kValueRow : kSensRow;
}

void BfPanel::placeSliders() {
    const auto& sel = editor_.selected();
    using What = BfEditor::Selection::What;
    // With nothing selected, neither row is placed.
    if (sel.what == What::Value) placeRow(kValueRow, valueLabel(sel.index, sel.finish));
    if (sel.what == What::Sensitivity) placeRow(kSensRow, sens_[sel.index]);
}

bool BfPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sensorList_) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Escape) {
                sensorList_->hide();
                // Escape gives the focus back to the sensor label of the column the list was
                // opened for.
                sensors_[listColumn_]->setFocus();
                return true;
            }
            if (special::isEnter(k) && sensorList_->currentItem()) {
                // Enter reuses the click handler, so the choice is stored and the list closed in
                // one place.
                emit sensorList_->itemClicked(sensorList_->currentItem());
                return true;
            }
        }
        // Any loss of focus closes the list, including the one Escape causes.
        if (event->type() == QEvent::FocusOut) sensorList_->hide();
    }
    return SpecialPanel::eventFilter(watched, event);
}

}  // namespace lumivex::ui
