#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "app_context.h"
#include "editing/engineering_mode.h"
#include "editing/own_settings.h"
#include "editing/safety_checks.h"
#include "link/device_link.h"
#include "session/file_commands.h"
#include "session/history.h"
#include "session/recent_files.h"
#include "session/table_ops.h"
#include "sound/wave_table.h"

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QToolBar;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace lumivex::editing {
class SegmentEditor;
}

namespace lumivex::ui {

class BoundariesPanel;
class BfPanel;
class BufferCodePanel;
class ConversionPanel;
class DeviceController;
class SensorViewPanel;
class PortPanel;
class PrintSetupPanel;
class RevisionPanel;
class UploadCommands;
class RatePanel;
class RepeatDelayPanel;
class SsPanel;
class FileManagerWindow;
class EditorPanel;
class OpenNewPanel;
class SessionGrid;
class SessionView;
class TimelineView;
class ToolbarButton;

// frmSegEdit: the program's main window. It holds the menus and the toolbar
// over the same commands, the session view (table, editor, times), the
// device controller and the pop-up panels, and routes every command to the
// core. The commands are grouped by what they do: files, editing, the
// device, utilities.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(AppContext& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    void restorePosition();
    session::Settings currentSettings() const;

    QTimer& timer();
    bool shutDownDone() const { return shutDownDone_; }
    bool engineeringMode() const { return engineering_; }
    bool extendedFlag() const { return extendedFlag_; }
    bool globalMode() const;

    // Named commands, for the toolbar and for tests.
    QAction* action(const QString& objectName) const;
    ToolbarButton* toolbarButton(int index) const { return buttons_[index]; }
    SessionView* sessionView() const { return view_; }
    SessionGrid* grid() const;
    QSlider* segmentSelector() const;
    EditorPanel* editorPanel() const;
    editing::SegmentEditor& editor();
    QString totalTimeText() const;
    QString selectedTimeText() const;
    OpenNewPanel* openNewPanel() const { return openNew_; }
    FileManagerWindow* fileManager() const { return fileManager_; }
    BfPanel* bfPanel() const { return bfPanel_; }
    SsPanel* ssPanel() const { return ssPanel_; }
    BoundariesPanel* boundariesPanel() const { return boundaries_; }
    SensorViewPanel* sensorViewPanel() const { return adcPanel_; }
    BufferCodePanel* bufferCodePanel() const { return codePanel_; }
    ConversionPanel* progressPanel() const { return progressPanel_; }
    session::FileCommands& fileCommands() { return *files_; }
    UploadCommands& uploads() { return *uploads_; }
    DeviceController& deviceController() { return *devices_; }
    link::DeviceLink& device();
    // Real-time viewing: the device follows the editor.
    void setRealTimeViewing(bool on);
    bool realTimeViewing() const;

    // Shows the open session (after New, Open and every table operation).
    void showSession();
    // Hides the table and the editor (after Close).
    void hideSession();
    // Runs a toolbar button as a click with the given mouse button (1 left, 2 right).
    void toolbarClick(int index, int button);
    // A file named on the command line or handed over by a file manager: an
    // album (".LA2") opens the Session Manager with it loaded; anything else
    // is opened as a session through Open's checks, questions and backup.
    void openGivenFile(const QString& path);
    // A new session kept from a program that did not close: opened as
    // unsaved work, with Save As to give it a name.
    void openRecoveredNewSession(const std::filesystem::path& path);

