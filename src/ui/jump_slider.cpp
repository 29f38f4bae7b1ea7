#include "jump_slider.h"

#include <QMouseEvent>
#include <algorithm>

#include "app_context.h"
#include "link/link.h"

namespace lumivex::ui {

JumpSlider::JumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setSingleStep(1);
    setPageStep(1);
    // The jump divides by the width less 410 twips (about 27 pixels at 96
    // DPI): keep the slider well wider than that.
    setMinimumWidth(120);
}

int JumpSlider::jumpValue(double xPixels) const {
    const double dpi = logicalDpiX();
    const double x = xPixels * 1440.0 / (dpi > 0 ? dpi : 96.0);
    // Narrower than the two end margins the rule would divide by nothing.
    const double width = std::max(pixelsToTwips(QSlider::width(), dpi), 411.0);
    return link::sliderJump(x, width, minimum(), maximum());
}

void JumpSlider::mousePressEvent(QMouseEvent* event) {
    // The right button only acts on release; the style must not see it.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QSlider::mousePressEvent(event);
}

void JumpSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        setValue(jumpValue(event->position().x()));
        event->accept();
        return;
    }
    QSlider::mouseReleaseEvent(event);
}

}  // namespace lumivex::ui
