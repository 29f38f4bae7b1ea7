#pragma once

#include <QLabel>

namespace lumivex::ui {

// lblFakeToolBar: a label used as a toolbar button. It changes its background
// while a mouse button is held on it and reports which button was released on
// it (1 = left, 2 = right). Space or Enter with the focus on it is a left click.
class ToolbarButton : public QLabel {
    Q_OBJECT
  public:
    ToolbarButton(int index, const QString& caption, const QString& toolTip,
                  QWidget* parent = nullptr);
    int index() const { return index_; }
    bool isDown() const { return down_; }

  signals:
    void clicked(int index, int button);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setDown(bool down);
    int index_;
    bool down_ = false;
};

}  // namespace lumivex::ui
