/*
 * Exercises TimelineView with the mouse and wheel over a session kept in memory, and checks the
 * signals it emits and the edits it asks its store to make. The Rig's store stands in for the
 * window: it loads the edited record into a SegmentEditor, selects the parameter, moves the slider
 * to the edit's value and writes back what the editor stores. Each drag can then be compared byte
 * for byte, through encodeRecord, with a direct editor store. Points are found through the view's
 * geometry and model rather than fixed pixels. The last test sets SafetyChecksDialog's limits
 * through its named children.
 */
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

#include "editing/segment_editor.h"
#include "safety_checks_dialog.h"
#include "session/segment_code.h"
#include "test_support.h"
#include "timeline_view.h"

using namespace lumivex;
using editing::kLaneBrite1;
using editing::kLaneFreq1;
using editing::kLaneFreq2;
using session::Kind;
using session::SegmentRecord;
using Edit = ui::TimelineView::Edit;

namespace {

// A shown view over a session held in memory, with a store that does what
// the window's does: the segment goes into the editor, the parameter is
// selected, the slider moves to the value and the editor is stored.
struct Rig {
    std::vector<SegmentRecord> records;
    std::vector<Edit> edits;
    ui::TimelineView view;

    // Records are moved in, so the stores below change only the Rig's vector; the view starts with
    // segment 1 current.
    explicit Rig(std::vector<SegmentRecord> r) : records(std::move(r)) {
        view.resize(900, 420);
        view.setSession(records);
        view.setCurrent(1);
        // Every Edit is logged before it is applied, and e.segment counts from 1. If the editor
        // cannot load the record or select the parameter, nullopt is returned and the record is
        // left as it was.
        view.setStore([this](const Edit& e) -> std::optional<SegmentRecord> {
            edits.push_back(e);
            editing::SegmentEditor editor;
            if (!editor.load(records[e.segment - 1]) || !editor.select(e.param))
                return std::nullopt;
            editor.sliderMoved(e.sliderValue);
            records[e.segment - 1] = editor.store(static_cast<int>(records.size()));
            // The view is handed the stored record so it can redraw from it, which the drag test
            // checks through the model.
            return records[e.segment - 1];
        });
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) qWarning("the timeline was not shown");
    }
    const editing::TimelineGeometry& g() const { return view.geometry(); }
    // The point of a segment's start or finish value in a lane.
    QPoint point(int segment, int lane, bool finish) const {
        // itemOf maps a segment number to its index in the model's items.
        const auto& it = view.model().items()[view.model().itemOf(segment)];
        // values[lane][0] is the start and values[lane][1] the finish, chosen by the same flag.
        const double t = double(finish ? it.end : it.start);
        // Just inside the segment, so that a shared boundary picks this one.
        const double x = g().xOf(t) + (finish ? -1 : 1);
        return QPoint(int(std::lround(x)),
                      int(std::lround(g().yOf(lane, it.values[lane][finish]))));
    }
    QPoint middle(int segment, int lane) const {
        const auto& it = view.model().items()[view.model().itemOf(segment)];
        // Half way along the segment and two pixels into the lane.
        return QPoint(int(g().xOf((it.start + it.end) / 2.0)), g().lane(lane).top + 2);
    }
};

SegmentRecord seg(float f1, const char* time = "0:20.0") {
    SegmentRecord r = testing::regular(f1, time);
    return r;
}

