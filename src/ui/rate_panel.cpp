#include "rate_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "jump_slider.h"
#include "link/link.h"
#include "panel_caption.h"
#include "special_panel_util.h"

namespace lumivex::ui {

RatePanel::RatePanel(link::Link& link, QWidget* parent) : QFrame(parent), link_(link) {
    setObjectName("fraChngTIrate");
    setFrameShape(QFrame::Box);
    // As wide as its controls, not as the window: the legend stays by the slider.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* g = new QGridLayout(this);
    g->addWidget(panelCaption(tr("Data Transfer Rate"), "lblChngTIrateCaption", this), 0, 0, 1, 2);
    slider_ = new JumpSlider(this);
    slider_->setObjectName("sldrXferSpeed");
    slider_->setRange(1, 6);
    slider_->setAccessibleName(tr("Data Transfer Rate"));
    slider_->setMinimumWidth(slider_->fontMetrics().averageCharWidth() * 28);
    g->addWidget(slider_, 1, 0, 1, 2);
    // The legend "Faster Slower" spans the slider: each word at its end.
    auto* faster = new QLabel(tr("Faster"), this);
    faster->setObjectName("lblXferFaster");
    auto* slower = new QLabel(tr("Slower"), this);
    slower->setObjectName("lblXferSlower");
    slower->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(faster, 2, 0);
    g->addWidget(slower, 2, 1);
    okay_ = new QPushButton(tr("Okay"), this);
    okay_->setObjectName("cmdXferSpeed");
    okay_->setDefault(true);
    g->addWidget(okay_, 3, 0, 1, 2, Qt::AlignHCenter);
    g->setRowStretch(4, 1);
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { link_.setTransferRate(value); });
    connect(okay_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void RatePanel::open() {
    {
        // Showing the stored rate is no change: the timer keeps its interval
        // until the user moves the slider.
        QSignalBlocker block(slider_);
        slider_->setValue(link_.transferRate());
    }
    show();
    raise();
    revealInView(this);
    slider_->setFocus();
}

}  // namespace lumivex::ui
