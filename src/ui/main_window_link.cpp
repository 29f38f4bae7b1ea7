// The main window's part of the device link: real-time viewing, runs, the
// lock-out of port commands while the port is open.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "editor_panel.h"
#include "editing/randomizer.h"
#include "port_panel.h"
#include "random_prefs_window.h"
#include "rate_panel.h"
#include "repeat_delay_panel.h"
#include "link/senders.h"
#include "main_window.h"
#include "toolbar_button.h"

namespace lumivex::ui {

void MainWindow::setRealTimeViewing(bool on) {
    if (on == realTimeViewing()) return;
    if (on) {
        device_->link.setCommSpeed(link::kRealTimeSpeed);
        if (!device_->runner.setViewing(true)) return;  // the port could not be opened; told already
        toolbar_[11]->setText(tr("Port Open"));
        toolbar_[11]->setToolTip(tr("Click to stop real time viewing"));
        toolbar_[11]->setStyleSheet(toolbar_[11]->styleSheet() +
                                    "QLabel { background: #3cb043; color: black; }");
        action("mnuViewRealTime")->setText(tr("Disable Realtime Viewing"));
        const bool table = gridFrame_->isVisible();
        editorPanel_->runButton(0)->setVisible(table);
        editorPanel_->runButton(1)->setVisible(table);
        editorPanel_->runButton(2)->setVisible(true);
        editorPanel_->runButton(3)->setVisible(true);
        editorPanel_->setRunButtonsEnabled(true);
        editorPanel_->setCancelEnabled(true);
        // The first preview shows the start side of the editor's segment.
        if (app_.table.isOpen()) {
            onParamClicked(editing::kStartFreq1);
            sendPreviewIfViewing();
        }
    } else {
        device_->runner.setViewing(false);
        toolbar_[11]->setText(tr("View Realtime"));
        toolbar_[11]->setToolTip(tr("Click for realtime viewing of editor data"));
        QString sheet = toolbar_[11]->styleSheet();
        sheet.remove("QLabel { background: #3cb043; color: black; }");
        toolbar_[11]->setStyleSheet(sheet);
        action("mnuViewRealTime")->setText(tr("View &Real Time Updates"));
        for (int i = 0; i < 4; ++i) editorPanel_->runButton(i)->setVisible(false);
    }
    showRunView();
}

void MainWindow::sendPreviewIfViewing() {
    if (!app_.table.isOpen() || !device_->runner.shouldPreview(false, false)) return;
    link::sendPreview(device_->link, editor_.record().Codes, editor_.finishSide());
}

void MainWindow::runButton(int which) {
    link::Runner& r = device_->runner;
    if (which == 3) {
        r.cancel();
        showRunView();
        return;
    }
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    app_.table.normalise();
    switch (which) {
        case 0: r.runSession(app_.table); break;
        case 1: r.runSegments(app_.table, app_.table.selStart, app_.table.selFinish); break;
        case 2: r.runSegment(editor_.record(), app_.table.isOpen() ? app_.table.current : 0); break;
        default: break;
    }
    showRunView();
}

void MainWindow::showRunView() {
    const link::RunView& v = device_->runner.view();
    runProgress_->setVisible(v.progressShown);
    runProgress_->setValue(v.progressValue);
    if (v.progressShown) status_->setText(QString::fromStdString(v.progressText));
    if (realTimeViewing()) editorPanel_->setRunButtonsEnabled(v.runButtonsEnabled);
}

void MainWindow::applyLockout() {
    const link::Lockout l = device_->link.lockout();
    for (const char* name : {"mnuSetPort", "mnuSessionMgr", "mnuUploadCode", "mnuSoundTables"}) {
        action(name)->setEnabled(!l.portCommands);
    }
    for (int i : {5, 6, 7}) toolbar_[i]->setEnabled(!l.portCommands);
    action("mnuViewRealTime")->setEnabled(!l.realTimeViewing);
    toolbar_[11]->setEnabled(!l.realTimeViewing);
}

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

void MainWindow::cmdRandomPrefs() {
    closePopups();
    const auto file = app_.folder.file(platform::names::kRandomPrefs);
    RandomPrefsWindow window(editing::loadRandomPrefs(file), file, app_.prompter(), this);
    window.exec();
}

void MainWindow::cmdRandomize() {
    if (!app_.table.isOpen()) return;
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    app_.table.normalise();
    const auto prefs = editing::loadRandomPrefs(app_.folder.file(platform::names::kRandomPrefs));
    editing::randomizeSelected(app_.table, app_.table.selStart, app_.table.selFinish, prefs,
                               editing::programGenerator());
    afterFileCommand();
}

}  // namespace lumivex::ui
