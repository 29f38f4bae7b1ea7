/*
 * Probes the four ports by briefly opening each at the link's speed and records per port whether
 * it is shown, offered, selected or permission-denied, calling onChanged after every change so the
 * panel can redraw while probing runs. A click then hands the chosen port number to the link and
 * hides the panel.
 */
#include "link/port_panel.h"

namespace lumivex::link {

bool PortPanel::probe(Link& link) {
    probing_ = true;
    caption_ = "Examining Ports";
    shown_.fill(false);
    offered_.fill(false);
    selected_.fill(false);
    denied_.fill(false);
    visible_ = true;
    changed();
    // A short pause lets the panel appear before the opens, which may take a
    // moment each.
    if (!link.waitTicks(5)) {
        probing_ = false;
        return false;
    }
    auto& port = link.port();
    for (int n = 1; n <= kPorts; ++n) {
        auto i = static_cast<std::size_t>(n - 1);
        shown_[i] = true;
        captions_[i] = port.describe(n);
        auto error = port.open(n, link.commSpeed() + ",N,8,1");
        // A port that is already open or does not exist is not offered; any other result, success
        // or a permission error, offers it, and a port that did open is closed at once.
        if (error == platform::OpenError::AlreadyOpen ||
            error == platform::OpenError::InvalidPort) {
            offered_[i] = false;
        } else {
            denied_[i] = error == platform::OpenError::PermissionDenied;
            offered_[i] = true;
            selected_[i] = (n == link.commPortNum());
            if (port.isOpen()) port.close();
        }
        changed();
    }
    caption_ = "Available Ports";
    probing_ = false;
    changed();
    return true;
}

std::string PortPanel::advice() const {
    for (bool d : denied_)
        if (d) return std::string(platform::kPortPermissionAdvice);
    return {};
}

void PortPanel::choose(Link& link, int index) {
    if (probing_ || index < 0 || index >= kPorts) return;
    link.setCommPortNum(index + 1);
    selected_.fill(false);
    selected_[static_cast<std::size_t>(index)] = true;
    visible_ = false;
    changed();
}

}  // namespace lumivex::link
