/*
 * Paints the session table itself: two heading rows, then rows_ rows for segments first_, first_ +
 * 1 and onward, with each row's texts fetched from the source_ callback. Column edges come from
 * fixed weights scaled to the current width. Painting shows the marked range, the current segment,
 * dimmed channel-2 frequencies and warning dots. Mouse presses, drags and releases only emit
 * signals with segment numbers; the marks change only when setMarks is called. The wheel emits
 * scroll steps, and tooltips show the warning stored for a segment.
 */
#include "session_grid.h"

#include <QHelpEvent>
#include <QToolTip>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace lumivex::ui {
namespace {
// Relative column widths: number, five start values, five finish values, time.
constexpr int kWeights[SessionGrid::kColumns] = {5, 7, 5, 7, 5, 6, 7, 5, 7, 5, 6, 8};
// Twelve column names. Columns 1 to 5 are grouped under "Start" and columns 6 to 10 under "Finish"
// in the first heading row.
const char* kHeads[SessionGrid::kColumns] = {"Seg",     "LFO #1",  "Brite 1", "LFO #2",
                                             "Brite 2", "Pitch",   "LFO #1",  "Brite 1",
                                             "LFO #2",  "Brite 2", "Pitch",   "Time"};
}  // namespace

SessionGrid::SessionGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("lblGrid");
    setAccessibleName("Session table");
    // Without tracking, mouseMoveEvent arrives only while a button is held.
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // paintEvent fills the whole rect with the base colour first, so Qt need not erase the widget
    // beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SessionGrid::setCount(int count) {
    count_ = count;
    update();
}

void SessionGrid::setVisibleRows(int rows) {
    // Kept within 3 to 25 rows. sizeHint's height depends on rows_, so the layout is told to ask
    // again.
    rows_ = std::clamp(rows, 3, 25);
    updateGeometry();
    update();
}

void SessionGrid::setFirstSegment(int first) {
    // Segments are numbered from 1, so the first row never shows a lower number.
    first_ = std::max(1, first);
    update();
}

// An inclusive range; when start is greater than finish, no segment counts as marked.
void SessionGrid::setMarks(int start, int finish) {
    selStart_ = start;
    selFinish_ = finish;
    update();
}

void SessionGrid::setCurrent(int segment) {
    current_ = segment;
    update();
}

// A row is the font height plus 8 px of padding, and the header is two rows high.
int SessionGrid::rowPitch() const {
    return fontMetrics().height() + 8;
}
int SessionGrid::headerHeight() const {
    return 2 * rowPitch();
}

// Width is 90 digit widths. Height is headers plus rows plus 1 px, so the bottom ruling line fits.
QSize SessionGrid::sizeHint() const {
    int w = fontMetrics().horizontalAdvance(QStringLiteral("0")) * 90;
    return {w, headerHeight() + rows_ * rowPitch() + 1};
}

QSize SessionGrid::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("0")) * 70, sizeHint().height()};
}

// The weights sum to 73, and the left edge is (width - 1) * weights-before / 73, rounded down. At
// width 731, column 1 starts at 730 * 5 / 73 = 50, and columnX(kColumns) is width - 1, so the last
// line stays inside the widget.
int SessionGrid::columnX(int column) const {
    int total = 0, before = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (c < column) before += kWeights[c];
        total += kWeights[c];
    }
    return (width() - 1) * before / total;
}

QRect SessionGrid::cellRect(int rowIndex, int column) const {
    int x0 = columnX(column), x1 = columnX(column + 1);
    int y0 = headerHeight() + rowIndex * rowPitch();
    return {x0, y0, x1 - x0, rowPitch()};
}

// floor keeps a y a little above the first data row negative. For example, -5 / 20 gives -1, where
// integer division would truncate it to row 0.
int SessionGrid::rowAt(int y) const {
    return static_cast<int>(std::floor(double(y - headerHeight()) / rowPitch()));
}

