#include "command_link.h"

#include <QCoreApplication>

namespace lumivex::cli {
namespace {

// A serial port needs Qt's event loop; the tool starts it only for one.
void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "lumivex-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

std::unique_ptr<qt::LinkSession> makeSession(Context& ctx, const LinkTarget& target, int& slot) {
    const auto runFile = ctx.folder.file(platform::names::kRunFile);
    slot = 1;
    if (!target.wire.empty())
        return std::make_unique<qt::LinkSession>(qt::WireFile{target.wire}, ctx.prompter, runFile);
    ensureApp();
    qt::PortMap map = qt::PortMap::detect();
    if (auto n = qt::PortMap::slotName(target.port))
        slot = *n;
    else
        map.setDevice(slot, target.port);
    return std::make_unique<qt::LinkSession>(std::move(map), ctx.prompter, runFile);
}

}  // namespace

CommandLink::CommandLink(Context& ctx, const LinkTarget& target) {
    int slot = 1;
    session_ = makeSession(ctx, target, slot);
    session_->stopFromOutside = [this] { return interrupts_.requested(); };
    link::Link& link = session_->link();
    link.setCommPortNum(slot);
    link.setTransferRate(target.rate);
    session_->start();
}

}  // namespace lumivex::cli
