#pragma once

#include "fake_serial_port.h"
#include "link/device_link.h"
#include "test_support.h"

namespace lumivex::testing {

// The device link on a fake port and a fake clock: every pump is one timer
// tick of 10 ms.
struct LinkRig {
    FakeClock clock;
    FakePump pump{clock};
    ScriptedPrompter prompter;
    FakeSerialPort port;
    TempDir dir;
    link::DeviceLink dev{port, pump, prompter, clock, dir / "Segs2Run.tmp"};
    link::TickHooks hooks;

    LinkRig() {
        pump.onTick = [this] {
            ++port.tick;
            // A slow line sends what it holds within one tick; a line that
            // is gone never does.
            if (!port.gone) port.pending = 0;
            dev.tick(hooks);
        };
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            pump.runPending();
    }
    link::Link& link() { return dev.link; }
    void openAt(std::string_view speed) {
        link().setCommSpeed(speed);
        link().openCommPort();
    }
};

}  // namespace lumivex::testing
