/*
 * Implements the timeline widget. model_ holds the session's items, geometry_ maps session time in
 * tenths to pixels, and marks_ carries the current segment, the marked range and the warnings;
 * painting, export and hit tests all read these three. fitted_ records whether the view shows the
 * whole session, so reloads and resizes refit only then. A left press on an editable point starts
 * a drag that sends Begin, Move and End edits through store_; a refused edit ends the drag, and a
 * drag that moved nothing counts as a click.
 */
#include "timeline_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace lumivex::ui {
using editing::TimelineHit;

TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName("timelineView");
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The geometry starts fitted to an empty session (0 tenths) until records arrive.
    geometry_ = editing::fitGeometry(width(), height(), 0);
}

// The length is read before rebuilding: a changed length always refits, while an unchanged one
// keeps the zoom unless the view was already fitted.
void TimelineView::setSession(const std::vector<session::SegmentRecord>& records) {
    const std::int64_t before = model_.totalTenths();
    model_.build(records);
    if (fitted_ || model_.totalTenths() != before) fitToWindow();
    update();
}

// Any drag is dropped without an End edit being stored, and the marks are cleared along with the
// model.
void TimelineView::clearSession() {
    drag_.reset();
    model_.build({});
    marks_ = {};
    fitToWindow();
}

// Here a zoomed view keeps its scale and start even when the length changes; only a fitted view
// refits.
void TimelineView::updateSegment(int segment, const session::SegmentRecord& record) {
    const std::int64_t before = model_.totalTenths();
    model_.update(segment, record);
    if (model_.totalTenths() != before && fitted_) fitToWindow();
    update();
}

// Setting the same segment again skips the repaint.
void TimelineView::setCurrent(int segment) {
    if (marks_.current == segment) return;
    marks_.current = segment;
    update();
}

void TimelineView::setMarks(int start, int finish) {
    marks_.selStart = start;
    marks_.selFinish = finish;
    update();
}

void TimelineView::setWarnings(std::vector<editing::Warning> warnings) {
    marks_.warnings = std::move(warnings);
    update();
}

void TimelineView::fitToWindow() {
    geometry_ = editing::fitGeometry(width(), height(), model_.totalTenths());
    fitted_ = true;
    update();
}

// fitted_ comes back once the scale shows the whole session or more: with 6000 tenths over a
// 600-pixel plot, any scale of 10 tenths per pixel or above counts as fitted. The max with 1 keeps
// an empty session from giving a zero, and 1e-9 absorbs rounding.
void TimelineView::zoomBy(double factor, double anchorX) {
    editing::zoomGeometry(geometry_, factor, anchorX, model_.totalTenths());
    const double whole = std::max<double>(1, model_.totalTenths()) / geometry_.plotWidth();
    fitted_ = geometry_.tenthsPerPixel >= whole - 1e-9;
    update();
}

// The start is clamped so the shown span stays inside the session: with 6000 tenths and 2000
// shown, it stays within 0..4000. scrollBy(0) only re-clamps.
void TimelineView::scrollBy(double pixels) {
    const double shown = geometry_.tenthsPerPixel * geometry_.plotWidth();
    geometry_.viewStart = std::clamp(geometry_.viewStart + pixels * geometry_.tenthsPerPixel, 0.0,
                                     std::max(0.0, double(model_.totalTenths()) - shown));
    update();
}

// Only a ".svg" ending, in any case, gives SVG, which also receives the file name; every other
// path is written as PNG.
bool TimelineView::exportPicture(const QString& path, int width, std::string* error) const {
    const std::filesystem::path file = path.toStdString();
    if (path.endsWith(".svg", Qt::CaseInsensitive))
        return qt::exportTimelineSvg(file, model_, marks_, width, file.filename().string(), error);
    return qt::exportTimelinePng(file, model_, marks_, width, error);
}

void TimelineView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    qt::paintTimeline(p, model_, geometry_, marks_);
}

// Unfitted, the start is kept and the scale never gets coarser than fitting: if widening brings
// the fitted scale to 8 while the view is at 10, it takes 8.
void TimelineView::resizeEvent(QResizeEvent*) {
    if (fitted_) {
        fitToWindow();
        return;
    }
    const double start = geometry_.viewStart, scale = geometry_.tenthsPerPixel;
    geometry_ = editing::fitGeometry(width(), height(), model_.totalTenths());
    geometry_.tenthsPerPixel = std::min(scale, geometry_.tenthsPerPixel);
    geometry_.viewStart = start;
    scrollBy(0);  // back inside the session
}

