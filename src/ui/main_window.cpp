#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "about_window.h"
#include "bf_panel.h"
#include "conversion_panel.h"
#include "device_controller.h"
#include "editing/random_prefs.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "link_views.h"
#include "overlay_area.h"
#include "panels.h"
#include "port_panel.h"
#include "print_setup_panel.h"
#include "rate_panel.h"
#include "repeat_delay_panel.h"
#include "session/startup.h"
#include "session_grid.h"
#include "session_view.h"
#include "ss_panel.h"
#include "upload_commands.h"

namespace lumivex::ui {
namespace {
constexpr double kResetWidthTwips = 8925;
}  // namespace

MainWindow::MainWindow(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName("frmSegEdit");
    setWindowTitle(session::kAppTitle);
    // The random preferences are there from the start: a missing or damaged
    // file is written with the defaults now, not at first use.
    editing::loadRandomPrefs(app_.folder.file(platform::names::kRandomPrefs));
    fileManager_ = new FileManagerWindow(this);
    files_ = std::make_unique<session::FileCommands>(app_.table, app_.folder, app_.prompter(),
                                                     *fileManager_, app_.launcher);
    // Sessions live where the user keeps them: the dialogs start in the folder
    // the program was started from (the home folder when that is the root).
    QString start = QDir::currentPath();
    if (start == "/" || start.isEmpty()) start = QDir::homePath();
    files_->setSessionFolder(start.toStdString());
    tableHost_ = std::make_unique<session::TableHost>(
        session::TableHost{app_.table, app_.folder, app_.prompter()});
    recent_ = std::make_unique<session::RecentFiles>(app_.folder);
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(700);
    connect(stepTimer_, &QTimer::timeout, this, [this] {
        // A slider still held is the same action going on.
        if (view_->editorPanel()->slider()->isSliderDown()) {
            stepTimer_->start();
            return;
        }
        finishEditStep();
    });

    // The toolbar stays in view above everything else, which scrolls on a
    // screen too small for it.
    auto* outer = new QWidget(this);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(9, 6, 9, 0);
    outerLayout->setSpacing(0);
    buildMenus();
    buildToolbar(outerLayout);
    central_ = new QWidget(this);
    auto* layout = new QVBoxLayout(central_);
    layout->setSpacing(6);
    buildPanels(layout);
    uploads_ = std::make_unique<UploadCommands>(app_, *fileManager_, device(), this, files_.get());
    scroll_ = new QScrollArea(outer);
    scroll_->setWidget(central_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outerLayout->addWidget(scroll_, 1);
    setCentralWidget(outer);
    // Whenever a panel comes or goes, the table's rows follow the room left.
    central_->installEventFilter(this);
    applyEngineeringMode(false);
    connectParts();
    buildTimelineCommands();
    rebuildRecentMenu();
    devices_->start();

    hideSession();
    // Room for the table, the editor and the time panel without scrolling.
    view_->showFrames(true);
    const QSize bar = toolbar_->sizeHint();
    QSize wanted(
        std::max(central_->sizeHint().width(), bar.width()) + 24,
        central_->sizeHint().height() + menuBar()->sizeHint().height() + bar.height() + 30);
    view_->showFrames(false);
    if (QScreen* s = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(s->availableSize());
    resize(wanted);
}

// Nothing of the window may be called from the link session's ticks or its
// link any more: the controller lets go of them first.
MainWindow::~MainWindow() {
    delete devices_;
    devices_ = nullptr;
}

// The main column, top to bottom: the pop-up panels, the session view, the
// status line, the timeline and the views of the device.
void MainWindow::buildPanels(QVBoxLayout* layout) {
    // The program's link session comes with the program; the controller runs it for the window.
    link::DeviceLink& d = app_.linkSession().device();
    DeviceController::applySettings(d, app_.settings);
    openNew_ = new OpenNewPanel(central_);
    layout->addWidget(openNew_);
    boundaries_ = new BoundariesPanel(central_);
    layout->addWidget(boundaries_);
    bfPanel_ = new BfPanel(app_.settings, BfPanel::linkSender(&d.link), central_);
    ssPanel_ = new SsPanel(app_.settings, SsPanel::linkSender(&d.link), central_);
    bfPanel_->hide();
    ssPanel_->hide();
    // The special editors show over the session, not above it (see below).
    auto* popupSlot = new QWidget(central_);
    layout->addWidget(popupSlot);
    portPanel_ = new PortPanel(d.link, d.ports, central_);
    ratePanel_ = new RatePanel(d.link, central_);
    repeatPanel_ = new RepeatDelayPanel(d.runner, central_);
    for (QWidget* w : {static_cast<QWidget*>(portPanel_), static_cast<QWidget*>(ratePanel_),
                       static_cast<QWidget*>(repeatPanel_)}) {
        w->hide();
        layout->addWidget(w);
    }
    printSetup_ = new PrintSetupPanel(app_.settings.font, app_.prompter(), central_);
    layout->addWidget(printSetup_);
    revisions_ = new RevisionPanel(central_);
    layout->addWidget(revisions_);
    view_ = new SessionView(app_.table, central_);
    layout->addWidget(view_);
    // They cover the table, and the editor's values if they need more room,
    // never its lower row with the run buttons: those stay where they are as
    // the editors come and go.
    auto* popups = new OverlayArea(popupSlot, view_,
                                   {{view_->editorPanel()}, {view_->editorPanel()->lowerRow()}},
                                   OverlayArea::Short::Scroll, central_);
    popups->setObjectName("popupArea");
    popups->addPanel(bfPanel_);
    popups->addPanel(ssPanel_);
    devices_ = new DeviceController(app_.linkSession(), app_.table, *view_, this);
    auto* statusRow = new QHBoxLayout;
    status_ = new QLabel(tr("No session open. Use File > New or File > Open."), central_);
    status_->setObjectName("fraStatus");
    statusRow->addWidget(status_, 1);
    layout->addLayout(statusRow);
    // A run's progress and the conversion of old sessions share one panel. It
    // shows over the session's times and the status line, below the run
    // buttons, so that they stay where they are as a run starts and ends;
    // where it needs more room it takes it in the column.
    progressPanel_ = new ConversionPanel(central_);
    auto* progressSlot = new QWidget(central_);
    layout->addWidget(progressSlot);
    auto* progress = new OverlayArea(progressSlot, view_->timesPanel(), {{status_, true}},
                                     OverlayArea::Short::Dock, central_);
    progress->setObjectName("progressArea");
    progress->addPanel(progressPanel_);
    // The timeline comes below the status line, which shows the time under
    // its pointer, and is never covered by a run's progress.
    buildTimeline(layout);
    adcPanel_ = new SensorViewPanel(d.link.sensorView(), central_);
    layout->addWidget(adcPanel_);
    codePanel_ = new BufferCodePanel(central_);
    layout->addWidget(codePanel_);
    layout->addStretch();
    devices_->setPanels(progressPanel_, adcPanel_);
}

void MainWindow::connectParts() {
    connect(bfPanel_, &BfPanel::tableChanged, this, [this] {
        commandLabel_ = tr("Biofeedback Segment");
        afterFileCommand();
    });
    connect(ssPanel_, &SsPanel::tableChanged, this, [this] {
        commandLabel_ = tr("Supplemental Segment");
        afterFileCommand();
    });
    // A special editor that closes gives the keyboard back to the table.
    for (SpecialPanel* panel :
         {static_cast<SpecialPanel*>(bfPanel_), static_cast<SpecialPanel*>(ssPanel_)})
        connect(panel, &SpecialPanel::closed, this, [this] {
            if (!QApplication::focusWidget() && view_->grid()->isVisible())
                view_->grid()->setFocus();
        });
    connect(openNew_, &OpenNewPanel::accepted, this, [this](const QString&) { cmdNew(); });
    connect(boundaries_, &BoundariesPanel::accepted, this, &MainWindow::applyBoundaries);

    view_->setWriteCheck([this] {
        const bool ok = files_->ensureWritable();
        sessionSaved_ = ok;
        followSession();
        showSessionState();  // the copy under its new name
        return ok;
    });
    connect(view_, &SessionView::segmentLoaded, this, &MainWindow::refreshCodeView);
    connect(view_, &SessionView::segmentLoaded, this, &MainWindow::showTimelineMarks);
    connect(view_, &SessionView::marksChanged, this, &MainWindow::showTimelineMarks);
    connect(view_, &SessionView::previewWanted, devices_, &DeviceController::sendPreviewIfViewing);
    connect(view_, &SessionView::segmentStored, this, [this](bool changed) {
        // The editor's change (of its segment, or of the marked range) is
        // one step once its action ends.
        if (app_.table.changeCount() != seenChanges_) {
            seenChanges_ = app_.table.changeCount();
            timelineSegmentStored();
            if (!editPending_)
                editLabel_ =
                    view_->globalMode() ? tr("Change Marked Segments") : tr("Change Segment");
            editPending_ = true;
            stepTimer_->start();
        }
        if (changed) showSessionState();
        showUndoState();
        showTitle();
        refreshCodeView();
        devices_->sendPreviewIfViewing();
    });
    connect(view_, &SessionView::specialSegmentClicked, this,
            [this](bool supplemental) { openSpecialEditor(supplemental, true); });
    connect(view_, &SessionView::letterTyped, this, &MainWindow::onLetter);
    connect(view_->editorPanel(), &EditorPanel::runClicked, this, &MainWindow::runButton);

    connect(devices_, &DeviceController::lockoutChanged, this, &MainWindow::updateCommandStates);
    connect(devices_, &DeviceController::viewingChanged, this, &MainWindow::showViewing);
    connect(devices_, &DeviceController::flashTick, view_, &SessionView::flashTick);
    connect(devices_, &DeviceController::startupViewsDue, this, &MainWindow::onStartupViews);
    connect(devices_, &DeviceController::ticked, this,
            [this] { fileManager_->showUploadProgress(device().upload); });
}

QTimer& MainWindow::timer() {
    return devices_->timer();
}
bool MainWindow::globalMode() const {
    return view_->globalMode();
}
SessionGrid* MainWindow::grid() const {
    return view_->grid();
}
QSlider* MainWindow::segmentSelector() const {
    return view_->segmentSelector();
}
EditorPanel* MainWindow::editorPanel() const {
    return view_->editorPanel();
}
editing::SegmentEditor& MainWindow::editor() {
    return view_->editor();
}
QString MainWindow::totalTimeText() const {
    return view_->totalTimeText();
}
QString MainWindow::selectedTimeText() const {
    return view_->selectedTimeText();
}
link::DeviceLink& MainWindow::device() {
    return devices_->device();
}
void MainWindow::setRealTimeViewing(bool on) {
    devices_->setRealTimeViewing(on);
}
bool MainWindow::realTimeViewing() const {
    return devices_->realTimeViewing();
}

void MainWindow::showSession() {
    session::SegmentTable& t = app_.table;
    t.normalise();
    view_->showTable(app_.settings.tableRows);
    fitRows(!adcPanel_->isVisible() && !codePanel_->isVisible());
    view_->setSessionName(QString::fromStdString(t.fileName()));
    status_->setText(QString());
    view_->selectSegment(t.current(), false);
    view_->refreshMarks();
    showSessionState();
    fitToScreen();
}

void MainWindow::hideSession() {
    view_->hideTable();
    status_->setText(tr("No session open. Use File > New or File > Open."));
    showSessionState();
}

void MainWindow::afterFileCommand() {
    followSession();
    refreshTimeline();
    if (files_->sessionShown() && app_.table.isOpen()) {
        showSession();
    } else {
        hideSession();
    }
}

void MainWindow::commitEditor() {
    view_->commitEditor();
}

void MainWindow::closePopups() {
    view_->editorPanel()->commitTypedValue();
    // A special editor that edits a segment of the table writes it back first,
    // as a step of its own.
    const QString label = commandLabel_;
    const bool bf = bfPanel_->commitIfUpdating();
    if (bf || ssPanel_->commitIfUpdating()) {
        commandLabel_ = bf ? tr("Biofeedback Segment") : tr("Supplemental Segment");
        afterFileCommand();
        commandLabel_ = label;
    }
    bfPanel_->dismiss();
    ssPanel_->dismiss();
    boundaries_->hide();
    openNew_->hide();
    if (ratePanel_) ratePanel_->hide();
    if (printSetup_) printSetup_->hide();
    if (revisions_) revisions_->hide();
    if (portPanel_ && !device().ports.probing()) portPanel_->hide();
    view_->endGlobalMode();
}

// The views checked when the program last ended come back on the first tick.
void MainWindow::onStartupViews() {
    if (startupViewsDone_) return;
    startupViewsDone_ = true;
    if (action("mnuViewADC")->isChecked()) cmdViewAdc();
    if (action("mnuViewCode")->isChecked()) cmdViewCode();
}

int MainWindow::neededHeight() const {
    // Size hints follow what was just shown or resized only once the layouts
    // have had their requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The session view's own layout first, so the column sees its height as it is now.
    view_->layout()->activate();
    return menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
           central_->sizeHint().height() + 30;
}

int MainWindow::fittedRows() const {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    SessionGrid* grid = view_->grid();
    const int pitch = std::max(1, grid->rowPitch());
    int rows = grid->visibleRows();
    if (screen) {
        // What the window needs with the rows it shows now, against what the
        // screen has: the difference in whole rows.
        const int frame = frameGeometry().height() - height();
        rows += (screen->availableGeometry().height() - neededHeight() - frame) / pitch;
    }
    return std::clamp(rows, 3, 25);
}

void MainWindow::fitRows(bool remember) {
    // As many rows as the screen has room for beside everything else shown,
    // starting from the count the settings remember. The count of the table
    // alone (not squeezed by a pop-up panel) is kept for the next start.
    if (!view_->tableShown()) return;
    const int rows = fittedRows();
    if (rows == view_->grid()->visibleRows()) return;
    if (remember) app_.settings.tableRows = rows;
    view_->setVisibleRows(rows);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::LayoutRequest && !fitPending_) {
        fitPending_ = true;
        QTimer::singleShot(0, this, [this] {
            fitPending_ = false;
            // A changed text asks for a layout too; only a panel that came or
            // went changes the height the main area wants.
            const int hint = central_->sizeHint().height();
            if (hint == fittedHint_) return;
            fitRows();
            fitToScreen();
            fittedHint_ = central_->sizeHint().height();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fitToScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const int room = screen->availableGeometry().height() - (frameGeometry().height() - height());
    const int wanted = std::min(room, neededHeight());
    if (wanted > height()) resize(width(), wanted);
}

void MainWindow::restorePosition() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const double dpi = screen->logicalDotsPerInch();
    const QRect area = screen->availableVirtualGeometry();
    double top = session::clampPosition(app_.settings.windowTop, pixelsToTwips(area.bottom(), dpi));
    double left =
        session::clampPosition(app_.settings.windowLeft, pixelsToTwips(area.right(), dpi));
    move(twipsToPixels(left, dpi), twipsToPixels(top, dpi));
    // A window whose left edge was off the screen comes back at its classic width.
    if (left != app_.settings.windowLeft) resize(twipsToPixels(kResetWidthTwips, dpi), height());
}

session::Settings MainWindow::currentSettings() const {
    session::Settings s = app_.settings;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    s.windowTop = std::max(0.0, std::round(pixelsToTwips(y(), dpi)));
    s.windowLeft = std::max(0.0, std::round(pixelsToTwips(x(), dpi)));
    s.viewAdcData = action("mnuViewADC")->isChecked();
    devices_->storeSettings(s);
    s.viewBufferCodes = action("mnuViewCode")->isChecked();
    // The Biofeedback block last sent and the Supplemental values start the
    // next run's special segments.
    bfPanel_->editor().writeTo(s);
    ssPanel_->editor().writeTo(s);
    return s;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An upload runs inside its dialog: that dialog is closed first.
    if (uploads_ && uploads_->running()) {
        event->ignore();
        return;
    }
    commitEditor();
    session::ShutdownHooks hooks;
    hooks.currentSettings = [this] { return currentSettings(); };
    hooks.closeLink = [this] { devices_->closeLink(); };
    if (!files_->exit(hooks)) {
        event->ignore();
        return;
    }
    devices_->stopTicks();
    shutDownDone_ = true;
    event->accept();
}

}  // namespace lumivex::ui
