#include "link/upload_progress.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"

namespace lumivex::link {

void UploadProgress::beginSection(std::string name, int expected) {
    section_ = std::move(name);
    expected_ = expected;
    queued_ = 0;
    displayOn_ = true;
    displayInit_ = true;
    endAwaited_ = false;
}

void UploadProgress::dataQueued() {
    ++queued_;
    if (queued_ > expected_) expected_ = queued_;
}

bool UploadProgress::awaitEnd(Link& link) {
    endAwaited_ = true;
    // Only the progress step of a shown display clears the flag; without a
    // display the emptied queue itself is the end, or the wait would never end.
    return link.waitUntil([&] { return !endAwaited_ || (!displayOn_ && link.queue().empty()); });
}

void UploadProgress::timerStep(const SendQueue& queue) {
    if (!displayOn_) {
        panelShown_ = false;
        return;
    }
    if (displayInit_) {
        displayInit_ = false;
        panelShown_ = true;
        label_ = "Uploading " + section_ + " Data.";
        barValue_ = 0;
        lastShown_ = 0;
    }
    if (expected_ < 1) {
        endAwaited_ = false;
        panelShown_ = false;
        return;
    }
    double percent = static_cast<double>(queued_ - queue.count()) / expected_ * 100.0;
    percent = std::clamp(percent, 0.0, 100.0);
    // The bar never moves backwards within a section.
    if (percent > lastShown_) lastShown_ = static_cast<int>(platform::roundHalfEvenToInt(percent));
    if (percent < lastShown_) percent = lastShown_;
    barValue_ = static_cast<int>(std::floor(percent));
    if (queue.empty() && endAwaited_) endAwaited_ = false;
}

}  // namespace lumivex::link
