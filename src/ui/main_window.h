#pragma once

#include <QMainWindow>
#include <QTimer>

#include "app_context.h"

class QLabel;

namespace lumivex::ui {

// frmSegEdit: the program's main window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& app, QWidget* parent = nullptr);

    // Places the window at the position kept in the settings (twips), or at 0
    // on an axis where that position lies beyond the screen.
    void restorePosition();
    // The settings as the window and its controls show them now.
    session::Settings currentSettings() const;

    QTimer& timer() { return timer_; }
    // Whether the last close request ran the shut-down through.
    bool shutDownDone() const { return shutDownDone_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void onTick();

    AppContext& app_;
    QTimer timer_;
    QLabel* status_ = nullptr;
    bool shutDownDone_ = false;
};

}  // namespace lumivex::ui
