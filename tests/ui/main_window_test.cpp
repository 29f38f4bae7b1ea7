/*
 * These tests drive the main window through a UiFixture with simulated mouse clicks, key presses
 * and action triggers, then check the segment table, the editor panel, the toolbar buttons and the
 * menu actions. newSession opens a session through the Open New panel, clickCell clicks the centre
 * of a grid cell, and stored reads one record back from the table. Each test builds its own
 * fixture, so no state crosses from one test to the next. A scripted prompter answer has to be set
 * before the action that asks the question. Dialogs that run modally are closed from a zero-delay
 * timer that is scheduled before the call that opens them.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include "bf_panel.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "panels.h"
#include "session/session_file.h"
#include "session_grid.h"
#include "ss_panel.h"
#include "toolbar_button.h"
#include "ui_fixture.h"
#include "upload_commands.h"

using namespace lumivex;
using lumivex::testing::UiFixture;

namespace {

// Toolbar button 9 with click 1 opens the Open New panel, which starts at "2". The count is typed
// over that text and OK is pressed. A failed QVERIFY here returns only from this helper, and the
// calling test then goes on.
void newSession(UiFixture& f, const QString& count) {
    f.window->toolbarClick(9, 1);
    ui::OpenNewPanel* panel = f.window->openNewPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->numberBox()->text(), QString("2"));
    panel->numberBox()->setText(count);
    QTest::mouseClick(panel->okay(), Qt::LeftButton);
}

// The optional returned by read is dereferenced without a check, so n must name an existing
// segment. Tests count segments from 1 to count().
session::SegmentRecord stored(UiFixture& f, int n) {
    return *f.app->table.read(n);
}

// rowIndex counts grid rows from 0, so row 1 holds segment 2, as the first slider test shows.
void clickCell(UiFixture& f, int rowIndex, int column, Qt::MouseButton b = Qt::LeftButton) {
    ui::SessionGrid* g = f.window->grid();
    QTest::mouseClick(g, b, {}, g->cellRect(rowIndex, column).center());
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Five segments total 00:01:40, which is 100 s, so each new segment lasts 20 s, matching the
    // 00:00:20 shown as selected. A newly created session is not yet dirty.
    void newSessionShowsTheTableEditorAndTimes() {
        UiFixture f;
        QVERIFY(!f.window->grid()->isVisible());
        newSession(f, "5");
        QVERIFY(!f.window->openNewPanel()->isVisible());
        QCOMPARE(f.app->table.count(), 5);
        QVERIFY(f.window->grid()->isVisible());
        QCOMPARE(f.window->totalTimeText(), QString("00:01:40"));
        QCOMPARE(f.window->selectedTimeText(), QString("00:00:20"));
        QVERIFY(!f.app->table.dirty());
        QVERIFY(f.window->action("mnuDeleteRow")->isEnabled());
        // The title names the session and carries its unsaved mark.
        QCOMPARE(f.window->windowTitle(), QString("New.LX2[*]"));
        QVERIFY(!f.window->isWindowModified());
    }

    // Both 0 and 501 are refused with a prompt, and the panel stays open for another try. The
    // upper limit is 500 segments, and no table is opened.
    void newPanelRefusesNumbersOutOfRange() {
        UiFixture f;
        newSession(f, "0");
        QCOMPARE(f.prompter.last().title, std::string("Create New Session"));
        QCOMPARE(f.prompter.last().text(),
                 std::string("You must insert at least one segment in the sesson.\r\nPlease enter "
                             "another value."));
        QVERIFY(f.window->openNewPanel()->isVisible());
        f.window->openNewPanel()->numberBox()->setText("501");
        QTest::mouseClick(f.window->openNewPanel()->okay(), Qt::LeftButton);
        QCOMPARE(f.prompter.last().lines[1], std::string("in a session is 500."));
        QVERIFY(!f.app->table.isOpen());
    }

    // The slider counts tenths of a hertz: 80 shows 8, and one Right step adds 10, giving 9 in the
    // label and 9.0 in the stored record. Any stored change marks the table dirty.
    void sliderKeysTypedValuesAndJumpStoreTheSegment() {
        UiFixture f;
        newSession(f, "5");
        clickCell(f, 1, 1);  // segment 2, Channel 1 start frequency
        QCOMPARE(f.app->table.current(), 2);
        QCOMPARE(f.window->editor().selected(), 1);
        QSlider* s = f.window->editorPanel()->slider();
        QVERIFY(s->isVisible());
        QCOMPARE(s->value(), 80);
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Right);  // one small step: 1 Hz
        QCOMPARE(f.window->editorPanel()->paramLabel(1)->text(), QString("9"));
        QCOMPARE(stored(f, 2).StartFreq1, 9.0f);
        QVERIFY(f.app->table.dirty());

        // Typing digits and a period on the slider opens the typed box. Return stores the typed
        // value, 12.5, and rewrites code byte 1 with it.
        for (auto k : {Qt::Key_1, Qt::Key_2, Qt::Key_Period, Qt::Key_5})
            QTest::keyClick(s, k);
        QVERIFY(f.window->editorPanel()->typedBox()->isVisible());
        QCOMPARE(f.window->editorPanel()->typedBox()->text(), QString("12.5"));
        QTest::keyClick(s, Qt::Key_Return);
        QCOMPARE(stored(f, 2).StartFreq1, 12.5f);
        QCOMPARE(int(stored(f, 2).Codes[1]), 62);

        // right-click in the middle of the slider: a whole number of hertz
        QTest::mousePress(s, Qt::RightButton, {}, QPoint(s->width() / 2, s->height() / 2));
        QTest::mouseRelease(s, Qt::RightButton, {}, QPoint(s->width() / 2, s->height() / 2));
        QCOMPARE(s->value() % 10, 0);
        QCOMPARE(stored(f, 2).StartFreq1, s->value() / 10.0f);

        // the time, typed in seconds
        QTest::mouseClick(f.window->editorPanel()->paramLabel(11), Qt::LeftButton);
        for (auto k : {Qt::Key_9, Qt::Key_0, Qt::Key_Return})
            QTest::keyClick(s, k);
        QCOMPARE(stored(f, 2).segTime(), std::string("1:30.0 "));
        QCOMPARE(int(stored(f, 2).Codes[0]), 225);
        QCOMPARE(f.window->totalTimeText(), QString("00:02:50"));
        QCOMPARE(f.window->selectedTimeText(), QString("00:01:50"));
    }

    // Segment 3 is current, but the marks are moved to 1..1, so the PageUp step falls outside the
    // marked range. It is refused: both the record and the label keep 150, and the table stays
    // clean.
    void aMoveOutsideTheMarkedRangeChangesNothing() {
        UiFixture f;
        newSession(f, "5");
        clickCell(f, 2, 5);  // segment 3, start pitch; marks 3..3
        f.app->table.setMarks(1, 1);
        QSlider* s = f.window->editorPanel()->slider();
        QTest::keyClick(s, Qt::Key_PageUp);
        QCOMPARE(stored(f, 3).StartPitch, std::int16_t(150));
        QCOMPARE(f.window->editorPanel()->paramLabel(5)->text(), QString("150"));
        QVERIFY(!f.app->table.dirty());
    }

    // Unchecking dual LFO clears bit 0 of code byte 9 and disables the Channel 2 finish frequency.
    // The selection then moves off that disabled parameter. Unchecking sound-active disables the
    // binaural box and table 2, and clears bit 1 of code byte 8.
    void boxesFollowTheEnablingRulesAndStore() {
        UiFixture f;
        newSession(f, "3");
        clickCell(f, 0, 8);  // segment 1, finish Channel 2 frequency
        ui::EditorPanel* p = f.window->editorPanel();
        QTest::mouseClick(p->box(editing::kDualLfo), Qt::LeftButton);
        QCOMPARE(stored(f, 1).Codes[9] & 1, 0);
        QVERIFY(!p->paramLabel(8)->isEnabled());
        QCOMPARE(f.window->editor().selected(),
                 int(editing::kFinFreq1));  // moved to Channel 1 of its side
        QTest::mouseClick(p->box(editing::kSndActive), Qt::LeftButton);
        QVERIFY(!p->box(editing::kBinBeat)->isEnabled());
        QVERIFY(!p->table(2)->isEnabled());
        QCOMPARE(stored(f, 1).Codes[8] & 2, 0);
    }

    // The pattern puts a BF special among ordinary records. Releasing the drag extends the finish
    // from 3 to 4, so that special fills records 3 and 4 as one pair.
    void markingWithTheMouseWidensToWholePairs() {
        UiFixture f;
        lumivex::testing::writePattern(f.path("New.LX2"), "R R BF R R");
        f.app->table.setWorkingPath(f.path("New.LX2"));
        session::PrepareContext ctx;
        // reopen loads the file at the working path into the table. showSession then builds the
        // grid from it, and only after that can cells be clicked.
        QVERIFY(f.app->table.reopen(ctx) == session::SegmentTable::OpenResult::Ok);
        f.window->showSession();
        ui::SessionGrid* g = f.window->grid();
        QTest::mousePress(g, Qt::LeftButton, {}, g->cellRect(0, 3).center());
        // A raw MouseMove is sent with LeftButton in its buttons state, so the grid treats the
        // move as a drag of the pressed button.
        QMouseEvent move(QEvent::MouseMove, QPointF(g->cellRect(2, 3).center()),
                         g->mapToGlobal(QPointF(g->cellRect(2, 3).center())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g, &move);
        QCOMPARE(f.app->table.selFinish(), 3);  // on the first record of the pair while dragging
        QTest::mouseRelease(g, Qt::LeftButton, {}, g->cellRect(2, 3).center());
        QCOMPARE(f.app->table.selStart(), 1);
        QCOMPARE(f.app->table.selFinish(), 4);  // widened to the whole pair
        QCOMPARE(f.app->table.current(), 3);
        QCOMPARE(f.window->editorPanel()->paramLabel(0)->text(),
                 QString("x"));  // special: not editable
    }

    // Typed on the slider, the first word turns engineering mode on: button 10 changes its caption
    // and tip, and hidden menu items appear or become enabled. The second word turns it off again
    // and restores the button.
    void engineeringCodesTypedOnTheSlider() {
        UiFixture f;
        newSession(f, "2");
        clickCell(f, 0, 1);
        QSlider* s = f.window->editorPanel()->slider();
        QVERIFY(!f.window->action("mnuConvSX")->isVisible());
        QTest::keyClicks(s, "torvile");
        QVERIFY(f.window->engineeringMode());
        QCOMPARE(f.window->toolbarButton(10)->text(), QString("Convert SX file"));
        QCOMPARE(f.window->toolbarButton(10)->toolTip(), QString("Convert SX files to LTS format"));
        QVERIFY(f.window->action("mnuConvSX")->isVisible());
        QVERIFY(f.window->action("mnuSeshnIncFile")->isEnabled());
        QVERIFY(f.window->action("mnuViewADC")->isVisible());
        QTest::keyClicks(s, "PLUME");
        QVERIFY(!f.window->engineeringMode());
        QCOMPARE(f.window->toolbarButton(10)->text(), QString("Convert Ses Files"));
        QVERIFY(!f.window->action("mnuSeshnIncFile")->isEnabled());
    }

    // Clicking heading 7 enters global mode. One Left step then lowers FinBrite1 from 15 to 14 in
    // every ordinary record inside marks 2..5. Record 1 lies outside the marks, and the special
    // record 3 keeps its codes unchanged. In code byte 3 of record 5 the high four bits hold the
    // new 14 and the low four bits hold 15.
    void globalValueOverTheMarkedRangeSkipsSpecialSegments() {
        UiFixture f;
        lumivex::testing::writePattern(f.path("New.LX2"), "R R BF R R");
        f.app->table.setWorkingPath(f.path("New.LX2"));
        QVERIFY(f.app->table.reopen({}) == session::SegmentTable::OpenResult::Ok);
        f.window->showSession();
        clickCell(f, 1, 7);  // segment 2, finish brightness of Channel 1
        f.app->table.setMarks(2, 5);
        ui::EditorPanel* p = f.window->editorPanel();
        QTest::mouseClick(p->heading(7), Qt::LeftButton);
        QVERIFY(f.window->globalMode());
        QTest::keyClick(p->slider(), Qt::Key_Left);  // 15 -> 14 over the range
        for (int n : {2, 5})
            QCOMPARE(int(stored(f, n).FinBrite1), 14);
        QCOMPARE(int(stored(f, 1).FinBrite1), 15);
        QCOMPARE(stored(f, 3).Codes, lumivex::testing::special(session::Kind::Bf1).Codes);
        QCOMPARE(int(stored(f, 5).Codes[3]), 14 * 16 + 15);
        QVERIFY(f.app->table.dirty());
        QTest::mouseClick(p->paramLabel(1), Qt::LeftButton);  // another label ends global mode
        QVERIFY(!f.window->globalMode());
    }

    // All four segments are marked. A right-click on the soft-start box writes its value over the
    // range, so segments 2 to 4 end with bit 0x20 of code byte 7 cleared.
    void rightClickOnABoxSetsItOverTheRange() {
        UiFixture f;
        newSession(f, "4");
        f.window->action("mnuSlctAll")->trigger();
        ui::EditorPanel* p = f.window->editorPanel();
        QTest::mouseClick(p->box(editing::kLfSoftOn), Qt::RightButton);
        QCOMPARE(stored(f, 1).Codes[7] & 0x20, 0x20);  // segment 1 keeps its soft start
        for (int n : {2, 3, 4})
            QCOMPARE(stored(f, n).Codes[7] & 0x20, 0);
    }

    // Deleting the only segment is refused even though the answer is Yes, and the count stays 1.
    // Insert makes 2, and copying all then pasting makes 4. SegNum is renumbered 1..4, and the
    // total is 4 × 20 s = 00:01:20.
    void tableCommandsInsertDeleteCopyPasteWithRefusals() {
        UiFixture f;
        newSession(f, "1");
        f.prompter.answer(platform::Answer::Yes);
        f.window->toolbarClick(4, 1);  // Delete Segment on the only segment
        QCOMPARE(f.prompter.last().title, std::string("Deletion error (2)!"));
        QCOMPARE(f.prompter.last().text(), std::string("Can not cut all the segments"));
        QCOMPARE(f.app->table.count(), 1);

        f.window->toolbarClick(3, 1);  // Insert Segment
        QCOMPARE(f.app->table.count(), 2);
        QVERIFY(f.app->table.dirty());
        f.window->action("mnuSlctAll")->trigger();
        f.window->action("mnuCopy")->trigger();
        QVERIFY(f.window->action("mnuPaste")->isEnabled());
        f.window->action("mnuPaste")->trigger();
        QCOMPARE(f.app->table.count(), 4);
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(int(stored(f, n).SegNum), n);
        QCOMPARE(f.window->grid()->isVisible(), true);
        QCOMPARE(f.window->totalTimeText(), QString("00:01:20"));
    }

    // An out-of-range finish keeps the current finish, which is 1, and a start above the finish is
    // lowered to it, so both end at 1. Pressing Return in the finish box acts like OK.
    void segmentBoundariesPanelSetsTheMarks() {
        UiFixture f;
        newSession(f, "6");
        f.window->action("mnuSlctBndry")->trigger();
        ui::BoundariesPanel* b = f.window->boundariesPanel();
        QVERIFY(b->isVisible());
        b->startBox()->setText("5");
        b->finishBox()->setText("99");  // out of range: keeps the current finish
        QTest::mouseClick(b->okay(), Qt::LeftButton);
        QVERIFY(!b->isVisible());
        QCOMPARE(f.app->table.selStart(), 1);  // start above finish becomes the finish
        QCOMPARE(f.app->table.selFinish(), 1);
        f.window->action("mnuSlctBndry")->trigger();
        b->startBox()->setText("2");
        b->finishBox()->setText("4");
        QTest::keyClick(b->finishBox(), Qt::Key_Return);
        QCOMPARE(f.app->table.selStart(), 2);
        QCOMPARE(f.app->table.selFinish(), 4);
    }

    // Window positions are kept in twips, with 1440 twips to the inch, and converted using the
    // screen's logical DPI. A left value far off every screen is replaced by 0, and
    // currentSettings then reports that 0.
    void theWindowReopensWhereItWasOrAtZero() {
        UiFixture f;
        f.app->settings.windowTop = 1440;  // one inch
        f.app->settings.windowLeft = 99999999;
        f.window->restorePosition();
        const double dpi = f.window->screen()->logicalDotsPerInch();
        QCOMPARE(f.window->pos().x(), 0);
        QCOMPARE(f.window->pos().y(), ui::twipsToPixels(1440, dpi));
        session::Settings s = f.window->currentSettings();
        QCOMPARE(s.windowLeft, 0.0);
    }

    // Only marks 2..3 may change. Record 2 must differ from the default record, while records 1
    // and 4 keep their codes byte for byte.
    void randomizeChangesOnlyTheMarkedRange() {
        UiFixture f;
        newSession(f, "4");
        f.app->table.setMarks(2, 3);
        const auto first = stored(f, 1), last = stored(f, 4);
        f.window->action("mnuRandomize")->trigger();
        QVERIFY(!(stored(f, 2) == session::defaultRecord()));
        QCOMPARE(stored(f, 1).Codes, first.Codes);
        QCOMPARE(stored(f, 4).Codes, last.Codes);
        QVERIFY(f.app->table.dirty());
    }

    // Opening the second panel hides the first, so only one of these panels shows at a time.
    void portRateAndDelayPanelsOpenFromTheMenus() {
        UiFixture f;
        f.window->action("mnuChangeTimerInt")->trigger();
        QVERIFY(f.window->findChild<QWidget*>("fraChngTIrate")->isVisible());
        f.window->action("mnuSegRepeatDelay")->trigger();
        QVERIFY(f.window->findChild<QWidget*>("fraSegRepeatTime")->isVisible());
        QVERIFY(!f.window->findChild<QWidget*>("fraChngTIrate")->isVisible());
    }

    // Outside engineering mode, the second click kind on button 6 still opens the upload dialog
    // and leaves the extended flag off. In engineering mode the same click sets the flag and
    // retitles the dialog. The port is opened only for the upload and is closed again afterwards.
    void theExtendedFlagNeedsEngineeringModeAndARightClick() {
        UiFixture f;
        QString title;
        // The dialog runs modally and blocks the toolbar call, so closeDialog must be scheduled
        // before each call. Its timer fires inside the modal loop, records the title and rejects
        // the dialog.
        auto closeDialog = [&f, &title] {
            QTimer::singleShot(0, [&f, &title] {
                title = f.window->fileManager()->windowTitle();
                f.window->fileManager()->reject();
            });
        };
        closeDialog();
        f.window->toolbarClick(6, 2);
        QVERIFY(!f.window->extendedFlag());
        QVERIFY(!f.window->uploads().includeFileFlag());
        QCOMPARE(title, QString("UpLoad Session Data to Lumivex Unit"));
        QVERIFY(!f.window->device().link.isOpen());  // closed again afterwards

        newSession(f, "2");
        clickCell(f, 0, 1);
        QTest::keyClicks(f.window->editorPanel()->slider(), "TORVILE");
        QVERIFY(f.window->engineeringMode());
        f.prompter.clear();
        closeDialog();
        f.window->toolbarClick(6, 2);
        QVERIFY(f.window->extendedFlag());
        QCOMPARE(title, QString("Make an Include File from Session Data"));
        QVERIFY(f.prompter.shown().empty());  // no port was opened, so none could fail

        // The menu command keeps the flag; the next toolbar click clears it.
        closeDialog();
        // Triggering the menu command leaves the flag as it was, whereas a click-1 on the toolbar
        // button clears it and restores the upload title.
        f.window->action("mnuSeshnUtes")->trigger();
        QCOMPARE(title, QString("Make an Include File from Session Data"));
        closeDialog();
        f.window->toolbarClick(6, 1);
        QCOMPARE(title, QString("UpLoad Session Data to Lumivex Unit"));
    }

    // The buttons that run a menu command under its conditions share its
    // action: disabling the command disables the button. The others have
    // actions of their own.
    void theToolbarStandsOverTheCommandsActions() {
        UiFixture f;
        // Each pair gives a toolbar index and the menu action it must share. Disabling the action
        // has to disable the button, and enabling it has to enable the button again.
        const std::pair<int, const char*> shared[] = {
            {1, "mnuOpen"},        {5, "mnuUpLoadData"},  {6, "mnuSeshnUtes"},
            {7, "mnuSoundTables"}, {8, "mnuBiofeedback"}, {11, "mnuViewRealTime"}};
        for (const auto& [index, name] : shared) {
            ui::ToolbarButton* b = f.window->toolbarButton(index);
            QCOMPARE(b->defaultAction(), f.window->action(name));
            f.window->action(name)->setEnabled(false);
            QVERIFY2(!b->isEnabled(), name);
            f.window->action(name)->setEnabled(true);
            QVERIFY2(b->isEnabled(), name);
        }
        // No session: Close, Save, Insert and Delete are off on the menu and
        // the toolbar alike; the old sessions' conversion stays on the toolbar.
        for (const char* name :
             {"mnuClose", "mnuSave", "mnuInsertRow", "mnuDeleteRow", "mnuConvFormat"})
            QVERIFY2(!f.window->action(name)->isEnabled(), name);
        // With no session open, buttons 0, 2, 3 and 4 are off, while 9 and 10 do not depend on a
        // session and stay on.
        for (int index : {0, 2, 3, 4})
            QVERIFY(!f.window->toolbarButton(index)->isEnabled());
        for (int index : {9, 10})
            QVERIFY(f.window->toolbarButton(index)->isEnabled());
        // The button keeps its own caption and tip beside the menu's.
        QCOMPARE(f.window->toolbarButton(1)->text(), QString("Open File"));
        QCOMPARE(f.window->toolbarButton(1)->toolTip(), QString("Open existing session file"));
        QCOMPARE(f.window->action("mnuOpen")->text(), QString("&Open"));
        QCOMPARE(f.window->toolbarButton(8)->toolTip(), QString());
    }

    // A mouse click on a button runs the toolbar's click, not the menu command:
    // a right click runs the alternative.
    void aClickOnAButtonRunsItsToolbarCommand() {
        // Button 9 opens the Open New panel. A right-click on button 8 opens the SS panel and
        // hides the Open New panel, and a left-click on the same button opens the BF panel.
        UiFixture f;
        QTest::mouseClick(f.window->toolbarButton(9), Qt::LeftButton);
        QVERIFY(f.window->openNewPanel()->isVisible());
        QTest::mouseClick(f.window->toolbarButton(8), Qt::RightButton);
        QVERIFY(!f.window->openNewPanel()->isVisible());
        QVERIFY(f.window->ssPanel()->isVisible());
        QTest::mouseClick(f.window->toolbarButton(8), Qt::LeftButton);
        QVERIFY(f.window->bfPanel()->isVisible());
        // A disabled button takes no click.
        f.window->action("mnuBiofeedback")->setEnabled(false);
        f.window->toolbarClick(9, 1);
        QTest::mouseClick(f.window->toolbarButton(8), Qt::LeftButton);
        QVERIFY(!f.window->bfPanel()->isVisible());
        QVERIFY(f.window->openNewPanel()->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
