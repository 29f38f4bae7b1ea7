#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/safety_checks.h"
#include "editing/timeline_model.h"
#include "session/segment_record.h"
#include "timeline_painter.h"

namespace lumivex::ui {

// The timeline of the open session (View > Timeline): one lane per value,
// each segment's ramps over the time the device plays it, special segments as
// markers, the current segment and the marked range highlighted, warning
// marks from the safety checks. A click selects a segment, Shift+click marks
// a range, Ctrl+wheel zooms, the wheel scrolls; dragging a segment's start or
// finish point up or down changes that value through the store the window
// gives (setStore), step by step, as a slider move would.
class TimelineView : public QWidget {
    Q_OBJECT
  public:
    // One step of a drag: the editor's parameter and the slider value it
    // moves to. Begin comes at the press on a point (with the value as it
    // stands), Move at each new value, End at the release (with the last
    // value): the window takes Begin..End as one undo step.
    struct Edit {
        enum class Phase { Begin, Move, End };
        int segment = 1;
        int param = 1;
        int sliderValue = 0;
        Phase phase = Phase::Move;
    };
    // Stores an edit; returns the record as it now stands in the session, or
    // nothing when the change was refused (the drag then ends).
    using Store = std::function<std::optional<session::SegmentRecord>(const Edit&)>;

    explicit TimelineView(QWidget* parent = nullptr);

    // The whole session again (after Open, New, every table operation, undo).
    // The zoom is kept while the session's length stays; else the view fits.
    void setSession(const std::vector<session::SegmentRecord>& records);
    void clearSession();
    // One record changed in place.
    void updateSegment(int segment, const session::SegmentRecord& record);
    void setCurrent(int segment);
    void setMarks(int start, int finish);
    void setWarnings(std::vector<editing::Warning> warnings);
    void setStore(Store store) { store_ = std::move(store); }

    // The whole session in the width of the view.
    void fitToWindow();
    // Closer (> 1) or farther, keeping the time under x in place.
    void zoomBy(double factor, double anchorX);

    // Writes the whole session as a picture (".svg", else PNG) of `width`
    // pixels; false with the reason in `error`.
    bool exportPicture(const QString& path, int width, std::string* error = nullptr) const;

    const editing::TimelineModel& model() const { return model_; }
    const editing::TimelineGeometry& geometry() const { return geometry_; }
    int current() const { return marks_.current; }
    bool dragging() const { return drag_.has_value(); }
    QSize sizeHint() const override { return {800, 260}; }
    QSize minimumSizeHint() const override { return {300, 160}; }

  signals:
    void segmentClicked(int segment);
    // Shift+click: from the current segment to the one clicked, in order.
    void rangeMarked(int start, int finish);
    // The session time under the pointer ("12:03.4"), empty when it leaves.
    void pointerTimeChanged(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Drag {
        int segment = 1;
        int param = 1;
        int lane = 0;
        int value = 0;
        bool moved = false;
    };
    void dragTo(double y, bool fine);
    void endDrag();
    void scrollBy(double pixels);

    editing::TimelineModel model_;
    editing::TimelineGeometry geometry_;
    qt::TimelineMarks marks_;
    Store store_;
    std::optional<Drag> drag_;
    bool fitted_ = true;
};

}  // namespace lumivex::ui
