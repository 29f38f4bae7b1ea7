// The main window's parts as a person meets them: the segment selector's
// keys, the engineering code, the toolbar's states, the message boxes'
// titles, the panels' sizes, the table's colours, the window's width, the
// random preferences at start-up, the print file offered and the Wave Table
// Generator's factor and components.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "editing/parameters.h"
#include "editor_panel.h"
#include "file_manager_window.h"
#include "message_box_prompter.h"
#include "panels.h"
#include "platform/app_folder.h"
#include "print_command.h"
#include "session/table_rules.h"
#include "session_grid.h"
#include "sound/wave_table.h"
#include "toolbar_button.h"
#include "ui_fixture.h"
#include "wave_table_window.h"

using namespace lumivex;
using lumivex::testing::UiFixture;

namespace {

// Clicks the centre of the grid's own rectangle for the cell, so selection and focus come from the
// grid's real mouse handling. Rows are 0-based here, while table.current() in the tests is checked
// against 1-based segment numbers.
void clickCell(UiFixture& f, int rowIndex, int column) {
    ui::SessionGrid* g = f.window->grid();
    QTest::mouseClick(g, Qt::LeftButton, {}, g->cellRect(rowIndex, column).center());
}

// The contrast ratio of two colours as the accessibility guidelines define it.
double luminance(const QColor& c) {
    // Scales a 0–255 channel to 0–1, then linearises it: straight division below the threshold, a
    // 2.4 power curve above it. For example, 255 gives 1.0 and 0 gives 0.
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The three weights add up to 1, so white has luminance 1 and black has 0.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
// Puts the lighter colour on top, so the order of the arguments does not matter. White on black
// gives 1.05 / 0.05 = 21, and two equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Each private slot is one Qt Test case and builds its own UiFixture, so no session, settings or
// prompter history carries from one case to the next.
class WindowPartsTest : public QObject {
    Q_OBJECT
  private slots:
    // ---- the segment selector and the keys ------------------------------------

    void downGoesToTheNextSegmentInTheSelectorAndTheSegmentBox() {
        // 30 segments show the selector; 3 fit the table, and the box stands in for it.
        for (const char* count : {"30", "3"}) {
            // A fresh fixture for each count keeps the first pass's session and focus out of the
            // second pass.
            UiFixture f;
            // The row count is set before the session is created, so the 30-segment pass overflows
            // the table and the 3-segment pass fits it exactly.
            f.app->settings.tableRows = 3;
            f.newSession(count);
            // The selector is expected only when segments outnumber the three rows: true for 30,
            // false for 3.
            const bool selector = f.app->table.count() > 3;
            QCOMPARE(f.window->segmentSelector()->isVisible(), selector);
            clickCell(f, 0, editing::kSegNumber);  // the focus goes to the one shown
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QCOMPARE(focus->objectName(), QString(selector ? "VSlider2" : "txtSegNum"));
            // PageDown starts from segment 2 and moves one page, capped at the last segment.
            // PageUp then goes back a page but not below 1. If visibleRows is 3: with 30 segments,
            // paged = 5 and PageUp reaches 2; with 3 segments, paged = 3 and PageUp reaches 1.
            const int last = f.app->table.count();
            const int page = f.window->grid()->visibleRows();
            const int paged = std::min(2 + page, last);
            struct Step {
                Qt::Key key;
                int current;
            };
            // The steps run in order on one session and each expects an absolute position, so
            // every expectation depends on where the previous key left the table.
            for (const Step& s :
                 {Step{Qt::Key_Down, 2}, Step{Qt::Key_Down, 3}, Step{Qt::Key_Up, 2},
                  Step{Qt::Key_PageDown, paged}, Step{Qt::Key_PageUp, std::max(1, paged - page)}}) {
                QTest::keyClick(focus, s.key);
                // On failure, the message names the segment count, the key in hex and the segment
                // actually reached.
                QVERIFY2(f.app->table.current() == s.current,
                         qPrintable(QString("%1 segments, key %2: at %3")
                                        .arg(count)
                                        .arg(int(s.key), 0, 16)
                                        .arg(f.app->table.current())));
            }
        }
    }

    void anyKeyButALetterOfTheCodesEmptiesTheEngineeringCode() {
        struct Case {
            const char* what;
            QList<int> keys;  // letters as characters, other keys as Qt key codes
            // Whether engineering mode should be on after all the keys in the case.
            bool on;
        };
        // A non-letter or a foreign letter inside the code must break it. A digit before the first
        // letter must not, so only keys after the code has begun reset it.
        const QList<Case> cases = {
            {"the code itself", {'T', 'O', 'R', 'V', 'I', 'L', 'E'}, true},
            {"a digit inside", {'T', 'O', 'R', Qt::Key_5, 'V', 'I', 'L', 'E'}, false},
            {"the point inside", {'T', 'O', 'R', Qt::Key_Period, 'V', 'I', 'L', 'E'}, false},
            {"Backspace inside", {'T', 'O', 'R', Qt::Key_Backspace, 'V', 'I', 'L', 'E'}, false},
            {"a letter of no code", {'T', 'O', 'R', 'X', 'V', 'I', 'L', 'E'}, false},
            {"a digit before it", {Qt::Key_5, 'T', 'O', 'R', 'V', 'I', 'L', 'E'}, true},
        };
        for (const Case& c : cases) {
            UiFixture f;
            f.newSession("2");
            // Clicking a channel 1 cell puts the editor panel's slider in charge, so the keys
            // below go to that slider.
            clickCell(f, 0, editing::kStartFreq1);
            QSlider* s = f.window->editorPanel()->slider();
            for (int key : c.keys) {
                // Letters are sent as lowercase characters, so no Shift is involved. Every other
                // entry is sent as its Qt key code.
                if (key >= 'A' && key <= 'Z')
                    QTest::keyClick(s, char(key - 'A' + 'a'));
                else
                    QTest::keyClick(s, Qt::Key(key));
            }
            QVERIFY2(f.window->engineeringMode() == c.on, c.what);
        }
    }

    // Fills the session to 500 segments, the count at which the table refuses another insert. The
    // click must leave the count unchanged and show exactly one message.
    void insertOnAFullSessionSpeaksOfInserting() {
        UiFixture f;
        f.newSession("500");
        QCOMPARE(f.app->table.count(), 500);
        QVERIFY(f.window->toolbarButton(3)->isEnabled());
        // Clearing the recorded prompts means only the message from the insert click is counted.
        f.prompter.clear();
        f.window->toolbarClick(3, 1);
        QCOMPARE(f.app->table.count(), 500);
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        const std::string text = f.prompter.last().text();
        // The message must name inserting rather than pasting.
        QVERIFY2(text.find("Paste") == std::string::npos, text.c_str());
        QVERIFY2(text.find("insert") != std::string::npos, text.c_str());
    }

    // ---- the toolbar's states -----------------------------------------------------

    void toolbarButtonsAreAvailableAsTheirCommandsAre() {
        UiFixture f;
        struct Button {
            int index;
            // The enabled state each button must have while no session is open.
            bool withoutSession;
        };
        const Button buttons[] = {{0, false}, {1, true}, {2, false}, {3, false},
                                  {4, false}, {9, true}, {10, true}};
        for (const Button& b : buttons)
            QVERIFY2(f.window->toolbarButton(b.index)->isEnabled() == b.withoutSession,
                     qPrintable(f.window->toolbarButton(b.index)->text()));
        // A click on an unavailable button does nothing at all.
        QTest::mouseClick(f.window->toolbarButton(2), Qt::LeftButton);
        // Neither click may show a prompt or open a session.
        QTest::mouseClick(f.window->toolbarButton(4), Qt::LeftButton);
        QVERIFY(f.prompter.shown().empty());
        QVERIFY(!f.app->table.isOpen());

        // With any session open, every listed button is enabled, including those that are off
        // without one.
        f.newSession("1");
        for (const Button& b : buttons)
            QVERIFY2(f.window->toolbarButton(b.index)->isEnabled(),
                     qPrintable(f.window->toolbarButton(b.index)->text()));
        // Delete on the only segment answers as the command does.
        f.prompter.clear();
        QTest::mouseClick(f.window->toolbarButton(4), Qt::LeftButton);
        // Deleting the only segment must leave one segment in the table.
        QCOMPARE(f.app->table.count(), 1);

        f.window->toolbarClick(0, 1);  // Close
        QVERIFY(!f.app->table.isOpen());
        // After Close, the buttons fall back to their no-session states.
        for (const Button& b : buttons)
            QCOMPARE(f.window->toolbarButton(b.index)->isEnabled(), b.withoutSession);
    }

    // ---- titles ---------------------------------------------------------------------

    void messageBoxesCarryExactlyTheirOwnTitles() {
        ui::nameApplication();
        UiFixture f;
        // A real message box prompter, unlike the fixture's recording one, so actual QMessageBox
        // windows appear and their titles can be read.
        ui::MessageBoxPrompter boxes(f.window.get());
        QStringList titles;
        // Runs from the timer while the modal box's own event loop is spinning. It records the
        // title and rejects the box, which lets show() return.
        auto closeWhenShown = [&titles] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                box->reject();
            }
        };
        for (const char* title : {"Close File", "Deletion error (5)!"}) {
            // The timer is armed before each show() because show() blocks until its box is closed.
            QTimer::singleShot(50, closeWhenShown);
            boxes.show({title, {"text"}, platform::Buttons::Ok, platform::Icon::Information});
        }
        QCOMPARE(titles, (QStringList{"Close File", "Deletion error (5)!"}));
        // Nothing is appended to a title on the desktop either: the program
        // gives the toolkit no display name of its own.
        QVERIFY(!QGuiApplication::applicationDisplayName().contains(session::kAppTitle));
        // The main window names the program, or the session and its mark.
        QCOMPARE(f.window->windowTitle(), QString(session::kAppTitle));
        f.newSession("2");
        // A new session takes the name New.LX2 with Qt's modified-mark placeholder.
        QCOMPARE(f.window->windowTitle(), QString("New.LX2[*]"));
    }

