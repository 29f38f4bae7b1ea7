// The main window's file and table commands.
#include <QAction>
#include <QLineEdit>

#include "about_window.h"
#include "editor_panel.h"
#include "main_window.h"
#include "panels.h"
#include "platform/files.h"
#include "print_command.h"
#include "print_setup_panel.h"
#include "session/new_session.h"
#include "session_grid.h"

namespace lumivex::ui {

// True when the session folder's clipboard holds at least one record. updateCommandStates uses
// this to enable Paste.
bool MainWindow::clipboardHasRecords() const {
    return session::clipboardCount(app_.folder) > 0;
}

// Does nothing when no session is open. The editor is stored only while the grid is shown, so op
// sees the latest edits. op's Outcome is ignored, and afterFileCommand redraws from the session
// state alone.
void MainWindow::runTableOp(session::Outcome (*op)(session::TableHost&)) {
    if (!app_.table.isOpen()) return;
    closePopups();
    if (gridFrame_->isVisible()) storeEditor();
    session::TableHost host{app_.table, app_.folder, app_.prompter()};
    op(host);
    afterFileCommand();
}

// Shows the session only when the file commands report it shown and the table is open. Otherwise,
// for example after Close, the session is hidden.
void MainWindow::afterFileCommand() {
    if (files_->sessionShown() && app_.table.isOpen()) {
        showSession();
    } else {
        hideSession();
    }
}

// Works in two steps: the first call opens the number panel and returns, and a call made while the
// panel is visible tries to create a session from the typed number.
void MainWindow::cmdNew() {
    if (!openNew_->isVisible()) {
        closePopups();
        openNew_->open();
        return;
    }
    if (gridFrame_->isVisible()) storeEditor();
    switch (files_->newSession(openNew_->numberBox()->text().toStdString())) {
        case session::FileCommands::NewResult::KeepPanel:
            // KeepPanel leaves the panel open with the number selected, so the user can retype it.
            openNew_->numberBox()->setFocus();
            openNew_->numberBox()->selectAll();
            return;
        case session::FileCommands::NewResult::Created:
            grid_->setFirstSegment(1);
            break;
        default:
            break;
    }
    openNew_->hide();
    afterFileCommand();
}

void MainWindow::cmdOpen() {
    if (gridFrame_->isVisible()) storeEditor();
    closePopups();
    // The grid scrolls back to segment 1 only when a file was actually opened.
    if (files_->open() == session::Outcome::Done) grid_->setFirstSegment(1);
    afterFileCommand();
}

void MainWindow::cmdSave() {
    if (gridFrame_->isVisible()) storeEditor();
    files_->save();
    afterFileCommand();
}

void MainWindow::cmdSaveAs() {
    if (gridFrame_->isVisible()) storeEditor();
    files_->saveAs();
    afterFileCommand();
}

void MainWindow::cmdClose() {
    if (gridFrame_->isVisible()) storeEditor();
    closePopups();
    files_->close();
    afterFileCommand();
}

void MainWindow::cmdUnzip() {
    files_->unzipFactorySessions();
}

void MainWindow::cmdRename() {
    if (gridFrame_->isVisible()) storeEditor();
    files_->renameFile();
    afterFileCommand();
}

void MainWindow::cmdDeleteFile() {
    if (gridFrame_->isVisible()) storeEditor();
    files_->deleteFile();
    afterFileCommand();
}

// Goes through the window's normal close handling.
void MainWindow::cmdExit() {
    close();
}
void MainWindow::cmdCut() {
    runTableOp(&session::cutMarked);
}
void MainWindow::cmdCopy() {
    runTableOp(&session::copyMarked);
}
void MainWindow::cmdPaste() {
    runTableOp(&session::paste);
}

// Only the marks change, so refreshMarks redraws them without the full afterFileCommand refresh.
void MainWindow::cmdSelectAll() {
    if (!app_.table.isOpen()) return;
    session::selectAll(app_.table);
    refreshMarks();
}

void MainWindow::cmdSelectBoundaries() {
    closePopups();
    // The panel opens showing the current selection's bounds.
    boundaries_->open(app_.table.selStart(), app_.table.selFinish());
}

void MainWindow::applyBoundaries(const QString& start, const QString& finish) {
    session::applyBoundaries(app_.table, start.toStdString(), finish.toStdString());
    boundaries_->hide();
    refreshMarks();
}

void MainWindow::cmdInsert() {
    runTableOp(&session::insertSegment);
}
void MainWindow::cmdDelete() {
    runTableOp(&session::deleteSegment);
}

void MainWindow::cmdAbout() {
    // Shown modally and destroyed on return.
    AboutWindow about(app_.prompter(), this);
    about.exec();
}

void MainWindow::cmdRevEditor() {
    closePopups();
    revisions_->showEditorHistory();
}

void MainWindow::cmdRevOS() {
    closePopups();
    // The device history is read from LumOSRevs.txt in the application folder.
    revisions_->showDeviceHistory(app_.folder.file("LumOSRevs.txt"));
}

void MainWindow::cmdPrintSetup() {
    closePopups();
    printSetup_->open();
}

void MainWindow::cmdPrint() {
    closePopups();  // commits a typed value and a special segment being edited
    if (gridFrame_->isVisible()) storeEditor();
    // With no open session nothing is printed, although popups and the editor are still committed.
    if (app_.table.isOpen()) printSession(app_, this);
}

}  // namespace lumivex::ui
