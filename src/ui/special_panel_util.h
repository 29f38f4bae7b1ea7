#pragma once

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <cstdint>
#include <functional>
#include <vector>

#include "click_label.h"

class QLineEdit;
class QSlider;

namespace lumivex::ui {

// What the Biofeedback and Supplemental panels hand to the device link: the
// block as built, and whether the device keeps it as its default.
using SpecialSendFn =
    std::function<void(const std::vector<std::uint8_t>& block, bool storeDefault)>;

namespace special {

// The character a key adds to a slider's typed-value box: digits of either
// keyboard, the decimal point (either key), Backspace as '\b'; 0 for others.
inline char typedChar(const QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<char>('0' + (key - Qt::Key_0));
    if (key == Qt::Key_Period || key == Qt::Key_Comma) return '.';
    if (key == Qt::Key_Backspace) return '\b';
    return 0;
}

inline bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

inline void repolish(QWidget* w) {
    w->style()->unpolish(w);
    w->style()->polish(w);
}

inline QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Value labels that act as buttons: boxed, the selected one outlined.
inline const char* kValueLabelStyle =
    "QLabel[role=\"value\"] { border: 1px solid palette(mid); background: palette(base);"
    " padding: 2px 4px; }"
    "QLabel[role=\"value\"][selected=\"true\"] { border: 2px solid palette(highlight); }"
    "QLabel[role=\"value\"]:disabled { color: palette(mid); background: palette(window); }"
    "QLabel[role=\"value\"]:focus { outline: 1px dotted palette(highlight); }";

// A label that acts as a button and shows a value; wide enough for `minChars` digits.
ClickLabel* valueLabel(QWidget* parent, const QString& name, const QString& accessible,
                       int minChars);
// A row holding a slider and its typed-value box (both hidden), the slider
// `widthChars` digits wide.
QWidget* sliderRow(QWidget* parent, QSlider*& slider, QLineEdit*& typed, const QString& sliderName,
                   const QString& typedName, int widthChars);
// Puts the slider under `anchor` (kept inside the row) and the box beside it.
void placeUnder(QWidget* row, QSlider* slider, QLineEdit* typed, QWidget* anchor);

}  // namespace special

// Scrolls the scroll area that holds `panel`, if there is one, so the panel
// just shown is in view. It runs once the window has laid itself out again.
// With `keepColumn` it scrolls only up or down.
void revealInView(QWidget* panel, bool keepColumn = false);

}  // namespace lumivex::ui
