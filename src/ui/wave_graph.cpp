#include "wave_graph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/numtext.h"

namespace lumivex::ui {

WaveGraph::WaveGraph(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WaveGraph::setTable(const sound::WaveTable& table) {
    table_ = table;
    hasTable_ = true;
    update();
}

void WaveGraph::paintEvent(QPaintEvent*) {
    ++paints_;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int margin = 6;
    const QRectF area = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    if (area.width() < 2 || area.height() < 2) return;
    auto yOf = [&](double value) { return area.bottom() - value / 255.0 * area.height(); };

    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.drawRect(area);
    p.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    p.drawLine(QPointF(area.left(), yOf(128)), QPointF(area.right(), yOf(128)));
    if (!hasTable_) return;

    QPolygonF line;
    line.reserve(sound::kTablePoints);
    const double step = area.width() / (sound::kTablePoints - 1);
    for (int s = 0; s < sound::kTablePoints; ++s)
        line << QPointF(area.left() + s * step, yOf(table_[s]));
    // The graph follows a dragged slider, so it takes the raster engine's fast
    // paths: a one-pixel antialiased line, or on a dense screen a line of whole
    // device pixels without antialiasing; a widened antialiased pen costs
    // twenty times as much.
    const qreal width = std::max(1.0, std::round(devicePixelRatioF()));
    p.setRenderHint(QPainter::Antialiasing, width == 1.0);
    QPen pen(QColor(0, 0, 160), width);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.drawPolyline(line);
}

QPixmap drawnShapePixmap(sound::WaveShape shape, QSize size, qreal devicePixelRatio) {
    QPixmap pm(size * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(4, 4, -4, -4);
    p.setPen(QPen(QColor(180, 180, 180), 1));
    p.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));
    // Fine enough that the jumps of the square and sawtooth come out upright.
    const int points = 400;
    QPolygonF line;
    for (int k = 0; k <= points; ++k) {
        double x = 2 * std::numbers::pi * k / points;
        double w = sound::shapeValue(shape, std::min(x, 2 * std::numbers::pi - 1e-9));
        line << QPointF(area.left() + area.width() * k / points,
                        area.center().y() - w * area.height() / 2);
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 1.5));
    p.drawPolyline(line);
    return pm;
}

namespace {

// The picture's file: the exact name first, then the same name in any letter
// case, as pictures copied from other systems often come in upper case.
std::filesystem::path pictureFile(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) return folder / name;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (platform::iequals(entry.path().filename().string(), name)) return entry.path();
    }
    return {};
}

}  // namespace

QPixmap shapePixmap(sound::WaveShape shape, const std::filesystem::path& programFolder, QSize size,
                    qreal devicePixelRatio) {
    const auto file = pictureFile(programFolder, sound::shapePicture(shape));
    QPixmap fromFile;
    if (!file.empty()) fromFile.load(QString::fromStdString(file.string()));
    if (fromFile.isNull()) return drawnShapePixmap(shape, size, devicePixelRatio);
    QPixmap scaled =
        fromFile.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

}  // namespace lumivex::ui