// Vertical angle delta only, 120 being one notch; sendEvent handles the event before it returns.
void sendWheel(QWidget* w, QPoint at, int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class TimelineViewTest : public QObject {
    Q_OBJECT
  private slots:
    void clickSelectsShiftClickMarksMarkersSelectToo() {
        // The third segment is a supplemental command, which the view shows as a marker.
        Rig rig({seg(8), seg(10), testing::special(Kind::Supplemental), seg(12)});
        QSignalSpy clicked(&rig.view, &ui::TimelineView::segmentClicked);
        QSignalSpy marked(&rig.view, &ui::TimelineView::rangeMarked);
        QTest::mouseClick(&rig.view, Qt::LeftButton, {}, rig.middle(2, kLaneBrite1));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.takeFirst().at(0).toInt(), 2);

        rig.view.setCurrent(4);
        // With segment 4 current, a shift-click on segment 1 marks the range 1 to 4 instead of
        // reporting a click.
        QTest::mouseClick(&rig.view, Qt::LeftButton, Qt::ShiftModifier, rig.middle(1, kLaneFreq1));
        QCOMPARE(marked.size(), 1);
        QCOMPARE(marked.at(0).at(0).toInt(), 1);
        QCOMPARE(marked.at(0).at(1).toInt(), 4);
        QCOMPARE(clicked.size(), 0);

        // items()[2] is the supplemental command, segment 3; its marker is hit just right of its
        // start, in the marker row.
        const auto& ss = rig.view.model().items()[2];
        QTest::mouseClick(&rig.view, Qt::LeftButton, {},
                          QPoint(int(rig.g().xOf(double(ss.start))) + 2, rig.g().markerTop() + 5));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.takeFirst().at(0).toInt(), 3);
        QVERIFY(rig.edits.empty());  // clicks store nothing
    }

    void dragStoresWhatTheEditorStoresForTheSliderValue() {
        Rig rig({seg(8), seg(10), seg(8)});
        const std::vector<SegmentRecord> before = rig.records;
        const QPoint from = rig.point(2, kLaneFreq1, false);
        // Lane values are in tenths of a hertz, so 120 is 12 Hz.
        const int y12 = int(std::lround(rig.g().yOf(kLaneFreq1, 120)));  // 12 Hz
        QTest::mousePress(&rig.view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&rig.view, QPoint(from.x(), (from.y() + y12) / 2));
        QTest::mouseMove(&rig.view, QPoint(from.x(), y12));
        QTest::mouseRelease(&rig.view, Qt::LeftButton, {}, QPoint(from.x(), y12));

        // One drag: Begin with the value as it stood, Moves, End at the last value.
        QVERIFY(rig.edits.size() >= 3);
        QCOMPARE(int(rig.edits.front().phase), int(Edit::Phase::Begin));
        // Begin carries 100, segment 2's 10 Hz start, before anything moved.
        QCOMPARE(rig.edits.front().sliderValue, 100);
        QCOMPARE(int(rig.edits.back().phase), int(Edit::Phase::End));
        QCOMPARE(rig.edits.back().sliderValue, 120);
        for (const Edit& e : rig.edits) {
            QCOMPARE(e.segment, 2);
            QCOMPARE(e.param, int(editing::kStartFreq1));
        }

        // The record, byte for byte, as the editor stores 12 Hz (slider 120).
        editing::SegmentEditor editor;
        QVERIFY(editor.load(before[1]));
        QVERIFY(editor.select(editing::kStartFreq1));
        editor.sliderMoved(120);
        // A direct editor store of slider 120 is the reference the view's result must match.
        const auto expected = session::encodeRecord(editor.store(3));
        QCOMPARE(session::encodeRecord(rig.records[1]), expected);
        QCOMPARE(rig.records[1].StartFreq1, 12.0f);
        QCOMPARE(int(rig.records[1].Codes[1]), 60);  // 120 tenths / 2, no half
        QCOMPARE(rig.records[1].FinFreq1, 10.0f);
        // The neighbouring segments are untouched.
        QCOMPARE(session::encodeRecord(rig.records[0]), session::encodeRecord(before[0]));
        QCOMPARE(session::encodeRecord(rig.records[2]), session::encodeRecord(before[2]));
        // The view follows the store.
        QCOMPARE(rig.view.model().items()[1].values[kLaneFreq1][0], 120);
    }

    void dragWithCtrlTakesTenthsAndAFinishPointItsParameter() {
        Rig rig({seg(8), seg(10)});
        const QPoint from = rig.point(2, kLaneFreq1, true);
        // A row of the lane whose value is not a whole hertz.
        const auto band = rig.g().lane(kLaneFreq1);
        // Walks down from just inside the lane's top to the first row whose value is not a whole
        // number of hertz.
        int y = band.top + 10;
        while (rig.g().valueAt(kLaneFreq1, y, 1) % 10 == 0)
            ++y;
        const int fineValue = rig.g().valueAt(kLaneFreq1, y, 1);
        QTest::mousePress(&rig.view, Qt::LeftButton, {}, from);
        // Without Ctrl the value snaps to whole hertz: a multiple of 10 tenths, within 5 of the
        // fine value.
        QTest::mouseMove(&rig.view, QPoint(from.x(), y));  // plain: whole hertz
        const int plain = rig.edits.back().sliderValue;
        QCOMPARE(plain % 10, 0);
        QVERIFY(std::abs(plain - fineValue) <= 5);
        // Built by hand so the move carries Ctrl; Qt::LeftButton as the held buttons keeps it part
        // of the drag.
        QMouseEvent fine(QEvent::MouseMove, QPointF(from.x(), y),
                         rig.view.mapToGlobal(QPointF(from.x(), y)), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(&rig.view, &fine);
        QTest::mouseRelease(&rig.view, Qt::LeftButton, {}, QPoint(from.x(), y));
        // The press was on the finish point, so the parameter is kFinFreq1 and fineValue tenths
        // are stored.
        QCOMPARE(rig.edits.back().param, int(editing::kFinFreq1));
        QCOMPARE(rig.edits.back().sliderValue, fineValue);
        QCOMPARE(rig.records[1].FinFreq1, float(fineValue / 10.0));
    }

    void aPressThatMovesNothingIsAClickAndALockedValueIsNotDragged() {
        SegmentRecord noCh2 = seg(8);
        // Clears the Dual LFO bit and reapplies the codes so the record's fields follow.
        noCh2.Codes[9] &= static_cast<std::uint8_t>(~session::bits::kDualLfo);
        session::applyCode(noCh2);
        Rig rig({seg(8), noCh2});
        const std::vector<SegmentRecord> before = rig.records;
        QSignalSpy clicked(&rig.view, &ui::TimelineView::segmentClicked);
        QTest::mouseClick(&rig.view, Qt::LeftButton, {}, rig.point(1, kLaneFreq1, false));
        QCOMPARE(clicked.size(), 1);
        // A press and release in place still gives Begin and End with the same value, so the
        // record's bytes stay the same.
        QCOMPARE(rig.edits.size(), std::size_t(2));  // Begin and End, nothing moved
        QCOMPARE(session::encodeRecord(rig.records[0]), session::encodeRecord(before[0]));

        // Channel 2's frequency without Dual LFOs: the editor cannot select it.
        rig.edits.clear();
        const QPoint p = rig.point(2, kLaneFreq2, false);
        QTest::mousePress(&rig.view, Qt::LeftButton, {}, p);
        QTest::mouseMove(&rig.view, QPoint(p.x(), rig.g().lane(kLaneFreq2).top + 3));
        QTest::mouseRelease(&rig.view, Qt::LeftButton, {}, p);
        // For the locked value not even Begin reaches the store, and no drag is left running.
        QVERIFY(rig.edits.empty());
        QVERIFY(!rig.view.dragging());
    }

    void ctrlWheelZoomsAroundThePointerAndFitShowsItAll() {
        // Three five-minute segments, so fitting them into the window takes many tenths per pixel.
        Rig rig({seg(8, "5:00.0"), seg(10, "5:00.0"), seg(12, "5:00.0")});
        const double whole = rig.g().tenthsPerPixel;
        const QPoint at(400, rig.g().lane(0).top + 5);
        const double t = rig.g().tenthsAt(at.x());
        // Two notches with Ctrl zoom in by more than 1.5 times while the time under x stays within
        // 1e-6 tenths.
        sendWheel(&rig.view, at, 240, Qt::ControlModifier);
        QVERIFY(rig.g().tenthsPerPixel < whole / 1.5);
        QVERIFY(std::fabs(rig.g().tenthsAt(at.x()) - t) < 1e-6);
        sendWheel(&rig.view, at, -120, Qt::NoModifier);  // the wheel alone scrolls on
        QVERIFY(rig.g().tenthsAt(at.x()) > t);
        rig.view.fitToWindow();
        // fitToWindow restores the starting scale and scrolls back to time zero.
        QCOMPARE(rig.g().tenthsPerPixel, whole);
        QCOMPARE(rig.g().viewStart, 0.0);
    }

    void thePointersTimeIsReported() {
        Rig rig({seg(8, "1:00.0"), seg(10, "1:00.0")});
        QSignalSpy time(&rig.view, &ui::TimelineView::pointerTimeChanged);
        // 754 tenths is 75.4 seconds, reported as 1:15 and a fraction.
        const int x = int(std::lround(rig.g().xOf(754)));
        QTest::mouseMove(&rig.view, QPoint(x, rig.g().lane(2).top + 4));
        QVERIFY(!time.isEmpty());
        QCOMPARE(time.last().at(0).toString().left(4), QString("1:15"));
        QTest::mouseMove(&rig.view, QPoint(5, 5));  // the lane names
        QCOMPARE(time.last().at(0).toString(), QString());
    }

    void safetyChecksDialogEditsTheLimitsAndRefusesABackwardBand() {
        editing::CheckLimits l;
        // stepPitch is not touched below and must come back unchanged from limits().
        l.stepPitch = 300;
        ui::SafetyChecksDialog d(l);
        QCOMPARE(d.limits(), l);
        auto* low = d.findChild<QDoubleSpinBox*>("bandLow");
        auto* high = d.findChild<QDoubleSpinBox*>("bandHigh");
        auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(low && high && ok);
        // A low of 30 against the existing high makes the band backward, so OK is disabled and
        // limitsProblem gets text until the high is raised to 40.
        low->setValue(30);
        QVERIFY(!ok->isEnabled());
        QVERIFY(!d.findChild<QLabel*>("limitsProblem")->text().isEmpty());
        high->setValue(40);
        QVERIFY(ok->isEnabled());
        d.findChild<QSpinBox*>("flickerBrightness")->setValue(9);
        const editing::CheckLimits got = d.limits();
        QCOMPARE(got.bandLowHz, 30.0);
        QCOMPARE(got.bandHighHz, 40.0);
        QCOMPARE(got.brightness, 9);
        QCOMPARE(got.stepPitch, 300);
    }
};

QTEST_MAIN(TimelineViewTest)
#include "timeline_view_test.moc"
