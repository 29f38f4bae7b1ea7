#pragma once

#include <QMainWindow>
#include <array>
#include <map>
#include <memory>

#include "app_context.h"
#include "editing/engineering_mode.h"
#include "editing/global_edit.h"
#include "editing/segment_editor.h"
#include "link/device_link.h"
#include "session/file_commands.h"
#include "session/table_ops.h"

class QAction;
class QLabel;
class QMenu;
class QSlider;
class QToolBar;
class QSpinBox;
class QFrame;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace lumivex::ui {

class BoundariesPanel;
class BfPanel;
class BufferCodePanel;
class ConversionPanel;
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
class ToolbarButton;

// frmSegEdit: the program's main window. It shows the open session as a table,
// holds the segment editor and the pop-up panels, and routes every menu command
// and toolbar button to the core.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(AppContext& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    void restorePosition();
    session::Settings currentSettings() const;

    QTimer& timer() { return link_.timer(); }
    bool shutDownDone() const { return shutDownDone_; }
    bool engineeringMode() const { return engineering_; }
    bool extendedFlag() const { return extendedFlag_; }
    bool globalMode() const { return global_.on(); }

    // Named commands, for the toolbar and for tests.
    QAction* action(const QString& objectName) const;
    ToolbarButton* toolbarButton(int index) const { return buttons_[index]; }
    SessionGrid* grid() const { return grid_; }
    QSlider* segmentSelector() const { return vslider_; }
    EditorPanel* editorPanel() const { return editorPanel_; }
    OpenNewPanel* openNewPanel() const { return openNew_; }
    FileManagerWindow* fileManager() const { return fileManager_; }
    BfPanel* bfPanel() const { return bfPanel_; }
    SsPanel* ssPanel() const { return ssPanel_; }
    session::FileCommands& fileCommands() { return *files_; }
    UploadCommands& uploads() { return *uploads_; }
    link::DeviceLink& device() { return *device_; }
    // Real-time viewing: the device follows the editor.
    void setRealTimeViewing(bool on);
    bool realTimeViewing() const { return device_->runner.viewing(); }
    BoundariesPanel* boundariesPanel() const { return boundaries_; }
    SensorViewPanel* sensorViewPanel() const { return adcPanel_; }
    BufferCodePanel* bufferCodePanel() const { return codePanel_; }
    ConversionPanel* progressPanel() const { return progressPanel_; }
    editing::SegmentEditor& editor() { return editor_; }
    QString totalTimeText() const;
    QString selectedTimeText() const;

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

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // construction
    void buildToolbar(QVBoxLayout* into);
    void buildSessionArea(QVBoxLayout* into);
    void buildTimePanel(QVBoxLayout* into);
    void buildMenus();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption,
                        void (MainWindow::*slot)() = nullptr);
    void applyEngineeringMode(bool on);
    // The one place where every command's enabled state is computed, for the
    // menus and the toolbar alike: from the session's file commands, the
    // table, the clipboard, the port's lock-out and the engineering mode.
    void updateCommandStates();
    // The command states, the run buttons and the session's name as the table stands.
    void showSessionState();
    // Shows what a file command left: the session or an empty window.
    void afterFileCommand();

    // session display and editing
    void onTick();
    void selectSegment(int segment, bool setMarks);
    void loadCurrent();
    void storeEditor();
    void refreshTimes();
    void refreshMarks();
    void onCellClicked(int segment, int column);
    void onParamClicked(int param);
    void onHeadingClicked(int param);
    void onSliderMoved(int value);
    void onBoxClicked(int box, bool checked);
    void onTableClicked(int table);
    void onLetter(char letter);
    void endGlobalMode();
    bool clipboardHasRecords() const;
    // Runs a table operation and shows the table as it came out.
    void runTableOp(session::Outcome (*op)(session::TableHost&));
    void closePopups();
    // The height the menu bar, the toolbar and the main area ask for.
    int neededHeight() const;
    // The table's row count that the free height of the screen allows (3..25).
    int fittedRows() const;
    // Grows the window, up to the screen, so what is shown needs no scrolling.
    void fitToScreen();
    // Gives the table the rows that fittedRows() allows.
    void fitRows(bool remember = false);
    void scrollToCurrent();
    void notAvailable(const QString& command);

    // commands
    void cmdNew();
    void cmdOpen();
    void cmdSave();
    void cmdSaveAs();
    void cmdClose();
    void cmdUnzip();
    void cmdRename();
    void cmdDeleteFile();
    void cmdExit();
    void cmdCut();
    void cmdCopy();
    void cmdPaste();
    void cmdSelectAll();
    void cmdSelectBoundaries();
    void runButton(int which);
    void openBiofeedback() { openSpecialEditor(false, false); }
    void openSupplemental() { openSpecialEditor(true, false); }
    void openSpecialEditor(bool supplemental, bool fromTable);
    void cmdSetPort();
    void cmdRate();
    void cmdRepeatDelay();
    void cmdRandomize();
    void cmdRandomPrefs();
    void toggleRealTime() { setRealTimeViewing(!realTimeViewing()); }
    void cmdSessionManager();
    void cmdUploadCode();
    void cmdMakeIncludeFile();
    void cmdConvertSx();
    void cmdSoundTables();
    void cmdAbout();
    void cmdRevEditor();
    void cmdRevOS();
    void cmdPrintSetup();
    void cmdPrint();
    void cmdViewAdc();
    void cmdViewCode();
    void cmdConvertFormat();
    void refreshCodeView();
    void showRunView();
    void applyLockout();
    void afterPortLost();
    void sendPreviewIfViewing();
    void applyBoundaries(const QString& start, const QString& finish);
    void cmdInsert();
    void cmdDelete();

    AppContext& app_;
    // The program's link session (port, pump, clock, link, timer) and its
    // device link; the window drives the ticks while it lives.
    qt::LinkSession& link_;
    link::DeviceLink* const device_;
    editing::SegmentEditor editor_;
    editing::EngineeringKeys engineeringKeys_;
    QToolBar* toolbar_ = nullptr;
    std::array<ToolbarButton*, 12> buttons_{};
    std::map<QString, QAction*> actions_;
    QFrame* gridFrame_ = nullptr;
    QWidget* central_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    SessionGrid* grid_ = nullptr;
    QSlider* vslider_ = nullptr;
    QSpinBox* segmentBox_ = nullptr;
    EditorPanel* editorPanel_ = nullptr;
    FileManagerWindow* fileManager_ = nullptr;
    ProcessLauncher launcher_;
    std::unique_ptr<session::FileCommands> files_;
    ConversionPanel* progressPanel_ = nullptr;
    SensorViewPanel* adcPanel_ = nullptr;
    BufferCodePanel* codePanel_ = nullptr;
    bool startupViewsDone_ = false;
    bool fitPending_ = false;
    int fittedHint_ = -1;  // the main area's height hint at the last fit
    BfPanel* bfPanel_ = nullptr;
    SsPanel* ssPanel_ = nullptr;
    std::unique_ptr<session::TableHost> tableHost_;
    PortPanel* portPanel_ = nullptr;
    RatePanel* ratePanel_ = nullptr;
    RepeatDelayPanel* repeatPanel_ = nullptr;
    PrintSetupPanel* printSetup_ = nullptr;
    RevisionPanel* revisions_ = nullptr;
    std::unique_ptr<UploadCommands> uploads_;
    OpenNewPanel* openNew_ = nullptr;
    BoundariesPanel* boundaries_ = nullptr;
    QLabel* sessionName_ = nullptr;
    QLabel* totalTime_ = nullptr;
    QLabel* selectedTime_ = nullptr;
    QLabel* status_ = nullptr;
    bool shutDownDone_ = false;
    bool engineering_ = false;
    bool extendedFlag_ = false;
    editing::GlobalMode global_;
    int flashTicks_ = 0;
    bool updating_ = false;
};

}  // namespace lumivex::ui
