#pragma once

#include <filesystem>
#include <functional>

#include "link/link.h"
#include "link/port_panel.h"
#include "link/runner.h"
#include "link/upload_progress.h"
#include "platform/event_pump.h"

namespace lumivex::link {

// Steps of the window's timer tick that belong to the window itself.
struct TickHooks {
    std::function<void()>
        startupViews;  // step 1: show the views checked in the settings (first tick)
    std::function<void()> flashLabels;  // step 4: the global-edit label flashing
    bool sensorViewVisible = false;     // step 5 runs only while the panel is shown
};

// Everything of the device link that the window's 10 ms timer drives, in
// the order of a tick.
class DeviceLink {
  public:
    DeviceLink(platform::SerialPort& port, platform::EventPump& pump, platform::Prompter& prompter,
               const platform::Clock& clock, std::filesystem::path runFile)
        : link(port, pump, prompter), runner(link, std::move(runFile), clock) {}

    // One timer tick: start-up views, repeat countdown or run step, upload
    // progress, label flashing, sensor view, tick countdown, drain. A tick
    // that arrives while one runs (from a wait inside it) does nothing.
    void tick(const TickHooks& hooks = {});

    Link link;
    Runner runner;
    UploadProgress upload;
    PortPanel ports;
};

}  // namespace lumivex::link