    // ---- panels and colours ---------------------------------------------------------

    void theBoundariesPanelKeepsItsControlsSize() {
        UiFixture f;
        f.newSession("12");
        // A wide window, so a panel that stretches would exceed half of it.
        f.window->resize(1280, 720);
        f.window->action("mnuSlctBndry")->trigger();
        ui::BoundariesPanel* panel = f.window->boundariesPanel();
        QVERIFY(panel->isVisible());
        // QTRY_VERIFY polls until the layout has settled or the timeout passes.
        QTRY_VERIFY(panel->width() < f.window->width() / 2);
        // The start box may be no wider than six '8' glyphs plus 16 pixels.
        QVERIFY(panel->startBox()->width() <=
                panel->startBox()->fontMetrics().horizontalAdvance("888888") + 16);
        auto* cancel = panel->findChild<QPushButton*>("cmdSlctCancel");
        QVERIFY(cancel);
        // Both buttons keep their size hints rather than being stretched by the panel's layout.
        QCOMPARE(cancel->width(), cancel->sizeHint().width());
        QCOMPARE(panel->okay()->width(), panel->okay()->sizeHint().width());
    }

    void dimmedChannel2CellsStayReadableOnAMarkedRow() {
        UiFixture f;
        f.newSession("3");
        // Dual LFOs off: Channel 2 is dimmed on those rows.
        for (int row : {1, 0}) {
            clickCell(f, row, editing::kStartFreq1);
            QCheckBox* dual = f.window->editorPanel()->box(editing::kDualLfo);
            // The box is clicked only when it is checked, so it ends up unchecked whatever its
            // starting state.
            if (dual->isChecked()) dual->click();
        }
        f.window->action("mnuSlctAll")->trigger();
        QCOMPARE(f.app->table.current(), 1);
        ui::SessionGrid* g = f.window->grid();
        for (int row : {0, 1}) {  // the current row and another marked one
            const auto plain = g->cellColors(row, editing::kStartFreq1);
            const auto dim = g->cellColors(row, editing::kStartFreq2);
            QVERIFY2(dim.text != plain.text, "channel 2 is not dimmed");
            // Dimmed text must have less contrast than plain text but still at least 4.5:1.
            QVERIFY(contrast(dim.text, dim.background) < contrast(plain.text, plain.background));
            QVERIFY2(contrast(dim.text, dim.background) >= 4.5,
                     qPrintable(QString::number(contrast(dim.text, dim.background))));
        }
    }

