#include "special_panel_util.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace lumivex::ui::special {

ClickLabel* valueLabel(QWidget* parent, const QString& name, const QString& accessible,
                       int minChars) {
    auto* l = new ClickLabel(parent);
    l->setObjectName(name);
    l->setProperty("role", "value");
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(minChars, '0')) + 14);
    l->setFocusPolicy(Qt::TabFocus);
    l->setCursor(Qt::PointingHandCursor);
    l->setAccessibleName(accessible);
    return l;
}

QWidget* sliderRow(QWidget* parent, QSlider*& slider, QLineEdit*& typed, const QString& sliderName,
                   const QString& typedName, int widthChars) {
    auto* row = new QWidget(parent);
    slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(sliderName);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setFixedWidth(slider->fontMetrics().horizontalAdvance(QString(widthChars, '0')));
    typed = new QLineEdit(row);
    typed->setObjectName(typedName);
    typed->setReadOnly(true);
    typed->setFocusPolicy(Qt::NoFocus);
    typed->setFixedWidth(typed->fontMetrics().horizontalAdvance("00000.0") + 12);
    // A margin above keeps the typed box clear of the labels' borders at any scale.
    row->setFixedHeight(std::max(slider->sizeHint().height(), typed->sizeHint().height()) + 8);
    row->setMinimumWidth(slider->width() + typed->width() + 8);
    slider->hide();
    typed->hide();
    return row;
}

void placeUnder(QWidget* row, QSlider* slider, QLineEdit* typed, QWidget* anchor) {
    if (!anchor || slider->isHidden()) return;
    const QWidget* panel = row->parentWidget();
    const int centre = anchor->mapTo(panel, anchor->rect().center()).x() - row->x();
    const int room = row->width() - slider->width() - typed->width() - 6;
    const int x = std::clamp(centre - slider->width() / 2, 0, std::max(0, room));
    slider->move(x, 4);
    typed->move(x + slider->width() + 6, (row->height() - typed->height() + 4) / 2);
}
}  // namespace lumivex::ui::special

namespace lumivex::ui {

void revealInView(QWidget* panel, bool keepColumn) {
    if (!panel) return;
    QPointer<QWidget> guard(panel);
    // The new layout is only known after the layout requests have run.
    QTimer::singleShot(0, panel, [guard, keepColumn] {
        if (!guard || !guard->isVisible()) return;
        // A panel shown over the session sits in a scroll area of its own,
        // which in turn must be in view: the window's column only scrolls
        // up or down for it, so that what lies under the pointer stays.
        QWidget* shown = guard;
        bool keep = keepColumn;
        for (QWidget* w = shown->parentWidget(); w; w = w->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                if (!scroll->widget() || !scroll->widget()->isAncestorOf(shown)) return;
                const int column = scroll->horizontalScrollBar()->value();
                scroll->ensureWidgetVisible(shown, 0, 0);
                if (keep) scroll->horizontalScrollBar()->setValue(column);
                shown = scroll;
                keep = true;
            }
        }
    });
}

}  // namespace lumivex::ui
