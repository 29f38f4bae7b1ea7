#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/segment_record.h"

namespace lumivex::editing {

// The timeline: the whole session over its playing time, one lane per value
// that ramps (Channel 1 and 2 frequency, Channel 1 and 2 brightness, pitch).
// Times are tenths of a second as the device plays each segment; values are
// in the editor's slider units (tenths of Hz, brightness steps, pitch).

enum Lane : int { kLaneFreq1 = 0, kLaneFreq2, kLaneBrite1, kLaneBrite2, kLanePitch };
inline constexpr int kLaneCount = 5;

// The editor's parameter of a lane's start or finish value.
int laneParam(int lane, bool finish);
const char* laneName(int lane);  // "Ch 1 Hz", ...
bool laneIsChannel2(int lane);
// Bounds of a lane's axis: the slider's bounds for its parameter.
struct LaneScale {
    int min = 0;
    int max = 1;
};
LaneScale laneScale(int lane);
// The step a drag moves a value by: the slider's small step; `fine` (Ctrl)
// goes down to a tenth of a hertz on the frequency lanes.
int dragStep(int lane, bool fine);

// One item of the timeline: a regular segment over its time, or a special
// segment as a marker at its place (it takes no time; a Biofeedback pair is
// one marker at its first record).
struct TimelineItem {
    int segment = 1;     // record number, 1-based
    int lastRecord = 1;  // the pair's second record for a Biofeedback marker
    session::Kind kind = session::Kind::Regular;
    std::int64_t start = 0;                               // tenths of session time
    std::int64_t end = 0;                                 // == start for a marker
    std::array<std::array<int, 2>, kLaneCount> values{};  // [lane][0 start, 1 finish]
    bool channel2Dimmed = false;                          // Dual LFOs off
    bool ch2FreqEditable = true;  // the editor lets the Channel 2 frequency be set
    bool marker() const { return kind != session::Kind::Regular; }
    std::string tag() const;  // "BF", "SS"; empty for a regular segment
};

class TimelineModel {
  public:
    void build(const std::vector<session::SegmentRecord>& records);
    // Record `segment` changed in place (a drag): its item follows, and the
    // times after it when its duration changed.
    void update(int segment, const session::SegmentRecord& record);

    const std::vector<TimelineItem>& items() const { return items_; }
    std::int64_t totalTenths() const { return total_; }
    int recordCount() const { return records_; }
    // The item that holds record `segment`, or -1.
    int itemOf(int segment) const;
    // The first item that ends at or after `tenths` (items are in time order).
    std::size_t firstEndingAfter(double tenths) const;

  private:
    void retime(std::size_t from);
    std::vector<TimelineItem> items_;
    std::vector<int> itemOfRecord_;
    std::int64_t total_ = 0;
    int records_ = 0;
};

// Where the timeline lies in a widget or an image of `width` x `height`
// pixels: a column of lane names at the left, the time axis at the top, the
// strip of markers under it, then the lanes.
struct TimelineGeometry {
    int width = 800;
    int height = 400;
    int left = 72;
    int right = 10;
    int axisHeight = 20;
    int markerHeight = 18;
    int laneGap = 6;
    int bottom = 4;
    int lanePad = 3;       // room above a lane's top value and below its bottom one
    double viewStart = 0;  // tenths at the plot's left edge
    double tenthsPerPixel = 1;

    int plotLeft() const { return left; }
    int plotWidth() const;
    double xOf(double tenths) const;
    double tenthsAt(double x) const;
    int markerTop() const { return axisHeight; }
    struct Band {
        int top = 0;
        int height = 0;
    };
    Band lane(int lane) const;
    // The lane under y, or -1.
    int laneAt(double y) const;
    double yOf(int lane, double value) const;
    // The value at y, snapped to `step` and kept within the lane's scale.
    int valueAt(int lane, double y, int step) const;
};

// A geometry that shows the whole session in the given size.
TimelineGeometry fitGeometry(int width, int height, std::int64_t totalTenths);
// Zooms by `factor` (> 1 closer) keeping the time under `anchorX` in place;
// never wider than the whole session, never closer than a tenth per 40 px.
void zoomGeometry(TimelineGeometry& g, double factor, double anchorX, std::int64_t totalTenths);

// What is under a point of the timeline.
struct TimelineHit {
    enum class Side { None, Start, Finish };
    int segment = 0;  // 0: nothing
    int lane = -1;
    Side side = Side::None;
    bool onPoint = false;  // within the tolerance of the start or finish point
    bool marker = false;
};
TimelineHit hitTest(const TimelineModel& model, const TimelineGeometry& g, double x, double y,
                    double tolerance = 6);

// A regular record as the segment editor stores it after its parameter
// `param` is moved to `sliderValue`: the labels read back, the codes rebuilt
// with the boxes as flags source. Nothing when the editor would not take the
// value (a special record, a parameter it does not let the slider select).
std::optional<session::SegmentRecord> storeByEditor(const session::SegmentRecord& record, int param,
                                                    int sliderValue, int segmentCount);

// Session time as "m:ss" for the axis ("12:05"; minutes beyond an hour go
// on), or "m:ss.s" for the time under the pointer.
std::string timelineTime(double tenths, bool withTenths = false);

}  // namespace lumivex::editing
