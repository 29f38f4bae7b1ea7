#include "bf_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "link/senders.h"

namespace lumivex::ui {
using editing::BfEditor;
using editing::StoreMode;
using session::Outcome;

namespace {
QString latin(const std::string& s) {
    return QString::fromLatin1(s.c_str());
}

}  // namespace

BfPanel::BfPanel(const session::Settings& settings, SpecialSendFn send, QWidget* parent)
    : QFrame(parent), editor_(settings.bfBlock), sendFn_(std::move(send)) {
    setObjectName("fraQLctrl");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The sensor list's entries get some room around them.
    setStyleSheet(QString::fromLatin1(special::kValueLabelStyle) +
                  "QListWidget#lstSensor::item { padding: 2px 6px; }");
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(special::boldLabel(tr("Biofeedback Control Segment"), this));
    head->addStretch();
    segment_ = new QLabel(this);
    segment_->setObjectName("lblQLsegNum");
    head->addWidget(segment_);
    v->addLayout(head);

    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(6);
    columns->setVerticalSpacing(3);
    buildColumns(columns);
    v->addLayout(columns);
    auto* sens = new QGridLayout;
    sens->setHorizontalSpacing(6);
    sens->setVerticalSpacing(3);
    buildSensitivities(sens);
    v->addLayout(sens);

    extraOpener_ = new ClickLabel(tr(editing::bf_captions::kAdditional), this);
    extraOpener_->setObjectName("lblAddCtrls");
    extraOpener_->setStyleSheet("color: palette(link); text-decoration: underline;");
    extraOpener_->setCursor(Qt::PointingHandCursor);
    extraOpener_->setFocusPolicy(Qt::TabFocus);
    connect(extraOpener_, &ClickLabel::clicked, this, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton) {
            extraFrame_->show();
            okay_->setFocus();
        }
    });
    v->addWidget(extraOpener_, 0, Qt::AlignLeft);
    v->addWidget(buildAdditional());
    v->addLayout(buildButtons());

    sensorList_ = new QListWidget(this);
    sensorList_->setObjectName("lstSensor");
    for (int code : BfEditor::sensorChoices())
        sensorList_->addItem(QString::fromLatin1(editing::sensorName(code)));
    sensorList_->installEventFilter(this);
    sensorList_->hide();
    connect(sensorList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = sensorList_->row(item);
        if (listColumn_ >= 0 && row >= 0)
            editor_.chooseSensor(listColumn_, BfEditor::sensorChoices()[row]);
        sensorList_->hide();
        refresh();
    });
    hide();
}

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
    valueRow_ =
        special::sliderRow(this, valueSlider_, valueTyped_, "sldrQLctrl", "txtQLctrlValu", 18);
    valueSlider_->setAccessibleName(tr("Biofeedback value"));
    valueSlider_->installEventFilter(this);
    connect(valueSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (updating_) return;
        editor_.sliderMoved(value);
        refresh();
    });
    grid->addWidget(valueRow_, 4, 1, 1, editing::kBfColumns);
}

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
    sensRow_ =
        special::sliderRow(this, sensSlider_, sensTyped_, "HsldrSenstv", "txtSenstvValu", 14);
    sensSlider_->setAccessibleName(tr("Sensitivity code"));
    sensSlider_->installEventFilter(this);
    const auto setup = editing::bfSensitivitySlider();
    sensSlider_->setRange(setup.min, setup.max);
    sensSlider_->setSingleStep(setup.smallStep);
    sensSlider_->setPageStep(setup.largeStep);
    sensSlider_->setTickInterval(setup.tickEvery);
    connect(sensSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (updating_) return;
        editor_.sliderMoved(value);
        refresh();
    });
    // The row reaches into the stretch column so the slider can sit under the last input.
    grid->addWidget(sensRow_, 2, 1, 1, editing::kSensInputs + 1);
    grid->setColumnStretch(editing::kSensInputs + 1, 1);
}

