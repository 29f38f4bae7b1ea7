/*
 * Keeps packets first in, first out in slots 1..count: push writes just past the top, and
 * takeFirst returns slot 1 and shifts the rest down.
 */
#include "link/send_queue.h"

namespace lumivex::link {

bool SendQueue::push(const DevicePacket& packet) {
    // A negative count is treated as empty.
    if (count_ < 0) count_ = 0;
    if (full()) return false;
    ++count_;
    slots_[static_cast<std::size_t>(count_)] = packet;
    return true;
}

std::optional<DevicePacket> SendQueue::takeFirst() {
    if (count_ < 0) count_ = 0;
    if (count_ == 0) return std::nullopt;
    DevicePacket first = slots_[1];
    for (int i = 2; i <= count_; ++i)
        slots_[static_cast<std::size_t>(i - 1)] = slots_[static_cast<std::size_t>(i)];
    --count_;
    return first;
}

}  // namespace lumivex::link