// An x left of everything gives column 0, and an x past the last edge falls into the last column.
int SessionGrid::columnAt(int x) const {
    for (int c = 0; c < kColumns; ++c) {
        if (x < columnX(c + 1)) return c;
    }
    return kColumns - 1;
}

namespace {
QColor markedBackground(const QPalette& pal) {
    return pal.highlight().color().lighter(170);
}
// Part of the way from the text's colour to the background's: plainly dimmer
// than the other values, and still readable on a marked row.
QColor dimmed(const QColor& text, const QColor& background) {
    auto mix = [](int a, int b) { return (a * 3 + b * 2) / 5; };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}
}  // namespace

// The marked background replaces the base colour first. The current segment's "Seg" cell then
// overrides both and returns early, so it is never dimmed. The channel-2 frequency columns are
// dimmed against whatever background applies.
SessionGrid::CellColors SessionGrid::colorsOf(int segment, int column, bool channel2Dimmed) const {
    const QPalette pal = palette();
    CellColors out{pal.text().color(), pal.base().color()};
    if (segment >= selStart_ && segment <= selFinish_) out.background = markedBackground(pal);
    if (column == 0 && segment == current_) {
        out.background = pal.highlight().color();
        out.text = pal.highlightedText().color();
        return out;
    }
    const bool ch2 = column == editing::kStartFreq2 || column == editing::kFinFreq2;
    if (ch2 && channel2Dimmed) out.text = dimmed(out.text, out.background);
    return out;
}

// source_ is called only when it is set and the segment is within count_; otherwise the row is
// treated as not dimmed.
SessionGrid::CellColors SessionGrid::cellColors(int rowIndex, int column) const {
    const int segment = first_ + rowIndex;
    const bool dimmedRow = source_ && segment <= count_ && source_(segment).channel2Dimmed;
    return colorsOf(segment, column, dimmedRow);
}

void SessionGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.base());
    const int pitch = rowPitch();

    // Two heading rows: the side over its columns, then each column's name.
    p.fillRect(QRect(0, 0, width(), headerHeight()), pal.button());
    p.setPen(pal.buttonText().color());
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    // The group headings span columns 1 to 5 and 6 to 10, and columnX(11) is where "Time" begins.
    p.drawText(QRect(columnX(1), 0, columnX(6) - columnX(1), pitch), Qt::AlignCenter, tr("Start"));
    p.drawText(QRect(columnX(6), 0, columnX(11) - columnX(6), pitch), Qt::AlignCenter,
               tr("Finish"));
    p.setFont(font());
    for (int c = 0; c < kColumns; ++c) {
        p.drawText(QRect(columnX(c), pitch, columnX(c + 1) - columnX(c), pitch), Qt::AlignCenter,
                   tr(kHeads[c]));
    }

    for (int r = 0; r < rows_; ++r) {
        const int segment = first_ + r;
        const QRect rowRect(0, headerHeight() + r * pitch, width(), pitch);
        // Rows past the last segment, or every row while there is no source, stay blank but are
        // still ruled below.
        if (segment > count_ || !source_) continue;
        const bool marked = segment >= selStart_ && segment <= selFinish_;
        if (marked) p.fillRect(rowRect, markedBackground(pal));
        // Painted after the marked fill so the current segment's "Seg" cell shows the highlight
        // colour on top of it.
        if (segment == current_) p.fillRect(cellRect(r, 0), pal.highlight());
        editing::RowTexts row = source_(segment);
        for (int c = 0; c < kColumns; ++c) {
            p.setPen(colorsOf(segment, c, row.channel2Dimmed).text);
            p.drawText(cellRect(r, c).adjusted(2, 0, -2, 0), Qt::AlignCenter,
                       QString::fromLatin1(row.cells[c].c_str()));
        }
        if (warningTips_.count(segment)) {
            // A warning: an orange mark at the right of the "Seg" cell.
            const QRect cell = cellRect(r, 0);
            // The dot is a third of the row pitch across, at least 5 px, and sits 3 px inside the
            // cell's right edge.
            const int d = std::max(5, pitch / 3);
            p.setBrush(QColor(230, 120, 0));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRect(cell.right() - d - 3, cell.center().y() - d / 2, d, d));
            // The brush is reset so the ruling drawn after this is not filled.
            p.setBrush(Qt::NoBrush);
        }
    }

    // Ruling: rows, and stronger lines between the column groups.
    p.setPen(pal.mid().color());
    for (int r = 0; r <= rows_; ++r) {
        int y = headerHeight() + r * pitch;
        p.drawLine(0, y, width(), y);
    }
    for (int c = 0; c <= kColumns; ++c) {
        // Outer edges and the lines before columns 1, 6 and 11 are darker. Those three inner lines
        // run from the top through both heading rows; the others start below the first, so the
        // group headings read as one span.
        const bool group = c == 0 || c == 1 || c == 6 || c == 11 || c == kColumns;
        p.setPen(group ? pal.dark().color() : pal.midlight().color());
        p.drawLine(columnX(c), c == 1 || c == 6 || c == 11 ? 0 : pitch, columnX(c), height());
    }
}