    // ---- the window's place and the program's files ---------------------------------

    void aWindowOffTheScreenComesBackAtItsClassicWidth() {
        UiFixture f;
        // The screen's logical DPI, used to convert the expected width into pixels below.
        const double dpi = f.window->screen()->logicalDotsPerInch();
        f.window->resize(1100, f.window->height());
        f.app->settings.windowLeft = 1440;  // on the screen: the width stays
        f.window->restorePosition();
        QCOMPARE(f.window->width(), 1100);
        // A left edge far beyond any screen forces the off-screen path: x goes to 0 and the width
        // is reset.
        f.app->settings.windowLeft = 99999999;
        f.window->restorePosition();
        QCOMPARE(f.window->pos().x(), 0);
        // The expected width is the larger of the converted 8925 and the window's minimum size
        // hint.
        QCOMPARE(f.window->width(),
                 std::max(ui::twipsToPixels(8925, dpi), f.window->minimumSizeHint().width()));
    }

    void theRandomPreferencesAreWrittenAtStartUp() {
        UiFixture f;
        const auto file = f.path("RndmPref.da2");
        // Building the fixture's window writes the preferences file at its full 66 bytes.
        QCOMPARE(std::filesystem::file_size(file), std::uintmax_t(66));  // missing: written
        // A damaged file is written again at the next start.
        lumivex::testing::writeBytes(file, {1, 2, 3});
        // The old window is destroyed first, so the new window's construction is the start-up that
        // must rewrite the file.
        f.window.reset();
        f.window = std::make_unique<ui::MainWindow>(*f.app);
        QCOMPARE(std::filesystem::file_size(file), std::uintmax_t(66));
    }

