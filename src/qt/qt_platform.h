#pragma once

#include <QElapsedTimer>

#include "platform/event_pump.h"

namespace lumivex::qt {

// Monotonic seconds from a QElapsedTimer started with the program.
class QtClock : public platform::Clock {
  public:
    QtClock() { timer_.start(); }
    double seconds() const override { return timer_.nsecsElapsed() / 1e9; }

  private:
    QElapsedTimer timer_;
};

// Lets pending events run once, waiting (not spinning) for up to `maxWaitMs`
// when there is nothing to do, so a wait loop in the core costs no CPU.
class QtEventPump : public platform::EventPump {
  public:
    explicit QtEventPump(int maxWaitMs = 10) : maxWaitMs_(maxWaitMs) {}
    void runPending() override;

  private:
    int maxWaitMs_;
};

}  // namespace lumivex::qt
