// The main window's part of the device link: real-time viewing, runs, the
// lock-out of port commands while the port is open.
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "conversion_panel.h"
#include "editing/randomizer.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "link/senders.h"
#include "link_views.h"
#include "main_window.h"
#include "port_panel.h"
#include "random_prefs_window.h"
#include "rate_panel.h"
#include "repeat_delay_panel.h"
#include "session/old_format.h"
#include "special_panel_util.h"
#include "toolbar_button.h"
#include "upload_commands.h"
#include "wave_table_window.h"

namespace lumivex::ui {

void MainWindow::setRealTimeViewing(bool on) {
    if (on == realTimeViewing()) return;
    if (on) {
        device_->link.setCommSpeed(link::kRealTimeSpeed);
        if (!device_->runner.setViewing(true))
            return;  // the port could not be opened; told already
        QAction* view = action("mnuViewRealTime");
        view->setText(tr("Disable Realtime Viewing"));
        setToolbarCaption(view, tr("Port Open"), tr("Click to stop real time viewing"));
        buttons_[11]->setLive(true);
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
        QAction* view = action("mnuViewRealTime");
        view->setText(tr("View &Real Time Updates"));
        setToolbarCaption(view, tr("View Realtime"),
                          tr("Click for realtime viewing of editor data"));
        buttons_[11]->setLive(false);
        for (int i = 0; i < 4; ++i)
            editorPanel_->runButton(i)->setVisible(false);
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
        case 0:
            r.runSession(app_.table);
            break;
        case 1:
            r.runSegments(app_.table, app_.table.selStart(), app_.table.selFinish());
            break;
        case 2:
            r.runSegment(editor_.record(), app_.table.isOpen() ? app_.table.current() : 0);
            break;
        default:
            break;
    }
    showRunView();
}

void MainWindow::showRunView() {
    const link::RunView& v = device_->runner.view();
    progressPanel_->showRunView(v);
    if (realTimeViewing()) editorPanel_->setRunButtonsEnabled(v.runButtonsEnabled);
}

void MainWindow::applyLockout() {
    updateCommandStates();
}

void MainWindow::afterPortLost() {
    // The link has said which port went away, closed it and given the port
    // commands back. A run ends with it, and real-time viewing too: the
    // toolbar must not show a port that is open no longer.
    if (!device_->link.portLost()) return;  // opened again meanwhile
    if (device_->runner.active()) device_->runner.cancel();
    if (realTimeViewing()) setRealTimeViewing(false);
    showRunView();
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
    editing::randomizeSelected(app_.table, app_.table.selStart(), app_.table.selFinish(), prefs,
                               editing::programGenerator());
    afterFileCommand();
}

void MainWindow::cmdSessionManager() {
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    uploads_->sessionManager();
    // The upload prepares the listed sessions in place; the open one may be among them.
    if (app_.table.isOpen()) showSession();
}

void MainWindow::cmdMakeIncludeFile() {
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    uploads_->makeIncludeFile();
    if (app_.table.isOpen()) showSession();
}

void MainWindow::cmdUploadCode() {
    closePopups();
    uploads_->uploadCode();
}

void MainWindow::cmdConvertSx() {
    closePopups();
    uploads_->convertSx();
}

void MainWindow::cmdSoundTables() {
    closePopups();
    WaveTableWindow window(app_.prompter(), *fileManager_, app_.folder, {}, this);
    uploads_->connectSoundEditor(window);
    window.setEngineeringMode(engineering_);
    window.exec();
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
    if (codePanel_->isVisible()) codePanel_->showCodes(editor_.record().Codes);
}

void MainWindow::cmdConvertFormat() {
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    platform::ChooserSetup setup;
    setup.mode = platform::ChooserMode::ConvertToLx2;
    setup.title = "Convert 'Lmx' sessions to 'Lx2' format";
    setup.pattern = "*.lmx";
    setup.folder = files_->sessionFolder();
    // The conversion takes every old session of the folder shown; the button
    // only says which folder. Cancel leaves the folder alone.
    const platform::ChooserResult r = fileManager_->run(
        setup, [](const platform::ChooserChoice&) { return platform::ChooserReply::done(); });
    if (!r.done) return;
    files_->setSessionFolder(r.last.folder);
    device_->link.clearStop();
    const session::ConversionReport report =
        session::convertFolder(r.last.folder, app_.folder, app_.prompter(), *progressPanel_);
    progressPanel_->hide();
    // Files the system would not let us read or write are named, so none is
    // lost without a word.
    if (!report.failed.empty()) {
        platform::Message m{"File Conversion",
                            {"These files could not be converted:"},
                            platform::Buttons::Ok,
                            platform::Icon::Exclamation};
        for (const auto& f : report.failed)
            m.lines.push_back(f.file.filename().string() + ": " + f.error);
        app_.prompter().show(m);
    }
}

}  // namespace lumivex::ui
