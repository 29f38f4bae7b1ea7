/*
 * Plays records on the device in real time from a run file. begin recreates the run file and opens
 * the port at real-time speed, then runSegment or runSegments fill the file. Each timerStep either
 * counts down the repeat delay or calls runSegmentStep, which sends one record's Run Segment
 * packet and waits by the clock for that record's duration before moving to the next. At the end
 * of a pass a Stop is queued and the run either repeats after the delay or ends and deletes the
 * run file; cancel does the same from any point and also closes the port.
 */
#include "link/runner.h"

#include <algorithm>

#include "link/senders.h"
#include "platform/files.h"
#include "session/prepare.h"

namespace lumivex::link {
using session::SegmentRecord;

double runDuration(const session::CodeBytes& c) {
    if ((c[9] & session::kKindMask) != 0) return 0;
    // Bits 0..1 of byte 6 pick a multiplier of 1, 4, 16 or 64, and byte 0 counts tenths: c[0] = 50
    // with c[6] & 3 = 1 gives 4 * 50 / 10 = 20 s.
    return static_cast<double>(1 << (2 * (c[6] & 3))) * c[0] / 10.0;
}

Runner::Runner(Link& link, std::filesystem::path runFile, const platform::Clock& clock)
    : link_(link), runFilePath_(std::move(runFile)), clock_(clock) {}

void Runner::changed() {
    if (onChanged) onChanged();
}

void Runner::setRepeatDelay(int value) {
    repeatDelay_ = std::clamp(value, 0, 10);
}

bool Runner::setViewing(bool on) {
    if (!on) {
        viewing_ = false;
        link_.closeCommPort();
        return true;
    }
    cancel();
    link_.setCommSpeed(kRealTimeSpeed);
    viewing_ = link_.openCommPort();
    return viewing_;
}

bool Runner::begin() {
    closeRunFile();
    // The old run file is removed first, so the new run starts from an empty file.
    platform::removeFile(runFilePath_);
    link_.letEventsRun();
    std::string error;
    if (!runFile_.create(runFilePath_, &error)) {
        link_.prompter().show(
            {"ERROR!", {error}, platform::Buttons::Ok, platform::Icon::Exclamation});
        return false;
    }
    // An open port keeps its speed, because openCommPort returns at once when the port is already
    // open.
    if (!link_.isOpen()) link_.setCommSpeed(kRealTimeSpeed);
    if (!link_.openCommPort()) {
        closeRunFile();
        return false;
    }
    duration_ = 0;
    startTime_ = 0;
    nextRecord_ = 1;
    sendNext_ = true;
    return true;
}

bool Runner::runSegment(const SegmentRecord& editorRecord, int number) {
    if (!begin()) return false;
    SegmentRecord r = editorRecord;
    r.SegNum = static_cast<std::int16_t>(number);
    runFile_.write(1, r);
    active_ = true;
    changed();
    return true;
}

bool Runner::prepareRange(const session::SegmentTable& table, int first, int last) {
    // A range reaching outside 1..count is cut to it; first 0 and last 99 with 12 records gives
    // 1..12.
    first = std::max(first, 1);
    last = std::min(last, table.count());
    session::PrepareContext ctx;
    ctx.count = table.count();
    // Copies are prepared, never the session's own records; the editor stays
    // on its segment.
    for (int n = first; n <= last; ++n) {
        auto r = table.read(n);
        if (!r) continue;
        session::prepareRecord(*r, n, ctx);
        if (!runFile_.write(n - first + 1, *r)) return false;
    }
    return true;
}

bool Runner::runSession(const session::SegmentTable& table) {
    return runSegments(table, 1, table.count());
}

bool Runner::runSegments(const session::SegmentTable& table, int first, int last) {
    if (!begin()) return false;
    prepareRange(table, first, last);
    active_ = true;
    changed();
    return true;
}

void Runner::timerStep() {
    // A port that went away ends the run: its frames would go nowhere, and a
    // run left stepping would never end by itself while it repeats.
    if (active_ && link_.portLost()) {
        cancel();
        return;
    }
    if (repeatDelayRunning_) {
        repeatCountdown_ -= 1;
        if (repeatCountdown_ <= 0) {
            repeatCountdown_ = 0;
            repeatDelayRunning_ = false;
        }
        return;
    }
    if (active_) runSegmentStep();
}

void Runner::runSegmentStep() {
    int records = runFile_.isOpen() ? runFile_.recordCount() : 0;
    if (sendNext_) {
        sendNext_ = false;
        // An empty run file ends the pass at the first step.
        if (nextRecord_ > records) {
            endOfPass();
            return;
        }
        auto r = runFile_.read(nextRecord_);
        // A record that cannot be read is played as a default record.
        if (!r) r = SegmentRecord{};
        if (nextRecord_ == 1) {
            // The run-first bit is written back, so later passes read record 1 with it already
            // set.
            r->Codes[9] |= session::bits::kRunFirst;
            runFile_.write(1, *r);
            view_.progressShown = true;
            view_.runButtonsEnabled = false;
        }
        sendRunSegment(link_, r->Codes);
        duration_ = runDuration(r->Codes);
        startTime_ = clock_.seconds();
        view_.progressValue = 0;
        view_.progressText = "Running Segment -" +
                             (r->SegNum == 0 ? std::string("Buffer") : std::to_string(r->SegNum));
        ++nextRecord_;
        changed();
    }
    double elapsed = clock_.seconds() - startTime_;
    if (elapsed < duration_) {
        // This is the percentage of the record played: 5 s of 20 s gives 25. A duration of 0 skips
        // this branch, so the next tick sends the next record.
        int value = static_cast<int>(elapsed * 100 / duration_);
        if (value != view_.progressValue) {
            view_.progressValue = value;
            changed();
        }
    } else {
        sendNext_ = true;
    }
}

void Runner::endOfPass() {
    link_.queuePacket(stopPacket());
    view_.progressShown = false;
    if (!dontRepeat_) {
        nextRecord_ = 1;
        // The delay is counted in timer steps of 10 ms: a delay of 2 gives 200 steps.
        repeatCountdown_ = repeatDelay_ * 1000.0 / 10.0;
        repeatDelayRunning_ = true;
        changed();
        return;
    }
    view_.runButtonsEnabled = true;
    active_ = false;
    closeRunFile();
    platform::removeFile(runFilePath_);
    changed();
    if (onPassEnded) onPassEnded();
    link_.letEventsRun();
}

void Runner::cancel() {
    sendNext_ = false;
    view_.runButtonsEnabled = true;
    active_ = false;
    view_.progressShown = false;
    closeRunFile();
    platform::removeFile(runFilePath_);
    changed();
    link_.letEventsRun();
    // Closing at real-time speed also sends the device its Stop.
    link_.closeCommPort();
}

void Runner::closeRunFile() {
    runFile_.close();
}

}  // namespace lumivex::link
