/*
 * Builds the Supplemental panel on the shared special-panel base: a grid with one check box and
 * one clickable value label per special value, a single slider row under them, then the mono and
 * update-default boxes and the three buttons. Clicks on boxes and labels go into the
 * SupplementalEditor model, and refresh writes the model back into the controls with updating_
 * set, so the box handlers ignore those writes. Selecting a value shows slider row 0, and
 * placeSliders keeps that row under the selected label.
 */
#include "ss_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/senders.h"

namespace lumivex::ui {

// The three strings are the lines shown when an update finds its segment gone; the panel is built
// hidden.
SsPanel::SsPanel(const session::Settings& settings, SpecialSendFn send, QWidget* parent)
    : SpecialPanelOf(editing::SupplementalEditor(settings), std::move(send),
                     {"The Supplemental Command segment being edited is no",
                      "longer where it was in the session table.", "Nothing was written."},
                     parent) {
    setObjectName("fraXtraCmnds");
    setStyleSheet(special::kValueLabelStyle);
    setAccessibleName(tr(editing::ss_captions::kTitle));
    addHead(tr(editing::ss_captions::kTitle), "lblSpclSegNum");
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
        // If the editor has no selected value after the change, the slider row is hidden; refresh
        // then redraws every box and label from the model.
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            if (updating_) return;
            editor_.setChecked(i, on);
            if (editor_.selected() < 0) hideSliders();
            refresh();
        });
        boxes_[i] = box;
        grid->addWidget(box, 0, i);
        auto* l = special::valueLabel(this, QString("lblSpclValu_%1").arg(i), caption, 6);
        // Only a left click selects the value; other mouse buttons do nothing.
        connect(l, &ClickLabel::clicked, this, [this, i](Qt::MouseButton b) {
            if (b == Qt::LeftButton) select(i);
        });
        labels_[i] = l;
        grid->addWidget(l, 1, i);
    }
    // One slider row serves every value; it spans all grid columns so it can be placed beneath
    // whichever label is selected.
    QWidget* row = addSliderRow("sldrSpclValu", "txtSpclValu", 18, tr("Supplemental value"));
    grid->addWidget(row, 2, 0, 1, editing::kSpecialCount);
    body()->addLayout(grid);
}

void SsPanel::buildButtons() {
    auto* options = new QHBoxLayout;
    mono_ = new QCheckBox(tr(editing::ss_captions::kMono), this);
    mono_->setObjectName("chkMonoClrOK");
    connect(mono_, &QCheckBox::clicked, this, [this](bool on) {
        if (!updating_) editor_.setMono(on);
    });
    options->addWidget(mono_);
    options->addWidget(
        makeUpdateDefaultBox(tr(editing::ss_captions::kUpdateDefault), "chkUpDateSpcl"));
    options->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    // makeButtons fills buttons_ in store, send, cancel order, and they are added after the
    // stretch so they sit at the right.
    makeButtons({"cmdSpclValus_0", "cmdSpclValus_1", "cmdSpclValus_2"}, editing::ss_captions::kSend,
                editing::ss_captions::kCancel);
    for (QPushButton* b : buttons_)
        row->addWidget(b);
    body()->addLayout(options);
    body()->addLayout(row);
}

// A block whose size differs from session::CodeBytes is dropped without sending anything.
SpecialSendFn SsPanel::linkSender(link::Link* link) {
    if (!link) return {};
    return [link](const std::vector<std::uint8_t>& block, bool storeDefault) {
        session::CodeBytes codes{};
        if (block.size() != codes.size()) return;
        std::copy(block.begin(), block.end(), codes.begin());
        link::sendSpecialValues(*link, codes, storeDefault);
    };
}

// Labels are enabled only while their box is checked. The "selected" property picks the outlined
// style, and repolish makes the style sheet take the changed property into account.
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

// When the editor gives no slider setup, nothing is shown.
void SsPanel::select(int index) {
    auto s = editor_.select(index);
    if (s) showSlider(0, *s);
}

// With no selection (k < 0) the slider row is left where it is.
void SsPanel::placeSliders() {
    const int k = editor_.selected();
    if (k >= 0) placeRow(0, labels_[k]);
}

}  // namespace lumivex::ui
