/*
 * Builds timeline items from session records, lays them end to end in time, converts between times
 * or values and pixels, and answers hit tests. A regular record becomes an item with start and
 * finish values per lane and a duration. Other records become zero-length markers, and a Bf2
 * record right after its Bf1 is folded into that marker. itemOfRecord_ maps 1-based record numbers
 * to item indices and is only rebuilt by build(); update() handles changes in place. hitTest
 * depends on items staying in time order for its binary search.
 */
#include "editing/timeline_model.h"

#include <algorithm>
#include <cmath>

#include "editing/option_boxes.h"
#include "editing/parameters.h"
#include "editing/played_values.h"
#include "editing/segment_editor.h"

namespace lumivex::editing {
using session::Kind;
using session::SegmentRecord;

int laneParam(int lane, bool finish) {
    static constexpr int kStart[kLaneCount] = {kStartFreq1, kStartFreq2, kStartBrite1, kStartBrite2,
                                               kStartPitch};
    // An out-of-range lane is clamped to the nearest lane. The finish parameter is taken as five
    // after the start one.
    const int p = kStart[std::clamp(lane, 0, kLaneCount - 1)];
    return finish ? p + 5 : p;
}

const char* laneName(int lane) {
    static constexpr const char* kNames[kLaneCount] = {"Ch 1 Hz", "Ch 2 Hz", "Ch 1 Brt", "Ch 2 Brt",
                                                       "Pitch"};
    return kNames[std::clamp(lane, 0, kLaneCount - 1)];
}

bool laneIsChannel2(int lane) {
    return lane == kLaneFreq2 || lane == kLaneBrite2;
}

LaneScale laneScale(int lane) {
    const SliderSetup s = sliderSetup(laneParam(lane, false));
    return {s.min, s.max};
}

int dragStep(int lane, bool fine) {
    // Only the frequency lanes have a finer step; on other lanes `fine` changes nothing.
    if (fine && (lane == kLaneFreq1 || lane == kLaneFreq2)) return 1;
    return sliderSetup(laneParam(lane, false)).smallStep;
}

std::string TimelineItem::tag() const {
    switch (kind) {
        case Kind::Bf1:
        case Kind::Bf2:
            return "BF";
        case Kind::Supplemental:
            return "SS";
        default:
            return {};
    }
}

namespace {

// A special record keeps zeroed values and an end of 0, so retime() gives it no duration. For a
// regular record, end holds the duration until retime() or update() places it.
TimelineItem itemOfRecord(const SegmentRecord& r, int segment) {
    TimelineItem it;
    it.segment = it.lastRecord = segment;
    it.kind = r.kind();
    if (!r.isRegular()) return it;
    const PlayedValues v = playedValues(r);
    for (int side = 0; side < 2; ++side) {
        it.values[kLaneFreq1][side] = v.freq1[side];
        it.values[kLaneFreq2][side] = v.freq2[side];
        it.values[kLaneBrite1][side] = v.brite1[side];
        it.values[kLaneBrite2][side] = v.brite2[side];
        it.values[kLanePitch][side] = v.pitch[side];
    }
    it.end = v.tenths;  // a duration until retime() places it
    it.channel2Dimmed = !v.dualLfo;
    it.ch2FreqEditable = boxesFromCodes(r.Codes).ch2LabelsEnabled;
    return it;
}

}  // namespace

void TimelineModel::build(const std::vector<SegmentRecord>& records) {
    items_.clear();
    records_ = static_cast<int>(records.size());
    // Sized one past the record count so that index n is record n; slot 0 stays -1.
    itemOfRecord_.assign(records.size() + 1, -1);
    for (int n = 1; n <= records_; ++n) {
        const SegmentRecord& r = records[n - 1];
        // The second record of a whole pair belongs to the pair's marker.
        if (r.kind() == Kind::Bf2 && !items_.empty() && items_.back().kind == Kind::Bf1 &&
            items_.back().lastRecord == n - 1) {
            items_.back().lastRecord = n;
            itemOfRecord_[n] = static_cast<int>(items_.size()) - 1;
            continue;
        }
        items_.push_back(itemOfRecord(r, n));
        itemOfRecord_[n] = static_cast<int>(items_.size()) - 1;
    }
    retime(0);
}

// Items from `from` onward must hold end - start as their duration. Each duration is read before
// start is overwritten, and markers are forced to zero. For example, durations 50, a marker and 30
// give [0,50], [50,50] and [50,80], with a total of 80.
void TimelineModel::retime(std::size_t from) {
    std::int64_t t = from == 0 ? 0 : items_[from - 1].end;
    for (std::size_t i = from; i < items_.size(); ++i) {
        TimelineItem& it = items_[i];
        const std::int64_t duration = it.marker() ? 0 : it.end - it.start;
        it.start = t;
        it.end = t + duration;
        t = it.end;
    }
    total_ = t;
}

void TimelineModel::update(int segment, const SegmentRecord& record) {
    const int i = itemOf(segment);
    // Markers and records that are no longer regular are ignored here. Only build() can reflect a
    // change of kind.
    if (i < 0 || items_[i].marker() || !record.isRegular()) return;
    const std::int64_t oldDuration = items_[i].end - items_[i].start;
    TimelineItem it = itemOfRecord(record, segment);
    const std::int64_t duration = it.end;
    it.start = items_[i].start;
    it.end = it.start + duration;
    items_[i] = it;
    // Only the items after this one move, and only when the duration changed.
    if (duration != oldDuration) retime(static_cast<std::size_t>(i) + 1);
}

int TimelineModel::itemOf(int segment) const {
    // Guards the lookup, because itemOfRecord_ only covers records 1..records_.
    if (segment < 1 || segment > records_) return -1;
    return itemOfRecord_[segment];
}

std::size_t TimelineModel::firstEndingAfter(double tenths) const {
    // Ends never decrease along items_, since markers end where they start, so the binary search
    // is valid. It returns items_.size() when every item ends before `tenths`.
    auto it = std::lower_bound(items_.begin(), items_.end(), tenths,
                               [](const TimelineItem& item, double t) { return item.end < t; });
    return static_cast<std::size_t>(it - items_.begin());
}

// ---- geometry ----

int TimelineGeometry::plotWidth() const {
    // Kept at least 1, so the scale divisions never divide by zero.
    return std::max(1, width - left - right);
}

double TimelineGeometry::xOf(double tenths) const {
    return left + (tenths - viewStart) / tenthsPerPixel;
}

double TimelineGeometry::tenthsAt(double x) const {
    return viewStart + (x - left) * tenthsPerPixel;
}

// For a height of 400: first = 20 + 18 + 6 = 44, room = 400 - 44 - 4 = 352, and h = 352 / 5 - 6 =
// 64. Lane 2 therefore starts at 44 + 2 * 70 = 184.
TimelineGeometry::Band TimelineGeometry::lane(int lane) const {
    const int first = axisHeight + markerHeight + laneGap;
    const int room = std::max(kLaneCount, height - first - bottom);
    const int h = std::max(1, room / kLaneCount - laneGap);
    return {first + lane * (h + laneGap), h};
}

int TimelineGeometry::laneAt(double y) const {
    for (int l = 0; l < kLaneCount; ++l) {
        const Band b = lane(l);
        if (y >= b.top && y < b.top + b.height) return l;
    }
    return -1;
}

double TimelineGeometry::yOf(int l, double value) const {
    const Band b = lane(l);
    const LaneScale s = laneScale(l);
    const double f = (value - s.min) / double(s.max - s.min);
    const double room = std::max(0, b.height - 1 - 2 * lanePad);
    // Values beyond the scale are clamped onto the lane's pad edge. Higher values are drawn
    // higher.
    return b.top + lanePad + (1.0 - std::clamp(f, 0.0, 1.0)) * room;
}

int TimelineGeometry::valueAt(int l, double y, int step) const {
    const Band b = lane(l);
    const LaneScale s = laneScale(l);
    const double room = b.height - 1 - 2 * lanePad;
    // A band too short to have room reads as the middle of the scale.
    const double f = room > 0 ? 1.0 - (y - b.top - lanePad) / room : 0.5;
    // The lane's ends are the slider's bounds, whatever the step.
    if (f <= 0) return s.min;
    if (f >= 1) return s.max;
    const double v = s.min + f * (s.max - s.min);
    step = std::max(1, step);
    // Snapping is to multiples of step counted from zero. For example, v = 1233 with step 5 gives
    // lround(246.6) * 5 = 1235.
    const int snapped = static_cast<int>(std::lround(v / step)) * step;
    return std::clamp(snapped, s.min, s.max);
}

TimelineGeometry fitGeometry(int width, int height, std::int64_t totalTenths) {
    TimelineGeometry g;
    g.width = width;
    g.height = height;
    g.viewStart = 0;
    // A session of zero length still gets a positive scale, because the total is raised to at
    // least 1.
    g.tenthsPerPixel = std::max<double>(1, totalTenths) / g.plotWidth();
    return g;
}

void zoomGeometry(TimelineGeometry& g, double factor, double anchorX, std::int64_t totalTenths) {
    // Also rejects NaN, which fails the comparison.
    if (!(factor > 0)) return;
    const double anchor = g.tenthsAt(anchorX);
    const double widest = std::max<double>(1, totalTenths) / g.plotWidth();
    const double closest = 1.0 / 40;
    // The limit of 1/40 tenth per pixel means 40 pixels per tenth. Taking min(closest, widest)
    // keeps the lower clamp at or below the upper one when a session is very short.
    g.tenthsPerPixel = std::clamp(g.tenthsPerPixel / factor, std::min(closest, widest), widest);
    const double shown = g.tenthsPerPixel * g.plotWidth();
    const double start = anchor - (anchorX - g.left) * g.tenthsPerPixel;
    // The start is chosen so the anchor's time stays under anchorX, then clamped so the view stays
    // within the session.
    g.viewStart = std::clamp(start, 0.0, std::max(0.0, double(totalTenths) - shown));
}

TimelineHit hitTest(const TimelineModel& model, const TimelineGeometry& g, double x, double y,
                    double tolerance) {
    TimelineHit hit;
    const auto& items = model.items();
    if (x < g.left || x > g.width - g.right) return hit;
    const double t = g.tenthsAt(x);
    if (y >= g.markerTop() && y < g.markerTop() + g.markerHeight) {
        // The nearest marker within the tolerance.
        double best = tolerance + 1;
        // Only items whose time overlaps x ± tolerance are scanned, beginning at the binary-search
        // result.
        for (std::size_t i = model.firstEndingAfter(g.tenthsAt(x - tolerance));
             i < items.size() && items[i].start <= g.tenthsAt(x + tolerance); ++i) {
            if (!items[i].marker()) continue;
            const double d = std::fabs(g.xOf(double(items[i].start)) - x);
            if (d <= tolerance && d < best) {
                best = d;
                hit.segment = items[i].segment;
                hit.marker = true;
            }
        }
        return hit;
    }
    const int lane = g.laneAt(y);
    if (lane < 0) return hit;
    // The regular segment whose time holds t; at a boundary the later one.
    for (std::size_t i = model.firstEndingAfter(t); i < items.size(); ++i) {
        const TimelineItem& it = items[i];
        if (it.marker() || it.end <= t) continue;
        if (it.start > t) break;
        hit.segment = it.segment;
        hit.lane = lane;
        const double x0 = g.xOf(double(it.start)), x1 = g.xOf(double(it.end));
        // The side is whichever end of the segment is nearer in pixels to x.
        const bool finish = x - x0 > x1 - x;
        hit.side = finish ? TimelineHit::Side::Finish : TimelineHit::Side::Start;
        const double px = finish ? x1 : x0;
        const double py = g.yOf(lane, it.values[lane][finish ? 1 : 0]);
        // A point hit needs both the horizontal and the vertical distance within the tolerance.
        hit.onPoint = std::fabs(px - x) <= tolerance && std::fabs(py - y) <= tolerance;
        break;
    }
    return hit;
}

std::optional<SegmentRecord> storeByEditor(const SegmentRecord& record, int param, int sliderValue,
                                           int segmentCount) {
    // Going through SegmentEditor makes a timeline drag store exactly what the editor's own slider
    // and store would.
    SegmentEditor editor;
    if (!editor.load(record) || !editor.select(param)) return std::nullopt;
    editor.sliderMoved(sliderValue);
    return editor.store(segmentCount);
}

std::string timelineTime(double tenths, bool withTenths) {
    // Negative times show as zero. For example, 7255 tenths is 725 s, which gives "12:05", or
    // "12:05.5" with tenths.
    const long long t = std::max(0LL, static_cast<long long>(std::floor(tenths)));
    const long long seconds = t / 10;
    std::string s = std::to_string(seconds / 60) + ":";
    const long long sec = seconds % 60;
    s += (sec < 10 ? "0" : "") + std::to_string(sec);
    if (withTenths) s += "." + std::to_string(t % 10);
    return s;
}

}  // namespace lumivex::editing
