/*
 * Lets the value box accept keys one at a time and hand back a clamped number on Enter;
 * storeCaption names the store button for a mode.
 */
#include "editing/typed_box.h"

#include <algorithm>

#include "platform/numtext.h"

namespace lumivex::editing {
using platform::leadingNumber;

void TypedBox::key(char c) {
    std::string next = text_;
    if (c == '\b') {
        if (!next.empty()) next.pop_back();
    } else if (c == '.') {
        if (!rule_.allowPoint || next.find('.') != std::string::npos) return;
        next += c;
    } else if (c >= '0' && c <= '9') {
        next += c;
    } else {
        return;
    }
    // For example, with a maximum of 255, "25" followed by '9' becomes "255".
    if (leadingNumber(next) > rule_.max) next = rule_.maxText;
    text_ = next;
    visible_ = true;
}

std::optional<double> TypedBox::enter() {
    std::string typed = text_;
    text_.clear();
    visible_ = false;
    if (typed.empty()) return std::nullopt;
    // A number below the minimum is raised to it; an LFO entry of ".1" gives 0.2.
    return std::clamp(leadingNumber(typed), rule_.min, rule_.max);
}

}  // namespace lumivex::editing

namespace lumivex::editing {

const char* storeCaption(StoreMode mode) {
    return mode == StoreMode::Update ? "Update Session Table" : "Insert into Session Table";
}

}  // namespace lumivex::editing
