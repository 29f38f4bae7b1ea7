#pragma once

#include <QObject>

#include "link/device_link.h"
#include "link_session.h"
#include "session/segment_table.h"
#include "session/settings.h"

namespace lumivex::ui {

class ConversionPanel;
class SensorViewPanel;
class SessionView;

// The window's side of the device: the port and its settings, real-time
// viewing (the device follows the editor), the runs of the session or of
// segments, and the ticks of the link session. It drives the session view's
// run buttons and the run's progress; what the window's commands show of it
// (captions, enabled states) follows its signals.
class DeviceController : public QObject {
    Q_OBJECT
  public:
    DeviceController(qt::LinkSession& link, session::SegmentTable& table, SessionView& view,
                     QObject* parent = nullptr);
    // The link session outlives the window: nothing of it may call in here any more.
    ~DeviceController() override;

    // The port, speed and repeat settings the program started with; before
    // the panels of the port are made, as they show them.
    static void applySettings(link::DeviceLink& device, const session::Settings& settings);
    // The same as they stand now, for the settings file.
    void storeSettings(session::Settings& settings) const;
    // The panels the controller keeps up to date.
    void setPanels(ConversionPanel* progress, SensorViewPanel* sensors);
    // Starts the link session's ticks.
    void start();

    link::DeviceLink& device() { return device_; }
    QTimer& timer() { return link_.timer(); }

    void setRealTimeViewing(bool on);
    bool realTimeViewing() const { return device_.runner.viewing(); }
    // Sends the editor's segment when real-time viewing wants a preview.
    void sendPreviewIfViewing();
    // While held, nothing sends a preview: a toolbar click stores the editor
    // before its command runs, and that store must not open the port the
    // command is about to use.
    void holdPreviews(bool held) { previewsHeld_ = held; }
    // The run buttons: 0 Run Session, 1 Run Segments, 2 Run Segment, 3 Cancel.
    // The caller has committed the editor for 0..2.
    void run(int which);
    // The run buttons that need the table follow whether it is shown.
    void followTable(bool tableShown);
    // Shut-down: the device hears its closing Stop and the queue drains
    // before the port closes. A closed port is opened at real-time speed for
    // it, and skipped silently when it cannot be opened.
    void closeLink();
    void stopTicks();

  signals:
    void viewingChanged(bool on);
    void lockoutChanged();
    // Once per tick, after the device link's own steps.
    void ticked();
    // Inside a tick: the global parameter's heading flashes.
    void flashTick();
    // On the first tick: the views that were on when the program last ended.
    void startupViewsDue();

  private:
    void tick();
    void showRunView();
    void afterPortLost();

    qt::LinkSession& link_;
    link::DeviceLink& device_;
    session::SegmentTable& table_;
    SessionView& view_;
    ConversionPanel* progress_ = nullptr;
    SensorViewPanel* sensors_ = nullptr;
    bool previewsHeld_ = false;
};

}  // namespace lumivex::ui
