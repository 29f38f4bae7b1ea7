/*
 * Builds a boxed panel that holds the delay slider (0 to 10), a "Don't repeat" box and an Okay
 * button. Both controls write to the runner as soon as they change and emit changed(). showRunner
 * copies the runner's state back into the widgets with their signals blocked, so loading is never
 * reported as a change. open refreshes the panel from the runner before showing it, and Okay only
 * hides it.
 */
#include "repeat_delay_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include "jump_slider.h"
#include "link/runner.h"
#include "panel_caption.h"
#include "special_panel_util.h"

namespace lumivex::ui {

RepeatDelayPanel::RepeatDelayPanel(link::Runner& runner, QWidget* parent)
    : QFrame(parent), runner_(runner) {
    setObjectName("fraSegRepeatTime");
    setFrameShape(QFrame::Box);
    // As wide as its controls, not as the window.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* g = new QGridLayout(this);
    g->addWidget(panelCaption(tr("Delay for repeating segments"), "lblSegRepeatTimeCaption", this),
                 0, 0, 1, 2);
    slider_ = new JumpSlider(this);
    slider_->setObjectName("sldReptDelay");
    slider_->setRange(0, 10);
    slider_->setAccessibleName(tr("Delay for repeating segments"));
    slider_->setMinimumWidth(slider_->fontMetrics().averageCharWidth() * 32);
    g->addWidget(slider_, 1, 0, 1, 2);
    dontRepeat_ = new QCheckBox(tr("Don't repeat"), this);
    dontRepeat_->setObjectName("chkNoRepeat");
    g->addWidget(dontRepeat_, 2, 0);
    okay_ = new QPushButton(tr("Okay"), this);
    okay_->setObjectName("cmdRptSegOkay");
    okay_->setDefault(true);
    g->addWidget(okay_, 2, 1, Qt::AlignRight);
    // Every step of the slider reaches the runner at once, and not only when Okay is pressed.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        runner_.setRepeatDelay(value);
        emit changed();
    });
    connect(dontRepeat_, &QCheckBox::toggled, this, [this](bool on) {
        runner_.setDontRepeat(on);
        // Whether the slider is enabled is read back from the runner after the change, not taken
        // from the box's state.
        slider_->setEnabled(runner_.repeatDelayEnabled());
        emit changed();
    });
    connect(okay_, &QPushButton::clicked, this, &QWidget::hide);
    // Loading here means the widgets match the runner even before the first open. The panel starts
    // hidden.
    showRunner();
    hide();
}

void RepeatDelayPanel::showRunner() {
    // Both blockers keep setValue and setChecked from writing back to the runner or emitting
    // changed().
    QSignalBlocker blockSlider(slider_);
    QSignalBlocker blockBox(dontRepeat_);
    slider_->setValue(runner_.repeatDelay());
    dontRepeat_->setChecked(runner_.dontRepeat());
    slider_->setEnabled(runner_.repeatDelayEnabled());
}

void RepeatDelayPanel::open() {
    showRunner();
    show();
    raise();
    revealInView(this);
    // Focus goes to the slider only while it is enabled, so keyboard focus never lands on a
    // disabled control.
    if (slider_->isEnabled())
        slider_->setFocus();
    else
        dontRepeat_->setFocus();
}

}  // namespace lumivex::ui
