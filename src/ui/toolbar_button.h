#pragma once

#include <QToolButton>

class QAction;

namespace lumivex::ui {

inline constexpr const char* kToolbarTip = "toolbarTip";

// Gives a command's action the caption and tool tip of its toolbar button.
void setToolbarCaption(QAction* action, const QString& caption, const QString& tip);

// lblFakeToolBar: a toolbar button over a command's action. The action gives
// it its caption (the action's icon text), tool tip and enabled state, so the
// command state that enables a menu command enables its button too. A click
// does not trigger the action: it reports which mouse button was released on
// the button (1 = left, 2 = right), because a toolbar click commits the editor
// first and a right click may run another command. Space or Enter with the
// focus on it is a left click, Shift with them a right one. The caption wraps
// onto two lines, like the device program's label buttons.
class ToolbarButton : public QToolButton {
    Q_OBJECT
  public:
    ToolbarButton(int index, QAction* action, QWidget* parent = nullptr);
    int index() const { return index_; }
    // The green look of a port held open for real-time viewing.
    void setLive(bool live);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void clickedWith(int index, int button);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void restyle(const char* property, bool on);
    int index_;
};

}  // namespace lumivex::ui
