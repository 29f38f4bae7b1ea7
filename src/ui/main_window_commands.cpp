// The main window's file and table commands.
#include <QAction>
#include <QLineEdit>

#include "editor_panel.h"
#include "main_window.h"
#include "panels.h"
#include "platform/files.h"
#include "session/new_session.h"
#include "session_grid.h"

namespace lumivex::ui {

bool MainWindow::clipboardHasRecords() const {
    return platform::fileExists(app_.folder.file(platform::names::kClipboard));
}

void MainWindow::applyGlobalValue(const QString& text) { Q_UNUSED(text); }

void MainWindow::cmdNew() {
    if (!openNew_->isVisible()) {
        openNew_->open();
        return;
    }
    auto checked = session::checkNewSegmentCount(openNew_->numberBox()->text().toStdString());
    if (auto* msg = std::get_if<platform::Message>(&checked)) {
        app_.prompter().show(*msg);
        openNew_->numberBox()->setFocus();
        return;
    }
    const auto path = app_.folder.file(platform::names::kNewSession);
    session::writeNewSession(path, session::defaultRecord(), std::get<int>(checked));
    app_.table.setWorkingPath(path);
    session::PrepareContext ctx;
    ctx.softStartRequest = true;
    if (app_.table.reopen(ctx) != session::SegmentTable::OpenResult::Ok) return;
    app_.table.fileName = "New.LX2";
    app_.table.current = app_.table.selStart = app_.table.selFinish = 1;
    app_.table.dirty = false;
    openNew_->hide();
    showSession();
}

void MainWindow::cmdOpen() { notAvailable(tr("Open")); }
void MainWindow::cmdSave() { notAvailable(tr("Save")); }
void MainWindow::cmdSaveAs() { notAvailable(tr("Save As")); }
void MainWindow::cmdClose() {
    app_.table.close();
    hideSession();
}
void MainWindow::cmdUnzip() { notAvailable(tr("Unzip Factory Sessions")); }
void MainWindow::cmdRename() { notAvailable(tr("Rename File")); }
void MainWindow::cmdDeleteFile() { notAvailable(tr("Delete File")); }
void MainWindow::cmdExit() { close(); }
void MainWindow::cmdCut() { notAvailable(tr("Cut")); }
void MainWindow::cmdCopy() { notAvailable(tr("Copy")); }
void MainWindow::cmdPaste() { notAvailable(tr("Paste")); }

void MainWindow::cmdSelectAll() {
    app_.table.selStart = 1;
    app_.table.selFinish = app_.table.count();
    refreshMarks();
}

void MainWindow::cmdSelectBoundaries() {
    closePopups();
    boundaries_->open(app_.table.selStart, app_.table.selFinish);
}

void MainWindow::applyBoundaries(const QString& start, const QString& finish) {
    Q_UNUSED(start);
    Q_UNUSED(finish);
    boundaries_->hide();
}

void MainWindow::cmdInsert() { notAvailable(tr("Insert Segment")); }
void MainWindow::cmdDelete() { notAvailable(tr("Delete Segment")); }

}  // namespace lumivex::ui
