#pragma once

namespace lumivex::platform {

// "Let pending events run once." Waits in the core loop on this while the
// user or the timer moves things on; a host never busy-spins inside it.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void runPending() = 0;
};

// Monotonic seconds.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double seconds() const = 0;
};

}  // namespace lumivex::platform
