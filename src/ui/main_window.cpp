#include "main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "about_window.h"
#include "bf_panel.h"
#include "conversion_panel.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "link/senders.h"
#include "link_views.h"
#include "panels.h"
#include "port_panel.h"
#include "print_setup_panel.h"
#include "rate_panel.h"
#include "repeat_delay_panel.h"
#include "session/startup.h"
#include "session_grid.h"
#include "ss_panel.h"
#include "toolbar_button.h"
#include "upload_commands.h"

namespace lumivex::ui {
namespace {
// The toolbar's buttons. Where a button runs a menu command under the same
// conditions it stands over that command's action; the others have actions
// of their own, as they stay available while their menu commands are not
// (Close, Save, Insert and Delete with nothing to act on answer as the
// commands do, and the conversion of old sessions needs no open session).
struct ToolbarSpec {
    const char* caption;
    const char* tip;
    const char* action;  // the menu command's, or the toolbar's own
};
const ToolbarSpec kToolbar[12] = {
    {"Close File", "Close current session file", "tbrClose"},
    {"Open File", "Open existing session file", "mnuOpen"},
    {"Save File", "Save current session file", "tbrSave"},
    {"Insert Segment", "Insert a segment into session file", "tbrInsert"},
    {"Delete Segment", "Delete segment from session file", "tbrDelete"},
    {"Update Code", "Update Lumivex code", "mnuUpLoadData"},
    {"Session Mangr.", "Send session data to Lumivex", "mnuSeshnUtes"},
    {"Sound Files", "Open sound table editor", "mnuSoundTables"},
    {"Edit Aux Segment", "", "mnuBiofeedback"},
    {"New File", "Create a new session file", "tbrNew"},
    {"Convert Ses Files", "Convert old session files to new format", "tbrConvert"},
    {"View Realtime", "Click for realtime viewing of editor data", "mnuViewRealTime"},
};

}  // namespace

MainWindow::MainWindow(AppContext& app, QWidget* parent)
    : QMainWindow(parent), app_(app), link_(app.linkSession()), device_(&link_.device()) {
    setObjectName("frmSegEdit");
    setWindowTitle(session::kAppTitle);
    fileManager_ = new FileManagerWindow(this);
    files_ = std::make_unique<session::FileCommands>(app_.table, app_.folder, app_.prompter(),
                                                     *fileManager_, launcher_);
    // Sessions live where the user keeps them: the dialogs start in the folder
    // the program was started from (the home folder when that is the root).
    QString start = QDir::currentPath();
    if (start == "/" || start.isEmpty()) start = QDir::homePath();
    files_->setSessionFolder(start.toStdString());

    device_->link.setCommPortNum(app_.settings.commPortNum);
    device_->link.initTransferRate(app_.settings.transferRate);
    device_->runner.setRepeatDelay(app_.settings.repeatDelay);
    device_->runner.setDontRepeat(app_.settings.dontRepeat);
    device_->link.sensorView().relay = app_.settings.sendQlData;

    // The toolbar stays in view above everything else, which scrolls on a
    // screen too small for it.
    auto* outer = new QWidget(this);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(9, 6, 9, 0);
    outerLayout->setSpacing(0);
    buildMenus();
    buildToolbar(outerLayout);
    auto* central = new QWidget(this);
    central_ = central;
    auto* layout = new QVBoxLayout(central);
    layout->setSpacing(6);
    openNew_ = new OpenNewPanel(central);
    layout->addWidget(openNew_);
    boundaries_ = new BoundariesPanel(central);
    layout->addWidget(boundaries_);
    tableHost_ = std::make_unique<session::TableHost>(
        session::TableHost{app_.table, app_.folder, app_.prompter()});
    bfPanel_ = new BfPanel(app_.settings, BfPanel::linkSender(&device_->link), central);
    ssPanel_ = new SsPanel(app_.settings, SsPanel::linkSender(&device_->link), central);
    bfPanel_->hide();
    ssPanel_->hide();
    layout->addWidget(bfPanel_);
    layout->addWidget(ssPanel_);
    portPanel_ = new PortPanel(device_->link, device_->ports, central);
    ratePanel_ = new RatePanel(device_->link, central);
    repeatPanel_ = new RepeatDelayPanel(device_->runner, central);
    for (QWidget* w : {static_cast<QWidget*>(portPanel_), static_cast<QWidget*>(ratePanel_),
                       static_cast<QWidget*>(repeatPanel_)}) {
        w->hide();
        layout->addWidget(w);
    }
    printSetup_ = new PrintSetupPanel(app_.settings.font, app_.prompter(), central);
    layout->addWidget(printSetup_);
    uploads_ = std::make_unique<UploadCommands>(app_, *fileManager_, *device_, this, files_.get());
    revisions_ = new RevisionPanel(central);
    layout->addWidget(revisions_);
    connect(bfPanel_, &BfPanel::tableChanged, this, &MainWindow::afterFileCommand);
    connect(ssPanel_, &SsPanel::tableChanged, this, &MainWindow::afterFileCommand);
    buildSessionArea(layout);
    buildTimePanel(layout);
    auto* statusRow = new QHBoxLayout;
    status_ = new QLabel(tr("No session open. Use File > New or File > Open."), central);
    status_->setObjectName("fraStatus");
    statusRow->addWidget(status_, 1);
    layout->addLayout(statusRow);
    // A run's progress and the conversion of old sessions share one panel.
    progressPanel_ = new ConversionPanel(central);
    layout->addWidget(progressPanel_);
    adcPanel_ = new SensorViewPanel(device_->link.sensorView(), central);
    layout->addWidget(adcPanel_);
    codePanel_ = new BufferCodePanel(central);
    layout->addWidget(codePanel_);
    device_->link.sensorView().onChanged = [this] {
        if (adcPanel_->isVisible()) adcPanel_->refresh();
    };
    layout->addStretch();
    scroll_ = new QScrollArea(outer);
    scroll_->setWidget(central);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outerLayout->addWidget(scroll_, 1);
    setCentralWidget(outer);
    // Whenever a panel comes or goes, the table's rows follow the room left.
    central->installEventFilter(this);
    applyEngineeringMode(false);

    connect(openNew_, &OpenNewPanel::accepted, this, [this](const QString&) { cmdNew(); });
    connect(boundaries_, &BoundariesPanel::accepted, this, &MainWindow::applyBoundaries);

    // The send timer, the session's: 10 ms at start, whatever transfer rate
    // the settings hold.
    link_.onTick = [this] { onTick(); };
    device_->link.onLockoutChanged = [this] { applyLockout(); };
    // The link finds a lost port inside a tick or a wait: the window follows
    // once that has unwound.
    device_->link.onPortLost = [this] { QTimer::singleShot(0, this, [this] { afterPortLost(); }); };
    device_->runner.onChanged = [this] { showRunView(); };
    device_->runner.onPassEnded = [this] { editorPanel_->parkSlider(); };
    connect(editorPanel_, &EditorPanel::runClicked, this, &MainWindow::runButton);
    link_.start();

    hideSession();
    // Room for the table, the editor and the time panel without scrolling.
    gridFrame_->show();
    editorPanel_->show();
    const QSize bar = toolbar_->sizeHint();
    QSize wanted(std::max(central->sizeHint().width(), bar.width()) + 24,
                 central->sizeHint().height() + menuBar()->sizeHint().height() + bar.height() + 30);
    gridFrame_->hide();
    editorPanel_->hide();
    if (QScreen* s = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(s->availableSize());
    resize(wanted);
}

// The link session outlives the window: nothing of the window may be called
// from its ticks or its link any more.
MainWindow::~MainWindow() {
    link_.timer().stop();
    link_.onTick = nullptr;
    device_->link.onLockoutChanged = nullptr;
    device_->link.onPortLost = nullptr;
    device_->runner.onChanged = nullptr;
    device_->runner.onPassEnded = nullptr;
    device_->link.sensorView().onChanged = nullptr;
}

void MainWindow::buildToolbar(QVBoxLayout* into) {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("fraFakeToolBar");
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setSpacing(3);
    for (int i = 0; i < 12; ++i) {
        QAction* a = action(kToolbar[i].action);
        if (!a) {
            a = new QAction(this);
            a->setObjectName(kToolbar[i].action);
            actions_[kToolbar[i].action] = a;
        }
        setToolbarCaption(a, tr(kToolbar[i].caption), tr(kToolbar[i].tip));
        auto* b = new ToolbarButton(i, a, toolbar_);
        connect(b, &ToolbarButton::clickedWith, this, &MainWindow::toolbarClick);
        buttons_[i] = b;
        toolbar_->addWidget(b);
    }
    into->addWidget(toolbar_);
}

void MainWindow::buildSessionArea(QVBoxLayout* into) {
    gridFrame_ = new QFrame(this);
    gridFrame_->setObjectName("fraGrid2");
    gridFrame_->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(gridFrame_);
    grid_ = new SessionGrid(gridFrame_);
    row->addWidget(grid_, 1);
    auto* side = new QVBoxLayout;
    segmentBox_ = new QSpinBox(gridFrame_);
    segmentBox_->setObjectName("txtSegNum");
    segmentBox_->setMinimum(1);
    segmentBox_->setToolTip(tr("Segment shown in the editor"));
    segmentBox_->setAccessibleName(tr("Current segment"));
    vslider_ = new QSlider(Qt::Vertical, gridFrame_);
    vslider_->setObjectName("VSlider2");
    vslider_->setInvertedAppearance(true);
    vslider_->setInvertedControls(true);
    vslider_->setMinimum(1);
    vslider_->setAccessibleName(tr("Segment selector"));
    side->addWidget(segmentBox_);
    side->addWidget(vslider_, 1);
    row->addLayout(side);
    into->addWidget(gridFrame_);

    editorPanel_ = new EditorPanel(editor_, this);
    into->addWidget(editorPanel_);

    connect(vslider_, &QSlider::valueChanged, this, [this](int v) {
        if (!updating_)
            selectSegment(
                v, !(QGuiApplication::mouseButtons() & Qt::LeftButton) || !grid_->underMouse());
    });
    connect(segmentBox_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!updating_) selectSegment(v, true);
    });
    connect(grid_, &SessionGrid::cellClicked, this, &MainWindow::onCellClicked);
    connect(grid_, &SessionGrid::markAnchored, this, [this](int seg) {
        app_.table.setMarks(seg, seg);
        refreshMarks();
    });
    connect(grid_, &SessionGrid::markDragged, this, [this](int anchor, int seg) {
        app_.table.setMarks(std::min(anchor, seg), std::max(anchor, seg));
        selectSegment(seg, false);
        refreshMarks();
    });
    connect(grid_, &SessionGrid::markReleased, this, [this] {
        app_.table.widenMarksToPairs();
        refreshMarks();
        loadCurrent();
    });
    connect(grid_, &SessionGrid::wheelScrolled, this, [this](int rows) {
        grid_->setFirstSegment(
            std::clamp(grid_->firstSegment() + rows, 1,
                       std::max(1, app_.table.count() - grid_->visibleRows() + 1)));
    });
    connect(editorPanel_, &EditorPanel::paramClicked, this, &MainWindow::onParamClicked);
    connect(editorPanel_, &EditorPanel::headingClicked, this, &MainWindow::onHeadingClicked);
    connect(editorPanel_, &EditorPanel::sliderMoved, this, &MainWindow::onSliderMoved);
    connect(editorPanel_, &EditorPanel::typedValueEntered, this,
            [this](int v) { editorPanel_->slider()->setValue(v); });
    connect(editorPanel_, &EditorPanel::letterTyped, this, &MainWindow::onLetter);
    connect(editorPanel_, &EditorPanel::boxClicked, this, &MainWindow::onBoxClicked);
    connect(editorPanel_, &EditorPanel::tableClicked, this, &MainWindow::onTableClicked);
    connect(editorPanel_, &EditorPanel::boxRightClicked, this, [this](int box) {
        if (!gridFrame_->isVisible()) return;
        bool state = editing::applyBoxOverRange(app_.table, box, editor_.boxes().checked[box]);
        // The editor's own segment shows what it now holds: segment 1 keeps its
        // soft start and the last segment its soft end even when clearing.
        if (auto r = app_.table.read(app_.table.current()); r && r->isRegular()) {
            const editing::BoxBit bit = editing::boxBit(box);
            const std::uint8_t byte = bit.byte == 7   ? r->Codes[7]
                                      : bit.byte == 8 ? r->Codes[8]
                                                      : r->Codes[9];
            const bool inRange = app_.table.current() >= app_.table.selStart() &&
                                 app_.table.current() <= app_.table.selFinish();
            if (inRange) state = (byte & bit.mask) != 0;
        }
        onBoxClicked(box, state);
        grid_->refresh();
    });
    connect(editorPanel_, &EditorPanel::tableRightClicked, this, [this](int t) {
        if (!gridFrame_->isVisible()) return;
        editing::applyTableOverRange(app_.table, t);
        onTableClicked(t);
        editorPanel_->refresh();
        grid_->refresh();
    });
}