void SessionGrid::mousePressEvent(QMouseEvent* event) {
    // Only left and right presses anchor; other buttons are ignored.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    // A press outside the data rows clears the anchor, so the move and release that follow do
    // nothing.
    if (row < 0 || row >= rows_ || first_ + row > count_) {
        anchorRow_ = -1;
        return;
    }
    anchorRow_ = row;
    anchorSegment_ = first_ + row;
    pressColumn_ = columnAt(pos.x());
    dragged_ = false;
    emit markAnchored(anchorSegment_);
}

void SessionGrid::mouseMoveEvent(QMouseEvent* event) {
    if (anchorRow_ < 0 || !(event->buttons() & (Qt::LeftButton | Qt::RightButton))) return;
    // The offset is counted in whole rows from the anchored row's top. With a pitch of 20, a top
    // of 100 and y = 145, offset is 2 and the drag reaches anchor + 2, clamped to 1 through count_
    // (at least 1 when count_ is 0).
    const int anchorTop = headerHeight() + anchorRow_ * rowPitch();
    const int offset =
        static_cast<int>(std::floor(double(event->position().y() - anchorTop) / rowPitch()));
    // Nothing is sent until the pointer first leaves the anchor row. After that, moving back onto
    // it still emits, which lets the drag shrink back to the anchor.
    if (offset == 0 && !dragged_) return;
    dragged_ = true;
    const int segment = std::clamp(anchorSegment_ + offset, 1, std::max(1, count_));
    emit markDragged(anchorSegment_, segment);
}

void SessionGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (anchorRow_ < 0) return;
    const int segment = anchorSegment_;
    const int column = pressColumn_;
    // Only an undragged left press counts as a click. A right press still emits markReleased but
    // never cellClicked.
    const bool click = !dragged_ && event->button() == Qt::LeftButton;
    anchorRow_ = -1;
    emit markReleased();
    if (click) emit cellClicked(segment, column);
}

void SessionGrid::wheelEvent(QWheelEvent* event) {
    // Each 120 units is one notch, and smaller deltas are dropped. The sign is flipped, so rolling
    // the wheel up emits a negative step.
    const int steps = event->angleDelta().y() / 120;
    if (steps) emit wheelScrolled(-steps);
}

// Taken by value and moved in, and a repaint is requested so the dots follow.
void SessionGrid::setWarningTips(std::map<int, QString> tips) {
    warningTips_ = std::move(tips);
    update();
}

QString SessionGrid::warningTip(int segment) const {
    auto it = warningTips_.find(segment);
    return it == warningTips_.end() ? QString() : it->second;
}

// A tip is shown only over the "Seg" column of a row whose segment has a warning; anywhere else
// any tip is hidden. Returning true keeps the base class from handling the event.
bool SessionGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        const QString tip =
            row >= 0 && columnAt(help->pos().x()) == 0 ? warningTip(first_ + row) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace lumivex::ui
