#pragma once

#include <QWidget>
#include <functional>

#include "editing/global_edit.h"
#include "editing/segment_editor.h"
#include "session/segment_table.h"

class QFrame;
class QLabel;
class QSlider;
class QSpinBox;

namespace lumivex::ui {

class EditorPanel;
class SessionGrid;

// The open session as the main window shows it: the table (fraGrid2) with its
// selector, the segment editor (fraBuffer) and the time panel
// (fraTimeManager). It keeps the editor and the table's current segment and
// marks in step, stores what the editor changes, and runs global editing.
// The window decides when it shows and what else happens around an edit.
class SessionView : public QWidget {
    Q_OBJECT
  public:
    explicit SessionView(session::SegmentTable& table, QWidget* parent = nullptr);

    // Shows the table with `rows` rows (after New, Open and every table operation).
    void showTable(int rows);
    // Hides the table and the editor, and shows a session of no length.
    void hideTable();
    bool tableShown() const;
    // Shows or hides the table and the editor as they are (the window's first size).
    void showFrames(bool on);
    void setSessionName(const QString& name);

    // As many rows as the room allows; the editor and the focus stay where they are.
    void setVisibleRows(int rows);
    void selectSegment(int segment, bool setMarks);
    void refreshMarks();
    // The editor's parameter `param` becomes the one the slider edits.
    void selectParam(int param);
    // The typed value and, when the table shows, the editor's segment go into the table.
    void commitEditor();
    void storeEditor();
    void endGlobalMode();
    // One timer tick: the heading of the global parameter flashes.
    void flashTick();

    // Asked before the editor changes a session that cannot be written; true
    // when it can be changed now (it was saved under another name).
    void setWriteCheck(std::function<bool()> check) { writeCheck_ = std::move(check); }

    editing::SegmentEditor& editor() { return editor_; }
    const editing::SegmentEditor& editor() const { return editor_; }
    bool globalMode() const { return global_.on(); }
    SessionGrid* grid() const { return grid_; }
    QSlider* segmentSelector() const { return vslider_; }
    EditorPanel* editorPanel() const { return editorPanel_; }
    QWidget* timesPanel() const { return timesPanel_; }
    QString totalTimeText() const;
    QString selectedTimeText() const;

  signals:
    // The editor shows another segment, or the same one changed.
    void segmentLoaded();
    // The editor shows another segment or side: real-time viewing previews it.
    void previewWanted();
    // The editor's segment was stored; `changed` when the table now differs.
    void segmentStored(bool changed);
    // A value cell of a special segment: its own editor opens.
    void specialSegmentClicked(bool supplemental);
    void letterTyped(char letter);
    // The marked range was shown anew (it may have changed).
    void marksChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildTable();
    void buildEditor();
    void buildTimePanel();
    void loadCurrent();
    void refreshTimes();
    void scrollToCurrent();
    void onCellClicked(int segment, int column);
    void onHeadingClicked(int param);
    void onSliderMoved(int value);
    void onBoxClicked(int box, bool checked);
    void onBoxRightClicked(int box);
    void onTableClicked(int table);

    // Whether the session may be changed; a refusal puts the editor back.
    bool mayChange();

    session::SegmentTable& table_;
    std::function<bool()> writeCheck_;
    editing::SegmentEditor editor_;
    editing::GlobalMode global_;
    int flashTicks_ = 0;
    bool updating_ = false;
    bool marking_ = false;  // the marks follow the mouse: no previews until release
    QFrame* gridFrame_ = nullptr;
    SessionGrid* grid_ = nullptr;
    QSlider* vslider_ = nullptr;
    QSpinBox* segmentBox_ = nullptr;
    EditorPanel* editorPanel_ = nullptr;
    QWidget* timesPanel_ = nullptr;
    QLabel* sessionName_ = nullptr;
    QLabel* totalTime_ = nullptr;
    QLabel* selectedTime_ = nullptr;
};

}  // namespace lumivex::ui