QWidget* BfPanel::buildAdditional() {
    auto* frame = new QFrame(this);
    frame->setObjectName("fraAddCtrls");
    frame->setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(frame);
    for (int e = 0; e < editing::kBfExtras; ++e) {
        auto* box = new QCheckBox(tr(editing::bfExtraCaption(e)), frame);
        box->setObjectName(QString("chkSetBFbits_%1").arg(e));
        connect(box, &QCheckBox::clicked, this, [this, e](bool on) {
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
    connect(okay_, &QPushButton::clicked, frame, &QWidget::hide);
    tables->addWidget(okay_);
    g->addLayout(tables, 3, 0, 1, 2);
    extraFrame_ = frame;
    frame->hide();
    return frame;
}

QLayout* BfPanel::buildButtons() {
    auto* row = new QHBoxLayout;
    updateDefault_ = new QCheckBox(tr(editing::bf_captions::kUpdateDefault), this);
    updateDefault_->setObjectName("chkUpBFSeg");
    connect(updateDefault_, &QCheckBox::toggled, this,
            [this](bool on) { editor_.updateDefault = on; });
    row->addWidget(updateDefault_);
    row->addStretch();
    store_ = new QPushButton(tr(editing::storeCaption(StoreMode::Insert)), this);
    store_->setObjectName("cmdInsertInSes");
    send_ = new QPushButton(tr(editing::bf_captions::kSend), this);
    send_->setObjectName("cmdSend2Lum");
    send_->setEnabled(static_cast<bool>(sendFn_));
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cmdQLcancel");
    connect(store_, &QPushButton::clicked, this, &BfPanel::storeClicked);
    connect(send_, &QPushButton::clicked, this, &BfPanel::sendClicked);
    connect(cancel_, &QPushButton::clicked, this, &BfPanel::dismiss);
    row->addWidget(store_);
    row->addWidget(send_);
    row->addWidget(cancel_);
    return row;
}

SpecialSendFn BfPanel::linkSender(link::Link* link) {
    if (!link) return {};
    return [link](const std::vector<std::uint8_t>& block, bool storeDefault) {
        if (block.size() != editing::kBfBlockSize) return;
        link::sendBiofeedback(*link, std::span<const std::uint8_t, 24>(block.data(), 24),
                              storeDefault);
    };
}

void BfPanel::setSender(SpecialSendFn send) {
    sendFn_ = std::move(send);
    send_->setEnabled(static_cast<bool>(sendFn_));
}

void BfPanel::openFor(session::TableHost& host, bool fromTable) {
    host_.emplace(host);
    const StoreMode mode =
        editor_.open(host.table, fromTable ? StoreMode::Update : StoreMode::Insert);
    store_->setText(tr(editing::storeCaption(mode)));
    segment_->setText(mode == StoreMode::Update ? tr("Seg. # %1").arg(*editor_.segment())
                                                : QString());
    hideSliders();
    sensorList_->hide();
    extraFrame_->hide();
    updating_ = true;
    updateDefault_->setChecked(editor_.updateDefault);
    updating_ = false;
    refresh();
    show();
    raise();
    revealInView(this);
    store_->setFocus();
}

void BfPanel::refresh() {
    updating_ = true;
    const auto& sel = editor_.selected();
    using What = BfEditor::Selection::What;
    for (int c = 0; c < editing::kBfColumns; ++c) {
        sensors_[c]->setText(latin(editor_.sensorText(c)));
        for (int f = 0; f < 2; ++f) {
            ClickLabel* l = valueLabel(c, f == 1);
            l->setText(latin(editor_.valueText(c, f == 1)));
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
    hideSliders();
    listColumn_ = column;
    const auto choices = BfEditor::sensorChoices();
    auto it = std::find(choices.begin(), choices.end(), editor_.controls().sensor[column]);
    sensorList_->setCurrentRow(it == choices.end() ? -1 : static_cast<int>(it - choices.begin()));
    ClickLabel* label = sensors_[column];
    const int rowHeight = sensorList_->sizeHintForRow(0);
    const int width = std::max(label->width(), sensorList_->sizeHintForColumn(0) + 8);
    sensorList_->resize(width, rowHeight * sensorList_->count() + 2 * sensorList_->frameWidth());
    QPoint at = label->mapTo(this, QPoint(0, label->height()));
    at.setX(std::clamp(at.x(), 0, std::max(0, this->width() - sensorList_->width())));
    at.setY(std::min(at.y(), std::max(0, this->height() - sensorList_->height())));
    sensorList_->move(at);
    sensorList_->show();
    sensorList_->raise();
    sensorList_->setFocus();
}

void BfPanel::selectValue(int column, bool finish) {
    auto s = editor_.selectValue(column, finish);
    if (!s) return;
    sensorList_->hide();
    sensSlider_->hide();
    sensTyped_->hide();
    updating_ = true;
    valueSlider_->setRange(s->setup.min, s->setup.max);
    valueSlider_->setSingleStep(s->setup.smallStep);
    valueSlider_->setPageStep(s->setup.largeStep);
    valueSlider_->setTickInterval(s->setup.tickEvery);
    valueSlider_->setTickPosition(finish ? QSlider::TicksBelow : QSlider::TicksAbove);
    valueSlider_->setValue(s->value);
    updating_ = false;
    valueSlider_->show();
    showTyped();
    placeSliders();
    refresh();
    valueSlider_->setFocus();
}

void BfPanel::selectSensitivity(int input) {
    auto s = editor_.selectSensitivity(input);
    if (!s) return;
    sensorList_->hide();
    valueSlider_->hide();
    valueTyped_->hide();
    updating_ = true;
    sensSlider_->setValue(s->value);
    updating_ = false;
    sensSlider_->show();
    showTyped();
    placeSliders();
    refresh();
    sensSlider_->setFocus();
}

void BfPanel::hideSliders() {
    editor_.typed().escape();
    for (QWidget* w : {static_cast<QWidget*>(valueSlider_), static_cast<QWidget*>(valueTyped_),
                       static_cast<QWidget*>(sensSlider_), static_cast<QWidget*>(sensTyped_)})
        w->hide();
}

void BfPanel::placeSliders() {
    const auto& sel = editor_.selected();
    using What = BfEditor::Selection::What;
    if (sel.what == What::Value)
        special::placeUnder(valueRow_, valueSlider_, valueTyped_,
                            valueLabel(sel.index, sel.finish));
    if (sel.what == What::Sensitivity)
        special::placeUnder(sensRow_, sensSlider_, sensTyped_, sens_[sel.index]);
}

void BfPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeSliders();
}

void BfPanel::showTyped() {
    const bool onValue = editor_.selected().what == BfEditor::Selection::What::Value;
    QLineEdit* box = onValue ? valueTyped_ : sensTyped_;
    box->setText(QString::fromLatin1(editor_.typed().text().c_str()));
    box->setVisible(editor_.typed().visible());
    (onValue ? sensTyped_ : valueTyped_)->hide();
}

void BfPanel::commitTyped() {
    if (!editor_.typed().visible()) return;
    auto value = editor_.enterTyped();
    showTyped();
    if (!value) return;
    QSlider* slider =
        editor_.selected().what == BfEditor::Selection::What::Value ? valueSlider_ : sensSlider_;
    updating_ = true;
    slider->setValue(*value);
    updating_ = false;
    refresh();
}

bool BfPanel::sliderKey(QSlider* slider, QKeyEvent* e) {
    if (char c = special::typedChar(e)) {
        editor_.typed().key(c);
        showTyped();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        editor_.typed().escape();
        showTyped();
        return true;
    }
    if (special::isEnter(e)) {
        commitTyped();
        return true;
    }
    // Home and End (minimum and maximum), arrows and pages: the slider's own.
    (void)slider;
    return false;
}

bool BfPanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == valueSlider_ || watched == sensSlider_) && event->type() == QEvent::KeyPress)
        return sliderKey(static_cast<QSlider*>(watched), static_cast<QKeyEvent*>(event));
    if (watched == sensorList_) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Escape) {
                sensorList_->hide();
                sensors_[listColumn_]->setFocus();
                return true;
            }
            if (special::isEnter(k) && sensorList_->currentItem()) {
                emit sensorList_->itemClicked(sensorList_->currentItem());
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut) sensorList_->hide();
    }
    return QFrame::eventFilter(watched, event);
}

