/*
 * Drives the Biofeedback and Supplemental command panels through their own widgets against a real
 * session file in a scratch folder, and checks what they write into the session table, what they
 * refuse and what they send. Each test builds a Rig, which opens the file, selects one record and
 * clears the dirty flag, then creates a panel whose send callback appends to Rig::sent. A panel is
 * opened with openFor, set by clicks, keys and slider values, and left by its store, send or
 * cancel button or by commitIfUpdating. The tests then read the table back through kinds,
 * bfBlockAt or ssBlockAt, and compare file bytes and prompter messages. The last test swaps the
 * callback for a link sender and inspects the frames queued on the port.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

#include "bf_panel.h"
#include "editing/bf_block.h"
#include "editing/supplemental.h"
#include "link/device_packet.h"
#include "link/link_rig.h"
#include "session/session_file.h"
#include "ss_panel.h"
#include "test_support.h"

using namespace lumivex;
using session::Kind;

namespace {

// An open session in a fresh folder, and a shown window holding one panel.
struct Rig {
    // Declared first so it outlives every member below that uses its path, since members are
    // destroyed in reverse order of declaration.
    testing::TempDir dir;
    platform::AppFolder folder{dir.path()};
    testing::ScriptedPrompter prompter;
    session::SegmentTable table;
    // Binds the table, folder and prompter together; panels reach the session only through it, by
    // openFor, as does insertSegment.
    session::TableHost host{table, folder, prompter};
    session::Settings settings;
    // Each call of a panel's send callback, in order: the bytes sent and the flag passed with
    // them, which the tests find false until the update-default box is checked.
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> sent;
    QWidget window;

    // The tests rely on each token of pattern becoming a record and "BF" becoming two, so "R BF R"
    // opens with four records; current is then selected alone.
    explicit Rig(const std::string& pattern, int current) {
        testing::writePattern(dir / "s.LX2", pattern);
        table.open(dir / "s.LX2");
        table.selectOnly(current);
        // Cleared after open and select so that a test's dirty() check sees only what the panel
        // stored.
        table.clearDirty();
        window.resize(1000, 600);
        // The layout takes the window as parent and installs itself, which is what lets panel()
        // add to window.layout().
        new QVBoxLayout(&window);
    }
    template <class Panel>
    Panel* panel() {
        // The window becomes the panel's parent and owns it; the lambda captures this, so the Rig
        // must outlive every send.
        auto* p = new Panel(
            settings,
            [this](const std::vector<std::uint8_t>& b, bool d) { sent.emplace_back(b, d); },
            &window);
        window.layout()->addWidget(p);
        window.show();
        return p;
    }
    // Records are numbered from 1 to count(), so index 0 of the result is record 1.
    std::vector<Kind> kinds() const {
        std::vector<Kind> k;
        for (int n = 1; n <= table.count(); ++n)
            k.push_back(table.read(n)->kind());
        return k;
    }
    std::vector<std::uint8_t> fileBytes() const { return testing::readBytes(dir / "s.LX2"); }
};

// Buttons and boxes by their own click (a box's centre may lie beyond its
// caption); value labels by the mouse.
void click(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->click();
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

// Sends each character to w as a key press, turning '\n' into Return, and stops at the terminating
// null.
void type(QWidget* w, const char* keys) {
    for (const char* k = keys; *k; ++k) {
        if (*k == '\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClick(w, *k);
    }
}

QString text(QLabel* l) {
    return l->text();
}

// The exact title and lines the prompter must show when a store would put a biofeedback pair next
// to another; compared field by field in the refusal test.
const platform::Message kBfNextToBf{
    "Insertion error (2)!",
    {"Insertion not allowed!", "There must be one regular segment placed",
     "between two Biofeedback control", "segments in the session table."}};
const platform::Message kSsNextToSs{
    "Insertion error (3)!",
    {"Insertion not allowed!", "There must be one regular segment placed",
     "between two Supplementary Command", "segments in the session table."}};

}  // namespace

class SpecialPanelsTest : public QObject {
    Q_OBJECT
  private slots:
    // ---- Biofeedback panel -------------------------------------------------

    void bfInsertsWhatTheControlsShow() {
        // Current record 2, so an insertion goes in front of the second regular record.
        Rig r("R R", 2);
        auto* p = r.panel<ui::BfPanel>();
        QSignalSpy changed(p, &ui::BfPanel::tableChanged);
        p->openFor(r.host, false);
        QVERIFY(p->isVisible());
        QCOMPARE(p->objectName(), QString("fraQLctrl"));
        QCOMPARE(p->storeButton()->text(), QString("Insert into Session Table"));
        QCOMPARE(p->sendButton()->text(), QString("Send to Lumivex"));
        QCOMPARE(p->updateDefaultBox()->text(), QString("Update default settings"));
        // Both sliders stay hidden until a value or sensitivity label is clicked.
        QVERIFY(!p->valueSlider()->isVisible() && !p->sensSlider()->isVisible());

        // LFO #1 start by the slider, its finish by typing (a second point is ignored).
        click(p->valueLabel(editing::kColLfo1, false));
        // LFO values run in tenths of a hertz: 5 to 500 is 0.5 to 50.0, so 123 below shows as
        // 12.3.
        QVERIFY(p->valueSlider()->isVisible());
        QCOMPARE(p->valueSlider()->minimum(), 5);
        QCOMPARE(p->valueSlider()->maximum(), 500);
        p->valueSlider()->setValue(123);
        QCOMPARE(text(p->valueLabel(editing::kColLfo1, false)), QString("12.3"));
        click(p->valueLabel(editing::kColLfo1, true));
        // The second point is dropped, so the typed box reads 0.5; Return then commits 5 tenths to
        // the slider and the label drops the leading zero.
        type(p->valueSlider(), "0..5");
        QVERIFY(p->valueTyped()->isVisible());
        QCOMPARE(p->valueTyped()->text(), QString("0.5"));
        type(p->valueSlider(), "\n");
        QVERIFY(!p->valueTyped()->isVisible());
        QCOMPARE(p->valueSlider()->value(), 5);
        QCOMPARE(text(p->valueLabel(editing::kColLfo1, true)), QString(".5"));
        // Typing past the maximum gives the maximum; a pitch shows in tens.
        click(p->valueLabel(editing::kColPitch, true));
        type(p->valueSlider(), "999");
        QCOMPARE(p->valueTyped()->text(), QString("600"));
        // Escape discards the typed 600 and hides the box without moving the slider.
        QTest::keyClick(p->valueSlider(), Qt::Key_Escape);
        QVERIFY(!p->valueTyped()->isVisible());
        p->valueSlider()->setValue(457);
        // 457 shows as 450: the pitch label cuts down to tens rather than rounding.
        QCOMPARE(text(p->valueLabel(editing::kColPitch, true)), QString("450"));

        // Volume's sensor from the list, which offers no HB sensors.
        click(p->sensorLabel(editing::kColVolume));
        QListWidget* list = p->sensorList();
        QVERIFY(list->isVisible());
        // Five sensors are offered; the fifth, index 4, is Temp 2, which later lands in the high
        // nibble of block byte 14.
        QCOMPARE(list->count(), 5);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(4)).center());
        QVERIFY(!list->isVisible());
        QCOMPARE(text(p->sensorLabel(editing::kColVolume)), QString("Temp 2"));

        // Sensitivities: End and Home, and a typed Temp value.
        click(p->sensLabel(0));
        QVERIFY(p->sensSlider()->isVisible());
        QVERIFY(!p->valueSlider()->isVisible());
        QTest::keyClick(p->sensSlider(), Qt::Key_End);
        QCOMPARE(text(p->sensLabel(0)), QString("1000"));
        QTest::keyClick(p->sensSlider(), Qt::Key_Home);
        // End and Home reach the sensitivity slider's ends, 1000 and 15.
        QCOMPARE(text(p->sensLabel(0)), QString("15"));
        click(p->sensName(2));  // Temp 1 by its name
        // Clicking the name selects the same sensitivity as its label. Typing 10 and Return leaves
        // the slider at its minimum of 15 while the label shows 10, and block byte 18 keeps code
        // 15.
        type(p->sensSlider(), "10\n");
        QCOMPARE(p->sensSlider()->value(), 15);
        QCOMPARE(text(p->sensLabel(2)), QString("10"));

        // Additional controls.
        QVERIFY(!p->additionalFrame()->isVisible());
        click(p->additionalOpener());
        QVERIFY(p->additionalFrame()->isVisible());
        QCOMPARE(p->extraBox(1)->text(), QString("Recalibrate if end of range is reached"));
        // Read first because its starting state comes from the settings, and the mode bits
        // expected after the store depend on it.
        const bool syncBefore = p->extraBox(editing::kExSync)->isChecked();
        click(p->extraBox(editing::kExSync));
        QCOMPARE(p->extraBox(editing::kExSync)->isChecked(), !syncBefore);
        click(p->soundTable(2));
        click(p->okayButton());
        QVERIFY(!p->additionalFrame()->isVisible());

        // Storing inserts, emits tableChanged once, hides the panel and shows no prompt.
        click(p->storeButton());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!p->isVisible());
        QVERIFY(r.prompter.shown().empty());
        // The pair went in as records 2 and 3, pushing the old record 2 to record 4.
        QCOMPARE(r.kinds(),
                 (std::vector<Kind>{Kind::Regular, Kind::Bf1, Kind::Bf2, Kind::Regular}));
        auto block = editing::bfBlockAt(r.table, 2);
        QVERIFY(block.has_value());
        // 61 and 2 equal the slider values 123 and 5 halved with the remainder dropped; the 0x0C
        // bits of kHalvesPitch are expected set alongside.
        QCOMPARE((*block)[editing::bf::kLfo1Start], std::uint8_t(61));
        QCOMPARE((*block)[editing::bf::kLfo1Finish], std::uint8_t(2));
        QCOMPARE((*block)[editing::bf::kHalvesPitch] & 0x0C, 0x0C);
        // Clicking Sync flipped the 0x04 bit, so the low three bits are 0x07 if Sync started off
        // and 0x03 if it started on.
        QCOMPARE((*block)[editing::bf::kModes] & 0x07,
                 syncBefore ? 0x03 : 0x07);                   // always-on bits, Sync
        // Sound table index 2 comes back as the value 2 in the low two bits of the options byte.
        QCOMPARE((*block)[editing::bf::kOptions] & 0x03, 2);  // Table3
        QCOMPARE((*block)[14] >> 4, int(editing::kTemp2));    // Volume's sensor
        QCOMPARE((*block)[18] & 0x0F, 15);                    // Temp 1 at code 15
    }

    void bfUpdatesFromEitherRecordOfThePair() {
        // Opened on either the first or the second record of the pair, the panel reports and
        // updates segment 2.
        for (int current : {2, 3}) {
            Rig r("R BF R", current);
            auto* p = r.panel<ui::BfPanel>();
            p->openFor(r.host, true);
            QCOMPARE(p->storeButton()->text(), QString("Update Session Table"));
            QCOMPARE(p->segmentLabel()->text(), QString("Seg. # 2"));
            QVERIFY(p->isUpdating());
            click(p->valueLabel(editing::kColLfo2, false));
            p->valueSlider()->setValue(250);
            click(p->storeButton());
            QVERIFY(!p->isVisible());
            // Still four records: an update rewrites the pair in place, and 250 tenths is stored
            // as 125.
            QCOMPARE(r.table.count(), 4);
            QCOMPARE((*editing::bfBlockAt(r.table, 2))[editing::bf::kLfo2Start], std::uint8_t(125));
            QVERIFY(r.table.dirty());
        }
    }

    void bfToolbarCommitsAnUpdateButNotAnInsertion() {
        Rig r("R BF R", 2);
        auto* p = r.panel<ui::BfPanel>();
        p->openFor(r.host, false);  // from the menu: inserts
        // Opened for insertion, commitIfUpdating returns false and writes nothing, so the count
        // stays at 4.
        QVERIFY(!p->commitIfUpdating());
        QCOMPARE(r.table.count(), 4);
        p->openFor(r.host, true);
        click(p->valueLabel(editing::kColBrite1, true));
        // The 7 is still only in the typed box; commitIfUpdating takes it, emits tableChanged,
        // closes the panel and stores 7 in kBrite1's high nibble.
        type(p->valueSlider(), "7");  // typed but not entered: the toolbar commits it
        QSignalSpy changed(p, &ui::BfPanel::tableChanged);
        QVERIFY(p->commitIfUpdating());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!p->isVisible());
        QCOMPARE((*editing::bfBlockAt(r.table, 2))[editing::bf::kBrite1] >> 4, 7);
        QVERIFY(r.table.dirty());
    }

    void bfNextToAnotherBfIsRefused() {
        // Before the pair, and between the pair and the regular segment after it.
        for (int current : {2, 4}) {
            Rig r("R BF R", current);
            auto* p = r.panel<ui::BfPanel>();
            p->openFor(r.host, false);
            const auto before = r.fileBytes();
            QSignalSpy changed(p, &ui::BfPanel::tableChanged);
            click(p->storeButton());
            // A refusal shows exactly one message, emits nothing, keeps the file bytes and the
            // dirty flag as they were and leaves the panel open.
            QCOMPARE(r.prompter.shown().size(), std::size_t(1));
            QCOMPARE(r.prompter.last().title, kBfNextToBf.title);
            QCOMPARE(r.prompter.last().lines, kBfNextToBf.lines);
            QCOMPARE(changed.count(), 0);
            QVERIFY(p->isVisible());  // the settings stay to be stored elsewhere or cancelled
            QVERIFY(r.fileBytes() == before);
            QVERIFY(!r.table.dirty());
        }
    }

    void bfUpdateOfAPairThatMovedSaysSo() {
        Rig r("R BF R", 2);
        auto* p = r.panel<ui::BfPanel>();
        p->openFor(r.host, true);
        // The table changes under the open panel: the pair is no longer at 2.
        QCOMPARE(session::insertSegment(r.host), session::Outcome::Done);
        // Any prompts from the insertion itself are dropped, so the count below sees only the
        // store's message.
        r.prompter.clear();
        const auto before = r.fileBytes();
        click(p->storeButton());
        QCOMPARE(r.prompter.shown().size(), std::size_t(1));
        // The store finds the pair no longer at the segment it was opened on, refuses with an
        // Update error and writes nothing.
        QCOMPARE(r.prompter.last().title, std::string("Update error"));
        QVERIFY(r.fileBytes() == before);
        QVERIFY(p->isVisible());
    }

    void bfSendsTheBlockAndRemembersIt() {
        Rig r("R R", 1);
        auto* p = r.panel<ui::BfPanel>();
        p->openFor(r.host, false);
        // LFO #2's sensor is set to the third list item, expected back as kEdr2 in the low nibble
        // of byte 15.
        click(p->sensorLabel(editing::kColLfo2));
        QListWidget* list = p->sensorList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        click(p->sendButton());
        click(p->updateDefaultBox());
        click(p->sendButton());
        // Two sends, the first with the default box unchecked and the second with it checked; the
        // bytes equal the editor's block.
        QCOMPARE(r.sent.size(), std::size_t(2));
        const auto expected = p->editor().block();
        QCOMPARE(r.sent[0].first, std::vector<std::uint8_t>(expected.begin(), expected.end()));
        QCOMPARE(r.sent[0].first[15] & 0x0F, int(editing::kEdr2));
        QVERIFY(!r.sent[0].second);
        QVERIFY(r.sent[1].second);
        QVERIFY(p->isVisible());  // sending leaves the panel open
        // The next opening starts from what was sent.
        click(p->cancelButton());
        QVERIFY(!p->isVisible());
        p->openFor(r.host, false);
        // Reopening shows EDR 2 again though nothing was stored, so the panel keeps the last sent
        // settings, while the table stays at two clean records.
        QCOMPARE(text(p->sensorLabel(editing::kColLfo2)), QString("EDR 2"));
        QVERIFY(r.table.count() == 2 && !r.table.dirty());

        // Built without a callback, the panel disables Send; linkSender with no link gives an
        // empty callable.
        ui::BfPanel silent(r.settings);
        QVERIFY(!silent.sendButton()->isEnabled());
        QVERIFY(!ui::BfPanel::linkSender(nullptr));
    }

    // ---- Supplemental panel ------------------------------------------------

    void ssInsertsByBoxesSliderAndTyping() {
        Rig r("R R", 2);
        auto* p = r.panel<ui::SsPanel>();
        QSignalSpy changed(p, &ui::SsPanel::tableChanged);
        p->openFor(r.host, false);
        QCOMPARE(p->objectName(), QString("fraXtraCmnds"));
        bool titled = false;
        // The title label has no accessor, so every child label is searched for its text.
        for (auto* l : p->findChildren<QLabel*>())
            titled |= l->text() == QString("Supplimental Lumivex Controls");
        QVERIFY(titled);
        QCOMPARE(p->updateDefaultBox()->text(), QString("Update default sttings"));
        QCOMPARE(p->monoBox()->text(), QString("Allow Mono-color mode"));
        QCOMPARE(p->valueBox(5)->toolTip(),
                 QString("Set the ratio of the base binaral beat frequencies"));
        QCOMPARE(p->button(0)->text(), QString("Insert into Session Table"));
        QCOMPARE(p->button(1)->text(), QString("Send to Lumivex"));
        QCOMPARE(p->button(2)->text(), QString("Cancel"));
        // The settings' defaults: only LFO #1 checked.
        QVERIFY(p->valueBox(0)->isChecked() && !p->valueBox(3)->isChecked());
        // A value's label is enabled only while its box is checked.
        QVERIFY(!p->valueLabel(3)->isEnabled());
        QCOMPARE(text(p->valueLabel(0)), QString("7.83"));

        // LFO #1 by typing (a point too many is ignored), Volume by the slider.
        click(p->valueLabel(0));
        QVERIFY(p->slider()->isVisible());
        // Supplemental LFO values run in hundredths, so 12.25 is slider 1225; the second point is
        // ignored.
        type(p->slider(), "12..25\n");
        QCOMPARE(p->slider()->value(), 1225);
        QCOMPARE(text(p->valueLabel(0)), QString("12.25"));
        click(p->valueBox(3));
        QVERIFY(p->valueLabel(3)->isEnabled());
        click(p->valueLabel(3));
        QCOMPARE(p->slider()->maximum(), 255);
        p->slider()->setValue(90);
        QCOMPARE(text(p->valueLabel(3)), QString("90"));
        // 300 is clamped to the volume's maximum of 255, and the point typed next is ignored
        // before Return commits 255.
        type(p->slider(), "300");  // beyond the maximum, and no decimal point for a volume
        QCOMPARE(p->typedBox()->text(), QString("255"));
        type(p->slider(), ".\n");
        QCOMPARE(text(p->valueLabel(3)), QString("255"));
        // Unchecking the selected value parks the slider.
        click(p->valueBox(3));
        // Unchecking the selected value hides the slider.
        QVERIFY(!p->slider()->isVisible());
        click(p->valueBox(3));
        click(p->monoBox());

        click(p->button(0));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!p->isVisible());
        // A supplemental command is a single record, inserted in front of current record 2.
        QCOMPARE(r.kinds(), (std::vector<Kind>{Kind::Regular, Kind::Supplemental, Kind::Regular}));
        auto block = editing::ssBlockAt(r.table, 2);
        QVERIFY(block.has_value());
        // Bytes 0 and 1 hold 12.25 as codeFloat encodes it with kLfoScale, and the record's
        // StartFreq1 also reads 12.25.
        const auto lfo = editing::codeFloat(12.25, editing::kLfoScale);
        QCOMPARE((*block)[0], lfo[0]);
        QCOMPARE((*block)[1], lfo[1]);
        QCOMPARE((*block)[editing::ss::kVolume], std::uint8_t(255));
        // The flag byte expected once LFO #1, Volume and the mono box are all checked.
        QCOMPARE((*block)[editing::ss::kFlags], std::uint8_t(0x60 | 0x01 | 0x08));
        QCOMPARE(r.table.read(2)->StartFreq1, 12.25f);
    }

    void ssUpdatesTheSegmentItWasOpenedOn() {
        Rig r("R SS R", 2);
        auto* p = r.panel<ui::SsPanel>();
        p->openFor(r.host, true);
        QCOMPARE(p->button(0)->text(), QString("Update Session Table"));
        QCOMPARE(p->segmentLabel()->text(), QString("Seg. # 2"));
        click(p->valueBox(5));
        click(p->valueLabel(5));
        // The ratio slider has six steps, 0 to 5; step 1 shows 0.67 and is stored as ratio byte 4
        // with kRatioOn set.
        QCOMPARE(p->slider()->maximum(), 5);
        p->slider()->setValue(1);
        QCOMPARE(text(p->valueLabel(5)), QString("0.67"));
        click(p->button(0));
        QVERIFY(!p->isVisible());
        QCOMPARE(r.table.count(), 3);
        auto block = *editing::ssBlockAt(r.table, 2);
        QCOMPARE(block[editing::ss::kRatio], std::uint8_t(4));
        QVERIFY(block[editing::ss::kFlags] & editing::ss::kRatioOn);

        // Reopened from the table and left by a toolbar click, it writes back.
        p->openFor(r.host, true);
        // Reopening reads the stored ratio back, still 0.67.
        QCOMPARE(text(p->valueLabel(5)), QString("0.67"));
        click(p->valueLabel(5));
        p->slider()->setValue(5);
        // Cleared so the dirty check below shows that the toolbar commit wrote the record; slider
        // step 5 is stored as ratio byte 0.
        r.table.clearDirty();
        QVERIFY(p->commitIfUpdating());
        QCOMPARE((*editing::ssBlockAt(r.table, 2))[editing::ss::kRatio], std::uint8_t(0));
        QVERIFY(r.table.dirty());
    }

    void ssNextToAnotherSsIsRefused() {
        // Record 2, in front of the command, and record 3, right after it, are both refused with
        // the Supplementary Command message.
        for (int current : {2, 3}) {
            Rig r("R SS R", current);
            auto* p = r.panel<ui::SsPanel>();
            p->openFor(r.host, false);
            const auto before = r.fileBytes();
            click(p->button(0));
            QCOMPARE(r.prompter.shown().size(), std::size_t(1));
            QCOMPARE(r.prompter.last().title, kSsNextToSs.title);
            QCOMPARE(r.prompter.last().lines, kSsNextToSs.lines);
            QVERIFY(p->isVisible());
            QVERIFY(r.fileBytes() == before);
        }
    }

    void ssSendsTheBlockAndStaysOpen() {
        Rig r("R R", 1);
        auto* p = r.panel<ui::SsPanel>();
        p->openFor(r.host, false);
        click(p->button(1));
        click(p->updateDefaultBox());
        click(p->button(1));
        QCOMPARE(r.sent.size(), std::size_t(2));
        // The defaults: LFO #1 7.83 Hz alone.
        const std::vector<std::uint8_t> expected{191, 169, 0, 0, 0, 0, 0, 0, 0, 0x60, 0, 0};
        // The block produced when only LFO #1 is checked, compared whole.
        QCOMPARE(r.sent[0].first, expected);
        // As with the biofeedback panel, the flag follows the update-default box, and sending
        // neither closes the panel nor marks the table.
        QVERIFY(!r.sent[0].second && r.sent[1].second);
        QVERIFY(p->isVisible());
        QVERIFY(!r.table.dirty());
        click(p->button(2));
        QVERIFY(!p->isVisible());
        QCOMPARE(r.table.count(), 2);
    }

    // ---- Through the device link -----------------------------------------

    void linkSendersQueueTheDeviceCommands() {
        // Supplies a link whose port records every frame queued on it.
        testing::LinkRig link;
        Rig r("R R", 1);
        auto* bf = r.panel<ui::BfPanel>();
        bf->setSender(ui::BfPanel::linkSender(&link.link()));
        bf->openFor(r.host, false);
        click(bf->updateDefaultBox());
        click(bf->sendButton());
        // The update-default box was checked, so the second half goes out with its default
        // command; byte 2 of each frame holds the command.
        auto f = link.port.frames();
        QCOMPARE(f.size(), std::size_t(4));  // Stop, first half, second half, Stop
        QCOMPARE(f[1][2], link::command::kBiofeedback1);
        QCOMPARE(f[2][2], link::command::kBiofeedback2Default);

        auto* ss = r.panel<ui::SsPanel>();
        ss->setSender(ui::SsPanel::linkSender(&link.link()));
        ss->openFor(r.host, false);
        click(ss->button(1));
        f = link.port.frames();
        // frames() returns everything queued so far, so the supplemental frames follow the four
        // biofeedback ones and index 5 is checked for its command.
        QVERIFY(f.size() > 4);
        QCOMPARE(f[5][2], link::command::kSpecialValues);
    }
};

QTEST_MAIN(SpecialPanelsTest)
#include "special_panels_test.moc"
