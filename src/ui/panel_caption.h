#pragma once

#include <QLabel>

namespace lumivex::ui {

// The caption of a framed panel: bold text at the top of the frame.
inline QLabel* panelCaption(const QString& text, const char* objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace lumivex::ui
