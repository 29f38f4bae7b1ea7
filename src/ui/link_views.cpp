/*
 * Builds the two device views at the foot of the main window's column: six sensor readings with a
 * relay check box, and one label per buffer-code byte. SensorViewPanel keeps a reference to a
 * link::SensorView; refresh() copies its texts and activity shading into the labels, and the check
 * box writes the relay flag back and emits relayChanged. BufferCodePanel formats the bytes it is
 * given through link::bufferCodeValues on each showCodes() call. Both panels start hidden.
 */
#include "link_views.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "link/buffer_code_view.h"
#include "link/sensor_view.h"
#include "panel_caption.h"
#include "qt_text.h"

namespace lumivex::ui {
namespace {
QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* v = new QLabel(parent);
    v->setObjectName(name);
    v->setAlignment(Qt::AlignCenter);
    v->setFrameShape(QFrame::Panel);
    v->setFrameShadow(QFrame::Sunken);
    v->setAutoFillBackground(true);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wide enough for five digits, plus 8 pixels for the sunken frame, so a label keeps its width
    // as values change.
    v->setMinimumWidth(v->fontMetrics().horizontalAdvance("00000") + 8);
    // Room above and below the digits inside the sunken frame.
    v->setMargin(2);
    return v;
}
}  // namespace

SensorViewPanel::SensorViewPanel(link::SensorView& view, QWidget* parent)
    : QFrame(parent), view_(view) {
    setObjectName("fraADCdata");
    setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(this);
    g->addWidget(panelCaption(tr("View ADC Data"), "lblADCdataCaption", this), 0, 0, 1, 6);
    for (int i = 0; i < 6; ++i) {
        auto* heading =
            new QLabel(qs(link::SensorView::kHeadings[static_cast<std::size_t>(i)]), this);
        heading->setAlignment(Qt::AlignCenter);
        g->addWidget(heading, 1, i);
        values_[static_cast<std::size_t>(i)] = valueLabel(QString("ADCInput_%1").arg(i), this);
        heading->setBuddy(values_[static_cast<std::size_t>(i)]);
        g->addWidget(values_[static_cast<std::size_t>(i)], 2, i);
    }
    relay_ = new QCheckBox(qs(link::SensorView::kRelayCaption), this);
    relay_->setObjectName("chkSendQL2Lum");
    relay_->setChecked(view_.relay);
    g->addWidget(relay_, 3, 0, 1, 6);
    // setChecked() in refresh() also fires toggled, so relayChanged is emitted when the view's
    // flag changes, not only on a click.
    connect(relay_, &QCheckBox::toggled, this, [this](bool on) {
        view_.relay = on;
        emit relayChanged(on);
    });
    hide();
}

bool SensorViewPanel::shownDark(int channel) const {
    // Reads the role refresh() last set, so it reports the shading as shown, not the view's state
    // now.
    return value(channel)->backgroundRole() == QPalette::ButtonText;
}

void SensorViewPanel::refresh() {
    for (int i = 0; i < 6; ++i) {
        QLabel* v = value(i);
        v->setText(QString::fromStdString(view_.label(i)));
        // Dark while data has come since the last refresh: the button-text
        // colour behind, the button-face colour for the digits.
        const bool dark = view_.dark(i);
        v->setBackgroundRole(dark ? QPalette::ButtonText : QPalette::Button);
        v->setForegroundRole(dark ? QPalette::Button : QPalette::ButtonText);
    }
    // Compared first so toggled fires only on a real difference; a repeated refresh then emits
    // nothing.
    if (relay_->isChecked() != view_.relay) relay_->setChecked(view_.relay);
}

BufferCodePanel::BufferCodePanel(QWidget* parent) : QFrame(parent) {
    setObjectName("fraBfrCodeVal");
    setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(this);
    g->addWidget(panelCaption(tr("View Buffer Codes"), "lblBfrCodeCaption", this), 0, 0, 1, 12);
    // Headings over the bytes they describe: time in byte 0, Channel 1
    // frequencies in bytes 1-2, brightness pairs in 3-4, pitch in 5, the
    // extra bits in 6, the option flags in 7-9, Channel 2 frequencies in 10-11.
    struct Span {
        int first, count;
    };
    // In the headings' order, not the bytes' order: the third heading, for Channel 2, sits over
    // columns 10 and 11, after byte 9's column.
    static constexpr Span kSpans[9] = {{0, 1}, {1, 2}, {10, 2}, {3, 2}, {5, 1},
                                       {6, 1}, {7, 1}, {8, 1},  {9, 1}};
    for (int h = 0; h < 9; ++h) {
        const auto text = link::kBufferCodeHeadings[static_cast<std::size_t>(h)];
        auto* heading = new QLabel(qs(text), this);
        heading->setAlignment(Qt::AlignCenter | Qt::AlignBottom);
        heading->setWordWrap(true);
        g->addWidget(heading, 1, kSpans[h].first, 1, kSpans[h].count);
    }
    for (int i = 0; i < static_cast<int>(session::kCodeCount); ++i) {
        values_[static_cast<std::size_t>(i)] = valueLabel(QString("Label44_%1").arg(i), this);
        g->addWidget(values_[static_cast<std::size_t>(i)], 2, i);
    }
    hide();
}

void BufferCodePanel::showCodes(const session::CodeBytes& codes) {
    const auto texts = link::bufferCodeValues(codes);
    // The texts come in byte order, so text i lands in the label at grid column i.
    for (std::size_t i = 0; i < texts.size(); ++i)
        values_[i]->setText(QString::fromStdString(texts[i]));
}

}  // namespace lumivex::ui
