// What keeps a person's work: undo and redo, the unsaved mark, recent
// sessions, typed values committed before commands, safe default answers,
// sessions that cannot be written, values kept at shut-down.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "bf_panel.h"
#include "editor_panel.h"
#include "fake_file_chooser.h"
#include "file_manager_window.h"
#include "message_box_prompter.h"
#include "session/file_messages.h"
#include "session/session_file.h"
#include "session/settings.h"
#include "session/table_rules.h"
#include "session_grid.h"
#include "session_view.h"
#include "ui_fixture.h"

using namespace lumivex;
using lumivex::testing::UiFixture;
using lumivex::testing::whenDialogOpens;
namespace fs = std::filesystem;

namespace {

void clickCell(UiFixture& f, int rowIndex, int column) {
    ui::SessionGrid* g = f.window->grid();
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(rowIndex, column).center());
}

std::vector<std::uint8_t> bytesOf(UiFixture& f) {
    return lumivex::testing::readBytes(f.app->table.workingPath());
}

QSlider* slider(UiFixture& f) {
    return f.window->editorPanel()->slider();
}

// A named session in the fixture's folder, opened as a file handed over.
void openNamed(UiFixture& f, const char* name, const char* pattern = "R R R R") {
    lumivex::testing::writePattern(f.path(name), pattern);
    f.window->openGivenFile(QString::fromStdString(f.path(name).string()));
    QVERIFY(f.app->table.isOpen());
}

}  // namespace

class SessionTrustWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void undoAndRedoPutTheFileBackByteForByte() {
        UiFixture f;
        openNamed(f, "Relax.LX2");
        const auto opened = bytesOf(f);
        QVERIFY(!f.window->action("mnuUndo")->isEnabled());
        QCOMPARE(f.window->windowTitle(), QString("Relax.LX2[*]"));
        QVERIFY(!f.window->isWindowModified());

        // A held key is one step: three presses, then the pause that ends it.
        clickCell(f, 1, 1);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(slider(f), Qt::Key_Right);
        QVERIFY(f.window->isWindowModified());
        QCOMPARE(f.app->table.read(2)->StartFreq1, 11.0f);
        QTRY_COMPARE_WITH_TIMEOUT(f.window->history().stepCount(), std::size_t(1), 5000);
        const auto edited = bytesOf(f);

        f.window->toolbarClick(3, 1);  // Insert Segment
        QCOMPARE(f.app->table.count(), 5);
        QCOMPARE(f.window->action("mnuUndo")->text(), QString("&Undo Insert Segment"));
        const auto inserted = bytesOf(f);

        f.window->action("mnuUndo")->trigger();
        QCOMPARE(bytesOf(f), edited);
        QCOMPARE(f.app->table.count(), 4);
        QCOMPARE(f.window->action("mnuRedo")->text(), QString("&Redo Insert Segment"));
        QCOMPARE(f.window->action("mnuUndo")->text(), QString("&Undo Change Segment"));

        // Ctrl+Z from the keyboard, with the table's focus.
        f.window->grid()->setFocus();
        QTest::keySequence(f.window.get(), QKeySequence::Undo);
        QCOMPARE(bytesOf(f), opened);
        QVERIFY(f.app->table.dirty());
        QVERIFY(f.window->isWindowModified());
        // The changed segment shows in the editor and the table.
        QCOMPARE(f.app->table.current(), 2);
        QCOMPARE(f.window->editorPanel()->paramLabel(1)->text(), QString("8"));
        QVERIFY(!f.window->action("mnuUndo")->isEnabled());

        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+Y"));
        QCOMPARE(bytesOf(f), edited);
        QTest::keySequence(f.window.get(), QKeySequence("Ctrl+Shift+Z"));
        QCOMPARE(bytesOf(f), inserted);
        QVERIFY(!f.window->action("mnuRedo")->isEnabled());

