#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <map>

#include "editing/segment_editor.h"

namespace lumivex::ui {

// fraGrid2's grid of cells (lblGrid): one row per segment shown, 12 cells per
// row (the segment number, ten values, the time). Painted as one widget; the
// window scrolls it with VSlider2 and feeds it row texts.
class SessionGrid : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kColumns = editing::kParamCount;

    explicit SessionGrid(QWidget* parent = nullptr);

    using RowSource = std::function<editing::RowTexts(int segment)>;
    void setSource(RowSource source) { source_ = std::move(source); }
    void setCount(int count);
    void setVisibleRows(int rows);  // 3..25
    int visibleRows() const { return rows_; }
    void setFirstSegment(int first);
    int firstSegment() const { return first_; }
    void setMarks(int start, int finish);
    void setCurrent(int segment);
    // Segments the safety checks warn about: a mark in their "Seg" cell, the
    // warnings as its tool tip.
    void setWarningTips(std::map<int, QString> tips);
    QString warningTip(int segment) const;
    void refresh() { update(); }

    // Geometry, for the window and its tests.
    QRect cellRect(int rowIndex, int column) const;
    // The colours a cell's text and background are painted in.
    struct CellColors {
        QColor text;
        QColor background;
    };
    CellColors cellColors(int rowIndex, int column) const;
    int rowPitch() const;
    int headerHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // A press and release on the same cell without dragging.
    void cellClicked(int segment, int column);
    // Marking with the mouse: anchor set, dragged to a segment, released.
    void markAnchored(int segment);
    void markDragged(int anchor, int segment);
    void markReleased();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

  signals:
    void wheelScrolled(int rows);

  private:
    CellColors colorsOf(int segment, int column, bool channel2Dimmed) const;
    int columnX(int column) const;
    int rowAt(int y) const;
    int columnAt(int x) const;

    RowSource source_;
    std::map<int, QString> warningTips_;
    int count_ = 0;
    int rows_ = 7;
    int first_ = 1;
    int selStart_ = 1;
    int selFinish_ = 1;
    int current_ = 1;
    int anchorRow_ = -1;
    int anchorSegment_ = 0;
    int pressColumn_ = -1;
    bool dragged_ = false;
};

}  // namespace lumivex::ui
