/*
 * A frame base for editing one special segment, assembled through addHead, addSliderRow,
 * makeUpdateDefaultBox and makeButtons before openFor and setSender run, since those use the
 * label, box and buttons the builders create. openFor binds the panel to a table host and opens
 * the model for an update or an insertion; showSlider shows one slider row at a time. Slider moves
 * reach sliderMoved and refresh unless updating_ marks the change as the panel's own, and keys on
 * a slider feed the typed value. Store, Send and Cancel end in storeModel, the send function or
 * closePanel.
 */
#include "special_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace lumivex::ui {
using editing::StoreMode;
using session::Outcome;

// updateLost_ is the message shown when an update finds its segment gone.
SpecialPanel::SpecialPanel(SpecialSendFn send, std::vector<std::string> updateLost, QWidget* parent)
    : QFrame(parent), sendFn_(std::move(send)), updateLost_(std::move(updateLost)) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    body_ = new QVBoxLayout(this);
}

void SpecialPanel::addHead(const QString& title, const QString& segmentName) {
    auto* head = new QHBoxLayout;
    head->addWidget(special::boldLabel(title, this));
    head->addStretch();
    segment_ = new QLabel(this);
    segment_->setObjectName(segmentName);
    head->addWidget(segment_);
    body_->addLayout(head);
}

// Each slider is filtered for key presses so typed characters, Escape and Enter reach the typed
// value; rows are numbered in the order they are added.
QWidget* SpecialPanel::addSliderRow(const QString& sliderName, const QString& typedName,
                                    int widthChars, const QString& accessible) {
    Row r;
    r.row = special::sliderRow(this, r.slider, r.typed, sliderName, typedName, widthChars);
    r.slider->setAccessibleName(accessible);
    r.slider->installEventFilter(this);
    connect(r.slider, &QSlider::valueChanged, this, [this](int value) {
        if (updating_) return;
        sliderMoved(value);
        refresh();
    });
    rows_.push_back(r);
    return r.row;
}

QCheckBox* SpecialPanel::makeUpdateDefaultBox(const QString& caption, const QString& name) {
    updateDefault_ = new QCheckBox(caption, this);
    updateDefault_->setObjectName(name);
    connect(updateDefault_, &QCheckBox::toggled, this, [this](bool on) { setUpdateDefault(on); });
    return updateDefault_;
}

// Buttons are indexed 0 store, 1 send, 2 cancel; Send is enabled only with a send function, and
// openFor replaces the insert caption.
void SpecialPanel::makeButtons(const std::array<QString, 3>& names, const char* sendCaption,
                               const char* cancelCaption) {
    const char* captions[3] = {editing::storeCaption(StoreMode::Insert), sendCaption,
                               cancelCaption};
    for (int b = 0; b < 3; ++b) {
        buttons_[b] = new QPushButton(tr(captions[b]), this);
        buttons_[b]->setObjectName(names[b]);
    }
    sendButton()->setEnabled(static_cast<bool>(sendFn_));
    connect(storeButton(), &QPushButton::clicked, this, &SpecialPanel::storeClicked);
    connect(sendButton(), &QPushButton::clicked, this, &SpecialPanel::sendClicked);
    connect(cancelButton(), &QPushButton::clicked, this, &SpecialPanel::dismiss);
}

void SpecialPanel::setSender(SpecialSendFn send) {
    sendFn_ = std::move(send);
    sendButton()->setEnabled(static_cast<bool>(sendFn_));
}

// fromTable asks for an update of the table's segment, otherwise an insertion; the mode openModel
// settles on sets the Store caption and whether the segment number shows. Sliders and typed value
// are cleared before showing, and focus goes to Store.
void SpecialPanel::openFor(session::TableHost& host, bool fromTable) {
    host_.emplace(host);
    const StoreMode mode = openModel(host.table, fromTable ? StoreMode::Update : StoreMode::Insert);
    storeButton()->setText(tr(editing::storeCaption(mode)));
    segment_->setText(mode == StoreMode::Update ? tr("Seg. # %1").arg(*editedSegment())
                                                : QString());
    hideSliders();
    hidePopups(true);
    updating_ = true;
    updateDefault_->setChecked(updateDefault());
    updating_ = false;
    refresh();
    show();
    raise();
    revealInView(this);
    storeButton()->setFocus();
}

// True only while the panel is shown for an update.
bool SpecialPanel::isUpdating() const {
    return !isHidden() && storeMode() == StoreMode::Update;
}

