// The main window's commands: the menus, the toolbar over the same actions,
// their enabled states, the toolbar's clicks and the engineering mode.
#include <QAction>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "conversion_panel.h"
#include "device_controller.h"
#include "editor_panel.h"
#include "main_window.h"
#include "panels.h"
#include "session_view.h"
#include "toolbar_button.h"
#include "upload_commands.h"

namespace lumivex::ui {
namespace {
// The toolbar's buttons. Where a button runs a menu command under the same
// conditions it stands over that command's action; the others have actions
// of their own, as they stay available while their menu commands are not
// (Insert and Delete on a full or a one-segment session answer as the
// commands do, and the conversion of old sessions needs no open session).
struct ToolbarSpec {
    // Passed through tr for the button's caption. toolbarClick also passes it to beginCommand as
    // the command's name, except for a button-2 click on Save.
    const char* caption;
    // Tooltip text, passed through tr to setToolbarCaption. The Edit Aux Segment entry has none.
    const char* tip;
    // Looked up in actions_ by buildToolbar. A name that buildMenus did not register gets a new
    // action there.
    const char* action;  // the menu command's, or the toolbar's own
};
// The index of each entry is its button's index: toolbarClick switches on it, showViewing reaches
// the View Realtime button as buttons_[11], and the Save (2), Session Mangr. (6) and Edit Aux
// Segment (8) entries act differently when button is 2.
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

// Creates a menu entry and registers it in actions_, so action() and updateCommandStates can find
// it by name. Returns the action so callers can chain setShortcut or setCheckable. Reusing a name
// replaces the earlier map entry.
QAction* MainWindow::addCommand(QMenu* menu, const QString& name, const QString& caption,
                                void (MainWindow::*slot)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    // The ampersand only marks the mnemonic, so "&Save" becomes "Save", the text that beginCommand
    // and notAvailable receive.
    QString plain = caption;
    plain.remove('&');
    if (slot) {
        // plain is captured by value, so each action keeps its own text. beginCommand runs before
        // the slot for every entry made here with a slot.
        connect(a, &QAction::triggered, this, [this, slot, plain] {
            beginCommand(plain);
            (this->*slot)();
        });
    } else {
        // With a null slot the entry only shows the not-available message. Every call in
        // buildMenus passes a slot.
        connect(a, &QAction::triggered, this, [this, plain] { notAvailable(plain); });
    }
    actions_[name] = a;
    return a;
}

// Returns null for a name never registered. buildToolbar relies on this to create the tbr actions,
// while showViewing, applyEngineeringMode and toolbarClick dereference the result directly, so the
// names they use must already be registered.
QAction* MainWindow::action(const QString& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// Must run before buildToolbar. Otherwise the toolbar would find none of these mnu actions and
// would create bare actions under those names, with no command connected.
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
    // A submenu's menuAction is registered under a name so that updateCommandStates can enable or
    // disable the whole submenu like a single command.
    recentMenu_ = file->addMenu(tr("Recent Sessio&ns"));
    recentMenu_->setObjectName("mnuRecent");
    actions_["mnuRecent"] = recentMenu_->menuAction();
    file->addSeparator();
    addCommand(file, "mnuPrintSetup", tr("Prin&ter Setup"), &MainWindow::cmdPrintSetup);
    addCommand(file, "mnuPrint", tr("&Print"), &MainWindow::cmdPrint)
        ->setShortcut(QKeySequence::Print);
    file->addSeparator();
    addCommand(file, "mnuExit", tr("E&xit"), &MainWindow::cmdExit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // Undo and Redo run outside beginCommand: they end a pending change themselves.
    QAction* undoAction = edit->addAction(tr("&Undo"), this, &MainWindow::undo);
    undoAction->setObjectName("mnuUndo");
    undoAction->setShortcut(QKeySequence::Undo);
    actions_["mnuUndo"] = undoAction;
    QAction* redoAction = edit->addAction(tr("&Redo"), this, &MainWindow::redo);
    redoAction->setObjectName("mnuRedo");
    redoAction->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    actions_["mnuRedo"] = redoAction;
    edit->addSeparator();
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
    // setChecked emits toggled, not triggered, so cmdViewAdc and cmdViewCode do not run here and
    // the panels are not shown or hidden by restoring the settings.
    action("mnuViewADC")->setChecked(app_.settings.viewAdcData);
    action("mnuViewCode")->setChecked(app_.settings.viewBufferCodes);
    // showViewing changes this entry's text and toolbar caption while viewing is on.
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
    // mnuRandom is registered so updateCommandStates can disable both randomizing entries at once
    // through c.randomOptions.
    QMenu* random = util->addMenu(tr("Ra&ndom Options"));
    random->setObjectName("mnuRandom");
    actions_["mnuRandom"] = random->menuAction();
    addCommand(random, "mnuRandomize", tr("&Randomize Selected Segments"),
               &MainWindow::cmdRandomize);
    addCommand(random, "mnuRandomPrefs", tr("&Edit Random Preferences"),
               &MainWindow::cmdRandomPrefs);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    addCommand(help, "mnuAbout", tr("&About Lumivex Editor/Uploader"), &MainWindow::cmdAbout);
    // This submenu is not registered in actions_, so no command state ever disables it.
    QMenu* rev = help->addMenu(tr("&Revision Documentation"));
    addCommand(rev, "mnuRevEditor", tr("&Windows Session Editor"), &MainWindow::cmdRevEditor);
    addCommand(rev, "mnuRevOS", tr("&Lumivex OS Code"), &MainWindow::cmdRevOS);
}
// Makes one ToolbarButton for each kToolbar entry, in table order, each over the registered action
// or a new one, then adds the toolbar to the given layout.
void MainWindow::buildToolbar(QVBoxLayout* into) {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("fraFakeToolBar");
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    // Blocks the toolbar's own context menu, leaving right clicks to the buttons.
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setSpacing(3);
    // 12 matches the size of kToolbar and the buttons_ indices used by showViewing and
    // toolbarClick.
    for (int i = 0; i < 12; ++i) {
        QAction* a = action(kToolbar[i].action);
        // The new action is owned by the window and registered, so updateCommandStates and
        // applyEngineeringMode can reach it by name. No triggered handler is connected to it here;
        // its clicks arrive through toolbarClick.
        if (!a) {
            a = new QAction(this);
            a->setObjectName(kToolbar[i].action);
            actions_[kToolbar[i].action] = a;
        }
        // showViewing and applyEngineeringMode call this again later to change the captions of
        // buttons 11 and 10.
        setToolbarCaption(a, tr(kToolbar[i].caption), tr(kToolbar[i].tip));
        // The index i comes back through clickedWith as toolbarClick's index.
        auto* b = new ToolbarButton(i, a, toolbar_);
        connect(b, &ToolbarButton::clickedWith, this, &MainWindow::toolbarClick);
        buttons_[i] = b;
        toolbar_->addWidget(b);
    }
    into->addWidget(toolbar_);
}

// Recomputes each named command's enabled state from the file commands' state, whether a session
// is open, and the link's lockout. Names that are not registered are skipped.
void MainWindow::updateCommandStates() {
    const session::CommandState& c = files_->commands();
    const bool open = app_.table.isOpen();
    const link::Lockout lockout = device().link.lockout();
    // Insert is enabled only below kMaxSegments and Delete only above one segment. With one
    // segment, for example, mnuDeleteRow is off while tbrDelete stays on, because the toolbar
    // entries check only that a session is open.
    const std::pair<const char*, bool> states[] = {
        {"mnuSave", c.save},
        {"mnuSaveAs", c.saveAs},
        {"mnuPrint", c.print},
        {"mnuClose", c.close},
        {"mnuCut", c.cut},
        {"mnuCopy", c.copy},
        {"mnuSelect", c.select},
        {"mnuInsertRow", c.insertSegment && app_.table.count() < session::kMaxSegments},
        {"mnuDeleteRow", c.deleteSegment && app_.table.count() > 1},
        {"mnuRandom", c.randomOptions},
        {"mnuConvFormat", c.convert},
        {"mnuOpen", c.open},
        {"mnuUnzip", c.unzip},
        {"mnuNew", c.newSession},
        {"mnuPaste", open && clipboardHasRecords()},
        // Commands that use the port wait while it is held open for another.
        {"mnuSetCommPort", !lockout.portCommands},
        {"mnuSeshnUtes", !lockout.portCommands},
        {"mnuUpLoadData", !lockout.portCommands},
        {"mnuSoundTables", !lockout.portCommands},
        {"mnuViewRealTime", !lockout.realTimeViewing},
        {"mnuUndo", open && history_.canUndo()},
        {"mnuRedo", open && history_.canRedo()},
        {"mnuRecent", c.open && !recent_->paths().empty()},
        {"mnuConvSX", engineering_},
        {"mnuSeshnIncFile", engineering_},
        // The toolbar's own commands need a session as their menu commands
        // do; Insert and Delete stay there to click on a full or one-segment
        // session, where they say why they cannot.
        {"tbrClose", c.close},
        {"tbrSave", c.save},
        {"tbrInsert", open},
        {"tbrDelete", open},
        {"tbrNew", true},
        {"tbrConvert", true}};
    for (const auto& [name, on] : states) {
        if (QAction* a = action(name)) a->setEnabled(on);
    }
}

// Refreshes the commands first, then the undo state and title. It then has the device follow
// whether the table is shown and names the session in the view, leaving the name blank when none
// is open.
void MainWindow::showSessionState() {
    updateCommandStates();
    showUndoState();
    showTitle();
    const bool open = app_.table.isOpen();
    devices_->followTable(view_->tableShown());
    view_->setSessionName(open ? QString::fromStdString(app_.table.fileName()) : QString());
}

// Real-time viewing shows on its command: the caption and look of the
// button, the caption of the menu command.
void MainWindow::showViewing(bool on) {
    // The same action carries both the menu text and the button caption, since button 11 stands
    // over mnuViewRealTime.
    QAction* view = action("mnuViewRealTime");
    view->setText(on ? tr("Disable Realtime Viewing") : tr("View &Real Time Updates"));
    if (on)
        setToolbarCaption(view, tr("Port Open"), tr("Click to stop real time viewing"));
    else
        setToolbarCaption(view, tr("View Realtime"),
                          tr("Click for realtime viewing of editor data"));
    buttons_[11]->setLive(on);
}

// Sets the flag first so that updateCommandStates, run last, can enable mnuConvSX and
// mnuSeshnIncFile from it. The Convert button's caption follows the command that toolbarClick runs
// for index 10.
void MainWindow::applyEngineeringMode(bool on) {
    engineering_ = on;
    setToolbarCaption(
        action("tbrConvert"), on ? tr("Convert SX file") : tr("Convert Ses Files"),
        on ? tr("Convert SX files to LTS format") : tr("Convert old session files to new format"));
    // All four names are registered by buildMenus, so each lookup here finds its action.
    for (const char* name : {"mnuConvSX", "mnuSeshnIncFile", "mnuViewADC", "mnuViewCode"}) {
        action(name)->setVisible(on);
    }
    updateCommandStates();
}

// Passes each typed letter to engineeringKeys_, which reports whether the mode should switch on or
// off. None leaves the mode as it is.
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

// Shows an information box quoting the plain caption, for example "Print" becomes: "Print" is not
// available in this version of the editor.
void MainWindow::notAvailable(const QString& command) {
    app_.prompter().show(
        {session::kAppTitle,
         {"\"" + command.toStdString() + "\" is not available in this version of the editor."},
         platform::Buttons::Ok,
         platform::Icon::Information});
}

// index is the button's kToolbar position. button 2 selects the alternative command on Save,
// Session Mangr. and Edit Aux Segment.
void MainWindow::toolbarClick(int index, int button) {
    // Whatever the editor holds is committed before another command runs,
    // without a preview: the device shows the segment already, and a
    // preview would open the port the command may need.
    devices_->holdPreviews(true);
    commitEditor();
    // A button-2 click on Save is named Save As, matching what case 2 runs. Any other click uses
    // the table caption, for example "Sound Files" for index 7.
    beginCommand(index == 2 && button == 2 ? tr("Save As") : tr(kToolbar[index].caption));
    closePopups();
    devices_->holdPreviews(false);
    // True only for button 2 on index 6 in engineering mode. A plain click on index 6, or any
    // click outside engineering mode, clears it.
    extendedFlag_ = index == 6 && button == 2 && engineering_;
    // The session manager makes an include file after a right click on its
    // button in engineering mode; every toolbar click sets the flag anew.
    uploads_->setIncludeFileFlag(extendedFlag_);
    // Buttons over menu actions trigger those actions, so their commands also pass through the
    // beginCommand call that addCommand installed, this time with the menu caption. Close, Open,
    // Save, Insert and Delete call the command methods directly.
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
            // A button-2 click opens the supplemental commands editor instead of the biofeedback
            // one.
            action(button == 2 ? "mnuSupplemental" : "mnuBiofeedback")->trigger();
            break;
        case 9:
            // Opens the new-session panel directly. The closePopups call that cmdNew would make
            // has already run above.
            openNew_->open();
            break;
        case 10:
            // Matches the caption that applyEngineeringMode gives button 10.
            action(engineering_ ? "mnuConvSX" : "mnuConvFormat")->trigger();
            break;
        case 11:
            // Toggles viewing without triggering mnuViewRealTime.
            setRealTimeViewing(!realTimeViewing());
            break;
        // An index outside 0 to 11 does nothing beyond the preparation above.
        default:
            break;
    }
}

}  // namespace lumivex::ui
