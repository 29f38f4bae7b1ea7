/*
 * Declares the random-preferences dialog. It is built from the loaded preferences, the file "Okay"
 * writes to, and a prompter for save errors. The prompter is kept by reference, so it must outlive
 * the dialog. Its widgets are reachable through index-checked accessors.
 */
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>

#include "editing/random_prefs_form.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace lumivex::platform {
class Prompter;
}

namespace lumivex::ui {

class ClickLabel;

// frmRndmPrefs, "Set Random Preferences": the limits Randomize Selected
// Segments draws between. Opened with the loaded preferences; "Okay" writes
// them to `file` and closes (Accepted), "Cancel" closes without writing.
class RandomPrefsWindow : public QDialog {
    Q_OBJECT
  public:
    // file is taken by value and moved into file_, and it is the only place okayClicked saves to.
    RandomPrefsWindow(const editing::RandomPrefs& loaded, std::filesystem::path file,
                      platform::Prompter& prompter, QWidget* parent = nullptr);

    // What "Okay" wrote; the loaded preferences until then.
    const editing::RandomPrefs& saved() const { return saved_; }
    const editing::RandomPrefsForm& form() const { return form_; }

    // These accessors use at(), so an index out of range throws std::out_of_range. paramLabel
    // takes 2 * column plus 0 for the maximum or 1 for the minimum; slider takes 0 for the maximum
    // and 1 for the minimum.
    QCheckBox* enableBox(int column) const { return enable_.at(static_cast<std::size_t>(column)); }
    ClickLabel* paramLabel(int index) const { return labels_.at(static_cast<std::size_t>(index)); }
    QSlider* slider(int index) const { return sliders_.at(static_cast<std::size_t>(index)); }
    QCheckBox* optionBox(int index) const { return options_.at(static_cast<std::size_t>(index)); }
    QPushButton* okayButton() const { return okay_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void buildColumns(QGridLayout* grid);
    QWidget* buildOptions();
    void columnEnabled(int column, bool on);
    void labelClicked(int column);
    void sliderMoved(int slider, int value);
    void hideSliders();
    void markSelected(int column);
    void showLabels();
    void okayClicked();

    // form_ holds the values as they are being edited, and saved_ changes only when a save
    // succeeds.
    editing::RandomPrefsForm form_;
    editing::RandomPrefs saved_;
    std::filesystem::path file_;
    platform::Prompter& prompter_;
    // Kept so that labelClicked can move the shared sliders to the selected column.
    QGridLayout* grid_ = nullptr;
    std::array<QCheckBox*, editing::kColumnCount> enable_{};
    std::array<ClickLabel*, 2 * editing::kColumnCount> labels_{};
    // Two sliders shared by every column; which column they serve is stored in their "column"
    // property.
    std::array<QSlider*, 2> sliders_{};
    std::array<QLabel*, 2> sliderCaptions_{};
    std::array<QCheckBox*, editing::kOptionCount> options_{};
    QPushButton* okay_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace lumivex::ui