void BfPanel::storeClicked() {
    if (!host_) return;
    commitTyped();
    const StoreMode mode = editor_.mode();
    const Outcome status = editor_.store(*host_);
    if (status == Outcome::Done) {
        emit tableChanged();
        hideSliders();
        hide();
        emit closed();
        return;
    }
    // An insertion the table refuses has told the user why; an update that
    // finds its pair gone must say so too, or the edit would vanish silently.
    if (status == Outcome::Failed && mode == StoreMode::Update) {
        host_->prompter.show({"Update error",
                              {"The Biofeedback segment being edited is no longer",
                               "where it was in the session table.", "Nothing was written."},
                              platform::Buttons::Ok,
                              platform::Icon::Exclamation});
    }
}

bool BfPanel::commitIfUpdating() {
    if (!isUpdating() || !host_) return false;
    session::SegmentTable& table = host_->table;
    storeClicked();
    if (!isHidden()) return false;
    table.markDirty();
    return true;
}

void BfPanel::sendClicked() {
    commitTyped();
    const auto sent = editor_.send();
    if (sendFn_)
        sendFn_(std::vector<std::uint8_t>(sent.block.begin(), sent.block.end()),
                sent.storeAsDefault);
}

void BfPanel::dismiss() {
    hideSliders();
    sensorList_->hide();
    hide();
    emit closed();
}

}  // namespace lumivex::ui