        // The history goes on across Save and ends with Close.
        f.window->action("mnuSave")->trigger();
        QVERIFY(!f.window->isWindowModified());
        QVERIFY(f.window->action("mnuUndo")->isEnabled());
        f.window->action("mnuClose")->trigger();
        QVERIFY(!f.window->action("mnuUndo")->isEnabled());
        QCOMPARE(f.window->windowTitle(), QString("Lumivex Session Editor"));
    }

    void aSliderDragIsOneStepAndACommandEndsAPendingOne() {
        UiFixture f;
        openNamed(f, "Drag.LX2");
        const auto opened = bytesOf(f);
        clickCell(f, 0, 5);  // segment 1, start pitch
        QSlider* s = slider(f);
        s->setSliderDown(true);
        for (int v : {200, 250, 300, 350})
            s->setValue(v);
        QTest::qWait(900);  // longer than the pause that ends a step: the drag goes on
        QCOMPARE(f.window->history().stepCount(), std::size_t(0));
        s->setSliderDown(false);
        // Before the pause ends, a command makes the drag its own step.
        f.window->toolbarClick(3, 1);
        QCOMPARE(f.window->history().stepCount(), std::size_t(2));
        f.window->undo();
        f.window->undo();
        QCOMPARE(bytesOf(f), opened);
    }

    void deleteWhileTypingClearsTheTypedValue() {
        UiFixture f;
        f.newSession("4");
        clickCell(f, 2, 1);
        QSlider* s = slider(f);
        s->setFocus();
        QTest::keyClick(s, Qt::Key_1);
        QVERIFY(f.window->editorPanel()->typedBox()->isVisible());
        QTest::keyClick(s, Qt::Key_Delete);
        QVERIFY(!f.window->editorPanel()->typedBox()->isVisible());
        QCOMPARE(f.app->table.count(), 4);
        QVERIFY(f.prompter.shown().empty());
        QCOMPARE(f.app->table.read(3)->StartFreq1, 8.0f);
        // Without a typed value Delete is the command again (answered No here,
        // the unscripted answer).
        QTest::keyClick(s, Qt::Key_Delete);
        QCOMPARE(f.prompter.last().text(),
                 std::string("Do you really want to delete this segment?"));
        QCOMPARE(f.app->table.count(), 4);
    }

    void everyCommandEntersATypedValueFirst() {
        UiFixture f;
        openNamed(f, "Typed.LX2");
        clickCell(f, 1, 1);
        for (auto k : {Qt::Key_1, Qt::Key_2, Qt::Key_Period, Qt::Key_5})
            QTest::keyClick(slider(f), k);
        f.window->action("mnuSave")->trigger();  // menu Save, not the toolbar
        QCOMPARE(session::loadRecords(f.path("Typed.LX2"))->at(1).StartFreq1, 12.5f);
        QVERIFY(!f.window->isWindowModified());

        // A click on another row: the typed value goes to the segment it was
        // typed for, and the new segment shows its own value.
        clickCell(f, 1, 1);
        for (auto k : {Qt::Key_2, Qt::Key_0})
            QTest::keyClick(slider(f), k);
        QVERIFY(f.window->editorPanel()->typedBox()->isVisible());
        clickCell(f, 2, 1);
        QCOMPARE(f.app->table.read(2)->StartFreq1, 20.0f);
        QCOMPARE(f.app->table.read(3)->StartFreq1, 8.0f);
        QVERIFY(!f.window->editorPanel()->typedBox()->isVisible());
        QCOMPARE(f.window->editorPanel()->paramLabel(1)->text(), QString("8"));
        QCOMPARE(slider(f)->value(), 80);
    }

    void aGlobalValueLeavesTheEditorsOwnSegmentOutsideTheRange() {
        UiFixture f;
        f.newSession("4");
        f.app->table.setMarks(2, 3);  // the current segment stays 1
        f.window->sessionView()->refreshMarks();
        ui::EditorPanel* p = f.window->editorPanel();
        QTest::mouseClick(p->paramLabel(5), Qt::LeftButton);  // Start "Sound Pitch"
        QTest::mouseClick(p->heading(5), Qt::LeftButton);
        QVERIFY(f.window->globalMode());
        for (auto k : {Qt::Key_3, Qt::Key_0, Qt::Key_0, Qt::Key_Return})
            QTest::keyClick(p->slider(), k);
        QCOMPARE(f.app->table.read(2)->StartPitch, std::int16_t(300));
        QCOMPARE(f.app->table.read(3)->StartPitch, std::int16_t(300));
        f.window->sessionView()->commitEditor();  // the next store of the editor
        QCOMPARE(f.app->table.read(1)->StartPitch, std::int16_t(150));
        QCOMPARE(p->paramLabel(5)->text(), QString("150"));
    }

    void destructiveQuestionsDefaultToTheSafeAnswer() {
        struct Case {
            platform::Message message;
            QMessageBox::StandardButton expected;
        };
        const std::vector<Case> cases = {
            {session::messages::deleteQuestion(), QMessageBox::No},
            {session::messages::overwrite(), QMessageBox::No},
            {session::messages::saveChanges("Close File"), QMessageBox::Yes},
        };
        for (const Case& c : cases) {
            ui::MessageBoxPrompter prompter;
            QMessageBox::StandardButton seen = QMessageBox::NoButton;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                // Without a named default Qt takes the first accepting button.
                seen = box->defaultButton() ? box->standardButton(box->defaultButton())
                                            : QMessageBox::Yes;
                QTest::keyClick(box, Qt::Key_Return);
            });
            const platform::Answer a = prompter.show(c.message);
            QCOMPARE(seen, c.expected);
            QCOMPARE(a,
                     c.expected == QMessageBox::No ? platform::Answer::No : platform::Answer::Yes);
        }
    }

    void recentSessionsListWhatWasOpenedAndDropAMissingOne() {
        UiFixture f;
        openNamed(f, "One.LX2");
        openNamed(f, "Two.LX2");
        QMenu* recent = f.window->findChild<QMenu*>("mnuRecent");
        QVERIFY(recent);
        QCOMPARE(recent->actions().size(), 2);
        QCOMPARE(recent->actions()[0]->text(), QString("&1 Two.LX2"));
        QCOMPARE(recent->actions()[1]->text(), QString("&2 One.LX2"));
        // Kept in a file of its own, read at the next start.
        QCOMPARE(lumivex::testing::readText(f.path("RecentSessions.txt")),
                 f.path("Two.LX2").string() + "\n" + f.path("One.LX2").string() + "\n");

        recent->actions()[1]->trigger();
        QCOMPARE(f.app->table.fileName(), std::string("One.LX2"));
        QCOMPARE(recent->actions()[0]->text(), QString("&1 One.LX2"));

        fs::remove(f.path("Two.LX2"));
        f.prompter.clear();
        recent->actions()[1]->trigger();
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QCOMPARE(f.prompter.last().lines.front(), std::string("Two.LX2 was not found."));
        QCOMPARE(recent->actions().size(), 1);
        QCOMPARE(f.app->table.fileName(), std::string("One.LX2"));
    }

    void aSessionThatCannotBeWrittenOffersSaveAsAtTheFirstChange() {
        UiFixture f;
        lumivex::testing::writePattern(f.path("Locked.LX2"), "R R R");
        const auto saved = lumivex::testing::readBytes(f.path("Locked.LX2"));
        lumivex::testing::UnwritableFile locked(f.path("Locked.LX2"));
        QVERIFY(locked.works());
        f.window->openGivenFile(QString::fromStdString(f.path("Locked.LX2").string()));
        QVERIFY(f.app->table.isOpen());
        QVERIFY(f.app->table.readOnly());

        // No: nothing changes, the editor shows the segment as it is.
        clickCell(f, 1, 1);
        f.prompter.answer(platform::Answer::No);
        QTest::keyClick(slider(f), Qt::Key_Right);
        QCOMPARE(f.prompter.last().title, std::string("File is read-only"));
        QCOMPARE(f.window->editorPanel()->paramLabel(1)->text(), QString("8"));
        f.window->toolbarClick(3, 1);  // Insert: asked again, No again
        QCOMPARE(f.app->table.count(), 3);
        QCOMPARE(lumivex::testing::readBytes(f.path("Locked.LX2")), saved);

        // Yes and a name: the copy takes the change where it was made.
        f.prompter.answer(platform::Answer::Yes);
        whenDialogOpens(f, "Mine.LX2", QString::fromStdString(f.app->folder.dir().string()));
        QTest::keyClick(slider(f), Qt::Key_Right);
        QCOMPARE(f.app->table.fileName(), std::string("Mine.LX2"));
        QVERIFY(!f.app->table.readOnly());
        QCOMPARE(session::loadRecords(f.app->table.workingPath())->at(1).StartFreq1, 9.0f);
        QCOMPARE(lumivex::testing::readBytes(f.path("Locked.LX2")), saved);
    }

    void theSpecialSegmentsValuesAreKeptAtShutDown() {
        UiFixture f;
        ui::BfPanel* bf = f.window->bfPanel();
        session::Settings shown = f.window->currentSettings();
        // What a send leaves as the last block sent.
        f.window->action("mnuBiofeedback")->trigger();
        const auto sent = bf->editor().send().block;
        QCOMPARE(f.window->currentSettings().bfBlock, sent);
        f.window->close();
        QVERIFY(f.window->shutDownDone());
        auto text = lumivex::testing::readText(f.path("Lumivex.In2"));
        session::Settings read = session::parseSettings(text, shown.font);
        QCOMPARE(read.bfBlock, sent);
        QCOMPARE(read.specials, shown.specials);
    }
};

QTEST_MAIN(SessionTrustWindowTest)
#include "session_trust_window_test.moc"