// Only `row` keeps its slider. Range and value are set under updating_ so the setup is not taken
// as a user move; focus goes to the slider so its keys reach eventFilter.
void SpecialPanel::showSlider(int row, const editing::SpecialSlider& s) {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (i == row) continue;
        rows_[i].slider->hide();
        rows_[i].typed->hide();
    }
    QSlider* slider = rows_[row].slider;
    updating_ = true;
    setUpRow(row, s.setup);
    slider->setValue(s.value);
    updating_ = false;
    slider->show();
    showTyped();
    placeSliders();
    refresh();
    slider->setFocus();
}

void SpecialPanel::setUpRow(int row, const editing::SliderSetup& setup) {
    QSlider* slider = rows_[row].slider;
    slider->setRange(setup.min, setup.max);
    slider->setSingleStep(setup.smallStep);
    slider->setPageStep(setup.largeStep);
    slider->setTickInterval(setup.tickEvery);
}

void SpecialPanel::placeRow(int row, QWidget* anchor) {
    special::placeUnder(rows_[row].row, rows_[row].slider, rows_[row].typed, anchor);
}

// Escaping first discards a half-typed value along with the sliders.
void SpecialPanel::hideSliders() {
    typedValue().escape();
    for (const Row& r : rows_) {
        r.slider->hide();
        r.typed->hide();
    }
}

void SpecialPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeSliders();
}

// The active row's box shows the typed text only while the typed value is visible; all other boxes
// hide.
void SpecialPanel::showTyped() {
    const int active = activeSlider();
    QLineEdit* box = rows_[active].typed;
    box->setText(QString::fromLatin1(typedValue().text().c_str()));
    box->setVisible(typedValue().visible());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (i != active) rows_[i].typed->hide();
}

// Does nothing unless a value is being typed. An accepted value is set on the active slider under
// updating_, so valueChanged does not reach sliderMoved.
void SpecialPanel::commitTyped() {
    if (!typedValue().visible()) return;
    auto value = enterTyped();
    showTyped();
    if (!value) return;
    updating_ = true;
    rows_[activeSlider()].slider->setValue(*value);
    updating_ = false;
    refresh();
}

// Returns true for keys it used, which the filter then swallows; the rest go to the slider.
bool SpecialPanel::sliderKey(QKeyEvent* e) {
    if (char c = special::typedChar(e)) {
        typedValue().key(c);
        showTyped();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        typedValue().escape();
        showTyped();
        return true;
    }
    if (special::isEnter(e)) {
        commitTyped();
        return true;
    }
    // Home and End (minimum and maximum), arrows and pages: the slider's own.
    return false;
}

bool SpecialPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (const Row& r : rows_)
            if (watched == r.slider) return sliderKey(static_cast<QKeyEvent*>(event));
    }
    return QFrame::eventFilter(watched, event);
}

// A pending typed value is entered before storing, and the mode is read before storeModel runs.
// Only Done emits tableChanged and closes; any other outcome keeps the panel open.
void SpecialPanel::storeClicked() {
    if (!host_) return;
    commitTyped();
    const StoreMode mode = storeMode();
    const Outcome status = storeModel(*host_);
    if (status == Outcome::Done) {
        emit tableChanged();
        closePanel();
        return;
    }
    // An insertion the table refuses has told the user why; an update that
    // finds its segment gone must say so too, or the edit would vanish silently.
    if (status == Outcome::Failed && mode == StoreMode::Update) {
        host_->prompter.show(
            {"Update error", updateLost_, platform::Buttons::Ok, platform::Icon::Exclamation});
    }
}

// Only Done hides the panel, so a panel still shown means the update failed; on success the table
// is marked dirty and true returned.
bool SpecialPanel::commitIfUpdating() {
    if (!isUpdating() || !host_) return false;
    session::SegmentTable& table = host_->table;
    storeClicked();
    if (!isHidden()) return false;
    table.markDirty();
    return true;
}

// The typed value is entered first so the sent block includes it.
void SpecialPanel::sendClicked() {
    commitTyped();
    const Sent sent = sendModel();
    if (sendFn_) sendFn_(sent.block, sent.storeAsDefault);
}

void SpecialPanel::dismiss() {
    hidePopups(false);
    closePanel();
}

void SpecialPanel::closePanel() {
    hideSliders();
    // The keyboard is not handed on to whatever follows the panel in the tab
    // order: the window would scroll to it, moving what lies under the
    // pointer. The window gives it to the table (see `closed`).
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    hide();
    emit closed();
}

}  // namespace lumivex::ui
