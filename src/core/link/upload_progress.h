#pragma once

#include <string>

#include "link/link.h"
#include "link/send_queue.h"

namespace lumivex::link {

// Progress of an upload, shared by the builders that queue its packets and
// the timer that shows how many have left. The end of an upload is the
// moment its last packet has been handed to the port; the device sends no
// acknowledgement.
class UploadProgress {
  public:
    // ---- builder side -----------------------------------------------------
    // A new section ("Primary Session", "Utility Session", "OS Code Section 1",
    // "OS Code Section 2") expected to take `expected` data packets.
    void beginSection(std::string name, int expected);
    // One more data packet queued; more than expected raises the expectation.
    void dataQueued();
    // After queueing the End packet: waits, letting events run, until the
    // queue has emptied. False when the stop flag or a lost port ended the
    // wait.
    bool awaitEnd(Link& link);
    // After the last section.
    void finish() { displayOn_ = false; }

    // ---- timer side -------------------------------------------------------
    void timerStep(const SendQueue& queue);

    // ---- what the window shows ("Upload in Progress") ----------------------
    bool panelShown() const { return panelShown_; }
    const std::string& label() const { return label_; }  // "Uploading " + section + " Data."
    int barValue() const { return barValue_; }           // 0..100

    const std::string& section() const { return section_; }
    int expected() const { return expected_; }
    int queued() const { return queued_; }
    bool displayOn() const { return displayOn_; }
    bool endAwaited() const { return endAwaited_; }

  private:
    std::string section_;
    int expected_ = 0;
    int queued_ = 0;
    bool displayOn_ = false;
    bool displayInit_ = false;
    bool endAwaited_ = false;
    int lastShown_ = 0;
    bool panelShown_ = false;
    std::string label_;
    int barValue_ = 0;
};

}  // namespace lumivex::link
