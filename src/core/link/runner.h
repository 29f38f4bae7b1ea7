#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "link/link.h"
#include "platform/event_pump.h"
#include "session/segment_record.h"
#include "session/segment_table.h"
#include "session/session_file.h"

namespace lumivex::link {

// What the window shows of a run: the progress panel and the run buttons.
struct RunView {
    bool progressShown = false;
    int progressValue = 0;  // 0..100
    std::string progressText;
    bool runButtonsEnabled = true;
};

// Real-time viewing and runs: a preview of every editor change, and playing
// a segment, a range or the whole session on the device in real time from a
// run file, optionally repeating after a delay. Driven by the timer's run
// step; the session file is only ever read.
class Runner {
  public:
    Runner(Link& link, std::filesystem::path runFile, const platform::Clock& clock);

    // ---- real-time viewing ------------------------------------------------
    bool viewing() const { return viewing_; }
    // Switching on cancels any run (closing the port) and opens the port at
    // real-time speed, which queues a Stop; false when the port cannot be
    // opened (the mode then stays off). Switching off closes the port; a run
    // in progress keeps stepping until cancelled.
    bool setViewing(bool on);
    // Whether an editor refresh sends a preview.
    bool shouldPreview(bool editorBusy, bool refreshForRun) const {
        return viewing_ && !active_ && !editorBusy && !refreshForRun;
    }

    // ---- starting a run ---------------------------------------------------
    // "Run Segment": the editor's segment with its current code bytes, shown
    // as `number` (0 shows "Buffer").
    bool runSegment(const session::SegmentRecord& editorRecord, int number);
    // "Run Session" and "Run Segments": records prepared from the session file
    // into the run file; the session file and its table stay as they are.
    bool runSession(const session::SegmentTable& table);
    bool runSegments(const session::SegmentTable& table, int first, int last);

    // ---- timer and cancel -------------------------------------------------
    // Timer step: the repeat countdown, or otherwise one run step.
    void timerStep();
    void runSegmentStep();
    void cancel();

    // ---- repeat settings --------------------------------------------------
    bool dontRepeat() const { return dontRepeat_; }
    void setDontRepeat(bool on) { dontRepeat_ = on; }
    // The delay slider is disabled while "Don't repeat" is ticked.
    bool repeatDelayEnabled() const { return !dontRepeat_; }
    int repeatDelay() const { return repeatDelay_; }
    void setRepeatDelay(int value);

    // ---- state ------------------------------------------------------------
    bool active() const { return active_; }
    bool repeatDelayRunning() const { return repeatDelayRunning_; }
    double repeatCountdown() const { return repeatCountdown_; }
    int nextRecord() const { return nextRecord_; }
    const RunView& view() const { return view_; }
    const std::filesystem::path& runFile() const { return runFilePath_; }

    std::function<void()> onChanged;    // the view changed
    std::function<void()> onPassEnded;  // the run ended by itself: hide the editor's slider

  private:
    bool begin();
    bool prepareRange(const session::SegmentTable& table, int first, int last);
    void endOfPass();
    void closeRunFile();
    void changed();

    Link& link_;
    std::filesystem::path runFilePath_;
    const platform::Clock& clock_;
    session::SessionFile runFile_;

    bool viewing_ = false;
    bool active_ = false;
    bool sendNext_ = false;
    int nextRecord_ = 1;
    double startTime_ = 0;
    double duration_ = 0;
    bool repeatDelayRunning_ = false;
    double repeatCountdown_ = 0;
    bool dontRepeat_ = false;
    int repeatDelay_ = 2;
    RunView view_;
};

// Seconds a record plays in a run: a regular segment its coded time, any
// other record nothing.
double runDuration(const session::CodeBytes& codes);

}  // namespace lumivex::link
