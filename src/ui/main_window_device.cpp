// The main window's device commands: the port and its rate, real-time viewing
// and runs, the engineering views of the link, and the uploads.
#include <QAction>

#include "device_controller.h"
#include "link_views.h"
#include "main_window.h"
#include "port_panel.h"
#include "rate_panel.h"
#include "repeat_delay_panel.h"
#include "session_view.h"
#include "special_panel_util.h"
#include "upload_commands.h"

namespace lumivex::ui {

void MainWindow::cmdSetPort() {
    closePopups();
    portPanel_->open();
}

void MainWindow::cmdRate() {
    closePopups();
    ratePanel_->open();
}

void MainWindow::cmdRepeatDelay() {
    closePopups();
    repeatPanel_->open();
}

void MainWindow::toggleRealTime() {
    setRealTimeViewing(!realTimeViewing());
}

void MainWindow::runButton(int which) {
    if (which != 3) {
        closePopups();
        commitEditor();
    }
    devices_->run(which);
}

void MainWindow::cmdViewAdc() {
    const bool on = action("mnuViewADC")->isChecked();
    adcPanel_->setVisible(on);
    if (on) adcPanel_->refresh();
    fitRows();
    fitToScreen();
    if (on) revealInView(adcPanel_);
}

void MainWindow::cmdViewCode() {
    const bool on = action("mnuViewCode")->isChecked();
    codePanel_->setVisible(on);
    if (on) refreshCodeView();
    fitRows();
    fitToScreen();
    if (on) revealInView(codePanel_);
}

void MainWindow::refreshCodeView() {
    if (codePanel_->isVisible()) codePanel_->showCodes(view_->editor().record().Codes);
}

void MainWindow::cmdSessionManager() {
    closePopups();
    commitEditor();
    uploads_->sessionManager();
    // The upload prepares the listed sessions in place; the open one may be among them.
    if (app_.table.isOpen()) showSession();
}

void MainWindow::cmdUploadCode() {
    closePopups();
    uploads_->uploadCode();
}

}  // namespace lumivex::ui
