#include "toolbar_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace lumivex::ui {

ToolbarButton::ToolbarButton(int index, const QString& caption, const QString& toolTip,
                             QWidget* parent)
    : QLabel(caption, parent), index_(index) {
    setObjectName(QString("lblFakeToolBar_%1").arg(index));
    setToolTip(toolTip);
    setAccessibleName(caption);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(fontMetrics().height() * 2 + 10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProperty("down", false);
    setStyleSheet(
        "QLabel { border: 1px solid palette(mid); border-radius: 3px; padding: 3px;"
        " background: palette(button); }"
        "QLabel[down=\"true\"] { background: palette(highlight); color: palette(highlighted-text);"
        " border: 1px solid palette(dark); }"
        "QLabel:focus { border: 2px solid palette(highlight); }"
        "QLabel:hover { border: 1px solid palette(highlight); }");
}

void ToolbarButton::setDown(bool down) {
    down_ = down;
    setProperty("down", down);
    style()->unpolish(this);
    style()->polish(this);
}

void ToolbarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) setDown(true);
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool was = down_;
    setDown(false);
    if (!was || !rect().contains(event->position().toPoint())) return;
    if (event->button() == Qt::LeftButton)
        emit clicked(index_, 1);
    else if (event->button() == Qt::RightButton)
        emit clicked(index_, 2);
}

void ToolbarButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked(index_, event->modifiers() & Qt::ShiftModifier ? 2 : 1);
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace lumivex::ui
