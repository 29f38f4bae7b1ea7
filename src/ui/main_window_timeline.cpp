// The main window's timeline of the session and its safety checks: View >
// Timeline, shaping a segment by dragging in it, File > Export Timeline,
// Utilities > Safety Checks, the warnings in the table's "Seg" cell.
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QVBoxLayout>

#include "device_controller.h"
#include "editor_panel.h"
#include "main_window.h"
#include "safety_checks_dialog.h"
#include "session_grid.h"
#include "session_view.h"
#include "timeline_view.h"
#include "upload_commands.h"

namespace lumivex::ui {

void MainWindow::buildTimeline(QVBoxLayout* into) {
    // own_ and timeline_ are set here, and buildTimelineCommands reads both, so this must run
    // first.
    own_ = editing::loadOwnSettings(app_.folder.dir());
    timeline_ = new TimelineView(central_);
    timeline_->setObjectName("timeline");
    timeline_->hide();
    into->addWidget(timeline_);

    connect(timeline_, &TimelineView::segmentClicked, this,
            [this](int segment) { view_->selectSegment(segment, true); });
    // A range marked in the timeline is widened to pairs, as marks made in the table are.
    connect(timeline_, &TimelineView::rangeMarked, this, [this](int start, int finish) {
        app_.table.setMarks(start, finish);
        app_.table.widenMarksToPairs();
        view_->refreshMarks();
    });
    // An empty time clears the status line.
    connect(timeline_, &TimelineView::pointerTimeChanged, this, [this](const QString& time) {
        status_->setText(time.isEmpty() ? QString() : tr("Session time %1").arg(time));
    });
    // A drag is the slider's move at that segment and value: the same store,
    // the same preview, and one undo step from press to release.
    timeline_->setStore(
        [this](const TimelineView::Edit& e) -> std::optional<session::SegmentRecord> {
            using Phase = TimelineView::Edit::Phase;
            if (!app_.table.isOpen()) return std::nullopt;
            if (e.phase == Phase::Begin) {
                beginCommand(tr("Shape in Timeline"));
                view_->endGlobalMode();
                if (app_.table.current() != e.segment) view_->selectSegment(e.segment, true);
                view_->selectParam(e.param);
            }
            view_->editorPanel()->slider()->setValue(e.sliderValue);
            if (e.phase == Phase::End) {
                editLabel_ = tr("Shape in Timeline");
                finishEditStep();
            }
            // For a read-only or closed session the timeline gets no record back.
            if (app_.table.readOnly()) return std::nullopt;
            return app_.table.read(e.segment);
        });
}

void MainWindow::buildTimelineCommands() {
    // View > Timeline and Fit Timeline, before Utilities.
    QMenu* view = new QMenu(tr("&View"), this);
    view->setObjectName("mnuView");
    auto* util = qobject_cast<QMenu*>(action("mnuSoundTables")->parent());
    // When the Utilities menu is not found, the null position makes insertMenu append View at the
    // end.
    menuBar()->insertMenu(util ? util->menuAction() : nullptr, view);
    QAction* show = view->addAction(tr("&Timeline"));
    show->setObjectName("mnuViewTimeline");
    show->setCheckable(true);
    show->setChecked(own_.timelineVisible);
    show->setShortcut(QKeySequence("Ctrl+T"));
    actions_["mnuViewTimeline"] = show;
    // Each toggle saves the setting. The timeline shows only while a session is open.
    connect(show, &QAction::toggled, this, [this](bool on) {
        own_.timelineVisible = on;
        editing::saveOwnSettings(app_.folder.dir(), own_);
        timeline_->setVisible(on && app_.table.isOpen());
        refreshTimeline();
    });
    QAction* fit =
        view->addAction(tr("&Fit Timeline to Window"), this, [this] { timeline_->fitToWindow(); });
    fit->setObjectName("mnuFitTimeline");
    actions_["mnuFitTimeline"] = fit;

    // File > Export Timeline, beside Print.
    if (auto* file = qobject_cast<QMenu*>(action("mnuPrintSetup")->parent())) {
        QAction* exportAction = new QAction(tr("E&xport Timeline..."), file);
        exportAction->setObjectName("mnuExportTimeline");
        // Export is placed just before Print Setup.
        file->insertAction(action("mnuPrintSetup"), exportAction);
        connect(exportAction, &QAction::triggered, this, &MainWindow::cmdExportTimeline);
        actions_["mnuExportTimeline"] = exportAction;
    }
    // Utilities > Safety Checks.
    if (util) {
        QAction* checks =
            util->addAction(tr("Safety C&hecks..."), this, &MainWindow::cmdSafetyChecks);
        checks->setObjectName("mnuSafetyChecks");
        actions_["mnuSafetyChecks"] = checks;
    }
    // The upload commands get the same limits as the timeline's checks.
    uploads_->setCheckLimits(own_.limits);
}

void MainWindow::refreshTimeline() {
    if (!app_.table.isOpen()) {
        warnings_.clear();
        timeline_->clearSession();
        timeline_->hide();
        view_->grid()->setWarningTips({});
        return;
    }
    // If the records cannot be read, the previous warnings stay.
    if (auto records = app_.table.readAll()) {
        warnings_ = editing::checkSession(*records, own_.limits);
        // The timeline's copy of the session is refreshed only while it is visible.
        if (own_.timelineVisible) timeline_->setSession(*records);
    }
    timeline_->setVisible(own_.timelineVisible);
    showTimelineMarks();
    showWarnings();
}

void MainWindow::timelineSegmentStored() {
    // Called only when the session really changed.
    if (!app_.table.isOpen()) return;
    auto records = app_.table.readAll();
    if (!records) return;
    // The checks look at neighbours too: the whole session again.
    warnings_ = editing::checkSession(*records, own_.limits);
    // During a drag the timeline's session is not replaced, but the warnings are.
    if (own_.timelineVisible && !timeline_->dragging()) timeline_->setSession(*records);
    showWarnings();
}

void MainWindow::showTimelineMarks() {
    if (!app_.table.isOpen()) return;
    timeline_->setCurrent(app_.table.current());
    timeline_->setMarks(app_.table.selStart(), app_.table.selFinish());
}

void MainWindow::showWarnings() {
    std::map<int, QString> tips;
    for (const editing::Warning& w : warnings_) {
        // One tip per segment, covering all of its warnings. For example, two warnings for segment
        // 4 give a single tip.
        if (!tips.count(w.segment))
            tips[w.segment] = QString::fromStdString(editing::warningsTip(warnings_, w.segment));
    }
    view_->grid()->setWarningTips(std::move(tips));
    timeline_->setWarnings(warnings_);
}

void MainWindow::cmdExportTimeline() {
    if (!app_.table.isOpen()) return;
    QString suggested = QString::fromStdString(app_.table.workingPath().string());
    // The extension is swapped for ".svg", so "a.la2" becomes "a.svg". With no dot, left(-1) keeps
    // the whole path and ".svg" is added.
    suggested = suggested.left(suggested.lastIndexOf('.')) + ".svg";
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export Timeline"), suggested, tr("SVG picture (*.svg);;PNG picture (*.png)"));
    if (path.isEmpty()) return;
    // The session is loaded again because a hidden timeline does not receive updates.
    if (auto records = app_.table.readAll()) timeline_->setSession(*records);
    std::string error;
    if (!timeline_->exportPicture(path, 1600, &error)) {
        app_.prompter().show({"Export Timeline",
                              {path.toStdString() + ": " + error},
                              platform::Buttons::Ok,
                              platform::Icon::Exclamation});
    }
}

void MainWindow::cmdSafetyChecks() {
    // Cancelling returns nothing and leaves the limits as they were.
    auto limits = SafetyChecksDialog::edit(this, own_.limits);
    if (!limits) return;
    own_.limits = *limits;
    std::string error;
    // If saving fails, the error is shown, but the new limits are still used for the rest of the
    // run.
    if (!editing::saveOwnSettings(app_.folder.dir(), own_, &error))
        app_.prompter().show(
            {"Safety Checks", {error}, platform::Buttons::Ok, platform::Icon::Exclamation});
    uploads_->setCheckLimits(own_.limits);
    refreshTimeline();
}

}  // namespace lumivex::ui
