/*
 * Paints the session timeline, the same way for the window and for exported SVG and PNG pictures.
 * paintTimeline first draws the background and the lane frames, then clips to the plot columns and
 * lays the other parts down in order: highlighted spans, axis and grid, markers, ramps, then
 * warnings, each drawn over the ones before. The visible time range t0..t1 comes from the
 * geometry. Markers and ramps start their loops at the model's first item ending after t0 and stop
 * at the first item starting after t1. Exports fit the geometry to the whole session, paint into
 * memory and write the file only once the picture is complete.
 */
#include "timeline_painter.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/files.h"

namespace lumivex::qt {
namespace {
using editing::kLaneCount;
using editing::TimelineGeometry;
using editing::TimelineItem;
using editing::TimelineModel;

// One look for the screen and the exported pictures.
const QColor kBack(252, 252, 250);
const QColor kLaneBack(242, 244, 247);
const QColor kGrid(214, 218, 224);
const QColor kText(60, 64, 72);
const QColor kMarked(255, 236, 179);
const QColor kCurrent(187, 222, 251);
const QColor kMarker(120, 84, 160);
const QColor kWarning(211, 47, 47);
const QColor kLaneColour[kLaneCount] = {QColor(25, 118, 210), QColor(0, 137, 123),
                                        QColor(245, 124, 0), QColor(124, 179, 66),
                                        QColor(142, 36, 170)};

// Returns a copy with alpha 70 of 255, so dimmed channel-2 ramps show their lane colour faintly
// over the lane background.
QColor dimmed(const QColor& c) {
    QColor d = c;
    d.setAlpha(70);
    return d;
}

// A tick spacing (tenths) that gives labels at least `minPx` apart.
double tickSpacing(double tenthsPerPixel, double minPx) {
    // The steps are tried smallest first and the first one that is at least minPx wide is
    // returned. For example, at 2 tenths per pixel and minPx 60, 10, 50 and 100 give 5, 25 and 50
    // px, and 150 gives 75 px, so 150 is chosen. When no step is wide enough, the largest is used.
    static constexpr double kSteps[] = {10,   50,   100,  150,   300,   600,   1200,
                                        3000, 6000, 9000, 18000, 36000, 72000, 144000};
    for (double s : kSteps)
        if (s / tenthsPerPixel >= minPx) return s;
    return kSteps[std::size(kSteps) - 1];
}

void paintAxis(QPainter& p, const TimelineGeometry& g, double t0, double t1) {
    p.setPen(kText);
    const QFontMetrics fm(p.font());
    // The least spacing is the width of a sample label plus a 12 px gap, so neighbouring labels
    // never overlap.
    const double step = tickSpacing(g.tenthsPerPixel, fm.horizontalAdvance("000:00") + 12);
    const int laneBottom = g.lane(kLaneCount - 1).top + g.lane(kLaneCount - 1).height;
    // Ticks start at the largest multiple of step not after t0, so they sit on round values
    // however far the view has scrolled. For example, t0 230 and step 100 put the first tick at
    // 200, which the next check drops if it falls left of the plot.
    for (double t = std::floor(t0 / step) * step; t <= t1; t += step) {
        const double x = g.xOf(t);
        // The half-pixel slack keeps a tick that lands exactly on the left edge.
        if (x < g.left - 0.5) continue;
        p.setPen(kGrid);
        p.drawLine(QPointF(x, g.axisHeight - 4), QPointF(x, laneBottom));
        p.setPen(kText);
        p.drawText(QPointF(x + 3, g.axisHeight - 6),
                   QString::fromStdString(editing::timelineTime(t)));
    }
}

void paintLaneFrames(QPainter& p, const TimelineGeometry& g) {
    const QFontMetrics fm(p.font());
    for (int l = 0; l < kLaneCount; ++l) {
        const auto b = g.lane(l);
        // The lane's background covers only the plot width. Its name is drawn in the left margin,
        // 4 px in and 8 px narrower than the margin.
        p.fillRect(QRectF(g.left, b.top, g.plotWidth(), b.height), kLaneBack);
        p.setPen(kLaneColour[l]);
        p.drawText(QRectF(4, b.top, g.left - 8, b.height), Qt::AlignLeft | Qt::AlignVCenter,
                   editing::laneName(l));
    }
    Q_UNUSED(fm);
}

// The highlighted spans: the marked range, then the current segment.
void paintSpans(QPainter& p, const TimelineModel& m, const TimelineGeometry& g,
                const TimelineMarks& marks) {
    const auto& items = m.items();
    const int top = g.markerTop();
    const auto last = g.lane(kLaneCount - 1);
    // Highlights reach from the top of the marker strip to the bottom of the last lane, so they
    // cover markers and every lane.
    const int height = last.top + last.height - top;
    auto span = [&](int first, int lastRecord, const QColor& c) {
        const int a = m.itemOf(first), b = m.itemOf(lastRecord);
        // itemOf gives a negative index for a record that has no item, and such a span is not
        // drawn.
        if (a < 0 || b < 0) return;
        double x0 = g.xOf(double(items[a].start)), x1 = g.xOf(double(items[b].end));
        // For example, a marker with x0 equal to x1 becomes a strip 4 px wide.
        if (x1 - x0 < 3) x0 -= 2, x1 += 2;  // a marker, or a segment too short to see
        // The span is clamped to the plot columns, and nothing is drawn if clamping leaves it
        // empty.
        x0 = std::max<double>(x0, g.left);
        x1 = std::min<double>(x1, g.width - g.right);
        if (x1 > x0) p.fillRect(QRectF(x0, top, x1 - x0, height), c);
    };
    // The marked range needs both ends set and a finish after its start. It is painted before the
    // current segment so that the current one shows on top.
    if (marks.selStart > 0 && marks.selFinish >= marks.selStart && marks.selFinish > marks.selStart)
        span(marks.selStart, marks.selFinish, kMarked);
    if (marks.current > 0) span(marks.current, marks.current, kCurrent);
}

void paintRamps(QPainter& p, const TimelineModel& m, const TimelineGeometry& g, std::size_t from,
                double t1) {
    const auto& items = m.items();
    // Lines are bucketed by lane and by dimming, so that each bucket is drawn with one pen in one
    // drawLines call.
    std::vector<QLineF> lines[kLaneCount][2];  // [lane][dimmed]
    std::vector<QRectF> handles[kLaneCount];
    for (auto& lane : lines)
        for (auto& v : lane)
            v.reserve(2 * (items.size() - std::min(from, items.size())) + 2);
    const TimelineItem* previous = nullptr;
    for (std::size_t i = from; i < items.size() && items[i].start <= t1; ++i) {
        const TimelineItem& it = items[i];
        // Markers are skipped without updating previous, so a step can still join the segments on
        // either side of a marker when their times meet.
        if (it.marker()) continue;
        const double x0 = g.xOf(double(it.start)), x1 = g.xOf(double(it.end));
        // Endpoint handles appear only on segments at least 14 px wide.
        const bool showHandles = x1 - x0 >= 14;
        for (int l = 0; l < kLaneCount; ++l) {
            const bool dim = editing::laneIsChannel2(l) && it.channel2Dimmed;
            // Each lane's ramp runs from the item's first value for that lane at its start to its
            // second value at its end.
            const QPointF a(x0, g.yOf(l, it.values[l][0])), b(x1, g.yOf(l, it.values[l][1]));
            lines[l][dim].emplace_back(a, b);
            // The step from the previous segment's finish, drawn as it sounds.
            if (previous && previous->end == it.start && previous->values[l][1] != it.values[l][0])
                lines[l][dim].emplace_back(QPointF(x0, g.yOf(l, previous->values[l][1])), a);
            if (showHandles) {
                // The handles are 4 by 4 squares centred on each endpoint.
                handles[l].emplace_back(a.x() - 2, a.y() - 2, 4, 4);
                handles[l].emplace_back(b.x() - 2, b.y() - 2, 4, 4);
            }
        }
        previous = &it;
    }
    // Smoothing costs more than it shows when many segments share the width.
    std::size_t drawn = 0;
    for (const auto& lane : lines)
        drawn += lane[0].size() + lane[1].size();
    // This overrides the antialiasing that paintTimeline turned on, and the setting then also
    // holds for the warnings painted afterwards.
    p.setRenderHint(QPainter::Antialiasing, drawn < 1500);
    for (int l = 0; l < kLaneCount; ++l) {
        p.setPen(QPen(dimmed(kLaneColour[l]), 1.5));
        // Dimmed lines go first, so full-colour lines that cross them stay on top.
        if (!lines[l][1].empty()) p.drawLines(lines[l][1].data(), int(lines[l][1].size()));
        p.setPen(QPen(kLaneColour[l], 1.5));
        if (!lines[l][0].empty()) p.drawLines(lines[l][0].data(), int(lines[l][0].size()));
        if (!handles[l].empty()) {
            p.setBrush(kLaneColour[l]);
            p.setPen(Qt::NoPen);
            p.drawRects(handles[l].data(), int(handles[l].size()));
            // The brush is cleared so the next lane's lines and later shapes are not filled.
            p.setBrush(Qt::NoBrush);
        }
    }
}

void paintMarkers(QPainter& p, const TimelineModel& m, const TimelineGeometry& g, std::size_t from,
                  double t1) {
    const auto& items = m.items();
    const auto last = g.lane(kLaneCount - 1);
    const int bottom = last.top + last.height;
    QPen line(kMarker, 1, Qt::DashLine);
    for (std::size_t i = from; i < items.size() && items[i].start <= t1; ++i) {
        const TimelineItem& it = items[i];
        if (!it.marker()) continue;
        const double x = g.xOf(double(it.start));
        p.setPen(line);
        // The dashed line runs from under the marker strip to the bottom of the last lane.
        p.drawLine(QPointF(x, g.markerTop() + g.markerHeight), QPointF(x, bottom));
        // The tag is 18 px wide, centred on the marker line and inset 2 px at top and bottom
        // within the strip.
        const QRectF tag(x - 9, g.markerTop() + 2, 18, g.markerHeight - 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kMarker);
        p.drawRoundedRect(tag, 3, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, QString::fromStdString(it.tag()));
    }
}

void paintWarnings(QPainter& p, const TimelineModel& m, const TimelineGeometry& g,
                   const TimelineMarks& marks, double t0, double t1) {
    if (marks.warnings.empty()) return;
    // The std::map groups warnings by item index, so an item with several warnings gets one
    // triangle. Warnings whose segment has no item are dropped.
    std::map<int, int> perItem;
    for (const auto& w : marks.warnings)
        if (int i = m.itemOf(w.segment); i >= 0) ++perItem[i];
    const auto& items = m.items();
    p.setPen(Qt::NoPen);
    p.setBrush(kWarning);
    for (const auto& [i, n] : perItem) {
        const TimelineItem& it = items[i];
        // Items lying wholly outside t0..t1 get no triangle.
        if (it.end < t0 || it.start > t1) continue;
        // A marker's triangle sits 12 px right of its line; a regular segment's sits at its
        // midpoint.
        const double x = it.marker() ? g.xOf(double(it.start)) + 12
                                     : g.xOf((double(it.start) + double(it.end)) / 2);
        const double y = g.markerTop() + 3;
        // The triangle points upward, 12 px wide and 11 px tall, with its tip 3 px below the top
        // of the marker strip.
        const QPointF tri[3] = {{x, y}, {x + 6, y + 11}, {x - 6, y + 11}};
        p.drawPolygon(tri, 3);
        Q_UNUSED(n);
    }
    p.setBrush(Qt::NoBrush);
}

}  // namespace

void paintTimeline(QPainter& p, const TimelineModel& m, const TimelineGeometry& g,
                   const TimelineMarks& marks) {
    // save and restore keep the clip, pens, brushes and render hints from leaking to the caller.
    p.save();
    p.fillRect(QRect(0, 0, g.width, g.height), kBack);
    // Lane frames are drawn before clipping, because their names lie in the left margin.
    paintLaneFrames(p, g);
    // t0 is clamped at 0, so nothing before the session's start is asked for. t1 is the time at
    // the plot's right edge.
    const double t0 = std::max(0.0, g.tenthsAt(g.left));
    const double t1 = g.tenthsAt(g.width - g.right);
    // From here on, everything is limited to the plot columns; axis labels near the right edge are
    // cut off.
    p.setClipRect(QRectF(g.left, 0, g.plotWidth(), g.height));
    paintSpans(p, m, g, marks);
    paintAxis(p, g, t0, t1);
    // This index is shared by the marker and ramp loops.
    const std::size_t from = m.firstEndingAfter(t0);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintMarkers(p, m, g, from, t1);
    paintRamps(p, m, g, from, t1);
    paintWarnings(p, m, g, marks, t0, t1);
    p.restore();
}

// The height is a third of the width, held to 260..900. For example, 1200 gives 400, 600 gives 260
// rather than 200, and 3000 gives 900.
int exportHeight(int width) {
    return std::clamp(width / 3, 260, 900);
}

namespace {
// Copies the Qt bytes into a vector for the atomic writer, which also reports any error.
bool writeBuffer(const std::filesystem::path& path, const QByteArray& bytes, std::string* error) {
    return platform::writeAtomically(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                     error);
}
}  // namespace

bool exportTimelineSvg(const std::filesystem::path& path, const TimelineModel& model,
                       const TimelineMarks& marks, int width, const std::string& title,
                       std::string* error) {
    // The geometry fits the whole session, from totalTenths, into the export's width and height.
    const TimelineGeometry g =
        editing::fitGeometry(width, exportHeight(width), model.totalTenths());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(g.width, g.height));
    svg.setViewBox(QRect(0, 0, g.width, g.height));
    svg.setTitle(QString::fromStdString(title));
    svg.setDescription(QStringLiteral("Session timeline"));
    QPainter p;
    if (!p.begin(&svg)) {
        if (error) *error = "cannot paint the picture";
        return false;
    }
    paintTimeline(p, model, g, marks);
    // end() finishes the SVG document in the buffer before its bytes are read.
    p.end();
    return writeBuffer(path, buffer.data(), error);
}

bool exportTimelinePng(const std::filesystem::path& path, const TimelineModel& model,
                       const TimelineMarks& marks, int width, std::string* error) {
    const TimelineGeometry g =
        editing::fitGeometry(width, exportHeight(width), model.totalTenths());
    // QImage gives a null image when the pixels cannot be allocated.
    QImage image(g.width, g.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        if (error) *error = "not enough memory for a picture of that size";
        return false;
    }
    {
        // The painter lives only in this block, so painting is finished before the image is
        // encoded.
        QPainter p(&image);
        paintTimeline(p, model, g, marks);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded in memory first, so an encoding failure leaves the file untouched.
    if (!image.save(&buffer, "PNG")) {
        if (error) *error = "cannot encode the picture";
        return false;
    }
    return writeBuffer(path, buffer.data(), error);
}

}  // namespace lumivex::qt
