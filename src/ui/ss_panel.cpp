#include "ss_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "link/senders.h"

namespace lumivex::ui {
using editing::StoreMode;
using session::Outcome;

SsPanel::SsPanel(const session::Settings& settings, SpecialSendFn send, QWidget* parent)
    : QFrame(parent), editor_(settings), sendFn_(std::move(send)) {
    setObjectName("fraXtraCmnds");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(special::kValueLabelStyle);
    setAccessibleName(tr(editing::ss_captions::kTitle));
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(special::boldLabel(tr(editing::ss_captions::kTitle), this));
    head->addStretch();
    segment_ = new QLabel(this);
    segment_->setObjectName("lblSpclSegNum");
    head->addWidget(segment_);
    v->addLayout(head);
    buildValues();
    buildButtons();
    hide();
}

void SsPanel::buildValues() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < editing::kSpecialCount; ++i) {
        const QString caption = tr(editing::specialCaption(i));
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString("chkSpclValu_%1").arg(i));
        if (i == editing::kSpRatio) box->setToolTip(tr(editing::ss_captions::kRatioToolTip));
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            if (updating_) return;
            editor_.setChecked(i, on);
            if (editor_.selected() < 0) hideSlider();
            refresh();
        });
        boxes_[i] = box;
        grid->addWidget(box, 0, i);
        auto* l = special::valueLabel(this, QString("lblSpclValu_%1").arg(i), caption, 6);
        connect(l, &ClickLabel::clicked, this, [this, i](Qt::MouseButton b) {
            if (b == Qt::LeftButton) select(i);
        });
        labels_[i] = l;
        grid->addWidget(l, 1, i);
    }
    sliderRow_ = special::sliderRow(this, slider_, typed_, "sldrSpclValu", "txtSpclValu", 18);
    slider_->setAccessibleName(tr("Supplemental value"));
    slider_->installEventFilter(this);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (updating_) return;
        editor_.sliderMoved(value);
        refresh();
    });
    grid->addWidget(sliderRow_, 2, 0, 1, editing::kSpecialCount);
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

void SsPanel::buildButtons() {
    auto* options = new QHBoxLayout;
    mono_ = new QCheckBox(tr(editing::ss_captions::kMono), this);
    mono_->setObjectName("chkMonoClrOK");
    connect(mono_, &QCheckBox::clicked, this, [this](bool on) {
        if (!updating_) editor_.setMono(on);
    });
    updateDefault_ = new QCheckBox(tr(editing::ss_captions::kUpdateDefault), this);
    updateDefault_->setObjectName("chkUpDateSpcl");
    connect(updateDefault_, &QCheckBox::toggled, this,
            [this](bool on) { editor_.updateDefault = on; });
    options->addWidget(mono_);
    options->addWidget(updateDefault_);
    options->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    const char* captions[3] = {editing::storeCaption(StoreMode::Insert),
                               editing::ss_captions::kSend, editing::ss_captions::kCancel};
    for (int b = 0; b < 3; ++b) {
        buttons_[b] = new QPushButton(tr(captions[b]), this);
        buttons_[b]->setObjectName(QString("cmdSpclValus_%1").arg(b));
        row->addWidget(buttons_[b]);
    }
    buttons_[1]->setEnabled(static_cast<bool>(sendFn_));
    connect(buttons_[0], &QPushButton::clicked, this, &SsPanel::storeClicked);
    connect(buttons_[1], &QPushButton::clicked, this, &SsPanel::sendClicked);
    connect(buttons_[2], &QPushButton::clicked, this, &SsPanel::dismiss);
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->addLayout(options);
    v->addLayout(row);
}

SpecialSendFn SsPanel::linkSender(link::Link* link) {
    if (!link) return {};
    return [link](const std::vector<std::uint8_t>& block, bool storeDefault) {
        session::CodeBytes codes{};
        if (block.size() != codes.size()) return;
        std::copy(block.begin(), block.end(), codes.begin());
        link::sendSpecialValues(*link, codes, storeDefault);
    };
}

void SsPanel::setSender(SpecialSendFn send) {
    sendFn_ = std::move(send);
    buttons_[1]->setEnabled(static_cast<bool>(sendFn_));
}

