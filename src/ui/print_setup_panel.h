#pragma once

#include <QFrame>

#include "session/settings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace lumivex::platform {
class Prompter;
}

namespace lumivex::ui {

// fraPrintSetup, "Print Setup": the printer font. The font list, the two
// style boxes and the size act at once on the sample text; "Apply Font"
// keeps the choice as the printer font (the settings' font), "Cancel" leaves
// the printer font as it was when the panel opened. Closing the panel any
// other way (another command) is a Cancel.
class PrintSetupPanel : public QFrame {
    Q_OBJECT
  public:
    static constexpr double kMinSize = 4;
    static constexpr double kMaxSize = 72;

    // `font` is the printer font the program prints with; it changes only on
    // "Apply Font".
    PrintSetupPanel(session::PrintFont& font, platform::Prompter& prompter,
                    QWidget* parent = nullptr);

    // "Printer Setup": shows the panel with the printer font.
    void open();
    // "Apply Font": keeps the chosen font and closes the panel. A font that is
    // not installed is refused with a message and the panel stays open.
    bool apply();
    // "Cancel": closes the panel; the printer font stays as it was.
    void cancel();

    // The font as chosen so far.
    const session::PrintFont& chosen() const { return chosen_; }

    QComboBox* fontList() const { return fontList_; }
    QCheckBox* boldBox() const { return bold_; }
    QCheckBox* italicBox() const { return italic_; }
    QDoubleSpinBox* sizeBox() const { return size_; }
    QLabel* sample() const { return sample_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

  signals:
    // The printer font was changed by "Apply Font".
    void applied();

  private:
    void fillFontList();
    void showChosen();
    void showSample();
    // The installed family the list's text names, whatever its letter case;
    // empty when there is none.
    QString installedFamily(const QString& text) const;

    session::PrintFont& font_;
    platform::Prompter& prompter_;
    session::PrintFont chosen_;
    QComboBox* fontList_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QDoubleSpinBox* size_;
    QLabel* sample_;
    QPushButton* apply_;
    QPushButton* cancel_;
};

}  // namespace lumivex::ui
