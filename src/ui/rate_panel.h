#pragma once

#include <QFrame>

class QPushButton;

namespace lumivex::link {
class Link;
}

namespace lumivex::ui {

class JumpSlider;

// fraChngTIrate, "Data Transfer Rate": the slider sets the timer interval to
// 10 ms times its value (1 faster .. 6 slower) as it moves.
class RatePanel : public QFrame {
    Q_OBJECT
  public:
    explicit RatePanel(link::Link& link, QWidget* parent = nullptr);

    // Shows the panel with the slider at the link's rate.
    void open();

    JumpSlider* slider() const { return slider_; }
    QPushButton* okay() const { return okay_; }

  private:
    link::Link& link_;
    JumpSlider* slider_;
    QPushButton* okay_;
};

}  // namespace lumivex::ui
