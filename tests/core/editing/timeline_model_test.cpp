/*
 * Tests the timeline view's model and math. The model lays session records along a time axis in
 * tenths of a second: regular segments span the time they play, and Biofeedback pairs and
 * supplemental records become zero-length markers. The geometry maps time and lane values to
 * pixels and back, zooms around the pointer, and feeds both hit testing and drag snapping.
 * storeByEditor is checked byte for byte against what SegmentEditor stores, and timelineTime
 * against the axis texts.
 */
#include "editing/timeline_model.h"

#include <gtest/gtest.h>

#include "editing/parameters.h"
#include "editing/segment_editor.h"
#include "session/segment_code.h"
#include "test_support.h"

namespace lumivex::editing {
namespace {
using session::Kind;
using session::SegmentRecord;
using testing::regular;
using testing::special;

TEST(TimelineModel, RegularSegmentsOverTheirPlayedTimeSpecialOnesAsMarkers) {
    // a plays 15.0 s, which is 150 tenths.
    SegmentRecord a = regular(8.0f, "0:15.0");
    SegmentRecord b = regular(12.3f, "1:00.3");  // codes 150 x 4: plays 60.0 s
    b.FinFreq1 = 20;
    b.StartBrite1 = 3;
    b.FinPitch = 205;  // played as 200
    b.Codes[9] &= static_cast<std::uint8_t>(~session::bits::kDualLfo);
    session::applyCode(b);
    SegmentRecord c = regular(8.0f, "20:00.0");  // plays 19:56.8
    TimelineModel m;
    // The two Biofeedback records make one item, so six records yield five items.
    m.build({a, special(Kind::Bf1), special(Kind::Bf2), b, special(Kind::Supplemental), c});
    const auto& it = m.items();
    ASSERT_EQ(it.size(), 5u);
    struct Row {
        int segment, lastRecord;
        Kind kind;
        std::int64_t start, end;
    };
    // c plays 19:56.8, which is 11968 tenths, so it runs from 750 to 750 + 11968 = 12718. Markers
    // start and end at the same time.
    const Row expected[] = {{1, 1, Kind::Regular, 0, 150},
                            {2, 3, Kind::Bf1, 150, 150},
                            {4, 4, Kind::Regular, 150, 750},
                            {5, 5, Kind::Supplemental, 750, 750},
                            {6, 6, Kind::Regular, 750, 12718}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(it[i].segment, expected[i].segment);
        EXPECT_EQ(it[i].lastRecord, expected[i].lastRecord);
        EXPECT_EQ(it[i].kind, expected[i].kind);
        EXPECT_EQ(it[i].start, expected[i].start);
        EXPECT_EQ(it[i].end, expected[i].end);
    }
    EXPECT_EQ(m.totalTenths(), 12718);
    EXPECT_EQ(it[1].tag(), "BF");
    EXPECT_EQ(it[3].tag(), "SS");
    // Lane values are start and finish: 12.3 Hz is 123 and 20 Hz is 200, and pitch finishes at the
    // 200 actually played.
    EXPECT_EQ(it[2].values[kLaneFreq1], (std::array<int, 2>{123, 200}));
    EXPECT_EQ(it[2].values[kLaneBrite1], (std::array<int, 2>{3, 15}));
    EXPECT_EQ(it[2].values[kLanePitch], (std::array<int, 2>{150, 200}));
    // Channel 2 is dimmed on b because its dual LFO bit was cleared.
    EXPECT_TRUE(it[2].channel2Dimmed);
    EXPECT_FALSE(it[0].channel2Dimmed);
    // itemOf maps a record number to its item: record 3, the pair's second record, gives item 1.
    // Record 0 and numbers past the end give -1.
    EXPECT_EQ(m.itemOf(3), 1);
    EXPECT_EQ(m.itemOf(4), 2);
    EXPECT_EQ(m.itemOf(0), -1);
    EXPECT_EQ(m.itemOf(7), -1);
}

TEST(TimelineModel, ABrokenPairIsTwoMarkersAndAnUpdateRetimesWhatFollows) {
    TimelineModel m;
    // Bf2 before Bf1 is no pair, so each becomes its own one-record marker.
    m.build({regular(), special(Kind::Bf2), special(Kind::Bf1), regular(), regular()});
    ASSERT_EQ(m.items().size(), 5u);
    EXPECT_EQ(m.items()[1].lastRecord, 2);
    EXPECT_EQ(m.items()[2].lastRecord, 3);

    SegmentRecord longer = regular(30.0f, "0:25.0");
    // A default regular segment plays 200 tenths. Updating record 4 to 25.0 s moves the next item
    // to 200 + 250 and makes the total 200 + 250 + 200.
    m.update(4, longer);
    EXPECT_EQ(m.items()[3].values[kLaneFreq1][0], 300);
    EXPECT_EQ(m.items()[4].start, 200 + 250);
    EXPECT_EQ(m.totalTenths(), 200 + 250 + 200);
    m.update(2, longer);  // a marker is not a regular segment: unchanged
    EXPECT_TRUE(m.items()[1].marker());
}

TEST(TimelineGeometry, TimeAndValueMappingRoundTrip) {
    // With width 1072 the plot runs from x 72 to 1062, which is 990 px for 6000 tenths.
    TimelineGeometry g = fitGeometry(1072, 400, 6000);  // plot 990 px
    EXPECT_EQ(g.plotWidth(), 990);
    EXPECT_DOUBLE_EQ(g.xOf(0), 72);
    EXPECT_DOUBLE_EQ(g.xOf(6000), 1062);
    EXPECT_NEAR(g.tenthsAt(g.xOf(1234)), 1234, 1e-9);
    // In every lane, the maximum sits one pad below the band's top and the minimum one pad above
    // its last row. Points above or below the band give the bound.
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const LaneScale s = laneScale(lane);
        const auto band = g.lane(lane);
        EXPECT_DOUBLE_EQ(g.yOf(lane, s.max), band.top + g.lanePad);
        EXPECT_DOUBLE_EQ(g.yOf(lane, s.min), band.top + band.height - 1 - g.lanePad);
        EXPECT_EQ(g.laneAt(band.top), lane);
        EXPECT_EQ(g.laneAt(band.top + band.height - 1), lane);
        EXPECT_EQ(g.valueAt(lane, band.top - 50, 1), s.max);  // beyond the lane: the bound
        EXPECT_EQ(g.valueAt(lane, band.top + band.height + 50, 1), s.min);
    }
    EXPECT_EQ(g.laneAt(g.axisHeight + 2), -1);  // the marker strip
}

struct SnapCase {
    int lane;
    int value;  // a value put on screen
    bool fine;
    int expected;  // what a drag to it stores
};

// Each case turns a value into its y position and back through valueAt with the drag step for that
// lane.
class Snap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snap, DragValuesFollowTheSlidersStepsAndBounds) {
    const SnapCase& c = GetParam();
    const TimelineGeometry g = fitGeometry(800, 600, 100);
    // Coarse LFO drags keep whole hertz, so 123 gives 120 and 126 gives 130, while 5 (0.5 Hz)
    // stays. Pitch keeps tens, so 233 gives 230.
    EXPECT_EQ(g.valueAt(c.lane, g.yOf(c.lane, c.value), dragStep(c.lane, c.fine)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Snap,
                         ::testing::Values(SnapCase{kLaneFreq1, 123, false, 120},  // whole Hz
                                           SnapCase{kLaneFreq1, 126, false, 130},
                                           SnapCase{kLaneFreq2, 123, true, 123},  // Ctrl: 0.1 Hz
                                           SnapCase{kLaneFreq1, 5, false, 5},     // 0.5 Hz stays
                                           SnapCase{kLaneFreq1, 500, false, 500},
                                           SnapCase{kLaneBrite1, 7, false, 7},
                                           SnapCase{kLaneBrite2, 15, true, 15},
                                           SnapCase{kLanePitch, 40, false, 40},
                                           SnapCase{kLanePitch, 600, false, 600},
                                           SnapCase{kLanePitch, 233, false, 230}));

TEST(TimelineGeometry, ZoomKeepsTheTimeUnderThePointerAndStaysInTheSession) {
    // 9900 tenths over the 990-pixel plot starts at 10 tenths a pixel.
    TimelineGeometry g = fitGeometry(1072, 400, 9900);
    const double x = 500;
    const double t = g.tenthsAt(x);
    // Zooming in by 4 at x 500 gives 2.5 tenths a pixel and keeps the time under x where it was.
    zoomGeometry(g, 4, x, 9900);
    EXPECT_NEAR(g.tenthsAt(x), t, 1e-6);
    EXPECT_NEAR(g.tenthsPerPixel, 2.5, 1e-9);
    // Zooming out past the whole session stops at the whole session: 10 tenths a pixel from time
    // 0.
    zoomGeometry(g, 0.01, x, 9900);  // out beyond the whole session: the whole session
    EXPECT_NEAR(g.tenthsPerPixel, 10, 1e-9);
    EXPECT_DOUBLE_EQ(g.viewStart, 0);
    // Forty zooms at the right edge stop at 1/40 tenth a pixel, and the view never runs past the
    // session's end.
    for (int i = 0; i < 40; ++i)
        zoomGeometry(g, 2, 1062, 9900);
    EXPECT_NEAR(g.tenthsPerPixel, 1.0 / 40, 1e-12);
    EXPECT_LE(g.tenthsAt(1062), 9900 + 1e-6);
}

TEST(TimelineHitTest, PointsSidesMarkersAndNothing) {
    TimelineModel m;
    SegmentRecord a = regular(10.0f, "0:10.0");  // 100 tenths, Ch 1 10 Hz
    SegmentRecord b = regular(20.0f, "0:10.0");
    b.FinFreq1 = 40;
    session::applyCode(b);
    m.build({a, special(Kind::Supplemental), b});
    // a covers tenths 0 to 100, the supplemental marker sits at 100, and b covers 100 to 200.
    const TimelineGeometry g = fitGeometry(282, 400, 200);  // 1 tenth a pixel
    const double y1 = g.yOf(kLaneFreq1, 100), y2s = g.yOf(kLaneFreq1, 200),
                 y2f = g.yOf(kLaneFreq1, 400);
    struct Case {
        double x, y;
        int segment;
        TimelineHit::Side side;
        bool onPoint, marker;
    };
    using S = TimelineHit::Side;
    // Near a segment's start or finish value it is a point hit, and elsewhere along the segment
    // only the side. At the boundary x 100 the later segment, record 3, wins. Near the marker the
    // hit is record 2. Elsewhere in the marker strip, on the axis or over the lane names there is
    // no hit.
    const Case cases[] = {
        {g.xOf(2), y1, 1, S::Start, true, false},
        {g.xOf(40), y1, 1, S::Start, false, false},
        {g.xOf(97), y1 + 3, 1, S::Finish, true, false},
        {g.xOf(97), y1 - 30, 1, S::Finish, false, false},
        {g.xOf(100), y2s, 3, S::Start, true, false},  // the boundary: the later segment
        {g.xOf(199), y2f, 3, S::Finish, true, false},
        {g.xOf(103), g.markerTop() + 5., 2, S::None, false, true},
        {g.xOf(120), g.markerTop() + 5., 0, S::None, false, false},
        {g.xOf(50), g.axisHeight / 2., 0, S::None, false, false},
        {10, y1, 0, S::None, false, false},  // lane names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.x) + "," + ::testing::PrintToString(c.y));
        const TimelineHit h = hitTest(m, g, c.x, c.y);
        EXPECT_EQ(h.segment, c.segment);
        EXPECT_EQ(h.side, c.side);
        EXPECT_EQ(h.onPoint, c.onPoint);
        EXPECT_EQ(h.marker, c.marker);
    }
    // A hit inside a lane band reports that lane.
    EXPECT_EQ(hitTest(m, g, g.xOf(150), g.lane(kLanePitch).top + 1.0).lane, kLanePitch);
}

TEST(StoreByEditor, IsWhatTheEditorStoresForTheSliderValue) {
    SegmentRecord r = regular(8.0f, " 0:20.0");
    r.SegNum = 3;
    session::applyCode(r);
    struct Case {
        int param, value;
    };
    // For each parameter and slider value, storeByEditor must encode to the same bytes that a
    // SegmentEditor stores after the same slider move.
    for (Case c : {Case{kStartFreq1, 123}, Case{kFinBrite2, 4}, Case{kFinPitch, 590},
                   Case{kStartFreq2, 5}}) {
        SegmentEditor e;
        ASSERT_TRUE(e.load(r));
        ASSERT_TRUE(e.select(c.param));
        e.sliderMoved(c.value);
        const SegmentRecord expected = e.store(3);
        auto got = storeByEditor(r, c.param, c.value, 3);
        ASSERT_TRUE(got);
        EXPECT_EQ(session::encodeRecord(*got), session::encodeRecord(expected)) << c.param;
    }
    // The last segment gets its mark as the editor gives it.
    EXPECT_TRUE(storeByEditor(r, kStartFreq1, 100, 3)->Codes[7] & session::bits::kLastSegment);
    EXPECT_FALSE(storeByEditor(r, kStartFreq1, 100, 4)->Codes[7] & session::bits::kLastSegment);
    // What the editor does not let the slider set.
    SegmentRecord noCh2 = r;
    noCh2.Codes[9] &= static_cast<std::uint8_t>(~session::bits::kDualLfo);
    noCh2.Codes[9] &= static_cast<std::uint8_t>(~session::bits::kDualBb);
    EXPECT_FALSE(storeByEditor(noCh2, kStartFreq2, 100, 3));
    EXPECT_FALSE(storeByEditor(special(Kind::Supplemental), kStartFreq1, 100, 3));
}

TEST(TimelineTime, AxisAndPointerTexts) {
    // Tenths become m:ss, or m:ss.t with the second argument set. Minutes do not wrap at 60, and
    // negative times show as 0:00.
    EXPECT_EQ(timelineTime(0), "0:00");
    EXPECT_EQ(timelineTime(1234), "2:03");
    EXPECT_EQ(timelineTime(1234, true), "2:03.4");
    EXPECT_EQ(timelineTime(72000), "120:00");
    EXPECT_EQ(timelineTime(-5), "0:00");
}

}  // namespace
}  // namespace lumivex::editing