void MainWindow::buildTimePanel(QVBoxLayout* into) {
    auto* panel = new QFrame(this);
    panel->setObjectName("fraTimeManager");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(panel);
    auto addRow = [&](int col, const QString& caption, const char* name) {
        auto* c = new QLabel(caption, panel);
        auto* v = new QLabel(panel);
        v->setObjectName(name);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        g->addWidget(c, 0, col);
        g->addWidget(v, 1, col);
        return v;
    };
    sessionName_ = addRow(0, tr("Session Name"), "lblSessionName");
    totalTime_ = addRow(1, tr("Total Session Time"), "lblTotalTime");
    selectedTime_ = addRow(2, tr("Time to end of selected Segment"), "lblSelectedTime");
    into->addWidget(panel);
}

QAction* MainWindow::addCommand(QMenu* menu, const QString& name, const QString& caption,
                                void (MainWindow::*slot)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (slot) {
        connect(a, &QAction::triggered, this, slot);
    } else {
        QString plain = caption;
        plain.remove('&');
        connect(a, &QAction::triggered, this, [this, plain] { notAvailable(plain); });
    }
    actions_[name] = a;
    return a;
}

int MainWindow::neededHeight() const {
    // Size hints follow what was just shown or resized only once the layouts
    // have had their requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return menuBar()->sizeHint().height() + toolbar_->sizeHint().height() +
           central_->sizeHint().height() + 30;
}

