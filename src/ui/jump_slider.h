#pragma once

#include <QSlider>

namespace lumivex::ui {

// A small horizontal slider whose thumb jumps to the pointer when the right
// button is released over it. The position is measured in twips so the jump
// gives the same values as the device tools always did, whatever the screen.
class JumpSlider : public QSlider {
    Q_OBJECT
  public:
    explicit JumpSlider(QWidget* parent = nullptr);

    // The value a right-button release at `xPixels` gives.
    int jumpValue(double xPixels) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace lumivex::ui
