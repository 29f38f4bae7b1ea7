// The timeline and the safety checks inside the main window: the links with
// the table both ways, a drag stored as the editor stores it and undone as
// one step, the warnings in the table and the question before an upload.
#include <QAction>
#include <QtTest>

#include "editing/timeline_model.h"
#include "editor_panel.h"
#include "session/session_file.h"
#include "session_grid.h"
#include "session_view.h"
#include "timeline_view.h"
#include "ui_fixture.h"

using namespace lumivex;
using lumivex::testing::UiFixture;

namespace {

// Four regular segments; segment 3 flickers at 18 Hz at full brightness.
void openSession(UiFixture& f) {
    std::vector<session::SegmentRecord> records;
    for (float f1 : {8.0f, 10.0f, 18.0f, 8.0f}) {
        session::SegmentRecord r = lumivex::testing::regular(f1);
        r.FinFreq1 = f1;
        records.push_back(r);
    }
    session::saveRecords(f.path("Shape.LX2"), records);
    f.window->openGivenFile(QString::fromStdString(f.path("Shape.LX2").string()));
    QVERIFY(f.app->table.isOpen());
}

QPoint pointOf(ui::TimelineView* view, int segment, int lane) {
    const auto& it = view->model().items()[view->model().itemOf(segment)];
    const auto& g = view->geometry();
    return QPoint(int(std::lround(g.xOf(double(it.start)) + 1)),
                  int(std::lround(g.yOf(lane, it.values[lane][0]))));
}

}  // namespace

class TimelineWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void theTimelineFollowsTheTableAndTheTableTheTimeline() {
        UiFixture f;
        openSession(f);
        ui::TimelineView* t = f.window->timeline();
        QVERIFY(!t->isVisible());
        f.window->action("mnuViewTimeline")->trigger();
        QVERIFY(t->isVisible());
        // Kept in the program's own settings, never in Lumivex.In2.
        QVERIFY(lumivex::testing::readText(f.path("Lumivex.cfg")).find("timeline_visible") !=
                std::string::npos);
        QVERIFY(lumivex::testing::readText(f.path("Lumivex.In2")).find("timeline") ==
                std::string::npos);

        f.window->sessionView()->selectSegment(4, true);
        QCOMPARE(t->current(), 4);
        emit t->segmentClicked(2);
        QCOMPARE(f.app->table.current(), 2);
        QCOMPARE(f.window->editorPanel()->paramLabel(0)->text(), QString("2"));
        emit t->rangeMarked(2, 3);
        QCOMPARE(f.app->table.selStart(), 2);
        QCOMPARE(f.app->table.selFinish(), 3);
        QCOMPARE(f.window->grid()->warningTip(1), QString());
        QVERIFY(f.window->grid()->warningTip(3).contains("18"));
    }

    void aDragIsTheEditorsStoreAndOneUndoStep() {
        UiFixture f;
        openSession(f);
        f.window->action("mnuViewTimeline")->trigger();
        ui::TimelineView* t = f.window->timeline();
        // Room enough that a hertz is a few pixels in a lane.
        t->setMinimumHeight(600);
        QTRY_VERIFY(t->height() >= 600);
        t->fitToWindow();
        const auto before = lumivex::testing::readBytes(f.path("Shape.LX2"));
        const QPoint from = pointOf(t, 2, editing::kLaneFreq1);
        const int y = int(std::lround(t->geometry().yOf(editing::kLaneFreq1, 140)));  // 14 Hz
        QTest::mousePress(t, Qt::LeftButton, {}, from);
        QTest::mouseMove(t, QPoint(from.x(), (from.y() + y) / 2));
        QTest::mouseMove(t, QPoint(from.x(), y));
        QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(from.x(), y));

        // What the editor stores for the same slider value, byte for byte.
        session::SegmentRecord expected;
        {
            auto records = session::decodeRecords(before);
            editing::SegmentEditor editor;
            QVERIFY(editor.load(records[1]));
            QVERIFY(editor.select(editing::kStartFreq1));
            editor.sliderMoved(140);
            expected = editor.store(4);
        }
        QCOMPARE(f.app->table.read(2)->StartFreq1, 14.0f);
        QVERIFY(*f.app->table.read(2) == expected);
        QCOMPARE(f.window->history().stepCount(), std::size_t(1));
        QCOMPARE(f.window->action("mnuUndo")->text(), QString("&Undo Shape in Timeline"));
        f.window->undo();
        QCOMPARE(lumivex::testing::readBytes(f.path("Shape.LX2")), before);
    }
};

QTEST_MAIN(TimelineWindowTest)
#include "timeline_window_test.moc"