int MainWindow::fittedRows() const {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int pitch = std::max(1, grid_->rowPitch());
    int rows = grid_->visibleRows();
    if (screen) {
        // What the window needs with the rows it shows now, against what the
        // screen has: the difference in whole rows.
        const int frame = frameGeometry().height() - height();
        rows += (screen->availableGeometry().height() - neededHeight() - frame) / pitch;
    }
    return std::clamp(rows, 3, 25);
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

QAction* MainWindow::action(const QString& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    addCommand(file, "mnuNew", tr("&New"), &MainWindow::cmdNew)->setShortcut(QKeySequence::New);
    addCommand(file, "mnuOpen", tr("&Open"), &MainWindow::cmdOpen)->setShortcut(QKeySequence::Open);
    addCommand(file, "mnuSave", tr("&Save"), &MainWindow::cmdSave)->setShortcut(QKeySequence::Save);
    addCommand(file, "mnuSaveAs", tr("Save &As"), &MainWindow::cmdSaveAs)
        ->setShortcut(QKeySequence("Ctrl+Shift+S"));
    addCommand(file, "mnuClose", tr("&Close"), &MainWindow::cmdClose)
        ->setShortcut(QKeySequence("Ctrl+W"));
    addCommand(file, "mnuUnzip", tr("&Unzip Factory Sessions"), &MainWindow::cmdUnzip);
    addCommand(file, "mnuRename", tr("&Rename File"), &MainWindow::cmdRename);
    addCommand(file, "mnuDeleteFile", tr("&Delete File"), &MainWindow::cmdDeleteFile);
    file->addSeparator();
    addCommand(file, "mnuPrintSetup", tr("Prin&ter Setup"), &MainWindow::cmdPrintSetup);
    addCommand(file, "mnuPrint", tr("&Print"), &MainWindow::cmdPrint)
        ->setShortcut(QKeySequence::Print);
    file->addSeparator();
    addCommand(file, "mnuExit", tr("E&xit"), &MainWindow::cmdExit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    addCommand(edit, "mnuCut", tr("Cu&t"), &MainWindow::cmdCut)->setShortcut(QKeySequence::Cut);
    addCommand(edit, "mnuCopy", tr("&Copy"), &MainWindow::cmdCopy)->setShortcut(QKeySequence::Copy);
    addCommand(edit, "mnuPaste", tr("&Paste"), &MainWindow::cmdPaste)
        ->setShortcut(QKeySequence::Paste);
    QMenu* select = edit->addMenu(tr("Se&lect"));
    select->setObjectName("mnuSelect");
    actions_["mnuSelect"] = select->menuAction();
    addCommand(select, "mnuSlctAll", tr("&All"), &MainWindow::cmdSelectAll)
        ->setShortcut(QKeySequence::SelectAll);
    addCommand(select, "mnuSlctBndry", tr("&Segment Boundaries"), &MainWindow::cmdSelectBoundaries);
    addCommand(edit, "mnuInsertRow", tr("&Insert Segment"), &MainWindow::cmdInsert)
        ->setShortcut(QKeySequence("Ins"));
    addCommand(edit, "mnuDeleteRow", tr("&Delete Segment"), &MainWindow::cmdDelete)
        ->setShortcut(QKeySequence::Delete);

    QMenu* port = menuBar()->addMenu(tr("Serial &Port"));
    addCommand(port, "mnuSetCommPort", tr("Set &Comm Port"), &MainWindow::cmdSetPort);
    addCommand(port, "mnuChangeTimerInt", tr("Change &data transfer rate"), &MainWindow::cmdRate);

    QMenu* util = menuBar()->addMenu(tr("&Utilities"));
    addCommand(util, "mnuSeshnUtes", tr("&Session Manager"), &MainWindow::cmdSessionManager);
    addCommand(util, "mnuUpLoadData", tr("&UpLoad Code to Lumivex"), &MainWindow::cmdUploadCode);
    addCommand(util, "mnuSeshnIncFile", tr("&Make Session Include File"),
               &MainWindow::cmdMakeIncludeFile);
    addCommand(util, "mnuConvSX", tr("Convert S&X file to binary format"),
               &MainWindow::cmdConvertSx);
    addCommand(util, "mnuViewADC", tr("View &ADC Data"), &MainWindow::cmdViewAdc)
        ->setCheckable(true);
    addCommand(util, "mnuViewCode", tr("View &Buffer Codes"), &MainWindow::cmdViewCode)
        ->setCheckable(true);
    action("mnuViewADC")->setChecked(app_.settings.viewAdcData);
    action("mnuViewCode")->setChecked(app_.settings.viewBufferCodes);
    addCommand(util, "mnuViewRealTime", tr("View &Real Time Updates"), &MainWindow::toggleRealTime);
    addCommand(util, "mnuSegRepeatDelay", tr("Ad&just segment repeat time delay"),
               &MainWindow::cmdRepeatDelay);
    addCommand(util, "mnuSoundTables", tr("Edit S&ound Tables"), &MainWindow::cmdSoundTables);
    addCommand(util, "mnuSupplemental", tr("Edit Su&pplemental Commands"),
               &MainWindow::openSupplemental);
    addCommand(util, "mnuBiofeedback", tr("Edit Bio&feedback Segment"),
               &MainWindow::openBiofeedback);
    addCommand(util, "mnuConvFormat", tr("&Convert sessions to new format"),
               &MainWindow::cmdConvertFormat);
    QMenu* random = util->addMenu(tr("Ra&ndom Options"));
    random->setObjectName("mnuRandom");
    actions_["mnuRandom"] = random->menuAction();
    addCommand(random, "mnuRandomize", tr("&Randomize Selected Segments"),
               &MainWindow::cmdRandomize);
    addCommand(random, "mnuRandomPrefs", tr("&Edit Random Preferences"),
               &MainWindow::cmdRandomPrefs);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    addCommand(help, "mnuAbout", tr("&About Lumivex Editor/Uploader"), &MainWindow::cmdAbout);
    QMenu* rev = help->addMenu(tr("&Revision Documentation"));
    addCommand(rev, "mnuRevEditor", tr("&Windows Session Editor"), &MainWindow::cmdRevEditor);
    addCommand(rev, "mnuRevOS", tr("&Lumivex OS Code"), &MainWindow::cmdRevOS);
}

void MainWindow::applyEngineeringMode(bool on) {
    engineering_ = on;
    setToolbarCaption(
        action("tbrConvert"), on ? tr("Convert SX file") : tr("Convert Ses Files"),
        on ? tr("Convert SX files to LTS format") : tr("Convert old session files to new format"));
    for (const char* name : {"mnuConvSX", "mnuSeshnIncFile", "mnuViewADC", "mnuViewCode"}) {
        action(name)->setVisible(on);
    }
    updateCommandStates();
}

void MainWindow::onLetter(char letter) {
    switch (engineeringKeys_.key(letter)) {
        case editing::EngineeringKeys::Change::SwitchOn:
            applyEngineeringMode(true);
            break;
        case editing::EngineeringKeys::Change::SwitchOff:
            applyEngineeringMode(false);
            break;
        case editing::EngineeringKeys::Change::None:
            break;
    }
}

void MainWindow::notAvailable(const QString& command) {
    app_.prompter().show(
        {session::kAppTitle,
         {"\"" + command.toStdString() + "\" is not available in this version of the editor."},
         platform::Buttons::Ok,
         platform::Icon::Information});
}

void MainWindow::toolbarClick(int index, int button) {
    // Whatever the editor holds is committed before another command runs.
    editorPanel_->commitTypedValue();
    if (gridFrame_->isVisible()) storeEditor();
    closePopups();
    extendedFlag_ = index == 6 && button == 2 && engineering_;
    // The session manager makes an include file after a right click on its
    // button in engineering mode; every toolbar click sets the flag anew.
    uploads_->setIncludeFileFlag(extendedFlag_);
    switch (index) {
        case 0:
            cmdClose();
            break;
        case 1:
            cmdOpen();
            break;
        case 2:
            button == 2 ? cmdSaveAs() : cmdSave();
            break;
        case 3:
            cmdInsert();
            break;
        case 4:
            cmdDelete();
            break;
        case 5:
            action("mnuUpLoadData")->trigger();
            break;
        case 6:
            action("mnuSeshnUtes")->trigger();
            break;
        case 7:
            action("mnuSoundTables")->trigger();
            break;
        case 8:
            action(button == 2 ? "mnuSupplemental" : "mnuBiofeedback")->trigger();
            break;
        case 9:
            openNew_->open();
            break;
        case 10:
            action(engineering_ ? "mnuConvSX" : "mnuConvFormat")->trigger();
            break;
        case 11:
            setRealTimeViewing(!realTimeViewing());
            break;
        default:
            break;
    }
}

void MainWindow::openSpecialEditor(bool supplemental, bool fromTable) {
    closePopups();
    if (supplemental)
        ssPanel_->openFor(*tableHost_, fromTable && app_.table.isOpen());
    else
        bfPanel_->openFor(*tableHost_, fromTable && app_.table.isOpen());
}

void MainWindow::closePopups() {
    editorPanel_->commitTypedValue();
    // A special editor that edits a segment of the table writes it back first.
    if (bfPanel_->commitIfUpdating() || ssPanel_->commitIfUpdating()) afterFileCommand();
    bfPanel_->dismiss();
    ssPanel_->dismiss();
    boundaries_->hide();
    openNew_->hide();
    if (ratePanel_) ratePanel_->hide();
    if (printSetup_) printSetup_->hide();
    if (revisions_) revisions_->hide();
    if (portPanel_ && !device_->ports.probing()) portPanel_->hide();
    endGlobalMode();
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
}

session::Settings MainWindow::currentSettings() const {
    session::Settings s = app_.settings;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    s.windowTop = std::max(0.0, std::round(pixelsToTwips(y(), dpi)));
    s.windowLeft = std::max(0.0, std::round(pixelsToTwips(x(), dpi)));
    s.viewAdcData = action("mnuViewADC")->isChecked();
    s.commPortNum = device_->link.commPortNum();
    s.transferRate = device_->link.transferRate();
    s.repeatDelay = device_->runner.repeatDelay();
    s.dontRepeat = device_->runner.dontRepeat();
    s.sendQlData = device_->link.sensorView().relay;
    s.viewBufferCodes = action("mnuViewCode")->isChecked();
    return s;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An upload runs inside its dialog: that dialog is closed first.
    if (uploads_ && uploads_->running()) {
        event->ignore();
        return;
    }
    editorPanel_->commitTypedValue();
    if (gridFrame_->isVisible()) storeEditor();
    session::ShutdownHooks hooks;
    hooks.currentSettings = [this] { return currentSettings(); };
    // The device hears its closing Stop when the link is open; the queue drains
    // before the port closes. A closed port is not opened just for that.
    hooks.closeLink = [this] {
        device_->runner.cancel();
        if (device_->link.isOpen()) {
            device_->link.queuePacket(link::stopPacket());
            device_->link.waitUntil([this] { return device_->link.queue().empty(); });
        }
        device_->link.closeCommPort();
    };
    if (!files_->exit(hooks)) {
        event->ignore();
        return;
    }
    link_.timer().stop();
    shutDownDone_ = true;
    event->accept();
}

}  // namespace lumivex::ui
