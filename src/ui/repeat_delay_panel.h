#pragma once

#include <QFrame>

class QCheckBox;
class QPushButton;

namespace lumivex::link {
class Runner;
}

namespace lumivex::ui {

class JumpSlider;

// fraSegRepeatTime, "Delay for repeating segments": the pause between two
// passes of a repeating run (sldReptDelay, 0..10) and "Don't repeat", which
// turns the slider off. Both act on the runner at once.
class RepeatDelayPanel : public QFrame {
    Q_OBJECT
  public:
    explicit RepeatDelayPanel(link::Runner& runner, QWidget* parent = nullptr);

    // Shows the panel with the runner's settings.
    void open();

    JumpSlider* slider() const { return slider_; }
    QCheckBox* dontRepeat() const { return dontRepeat_; }
    QPushButton* okay() const { return okay_; }

  signals:
    // A setting changed (the main window keeps both in the settings file).
    void changed();

  private:
    void showRunner();

    link::Runner& runner_;
    JumpSlider* slider_;
    QCheckBox* dontRepeat_;
    QPushButton* okay_;
};

}  // namespace lumivex::ui