    void aPdfIsOfferedBesideTheSession() {
        UiFixture f;
        // The temporary folder and the session in it are removed when the test ends.
        QTemporaryDir sessions;
        const std::filesystem::path file =
            std::filesystem::path(sessions.path().toStdString()) / "Relax15.LX2";
        lumivex::testing::writePattern(file, "R R");
        QCOMPARE(f.app->table.open(file), session::SegmentTable::OpenResult::Ok);
        QString offered;
        // The callback receives the printer before any dialog. Returning false cancels the print,
        // and the captured output name shows what would have been offered.
        const ui::PrintOutcome outcome =
            ui::printSession(*f.app, f.window.get(), [&offered](QPrinter& printer, QWidget*) {
                offered = printer.outputFileName();
                return false;
            });
        QCOMPARE(outcome, ui::PrintOutcome::Cancelled);
        // The PDF sits in the session's folder under the session's stem.
        QCOMPARE(offered, sessions.path() + "/Relax15.pdf");
    }

    // ---- the Wave Table Generator ------------------------------------------------------

    void theFactorShowsItsTenthsAndTheNextGenerationStartsFromTheExactOne() {
        UiFixture f;
        ui::WaveTableWindow w(f.prompter, *f.window->fileManager(), f.app->folder, {});
        // Box 3 of the table boxes shows the factor that each generation reports.
        auto* factorBox = w.tableBox(3);
        // Factors a search leaves behind: tenths taken away and added again.
        struct Case {
            double exact;
            const char* shown;
        };
        // Each sum carries binary rounding error, so factorText must round to tenths. Values below
        // 1 show no leading zero, as .6 does.
        for (const Case& c : {Case{1.1 - 0.1, "1"}, Case{0.7 - 0.1, ".6"},
                              Case{2.2 + 0.1 + 0.1 - 0.2, "2.2"}, Case{3.3, "3.3"}}) {
            QCOMPARE(QString::fromStdString(sound::factorText(c.exact)), QString(c.shown));
        }
        // Components whose search ends on a factor that is not a whole tenth.
        sound::WaveSettings s = w.settings();
        s.components[1].amplitude = 37;
        s.components[2].amplitude = 81;
        s.components[3].phase = 90;
        w.setComponents(s.components);
        w.regenerate();
        // generate returns a variant. std::get throws if the result is not a Generation, which
        // fails the test.
        const sound::Generation g = std::get<sound::Generation>(sound::generate(s));
        QCOMPARE(w.table(), g.table);
        QCOMPARE(factorBox->text(), QString::fromStdString(sound::factorText(g.factor)));
        // The shown factor is at most four characters long.
        QVERIFY(factorBox->text().size() <= 4);
        // Another generation starts from the exact factor, not from the text shown.
        s.factor = g.factor;
        const sound::WaveTable next = std::get<sound::Generation>(sound::generate(s)).table;
        w.regenerate();
        QCOMPARE(w.table(), next);
        // A factor the user types is taken as typed.
        factorBox->setText("2");
        // The typed "2" must be taken as exactly 2.0.
        s.factor = 2.0;
        w.regenerate();
        QCOMPARE(w.table(), std::get<sound::Generation>(sound::generate(s)).table);
    }

