#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "link/device_packet.h"

namespace lumivex::link {

// Packets waiting for the timer. Waiting packets sit in slots 1..count in
// arrival order (slot 1 the oldest); slot 0 is never used. Taking a packet
// moves every waiting one down a slot, which is cheap at this size.
class SendQueue {
  public:
    static constexpr int kSlots = 101;
    static constexpr int kCapacity = kSlots - 1;

    int count() const { return count_; }
    bool full() const { return count_ >= kCapacity; }
    bool empty() const { return count_ <= 0; }

    // Appends a copy; refuses when 100 packets wait.
    bool push(const DevicePacket& packet);
    // Takes slot 1 and moves the others down.
    std::optional<DevicePacket> takeFirst();
    void clear() { count_ = 0; }
    const DevicePacket& slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }

  private:
    std::array<DevicePacket, kSlots> slots_{};
    std::int16_t count_ = 0;
};

}  // namespace lumivex::link
