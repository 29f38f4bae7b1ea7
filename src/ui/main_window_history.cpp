// The main window's trust in the session: the undo history, the title with
// its unsaved mark, and the recent sessions.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSlider>
#include <QTimer>

#include "device_controller.h"
#include "editor_panel.h"
#include "main_window.h"
#include "session/startup.h"
#include "session_grid.h"
#include "session_view.h"

namespace lumivex::ui {

namespace {
// The pause after the last change of the editor that ends its step: keys held
// down or typed in a row are one step.
constexpr int kEditStepMs = 700;
}  // namespace

// Called at the start of a command. It closes any pending editor step, so that step becomes an
// undo step of its own before the command's changes. It also keeps the label that followSession
// later uses for the command's checkpoint.
void MainWindow::beginCommand(const QString& label) {
    // A value still being typed is entered; the commands that store the
    // editor's segment do so themselves (commitEditor), the others leave it.
    view_->editorPanel()->commitTypedValue();
    finishEditStep();
    commandLabel_ = label;
}

// Turns the editor changes gathered since the last step into one undo checkpoint named editLabel_.
// It does nothing when no edit is pending.
void MainWindow::finishEditStep() {
    if (!editPending_) return;
    // The pause timer is stopped because the step it was waiting to close is closed here.
    if (stepTimer_->isActive()) stepTimer_->stop();
    editPending_ = false;
    seenChanges_ = app_.table.changeCount();
    // The Undo and Redo menus are refreshed only when the history reports that it really took a
    // checkpoint.
    if (history_.checkpoint(app_.table, editLabel_.toStdString())) showUndoState();
}

// Brings the undo history in line with the table after a command. A closed session clears the
// history, a replaced one starts it afresh, and a save rebases it. Any other change becomes a
// checkpoint named by the command, or "Change Session" when no label was given.
void MainWindow::followSession() {
    session::SegmentTable& t = app_.table;
    if (!t.isOpen()) {
        history_.clear();
        editPending_ = false;
    } else if (sessionReplaced_) {
        history_.reset(t);
        editPending_ = false;
    } else if (sessionSaved_) {
        // Saving is not an edit: what it prepared is taken as it is.
        history_.rebase(t);
    } else {
        history_.checkpoint(
            t, commandLabel_.isEmpty() ? "Change Session" : commandLabel_.toStdString());
    }
    // Only an opened or saved session goes on the recent list. For example, openRecent sets
    // sessionReplaced_ after a successful open.
    if (t.isOpen() && (sessionReplaced_ || sessionSaved_)) rememberRecent();
    // These flags and the label describe one command only. Clearing them keeps the next call from
    // reusing them.
    sessionReplaced_ = false;
    sessionSaved_ = false;
    commandLabel_.clear();
    seenChanges_ = t.changeCount();
}

void MainWindow::undo() {
    if (!app_.table.isOpen()) return;
    // The editor's values go into the table before the history restores an earlier state.
    commitEditor();
    closePopups();
    // Unlike redo, the pending edit is not checkpointed here. Its label is passed to history_.undo
    // instead.
    editPending_ = false;
    if (stepTimer_->isActive()) stepTimer_->stop();
    std::string error;
    // A failure with an empty error message is silent. Only a failure that carries a message is
    // shown.
    if (!history_.undo(app_.table, nullptr, &error, editLabel_.toStdString()) && !error.empty())
        app_.prompter().show({"Undo", {error}, platform::Buttons::Ok, platform::Icon::Exclamation});
    afterFileCommand();
    devices_->sendPreviewIfViewing();
}

void MainWindow::redo() {
    if (!app_.table.isOpen()) return;
    commitEditor();
    closePopups();
    // A pending edit is checkpointed first. While an edit is pending, showUndoState keeps Redo
    // disabled.
    finishEditStep();
    std::string error;
    if (!history_.redo(app_.table, nullptr, &error) && !error.empty())
        app_.prompter().show({"Redo", {error}, platform::Buttons::Ok, platform::Icon::Exclamation});
    afterFileCommand();
    devices_->sendPreviewIfViewing();
}

void MainWindow::showUndoState() {
    const bool open = app_.table.isOpen();
    QAction* u = action("mnuUndo");
    QAction* r = action("mnuRedo");
    // A pending editor step counts as something to undo even before it is checkpointed, and its
    // label is the one shown.
    const bool canUndo = open && (history_.canUndo() || editPending_);
    const QString undoWhat =
        editPending_ ? editLabel_ : QString::fromStdString(history_.undoLabel());
    u->setText(canUndo ? tr("&Undo %1").arg(undoWhat) : tr("&Undo"));
    u->setEnabled(canUndo);
    const bool canRedo = open && history_.canRedo() && !editPending_;
    r->setText(canRedo ? tr("&Redo %1").arg(QString::fromStdString(history_.redoLabel()))
                       : tr("&Redo"));
    r->setEnabled(canRedo);
}

void MainWindow::showTitle() {
    const session::SegmentTable& t = app_.table;
    if (!t.isOpen()) {
        setWindowFilePath(QString());
        setWindowTitle(session::kAppTitle);
        setWindowModified(false);
        return;
    }
    const QString path = QString::fromStdString(t.workingPath().string());
    setWindowFilePath(path);
    // The "[*]" placeholder is where Qt puts the unsaved mark that setWindowModified turns on or
    // off.
    setWindowTitle(QString::fromStdString(t.fileName()) + "[*]");
    setWindowModified(t.dirty());
}

// ---- recent sessions ----

void MainWindow::rememberRecent() {
    if (files_->isNewSession()) return;  // the unnamed new session has no place to go back to
    recent_->add(app_.table.workingPath());
    rebuildRecentMenu();
}

// Rebuilds the menu in the order of recent_->paths(). Entries are numbered from 1 as keyboard
// accelerators, so the first entry reads, for example, "&1 name.ext".
void MainWindow::rebuildRecentMenu() {
    recentMenu_->clear();
    int n = 0;
    for (const auto& path : recent_->paths()) {
        const QString file = QString::fromStdString(path.string());
        QAction* a =
            recentMenu_->addAction(QString("&%1 %2").arg(++n).arg(QFileInfo(file).fileName()), this,
                                   [this, path] { openRecent(path); });
        a->setToolTip(file);
        a->setStatusTip(file);
    }
    updateCommandStates();
}

void MainWindow::openRecent(const std::filesystem::path& path) {
    beginCommand(tr("Open"));
    std::error_code ec;
    // The error_code overload returns false instead of throwing. A path that cannot be checked is
    // therefore treated as not found.
    if (!std::filesystem::exists(path, ec)) {
        app_.prompter().show({"Recent Sessions",
                              {path.filename().string() + " was not found.",
                               "It is taken off the list of recent sessions."},
                              platform::Buttons::Ok,
                              platform::Icon::Exclamation});
        recent_->remove(path);
        rebuildRecentMenu();
        return;
    }
    closePopups();
    if (files_->openPath(path) == session::Outcome::Done) {
        grid()->setFirstSegment(1);
        // A replaced session is flagged only when the open succeeds. followSession then resets the
        // history and remembers the file.
        sessionReplaced_ = true;
    }
    afterFileCommand();
}

void MainWindow::openRecoveredNewSession(const std::filesystem::path& path) {
    if (path.empty()) return;
    beginCommand(tr("Open"));
    // Any outcome other than Refused counts as a new session.
    if (files_->openRecoveredNewSession(path) != session::Outcome::Refused) sessionReplaced_ = true;
    afterFileCommand();
}

}  // namespace lumivex::ui