// Segment 0 means the press hit no segment. Shift marks from the current segment (the clicked one
// when there is none) to the clicked one, lower first: current 7, click 3 gives rangeMarked(3, 7).
void TimelineView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPointF at = e->position();
    const TimelineHit hit = editing::hitTest(model_, geometry_, at.x(), at.y());
    if (hit.segment == 0) return;
    if (e->modifiers() & Qt::ShiftModifier) {
        const int from = marks_.current > 0 ? marks_.current : hit.segment;
        emit rangeMarked(std::min(from, hit.segment), std::max(from, hit.segment));
        return;
    }
    const int i = model_.itemOf(hit.segment);
    // A drag starts only on a point, with a store set and the segment in the model; the second
    // channel's frequency lane is draggable only where the item allows it. If the store refuses
    // Begin, the press neither drags nor counts as a click.
    if (hit.onPoint && store_ && i >= 0) {
        const auto& item = model_.items()[i];
        const bool finish = hit.side == TimelineHit::Side::Finish;
        const int param = editing::laneParam(hit.lane, finish);
        const bool editable = !(hit.lane == editing::kLaneFreq2 && !item.ch2FreqEditable);
        if (editable) {
            drag_ =
                Drag{hit.segment, param, hit.lane, item.values[hit.lane][finish ? 1 : 0], false};
            if (!store_({hit.segment, param, drag_->value, Edit::Phase::Begin})) drag_.reset();
            return;
        }
    }
    emit segmentClicked(hit.segment);
}

// The value is snapped with the lane's drag step (finer with Ctrl). An unchanged value stores
// nothing; a refused Move ends the drag, so End carries the last accepted value. An accepted
// record updates the model in place, which may refit.
void TimelineView::dragTo(double y, bool fine) {
    Drag& d = *drag_;
    const int value = geometry_.valueAt(d.lane, y, editing::dragStep(d.lane, fine));
    if (value == d.value) return;
    auto stored = store_({d.segment, d.param, value, Edit::Phase::Move});
    if (!stored) {
        endDrag();
        return;
    }
    d.value = value;
    d.moved = true;
    updateSegment(d.segment, *stored);
}

// drag_ is cleared before End is stored, so dragging() is already false while the store handles
// it.
void TimelineView::endDrag() {
    if (!drag_) return;
    const Drag d = *drag_;
    drag_.reset();
    if (store_) store_({d.segment, d.param, d.value, Edit::Phase::End});
    // A press on a point that moved nothing is a click.
    if (!d.moved) emit segmentClicked(d.segment);
}

// During a drag, moves only change the value; otherwise the time is reported only over the plot of
// a non-empty session, clamped to the session's length.
void TimelineView::mouseMoveEvent(QMouseEvent* e) {
    const QPointF at = e->position();
    if (drag_) {
        dragTo(at.y(), e->modifiers() & Qt::ControlModifier);
        return;
    }
    if (at.x() >= geometry_.left && at.x() <= width() - geometry_.right && model_.totalTenths() > 0)
        emit pointerTimeChanged(QString::fromStdString(editing::timelineTime(
            std::min<double>(geometry_.tenthsAt(at.x()), model_.totalTenths()), true)));
    else
        emit pointerTimeChanged(QString());
}

void TimelineView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) endDrag();
}

// One wheel notch is 120 units: with Ctrl it zooms by 1.25 per notch around the pointer; otherwise
// it scrolls 60 pixels, and a positive delta moves toward the start.
void TimelineView::wheelEvent(QWheelEvent* e) {
    const double steps = e->angleDelta().y() / 120.0;
    if (e->modifiers() & Qt::ControlModifier) {
        zoomBy(std::pow(1.25, steps), e->position().x());
    } else {
        scrollBy(-steps * 60);
    }
    e->accept();
}

void TimelineView::leaveEvent(QEvent*) {
    emit pointerTimeChanged(QString());
}

// The tooltip lists only the warnings of the segment under the pointer. A pointer in the marker
// band that hits no segment is tested again at the top of the first lane. The event is consumed
// whether a tip shows or not.
bool TimelineView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QPointF at = help->pos();
        TimelineHit hit = editing::hitTest(model_, geometry_, at.x(), at.y());
        if (hit.segment == 0 && at.y() < geometry_.markerTop() + geometry_.markerHeight) {
            // A warning mark sits over the middle of its segment.
            hit = editing::hitTest(model_, geometry_, at.x(), geometry_.lane(0).top + 1.0);
        }
        const std::string tip = editing::warningsTip(marks_.warnings, hit.segment);
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(
                help->globalPos(),
                QString("Segment %1\n%2").arg(hit.segment).arg(QString::fromStdString(tip)), this);
        return true;
    }
    return QWidget::event(e);
}

}  // namespace lumivex::ui