void SsPanel::openFor(session::TableHost& host, bool fromTable) {
    host_.emplace(host);
    const StoreMode mode =
        editor_.open(host.table, fromTable ? StoreMode::Update : StoreMode::Insert);
    buttons_[0]->setText(tr(editing::storeCaption(mode)));
    segment_->setText(mode == StoreMode::Update ? tr("Seg. # %1").arg(*editor_.segment())
                                                : QString());
    hideSlider();
    updating_ = true;
    updateDefault_->setChecked(editor_.updateDefault);
    updating_ = false;
    refresh();
    show();
    raise();
    revealInView(this);
    buttons_[0]->setFocus();
}

void SsPanel::refresh() {
    updating_ = true;
    for (int i = 0; i < editing::kSpecialCount; ++i) {
        boxes_[i]->setChecked(editor_.checked(i));
        labels_[i]->setText(QString::fromLatin1(editor_.label(i).c_str()));
        labels_[i]->setEnabled(editor_.checked(i));
        labels_[i]->setProperty("selected", editor_.selected() == i);
        special::repolish(labels_[i]);
    }
    mono_->setChecked(editor_.controls().mono);
    updating_ = false;
}

void SsPanel::select(int index) {
    auto s = editor_.select(index);
    if (!s) return;
    updating_ = true;
    slider_->setRange(s->setup.min, s->setup.max);
    slider_->setSingleStep(s->setup.smallStep);
    slider_->setPageStep(s->setup.largeStep);
    slider_->setTickInterval(s->setup.tickEvery);
    slider_->setValue(s->value);
    updating_ = false;
    slider_->show();
    showTyped();
    placeSlider();
    refresh();
    slider_->setFocus();
}

void SsPanel::hideSlider() {
    editor_.typed().escape();
    slider_->hide();
    typed_->hide();
}

void SsPanel::placeSlider() {
    const int k = editor_.selected();
    if (k >= 0) special::placeUnder(sliderRow_, slider_, typed_, labels_[k]);
}

void SsPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeSlider();
}

void SsPanel::showTyped() {
    typed_->setText(QString::fromLatin1(editor_.typed().text().c_str()));
    typed_->setVisible(editor_.typed().visible());
}

void SsPanel::commitTyped() {
    if (!editor_.typed().visible()) return;
    auto value = editor_.enterTyped();
    showTyped();
    if (!value) return;
    updating_ = true;
    slider_->setValue(*value);
    updating_ = false;
    refresh();
}

bool SsPanel::sliderKey(QKeyEvent* e) {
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
    return false;
}

bool SsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::KeyPress)
        return sliderKey(static_cast<QKeyEvent*>(event));
    return QFrame::eventFilter(watched, event);
}

void SsPanel::storeClicked() {
    if (!host_) return;
    commitTyped();
    const StoreMode mode = editor_.mode();
    const Outcome status = editor_.store(*host_);
    if (status == Outcome::Done) {
        emit tableChanged();
        hideSlider();
        hide();
        emit closed();
        return;
    }
    // A refused insertion has told the user why; an update that finds its
    // segment gone must say so too, or the edit would vanish silently.
    if (status == Outcome::Failed && mode == StoreMode::Update) {
        host_->prompter.show({"Update error",
                              {"The Supplemental Command segment being edited is no",
                               "longer where it was in the session table.", "Nothing was written."},
                              platform::Buttons::Ok,
                              platform::Icon::Exclamation});
    }
}

bool SsPanel::commitIfUpdating() {
    if (!isUpdating() || !host_) return false;
    session::SegmentTable& table = host_->table;
    storeClicked();
    if (!isHidden()) return false;
    table.markDirty();
    return true;
}

void SsPanel::sendClicked() {
    commitTyped();
    const auto sent = editor_.send();
    if (sendFn_)
        sendFn_(std::vector<std::uint8_t>(sent.block.begin(), sent.block.end()),
                sent.storeAsDefault);
}

void SsPanel::dismiss() {
    hideSlider();
    hide();
    emit closed();
}

}  // namespace lumivex::ui
