#include "link/senders.h"

namespace lumivex::link {
namespace {

// Opens at real-time speed unless the port is open already (at whatever
// speed it runs: the speed never changes under an open port).
bool openRealTime(Link& link, bool quietRepeat) {
    if (link.isOpen()) return true;
    link.setCommSpeed(kRealTimeSpeed);
    return link.openCommPort(quietRepeat);
}

bool queueFrame(Link& link, std::uint8_t code, std::span<const std::uint8_t> payload) {
    buildRealTime(link.staging(), code, payload);
    return link.queuePacket();
}

}  // namespace

bool sendPreview(Link& link, const session::CodeBytes& editorCodes, bool finishSide) {
    if (!openRealTime(link, true)) return false;
    auto payload = previewPayload(editorCodes, finishSide);
    return queueFrame(link, command::kPreview, payload);
}

bool sendRunSegment(Link& link, const session::CodeBytes& codes) {
    return queueFrame(link, command::kRunSegment, codes);
}

bool sendBiofeedback(Link& link, std::span<const std::uint8_t, 24> block, bool storeDefault) {
    bool wasOpen = link.isOpen();
    if (!openRealTime(link, false)) return false;
    bool ok =
        queueFrame(link, command::kBiofeedback1, block.first<12>()) &&
        queueFrame(link, storeDefault ? command::kBiofeedback2Default : command::kBiofeedback2,
                   block.last<12>());
    if (!wasOpen) link.closeCommPort();
    // Queued is not sent when the port went away before the frames left.
    return ok && !link.portLost();
}

bool sendSpecialValues(Link& link, const session::CodeBytes& block, bool storeDefault) {
    bool wasOpen = link.isOpen();
    if (!openRealTime(link, false)) return false;
    bool ok = queueFrame(
        link, storeDefault ? command::kSpecialValuesDefault : command::kSpecialValues, block);
    if (!wasOpen) link.closeCommPort();
    return ok && !link.portLost();
}

}  // namespace lumivex::link
