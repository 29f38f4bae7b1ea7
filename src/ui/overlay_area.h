#pragma once

#include <QScrollArea>
#include <QVector>

namespace lumivex::ui {

// Panels shown over part of the window rather than in its column, so that
// what lies below them (the run buttons above all) does not move as they come
// and go. They cover `over` from its top down to the first of `stops` that
// leaves them room enough. Where even the last leaves too little, they either
// scroll within that room (`Short::Scroll`) or take their room in the column
// (`Short::Dock`): `slot`, an empty widget of the column, then takes the
// panel's height and the panel covers it. They are docked too while a stop is
// hidden (no session shown: nothing to keep in place).
class OverlayArea : public QScrollArea {
    Q_OBJECT
  public:
    // A limit: the top edge of a widget, or its bottom edge (`below`).
    struct Stop {
        QWidget* widget;
        bool below = false;
    };
    enum class Short { Scroll, Dock };

    OverlayArea(QWidget* slot, QWidget* over, QVector<Stop> stops, Short whenShort,
                QWidget* parent);

    // Adds a panel that shows and hides itself; at most one shows at a time.
    void addPanel(QWidget* panel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void placeLater();

    QWidget* slot_;
    QWidget* over_;
    QVector<Stop> stops_;
    Short whenShort_;
    QWidget* content_;
    QVector<QWidget*> panels_;
    bool pending_ = false;
};

}  // namespace lumivex::ui
