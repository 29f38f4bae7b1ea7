#pragma once

#include <QScrollArea>
#include <QVector>

namespace lumivex::ui {

// Panels shown over the session rather than in the window's column. While the
// session is shown they cover `over` from its top down to the first of
// `stops` that leaves them room enough, or to the last, scrolling within that
// room if they need more; nothing below them (the run buttons above all)
// moves as they come and go. With no session shown (the last stop hidden)
// there is nothing to keep in place: `slot`, an empty widget of the column
// just above `over`, takes the panel's height and the panel covers it.
class OverlayArea : public QScrollArea {
    Q_OBJECT
  public:
    OverlayArea(QWidget* slot, QWidget* over, QVector<QWidget*> stops, QWidget* parent);

    // Adds a panel that shows and hides itself; at most one shows at a time.
    void addPanel(QWidget* panel);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    void placeLater();

    QWidget* slot_;
    QWidget* over_;
    QVector<QWidget*> stops_;
    QWidget* content_;
    QVector<QWidget*> panels_;
    bool pending_ = false;
};

}  // namespace lumivex::ui
