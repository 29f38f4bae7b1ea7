/*
 * Turns a command's QAction into a button that shows the action's icon text wrapped over two lines
 * and reports clicks through clickedWith instead of triggering the action. setToolbarCaption
 * stores the tip as a dynamic property before the caption changes, so the change that reaches
 * actionEvent finds the new tip already in place. Two boolean properties, "down" and "live", drive
 * the style sheet's attribute selectors, and restyle is the only path that changes them. A press
 * marks the button down, and only a release inside a button that is down emits.
 */
#include "toolbar_button.h"

#include <QAction>
#include <QActionEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace lumivex::ui {

void setToolbarCaption(QAction* action, const QString& caption, const QString& tip) {
    // The tip first: the button takes both when the caption's change reaches it.
    action->setProperty(kToolbarTip, tip);
    // Changing the icon text sends the action's change to every widget using it, which is what
    // runs ToolbarButton::actionEvent.
    action->setIconText(caption);
}

ToolbarButton::ToolbarButton(int index, QAction* action, QWidget* parent)
    : QToolButton(parent), index_(index) {
    // The button takes its text and enabled state from the action from here on.
    setDefaultAction(action);
    // Replaces the tool tip setDefaultAction took from the action with the one stored under
    // kToolbarTip.
    setToolTip(action->property(kToolbarTip).toString());
    setContextMenuPolicy(Qt::PreventContextMenu);
    setObjectName(QString("lblFakeToolBar_%1").arg(index));
    setAccessibleName(text());
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(false);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both properties start false so the style sheet's selectors have a value to match and
    // restyle's comparison starts from false.
    setProperty("down", false);
    setProperty("live", false);
    setStyleSheet(
        "QToolButton { border: 1px solid palette(mid); border-radius: 3px; padding: 3px;"
        " background: palette(button); color: palette(button-text); }"
        "QToolButton[down=\"true\"] { background: palette(highlight);"
        " color: palette(highlighted-text); border: 1px solid palette(dark); }"
        "QToolButton[live=\"true\"] { background: #3cb043; color: black; }"
        "QToolButton:focus { border: 2px solid palette(highlight); }"
        "QToolButton:hover { border: 1px solid palette(highlight); }"
        "QToolButton:disabled { color: palette(mid); }");
}

void ToolbarButton::restyle(const char* property, bool on) {
    // An unchanged value skips the repolish, which would otherwise run on every press of a button
    // already down.
    if (this->property(property).toBool() == on) return;
    setProperty(property, on);
    // Style sheets do not re-evaluate property selectors when a property changes; unpolish and
    // polish make [down] and [live] apply.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void ToolbarButton::setLive(bool live) {
    restyle("live", live);
}

QSize ToolbarButton::minimumSizeHint() const {
    // Two lines of text: a caption wraps rather than widening the row.
    const QFontMetrics fm = fontMetrics();
    // The widest single word sets the width, so a caption "Upload Code" with words of 40 and 30
    // pixels needs 50 by two lines plus 10.
    int widest = 0;
    for (const QString& word : text().split(' ', Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return {widest + 10, fm.height() * 2 + 10};
}

QSize ToolbarButton::sizeHint() const {
    const QSize least = minimumSizeHint();
    // The preferred width is half the unwrapped text plus 16: a 120 pixel caption asks for 76, or
    // the minimum if that is wider.
    return {std::max(least.width(), fontMetrics().horizontalAdvance(text()) / 2 + 16),
            least.height()};
}

void ToolbarButton::actionEvent(QActionEvent* event) {
    // The base handling resets the tool tip from the action, so the stored tip is applied again
    // afterwards.
    QToolButton::actionEvent(event);
    if (QAction* a = defaultAction()) setToolTip(a->property(kToolbarTip).toString());
}

void ToolbarButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The frame is drawn without text so the caption can be drawn once, wrapped, inside the 3
    // pixel inset that matches the sheet's padding.
    opt.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    p.drawItemText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, palette(),
                   isEnabled(), text(), QPalette::ButtonText);
}

void ToolbarButton::mousePressEvent(QMouseEvent* event) {
    // Only left and right presses mark the button down; others are ignored and pass on to the
    // parent.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        restyle("down", true);
        event->accept();
        return;
    }
    event->ignore();
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* event) {
    // The down state is cleared on every release, but only a release after a press on this button,
    // landing inside it, reports a click.
    const bool was = property("down").toBool();
    restyle("down", false);
    event->accept();
    if (!was || !rect().contains(event->position().toPoint())) return;
    if (event->button() == Qt::LeftButton)
        emit clickedWith(index_, 1);
    else if (event->button() == Qt::RightButton)
        emit clickedWith(index_, 2);
}

void ToolbarButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // Shift turns the key into the right-button code 2.
        emit clickedWith(index_, event->modifiers() & Qt::ShiftModifier ? 2 : 1);
        return;
    }
    // Other keys skip the button classes' own key handling.
    QWidget::keyPressEvent(event);
}

void ToolbarButton::keyReleaseEvent(QKeyEvent* event) {
    // The press has run the command; the button's own click must not trigger it again.
    if (event->key() == Qt::Key_Space) return;
    QWidget::keyReleaseEvent(event);
}

}  // namespace lumivex::ui
