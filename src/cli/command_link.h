#pragma once
// The one way a command reaches the device.

#include <string>

#include "cli.h"
#include "interrupt.h"
#include "link_session.h"

namespace lumivex::cli {

// Where a command's link goes.
struct LinkTarget {
    // A slot name COM1..COM4 (through the machine's map and the
    // LUMIVEX_COMn variables) or a device path, which then stands in slot 1.
    std::string port;
    std::string wire;  // instead of a port: the bytes go into this file
    int rate = 1;      // the data transfer rate 1..6
};

// The usage error of a --port value ("COM9" is no slot, not a path); empty
// when it is good.
std::string checkPort(const std::string& port);

// The device link of one command: the program's link session on the
// target's port or wire file, at its transfer rate, ticking from the moment
// it is made. Ctrl+C and SIGTERM raise the link's stop flag while it lives.
class CommandLink {
  public:
    CommandLink(Context& ctx, const LinkTarget& target);
    qt::LinkSession& session() { return *session_; }
    link::DeviceLink& dev() { return session_->device(); }

  private:
    InterruptCatcher interrupts_;
    std::unique_ptr<qt::LinkSession> session_;
};

}  // namespace lumivex::cli
