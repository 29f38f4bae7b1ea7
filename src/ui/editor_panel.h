#pragma once

#include <QFrame>
#include <array>

#include "click_label.h"
#include "editing/option_boxes.h"
#include "editing/segment_editor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QGroupBox;

namespace lumivex::ui {

// fraBuffer: the segment editor. It shows the editor model (labels, boxes,
// slider) and reports what the user does; the window decides what is stored.
class EditorPanel : public QFrame {
    Q_OBJECT
  public:
    explicit EditorPanel(editing::SegmentEditor& editor, QWidget* parent = nullptr);

    // Shows the model's labels, boxes and highlight.
    void refresh();
    // Sets the slider up for the selected parameter and places it under its label.
    void placeSlider(const editing::SegmentEditor::Slider& slider, bool underHeading = false);
    void parkSlider();
    void setSliderValue(int value);  // without reporting a move
    void setEditable(bool editable, const QString& segmentText);
    void setGlobalMarking(int heading, bool on);
    void setHeadingBorders(bool on);
    void setRunButtonsEnabled(bool enabled);
    void setCancelEnabled(bool enabled);
    void commitTypedValue();

    QSlider* slider() const { return slider_; }
    QLineEdit* typedBox() const { return typedBox_; }
    ClickLabel* paramLabel(int k) const { return params_[k]; }
    ClickLabel* heading(int k) const { return headings_[k]; }
    QCheckBox* box(int b) const { return boxes_[b]; }
    QRadioButton* table(int t) const { return tables_[t]; }
    QPushButton* runButton(int i) const { return runButtons_[i]; }
    // The row of the option boxes and the run buttons, below the values.
    QWidget* lowerRow() const { return lowerRow_; }

  signals:
    void paramClicked(int param);
    void headingClicked(int param);
    void sliderMoved(int value);
    void typedValueEntered(int value);
    // A key typed on the slider: a letter, or 0 for any other key (it empties
    // the engineering code).
    void letterTyped(char letter);
    void boxClicked(int box, bool checked);
    void boxRightClicked(int box);
    void tableClicked(int table);
    void tableRightClicked(int table);
    void runClicked(int which);  // 0 Run Session, 1 Run Segments, 2 Run Segment, 3 Cancel

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildParameters();
    void buildBoxes();
    bool sliderKey(QKeyEvent* event);
    void showTyped();

    editing::SegmentEditor& editor_;
    std::array<ClickLabel*, editing::kParamCount> params_{};
    std::array<ClickLabel*, editing::kParamCount> headings_{};  // index 1..11 used
    std::array<QCheckBox*, editing::kBoxCount> boxes_{};
    std::array<QRadioButton*, 4> tables_{};
    std::array<QPushButton*, 4> runButtons_{};
    QWidget* sliderRow_ = nullptr;
    QWidget* lowerRow_ = nullptr;
    QSlider* slider_ = nullptr;
    QLineEdit* typedBox_ = nullptr;
    int sliderWidthTwips_ = 1500;
    bool underHeading_ = false;
    bool updating_ = false;
};

}  // namespace lumivex::ui
