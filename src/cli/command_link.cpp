/*
 * Builds the device link a command uses: a wire file when one is given, otherwise the detected
 * port map with the target port in its slot, after a Qt core application is started if none runs.
 * `checkPort` vets a --port value beforehand. The `CommandLink` constructor makes the session,
 * names the port to the prompter, ties the interrupt catcher to the stop flag, sets slot and rate,
 * and then starts the session.
 */
#include "command_link.h"

#include <QCoreApplication>

#include "platform/numtext.h"

namespace lumivex::cli {
namespace {

// A serial port needs Qt's event loop; the tool starts it only for one.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    // These are static because QCoreApplication keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "lumivex-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

std::unique_ptr<qt::LinkSession> makeSession(Context& ctx, const LinkTarget& target, int& slot) {
    const auto runFile = ctx.folder.file(platform::names::kRunFile);
    // A wire file and a device path both stand in slot 1; only a COMn name changes it.
    slot = 1;
    if (!target.wire.empty())
        return std::make_unique<qt::LinkSession>(qt::WireFile{target.wire}, ctx.prompter, runFile);
    ensureApp();
    qt::PortMap map = qt::PortMap::detect();
    // For example, "COM3" gives slot 3 and leaves the detected map as it is, while "/dev/ttyUSB0"
    // is no slot name and becomes slot 1's named device.
    if (auto n = qt::PortMap::slotName(target.port))
        slot = *n;
    else
        map.setNamedDevice(slot, target.port);
    return std::make_unique<qt::LinkSession>(std::move(map), ctx.prompter, runFile);
}

}  // namespace

std::string checkPort(const std::string& port) {
    if (port.empty()) return "--port needs a device";
    // "COM" and digits is meant as a slot: only COM1..COM4 exist.
    const bool comLike = port.size() > 3 && platform::iequals(port.substr(0, 3), "COM") &&
                         port.find_first_not_of("0123456789", 3) == std::string::npos;
    if (comLike && !qt::PortMap::slotName(port))
        return "--port " + port + ": no such slot; use COM1..COM4 or a device path";
    return {};
}

CommandLink::CommandLink(Context& ctx, const LinkTarget& target) {
    int slot = 1;
    session_ = makeSession(ctx, target, slot);
    ctx.prompter.aboutPort(session_->serialPort().describe(slot));
    // The stop flag is polled through this lambda, which captures this, so it reads `interrupts_`
    // only while this CommandLink lives.
    session_->stopFromOutside = [this] { return interrupts_.requested(); };
    link::Link& link = session_->link();
    link.setCommPortNum(slot);
    link.setTransferRate(target.rate);
    session_->start();
}

}  // namespace lumivex::cli
