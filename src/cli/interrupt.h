#pragma once
// Ctrl+C and SIGTERM while a command talks to the device.

#include "link/link.h"
#include "platform/event_pump.h"

namespace lumivex::cli {

// Catches SIGINT and SIGTERM for as long as it lives, then puts back what was
// there before. The handler only counts the request: everything else happens
// on the command's own thread, through the pump below.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};

// The link's event pump for a command: lets events run through the host's
// pump, then raises the link's stop flag for every request made since it last
// looked. Each wait of the link lets events run through it, so a request ends
// any wait within one pass of the pump (one tick).
class StopOnInterruptPump : public platform::EventPump {
public:
    explicit StopOnInterruptPump(platform::EventPump& inner);
    void watch(link::Link& link) { link_ = &link; }
    void runPending() override;

private:
    platform::EventPump& inner_;
    link::Link* link_ = nullptr;
    int seen_ = 0;
};

}  // namespace lumivex::cli
