#pragma once

#include <array>
#include <functional>
#include <string>

#include "link/link.h"

namespace lumivex::link {

// The "Available Ports" panel of "Set Comm Port" without its widgets: it
// probes the four ports and offers those that can be used.
class PortPanel {
  public:
    static constexpr int kPorts = 4;

    // Probes ports 1..4 with the link's speed. False when the stop flag ended
    // the short wait before probing (the panel then stays as it was).
    bool probe(Link& link);
    // A click on option `index` (0..3): ignored while probing; otherwise the
    // port becomes the link's port and the panel hides.
    void choose(Link& link, int index);
    void okay() {
        visible_ = false;
        changed();
    }

    bool visible() const { return visible_; }
    bool probing() const { return probing_; }
    const std::string& caption() const { return caption_; }
    bool warningColour() const { return probing_; }
    bool shown(int i) const { return shown_.at(static_cast<std::size_t>(i)); }
    bool offered(int i) const { return offered_.at(static_cast<std::size_t>(i)); }
    bool selected(int i) const { return selected_.at(static_cast<std::size_t>(i)); }
    // The port's device exists but this user may not open it. It is still
    // offered (the user may be about to fix that), and marked.
    bool denied(int i) const { return denied_.at(static_cast<std::size_t>(i)); }
    // What to do about denied ports; empty when none is.
    std::string advice() const;
    // "COM1 (/dev/ttyUSB0)": the caption of option i.
    const std::string& optionCaption(int i) const {
        return captions_.at(static_cast<std::size_t>(i));
    }

    std::function<void()> onChanged;

  private:
    void changed() {
        if (onChanged) onChanged();
    }

    bool visible_ = false;
    bool probing_ = false;
    std::string caption_ = "Available Ports";
    std::array<bool, kPorts> shown_{};
    std::array<bool, kPorts> offered_{};
    std::array<bool, kPorts> selected_{};
    std::array<bool, kPorts> denied_{};
    std::array<std::string, kPorts> captions_{};
};

}  // namespace lumivex::link
