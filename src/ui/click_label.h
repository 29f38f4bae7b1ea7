#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace lumivex::ui {

// A label that acts as a button: reports the mouse button released on it, and
// Space/Enter as a left click when it has the focus.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked(Qt::MouseButton button);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) emit clicked(event->button());
    }
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace lumivex::ui
