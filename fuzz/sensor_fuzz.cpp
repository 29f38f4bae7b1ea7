// The byte stream from the biofeedback unit, as the serial port delivers it in
// chunks of nine. The first byte sets the scene: whether the port is open at
// real-time speed, whether frames are relayed to the device, whether the
// sensor view is shown, and whether the timer runs between chunks (without
// it, relayed frames fill the send queue).
#include "fuzz_support.h"
#include "link/link_rig.h"

using namespace lumivex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t scene = data[0];
    testing::LinkRig rig;
    if (scene & 1) rig.openAt(link::kRealTimeSpeed);
    rig.link().sensorView().relay = (scene & 2) != 0;
    rig.hooks.sensorViewVisible = (scene & 4) != 0;
    const bool ticking = (scene & 8) != 0;
    for (std::size_t at = 1; at + platform::kReceiveChunk <= size; at += platform::kReceiveChunk) {
        rig.port.feed(fuzz::Bytes(data + at, data + at + platform::kReceiveChunk));
        if (ticking) rig.ticks(1);
    }
    for (int channel = 0; channel < link::kSensorChannels; ++channel) {
        (void)rig.link().sensorView().label(channel);
    }
    rig.link().closeCommPort();
    return 0;
}