    void theGeneratorReopensWithTheComponentsLastUsed() {
        UiFixture f;
        sound::WaveSettings used;
        bool firstVisit = true;
        // Runs from the timer while the generator is modal. The first visit changes and records
        // the components; the second checks they came back and that the table matches them.
        auto visit = [&] {
            auto* w = qobject_cast<ui::WaveTableWindow*>(QApplication::activeModalWidget());
            QVERIFY(w);
            if (firstVisit) {
                w->amplitudeSlider(2)->setValue(55);
                w->phaseSlider(1)->setValue(40);
                QTest::mouseClick(w->picture(3), Qt::LeftButton);
                QTest::mouseClick(w->shapeChoice(2), Qt::LeftButton);
                used = w->settings();
            } else {
                const sound::WaveSettings now = w->settings();
                for (int i = 0; i < sound::kComponents; ++i) {
                    QCOMPARE(now.components[i].amplitude, used.components[i].amplitude);
                    QCOMPARE(now.components[i].phase, used.components[i].phase);
                    QCOMPARE(now.components[i].shape, used.components[i].shape);
                }
                QCOMPARE(w->table(), std::get<sound::Generation>(sound::generate(now)).table);
            }
            // Rejecting the window ends its modal loop, so trigger() returns.
            w->reject();
        };
        for (int i = 0; i < 2; ++i) {
            QTimer::singleShot(50, visit);
            f.window->action("mnuSoundTables")->trigger();
            // This is set only after trigger() returns, once the first window has closed, so the
            // second timer sees the second visit.
            firstVisit = false;
        }
        QCOMPARE(used.components[2].amplitude, 55);
        QCOMPARE(used.components[1].phase, 40);
    }

    void theGeneratorGivesBackTheIncludeFramesRoom() {
        UiFixture f;
        ui::WaveTableWindow w(f.prompter, *f.window->fileManager(), f.app->folder, {});
        // The window is put in engineering mode before button 5 is used.
        w.setEngineeringMode(true);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The height before the include frame is shown is the height the window must return to.
        const int before = w.height();
        w.button(5)->click();  // "Save As Include File"
        QVERIFY(w.includeFrame()->isVisible());
        // Resizing can be deferred, so the height is polled rather than read once.
        QTRY_VERIFY(w.height() >= before);
        w.includeCancel()->click();
        QVERIFY(!w.includeFrame()->isVisible());
        QTRY_COMPARE(w.height(), before);
    }
};

// QTEST_MAIN creates the application and runs every slot. The moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(WindowPartsTest)
#include "window_parts_test.moc"
