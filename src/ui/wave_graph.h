#pragma once

#include <QPixmap>
#include <QWidget>
#include <filesystem>

#include "sound/wave_table.h"

namespace lumivex::ui {

// The table as a graph: a polyline through the 256 values, 0 at the bottom
// and 255 at the top, scaled to whatever size the window gives it.
class WaveGraph : public QWidget {
    Q_OBJECT
  public:
    explicit WaveGraph(QWidget* parent = nullptr);

    void setTable(const sound::WaveTable& table);
    const sound::WaveTable& table() const { return table_; }
    // How often the graph has been painted; lets a test see a redraw happen.
    int paints() const { return paints_; }

    QSize sizeHint() const override { return {520, 300}; }
    QSize minimumSizeHint() const override { return {260, 160}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    sound::WaveTable table_{};
    bool hasTable_ = false;
    int paints_ = 0;
};

// The picture of a waveshape: the bitmap file of the program folder when it is
// there ("sine.bmp"...), else one cycle drawn from the same shape the
// generator uses, so the window never shows an empty box.
QPixmap shapePixmap(sound::WaveShape shape, const std::filesystem::path& programFolder, QSize size,
                    qreal devicePixelRatio);
// The drawn picture alone.
QPixmap drawnShapePixmap(sound::WaveShape shape, QSize size, qreal devicePixelRatio);

}  // namespace lumivex::ui