    // Undo and redo of the open session's changes (Edit > Undo, Edit > Redo).
    void undo();
    void redo();
    session::History& history() { return history_; }
    // A change of the editor becomes a step once its action has ended (the
    // slider let go, a pause in the keys); a command ends it at once.
    void finishEditStep();
    session::RecentFiles& recentFiles() { return *recent_; }
    // The session's timeline (View > Timeline) and the safety checks' warnings.
    TimelineView* timeline() const { return timeline_; }
    const std::vector<editing::Warning>& warnings() const { return warnings_; }
    void openRecent(const std::filesystem::path& path);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // construction (main_window.cpp) and the command map (main_window_command_map.cpp)
    void buildPanels(QVBoxLayout* into);
    void buildToolbar(QVBoxLayout* into);
    void buildMenus();
    void connectParts();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption,
                        void (MainWindow::*slot)() = nullptr);
    // Before any command: a typed value is entered and the editor's pending
    // change becomes its own step; the command's changes are then recorded
    // under `label`.
    void beginCommand(const QString& label);
    // After a command: the history follows the session (a new one starts it
    // again, Save keeps it, Close ends it, any other change is a step).
    void followSession();
    void showUndoState();
    void showTitle();
    void rebuildRecentMenu();
    void rememberRecent();

    // the timeline and the safety checks (main_window_timeline.cpp)
    void buildTimeline(QVBoxLayout* into);
    void buildTimelineCommands();
    // The whole session again in the timeline, with the checks' warnings.
    void refreshTimeline();
    // The editor changed the session: the timeline and the warnings follow.
    void timelineSegmentStored();
    void showTimelineMarks();
    void showWarnings();
    void cmdExportTimeline();
    void cmdSafetyChecks();
    void applyEngineeringMode(bool on);
    void onLetter(char letter);
    void notAvailable(const QString& command);
    // The one place where every command's enabled state is computed, for the
    // menus and the toolbar alike: from the session's file commands, the
    // table, the clipboard, the port's lock-out and the engineering mode.
    void updateCommandStates();
    // The command states, the run buttons and the session's name as the table stands.
    void showSessionState();
    void showViewing(bool on);

    // the window around the parts (main_window.cpp)
    // Shows what a file command left: the session or an empty window.
    void afterFileCommand();
    void closePopups();
    // The typed value and the editor's segment go into the table when it shows.
    void commitEditor();
    void onStartupViews();
    // The height the menu bar, the toolbar and the main area ask for.
    int neededHeight() const;
    // The table's row count that the free height of the screen allows (3..25).
    int fittedRows() const;
    // Grows the window, up to the screen, so what is shown needs no scrolling.
    void fitToScreen();
    // Gives the table the rows that fittedRows() allows.
    void fitRows(bool remember = false);

    // file commands (main_window_file.cpp)
    void cmdNew();
    void cmdOpen();
    void cmdSave();
    void cmdSaveAs();
    void cmdClose();
    void cmdUnzip();
    void cmdRename();
    void cmdDeleteFile();
    void cmdExit();
    void cmdPrintSetup();
    void cmdPrint();

    // editing commands (main_window_edit.cpp)
    void cmdCut();
    void cmdCopy();
    void cmdPaste();
    void cmdSelectAll();
    void cmdSelectBoundaries();
    void applyBoundaries(const QString& start, const QString& finish);
    void cmdInsert();
    void cmdDelete();
    // Runs a table operation and shows the table as it came out.
    void runTableOp(session::Outcome (*op)(session::TableHost&));
    bool clipboardHasRecords() const;
    void openBiofeedback() { openSpecialEditor(false, false); }
    void openSupplemental() { openSpecialEditor(true, false); }
    void openSpecialEditor(bool supplemental, bool fromTable);
    void cmdRandomize();
    void cmdRandomPrefs();

    // device commands (main_window_device.cpp)
    void cmdSetPort();
    void cmdRate();
    void cmdRepeatDelay();
    void toggleRealTime();
    void runButton(int which);
    void cmdViewAdc();
    void cmdViewCode();
    void refreshCodeView();
    void cmdSessionManager();
    void cmdUploadCode();

    // utilities (main_window_utilities.cpp)
    void cmdMakeIncludeFile();
    void cmdConvertSx();
    void cmdConvertFormat();
    void cmdSoundTables();
    void cmdAbout();
    void cmdRevEditor();
    void cmdRevOS();

    AppContext& app_;
    // The file chooser, the session's file commands and the uploads.
    FileManagerWindow* fileManager_ = nullptr;
    std::unique_ptr<session::FileCommands> files_;
    std::unique_ptr<UploadCommands> uploads_;
    std::unique_ptr<session::TableHost> tableHost_;
    // The parts: the session view and the device controller.
    SessionView* view_ = nullptr;
    DeviceController* devices_ = nullptr;
    // Commands: one action each, in the menus and on the toolbar.
    std::map<QString, QAction*> actions_;
    QToolBar* toolbar_ = nullptr;
    std::array<ToolbarButton*, 12> buttons_{};
    editing::EngineeringKeys engineeringKeys_;
    // The main area, scrolled when the screen is too small for it.
    QWidget* central_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* status_ = nullptr;
    // Pop-up panels and views.
    OpenNewPanel* openNew_ = nullptr;
    BoundariesPanel* boundaries_ = nullptr;
    BfPanel* bfPanel_ = nullptr;
    SsPanel* ssPanel_ = nullptr;
    PortPanel* portPanel_ = nullptr;
    RatePanel* ratePanel_ = nullptr;
    RepeatDelayPanel* repeatPanel_ = nullptr;
    PrintSetupPanel* printSetup_ = nullptr;
    RevisionPanel* revisions_ = nullptr;
    ConversionPanel* progressPanel_ = nullptr;
    SensorViewPanel* adcPanel_ = nullptr;
    BufferCodePanel* codePanel_ = nullptr;
    // The session's history and what feeds it.
    session::History history_;
    QTimer* stepTimer_ = nullptr;
    bool editPending_ = false;
    std::uint64_t seenChanges_ = 0;  // the table's change count the history has seen
    QString editLabel_;
    QString commandLabel_;
    bool sessionReplaced_ = false;  // Open or New put another session in place
    bool sessionSaved_ = false;     // Save or Save As: the same session, not a change
    std::unique_ptr<session::RecentFiles> recent_;
    TimelineView* timeline_ = nullptr;
    editing::OwnSettings own_;
    std::vector<editing::Warning> warnings_;
    QMenu* recentMenu_ = nullptr;
    // Window state.
    bool startupViewsDone_ = false;
    bool fitPending_ = false;
    int fittedHint_ = -1;  // the main area's height hint at the last fit
    bool shutDownDone_ = false;
    bool engineering_ = false;
    bool extendedFlag_ = false;
    // The Wave Table Generator's components when it last closed.
    std::optional<std::array<sound::WaveComponent, sound::kComponents>> lastWaveComponents_;
};

}  // namespace lumivex::ui
