// The main window's editing commands: the clipboard, the marks, inserting and
// deleting segments, the special segments' editors and randomizing.
#include "bf_panel.h"
#include "editing/randomizer.h"
#include "main_window.h"
#include "panels.h"
#include "platform/files.h"
#include "random_prefs_window.h"
#include "session/new_session.h"
#include "session_view.h"
#include "ss_panel.h"

namespace lumivex::ui {

bool MainWindow::clipboardHasRecords() const {
    return session::clipboardCount(app_.folder) > 0;
}

// commitEditor runs whatever is shown. For any op other than copyMarked, a session that
// ensureWritable refuses stops the command before op runs.
void MainWindow::runTableOp(session::Outcome (*op)(session::TableHost&)) {
    if (!app_.table.isOpen()) return;
    closePopups();
    commitEditor();
    // Copy reads; the others change the session, which must be writable.
    if (op != &session::copyMarked && !files_->ensureWritable()) {
        // The view is still refreshed on refusal, so it matches the unchanged session.
        afterFileCommand();
        return;
    }
    session::TableHost host{app_.table, app_.folder, app_.prompter()};
    op(host);
    afterFileCommand();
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
void MainWindow::cmdInsert() {
    runTableOp(&session::insertSegment);
}
void MainWindow::cmdDelete() {
    runTableOp(&session::deleteSegment);
}

void MainWindow::cmdSelectAll() {
    if (!app_.table.isOpen()) return;
    session::selectAll(app_.table);
    view_->refreshMarks();
}

void MainWindow::cmdSelectBoundaries() {
    closePopups();
    boundaries_->open(app_.table.selStart(), app_.table.selFinish());
}

void MainWindow::applyBoundaries(const QString& start, const QString& finish) {
    session::applyBoundaries(app_.table, start.toStdString(), finish.toStdString());
    boundaries_->hide();
    view_->refreshMarks();
}

// The open session is used as the source only when fromTable is asked and a table is open.
// fromTable true with no session passes false.
void MainWindow::openSpecialEditor(bool supplemental, bool fromTable) {
    closePopups();
    if (supplemental)
        ssPanel_->openFor(*tableHost_, fromTable && app_.table.isOpen());
    else
        bfPanel_->openFor(*tableHost_, fromTable && app_.table.isOpen());
}

void MainWindow::cmdRandomPrefs() {
    closePopups();
    const auto file = app_.folder.file(platform::names::kRandomPrefs);
    // The window gets the loaded preferences together with the path of the file, and runs modally.
    RandomPrefsWindow window(editing::loadRandomPrefs(file), file, app_.prompter(), this);
    window.exec();
}

void MainWindow::cmdRandomize() {
    if (!app_.table.isOpen()) return;
    closePopups();
    commitEditor();
    if (!files_->ensureWritable()) {
        afterFileCommand();
        return;
    }
    // normalise runs before the selection bounds are read for randomizing.
    app_.table.normalise();
    const auto prefs = editing::loadRandomPrefs(app_.folder.file(platform::names::kRandomPrefs));
    // The selected range is randomized in place with the preferences read fresh from the file on
    // every call.
    editing::randomizeSelected(app_.table, app_.table.selStart(), app_.table.selFinish(), prefs,
                               editing::programGenerator());
    afterFileCommand();
}

}  // namespace lumivex::ui
