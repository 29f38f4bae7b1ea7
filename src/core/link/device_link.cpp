/*
 * Runs one timer tick of the device link in a fixed order, and returns at once while another tick
 * is running.
 */
#include "link/device_link.h"

namespace lumivex::link {

void DeviceLink::tick(const TickHooks& hooks) {
    if (link.inTick()) return;
    Link::TickScope scope(link);
    if (hooks.startupViews) hooks.startupViews();
    runner.timerStep();
    upload.timerStep(link.queue());
    if (hooks.flashLabels) hooks.flashLabels();
    link.sensorView().timerStep(hooks.sensorViewVisible);
    link.countdownAndDrain();
}

}  // namespace lumivex::link
