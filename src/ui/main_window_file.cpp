// The main window's file commands: sessions (New, Open, Save, Save As, Close,
// Rename, Delete, Unzip, a file handed over at start), printing and Exit.
#include <QFile>
#include <QLineEdit>
#include <filesystem>

#include "main_window.h"
#include "panels.h"
#include "platform/numtext.h"
#include "print_command.h"
#include "print_setup_panel.h"
#include "session_grid.h"
#include "session_view.h"
#include "upload_commands.h"

namespace lumivex::ui {

// sessionReplaced_ is set only when a session is Created. KeepPanel and other results leave it
// unchanged.
void MainWindow::cmdNew() {
    if (!openNew_->isVisible()) {
        closePopups();
        openNew_->open();
        return;
    }
    commitEditor();
    switch (files_->newSession(openNew_->numberBox()->text().toStdString())) {
        case session::FileCommands::NewResult::KeepPanel:
            openNew_->numberBox()->setFocus();
            openNew_->numberBox()->selectAll();
            return;
        case session::FileCommands::NewResult::Created:
            grid()->setFirstSegment(1);
            sessionReplaced_ = true;
            break;
        default:
            break;
    }
    openNew_->hide();
    afterFileCommand();
}

void MainWindow::cmdOpen() {
    commitEditor();
    closePopups();
    if (files_->open() == session::Outcome::Done) {
        grid()->setFirstSegment(1);
        sessionReplaced_ = true;
    }
    afterFileCommand();
}

// Makes the handed path absolute and normal. On failure, absolute reports through ec and returns
// an empty path.
void MainWindow::openGivenFile(const QString& path) {
    std::error_code ec;
    // encodeName gives the path in the local 8-bit encoding that std::filesystem takes here.
    const std::filesystem::path given = QFile::encodeName(path).toStdString();
    const std::filesystem::path file = std::filesystem::absolute(given, ec).lexically_normal();
    closePopups();
    commitEditor();
    // A name ending in .LA2, in any letter case (for example "pack.la2"), goes to the session
    // manager instead of being opened as a session.
    if (platform::iendsWith(file.filename().string(), ".LA2")) {
        uploads_->sessionManager(file);
        if (app_.table.isOpen()) showSession();
        return;
    }
    if (files_->openPath(file) == session::Outcome::Done) {
        grid()->setFirstSegment(1);
        sessionReplaced_ = true;
    }
    afterFileCommand();
}

void MainWindow::cmdSave() {
    commitEditor();
    files_->save();
    // Set after every Save call, just as Save As and Rename set it.
    sessionSaved_ = true;
    afterFileCommand();
}

void MainWindow::cmdSaveAs() {
    commitEditor();
    files_->saveAs();
    sessionSaved_ = true;
    afterFileCommand();
}

void MainWindow::cmdClose() {
    commitEditor();
    closePopups();
    files_->close();
    afterFileCommand();
}

void MainWindow::cmdUnzip() {
    files_->unzipFactorySessions();
}

void MainWindow::cmdRename() {
    commitEditor();
    files_->renameFile();
    // A rename counts as a save for sessionSaved_.
    sessionSaved_ = true;
    afterFileCommand();
}

void MainWindow::cmdDeleteFile() {
    commitEditor();
    files_->deleteFile();
    afterFileCommand();
}

void MainWindow::cmdExit() {
    close();
}

void MainWindow::cmdPrintSetup() {
    closePopups();
    printSetup_->open();
}

void MainWindow::cmdPrint() {
    closePopups();  // commits a typed value and a special segment being edited
    // Runs after closePopups, so the values that closePopups commits are in place before the
    // editor is committed.
    commitEditor();
    if (app_.table.isOpen()) printSession(app_, this);
}

}  // namespace lumivex::ui
