/*
 * Qt Test cases that drive the Wave Table Generator window through a scripted prompter, a fake
 * file chooser and a temporary program folder. Expected tables, texts and packets are computed
 * with the sound library's own functions (generate, includeText, loadSoundFile, soundSendPackets)
 * rather than written out as fixed bytes. Each test builds a Fixture. Chooser answers are queued
 * with visit() before the click that opens the dialog, and prompter answers are set with answer()
 * before the message appears. The sender stored in the fixture records every packet list the
 * window hands over, so Send can be checked without hardware.
 */
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <memory>

#include "click_label.h"
#include "fake_file_chooser.h"
#include "sound/sound_file.h"
#include "sound/sound_include.h"
#include "sound/sound_send.h"
#include "test_support.h"
#include "wave_graph.h"
#include "wave_table_window.h"

using namespace lumivex;
using lumivex::testing::FakeFileChooser;
using lumivex::testing::ScriptedPrompter;
using lumivex::testing::TempDir;
using Press = FakeFileChooser::Press;
namespace fs = std::filesystem;

namespace {

// A generator window over a fresh program folder, with scripted boxes and dialog.
struct Fixture {
    // Given to the window as its program folder, so opened, saved and include files all live here.
    TempDir dir;
    ScriptedPrompter prompter;
    FakeFileChooser chooser;
    // One entry per call of the sender, holding the packets passed in that call.
    std::vector<std::vector<sound::UploadPacket>> sent;
    // The value the sender returns to the window for each send.
    bool linkAccepts = true;
    // Declared last so it is destroyed first, before the prompter and chooser it was built with.
    std::unique_ptr<ui::WaveTableWindow> window;

    // With withLink false, send stays an empty std::function; the last test shows that Send then
    // opens no dialog.
    explicit Fixture(bool withLink = true) {
        ui::WaveTableWindow::SoundSender send;
        if (withLink) {
            // Captures this, so the Fixture must stay where it was built while the window lives.
            send = [this](const std::vector<sound::UploadPacket>& packets) {
                sent.push_back(packets);
                return linkAccepts;
            };
        }
        window = std::make_unique<ui::WaveTableWindow>(prompter, chooser,
                                                       platform::AppFolder(dir.path()), send);
    }
    void click(int button) { QTest::mouseClick(window->button(button), Qt::LeftButton); }
    // Clicking the picture opens the shape frame, and clicking the choice whose index is the
    // enum's value sets that component's shape.
    void chooseShape(int component, sound::WaveShape shape) {
        QTest::mouseClick(window->picture(component), Qt::LeftButton);
        QTest::mouseClick(window->shapeChoice(static_cast<int>(shape)), Qt::LeftButton);
    }
    // std::get throws if generate() returns its other alternative, so this is used only for
    // settings that produce a table.
    static sound::Generation generated(const sound::WaveSettings& s) {
        return std::get<sound::Generation>(sound::generate(s));
    }
    // Boxes 0 to 4 hold max, min, cycles, factor and offset, as the first test shows.
    QString box(int k) const { return window->tableBox(k)->text(); }
};

// Phases are always {0, 64, 0, 0} and every table byte is fill. QVERIFY returns from this void
// function on failure, and the test then goes on.
void writeSoundFile(const fs::path& path, std::array<std::uint8_t, 4> amps,
                    std::array<std::uint8_t, 4> shapes, std::uint8_t fill) {
    sound::SoundRecord r;
    r.amplitudes = amps;
    r.phases = {0, 64, 0, 0};
    r.shapes = shapes;
    r.table.fill(fill);
    QVERIFY(sound::saveSoundFile(path, r));
}

}  // namespace

class WaveTableWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void opensWithTheDefaultTable() {
        Fixture f;
        QCOMPARE(f.window->objectName(), QString("frmWaveGen"));
        QCOMPARE(f.window->windowTitle(), QString("Wave Table Generator"));
        sound::Generation g = Fixture::generated(sound::WaveSettings{});
        QCOMPARE(f.window->table(), g.table);
        QCOMPARE(f.box(0), QString::number(g.maxValue));
        QCOMPARE(f.box(1), QString::number(g.minValue));
        // The default settings use 4 cycles.
        QCOMPARE(f.box(2), QString("4"));
        QCOMPARE(f.box(3), QString::fromStdString(sound::factorText(g.factor)));
        QCOMPARE(f.box(4), QString::number(g.offset));
        const char* captions[] = {"Open Sound File",       "Save Sound File",
                                  "Save Sound File As...", "Send Sound Tables to Lumivex",
                                  "View Table Values",     "Cancel"};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(f.window->button(k)->text(), QString(captions[k]));
    }

    // Shown and exposed so a real paint can be counted after the change.
    void movingAnAmplitudeSliderRegeneratesAndRedraws() {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const auto before = f.window->table();
        const int generations = f.window->generations();
        const int paints = f.window->graph()->paints();

        // Expected settings are taken before the key press, with amplitude 1 set by hand to the
        // value the slider should reach.
        auto s = f.window->settings();
        s.components[1].amplitude = 90;
        // PageDown moves the slider from its default of 100 to 90. The window must regenerate
        // exactly once, not once per signal.
        QTest::keyClick(f.window->amplitudeSlider(1), Qt::Key_PageDown);
        QCOMPARE(f.window->amplitudeSlider(1)->value(), 90);
        QCOMPARE(f.window->generations(), generations + 1);
        QVERIFY(f.window->table() != before);
        QCOMPARE(f.window->table(), Fixture::generated(s).table);
        QCOMPARE(f.window->graph()->table(), f.window->table());
        // QTRY_VERIFY is needed because painting happens later in the event loop.
        QTRY_VERIFY(f.window->graph()->paints() > paints);

        // The factor found is where the next generation starts from.
        s = f.window->settings();
        s.components[2].phase = 64;
        f.window->phaseSlider(2)->setValue(64);
        QCOMPARE(f.window->table(), Fixture::generated(s).table);
        QCOMPARE(f.box(3), QString::fromStdString(sound::factorText(Fixture::generated(s).factor)));
    }

    void typedParametersRegenerate() {
        Fixture f;
        f.window->tableBox(2)->setText("2");
        // settings() is read after the text is set but before editingFinished, and already has
        // cycles 2, so it takes the value from the box.
        auto s = f.window->settings();
        emit f.window->tableBox(2)->editingFinished();
        QCOMPARE(s.cycles, 2.0);
        QCOMPARE(f.window->table(), Fixture::generated(s).table);
        // No table has zero cycles: the box shows the count used instead.
        f.window->tableBox(2)->setText("0");
        emit f.window->tableBox(2)->editingFinished();
        QCOMPARE(f.box(2), QString("1"));
    }

    // Zeroing the first three amplitudes shows nothing. Only the fourth leaves all of them at
    // zero, which shows one message and keeps the last table and the max box.
    void allAmplitudesZeroSaysSoAndKeepsTheTable() {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            f.window->amplitudeSlider(i)->setValue(0);
        QVERIFY(f.prompter.shown().empty());
        const auto kept = f.window->table();
        const QString max = f.box(0);
        f.window->amplitudeSlider(3)->setValue(0);
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QCOMPARE(f.prompter.last().text(), std::string("All Amplitude values are set to zero"));
        QCOMPARE(f.window->table(), kept);
        QCOMPARE(f.box(0), max);
    }

    // A silent file opened keeps the previous table on show: neither Save,
    // Save As nor Send may carry that table in its name.
    void aSilentTableIsNeverSavedOrSent() {
        Fixture f;
        writeSoundFile(f.dir / "silent.snd", {0, 0, 0, 0}, {0, 0, 0, 0}, 0x33);
        const auto before = lumivex::testing::readBytes(f.dir / "silent.snd");
        // Queues one dialog answer naming "silent" in the temp folder; the window resolves it to
        // silent.snd.
        f.chooser.visit({Press{"silent", {}, f.dir.path()}});
        f.click(0);
        QCOMPARE(f.window->currentFile().value(), f.dir / "silent.snd");
        f.prompter.clear();
        // Save, Save As and Send each show the zero message once and do nothing else.
        for (int button : {1, 2, 3}) {
            f.click(button);
            QCOMPARE(f.prompter.shown().size(), std::size_t(1));
            QCOMPARE(f.prompter.last().text(), std::string("All Amplitude values are set to zero"));
            f.prompter.clear();
        }
        // The one recorded setup is the Open dialog, so none of the three buttons opened a dialog.
        QCOMPARE(f.chooser.setups.size(), std::size_t(1));  // no dialog after the Open
        QVERIFY(f.sent.empty());
        // The file's bytes are compared to show Save did not rewrite it.
        QCOMPARE(lumivex::testing::readBytes(f.dir / "silent.snd"), before);
    }

    // show() re-enters the window by ending the factor box's edit while the message is up. A count
    // of 1 after zeroing all four amplitudes shows that nested request adds no second message.
    void theZeroMessageIsShownOnceWhenItTakesTheFocusFromATypedBox() {
        // The box steals the focus from the factor box, whose editing then
        // ends and asks for another generation while the box is up.
        struct FocusTakingPrompter : platform::Prompter {
            std::function<void()> whileShown;
            int shown = 0;
            platform::Answer show(const platform::Message&) override {
                ++shown;
                if (whileShown) whileShown();
                return platform::Answer::Ok;
            }
        } prompter;
        TempDir dir;
        FakeFileChooser chooser;
        ui::WaveTableWindow w(prompter, chooser, platform::AppFolder(dir.path()));
        prompter.whileShown = [&] { emit w.tableBox(3)->editingFinished(); };
        for (int i = 0; i < 4; ++i)
            w.amplitudeSlider(i)->setValue(0);
        QCOMPARE(prompter.shown, 1);
        // With all amplitudes still zero, a new typed factor shows the message again, giving 2.
        w.tableBox(3)->setText("2");
        emit w.tableBox(3)->editingFinished();
        QCOMPARE(prompter.shown, 2);
    }

    void shapeChoiceSetsTheComponentsShape() {
        Fixture f;
        // isVisibleTo is used because the window itself is never shown here.
        QVERIFY(!f.window->shapeFrame()->isVisibleTo(f.window.get()));
        auto s = f.window->settings();
        s.components[2].shape = sound::WaveShape::Square;
        QTest::mouseClick(f.window->picture(2), Qt::LeftButton);
        QVERIFY(f.window->shapeFrame()->isVisibleTo(f.window.get()));
        QCOMPARE(f.window->shapeFrame()->title(), QString("Select Waveform"));
        QTest::mouseClick(f.window->shapeChoice(2), Qt::LeftButton);
        QVERIFY(!f.window->shapeFrame()->isVisibleTo(f.window.get()));
        QCOMPARE(f.window->settings().components, s.components);
        QCOMPARE(f.window->table(), Fixture::generated(s).table);
        // After the choice, the component's picture uses the same pixmap as the chosen shape.
        QCOMPARE(f.window->picture(2)->pixmap().toImage(),
                 f.window->shapeChoice(2)->pixmap().toImage());
    }

    void picturesComeFromTheProgramFolderOrAreDrawn() {
        TempDir dir;
        QImage red(16, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The upper-case file name is the one the window loads for choice 1.
        QVERIFY(red.save(QString::fromStdString((dir / "Triangle.BMP").string()), "BMP"));
        ScriptedPrompter prompter;
        FakeFileChooser chooser;
        ui::WaveTableWindow w(prompter, chooser, platform::AppFolder(dir.path()));
        const QImage triangle = w.shapeChoice(1)->pixmap().toImage();
        // A red centre pixel shows the window took choice 1's picture from the file.
        QCOMPARE(triangle.pixelColor(triangle.width() / 2, triangle.height() / 2), QColor(Qt::red));
        // Missing files: each shape is drawn, and the four differ.
        for (int s : {0, 2, 3}) {
            const QImage drawn = w.shapeChoice(s)->pixmap().toImage();
            QVERIFY(!drawn.isNull());
            QVERIFY(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2) != QColor(Qt::red));
        }
        QVERIFY(w.shapeChoice(0)->pixmap().toImage() != w.shapeChoice(2)->pixmap().toImage());
        QVERIFY(w.shapeChoice(2)->pixmap().toImage() != w.shapeChoice(3)->pixmap().toImage());
    }

    void viewTogglesBetweenGraphAndListing() {
        Fixture f;
        const int generations = f.window->generations();
        // Button 4 switches to the listing; this generates once more and renames the button.
        f.click(4);
        QVERIFY(!f.window->showingGraph());
        QCOMPARE(f.window->button(4)->text(), QString("View Graph"));
        auto listed = [&] { return f.window->listing()->toPlainText().trimmed(); };
        auto included = [&] {
            // includeText uses CR LF line ends, while the text edit holds only LF, so CRs are
            // removed before comparing.
            return QString::fromStdString(sound::includeText(f.window->table()))
                .remove('\r')
                .trimmed();
        };
        QCOMPARE(listed(), included());
        QCOMPARE(f.window->generations(), generations + 1);
        // The listing follows later regenerations as well as the switch.
        f.window->amplitudeSlider(0)->setValue(40);
        QCOMPARE(listed(), included());
        // 15 newlines after trimming means 16 listed lines.
        QCOMPARE(listed().count('\n'), 15);
        f.click(4);
        QVERIFY(f.window->showingGraph());
        QCOMPARE(f.window->button(4)->text(), QString("View Table Values"));
    }

    void saveAndOpenRoundTrip() {
        Fixture f;
        f.window->amplitudeSlider(0)->setValue(30);
        f.window->phaseSlider(1)->setValue(64);
        f.chooseShape(3, sound::WaveShape::Sawtooth);
        // No file yet: Save acts as Save As; the name gets the ".snd" extension.
        f.chooser.visit({Press{"tone.txt", {}, f.dir.path()}});
        f.click(1);
        QCOMPARE(f.chooser.setups.back().mode, platform::ChooserMode::SaveTableAs);
        QCOMPARE(f.chooser.setups.back().pattern, std::string("*.snd"));
        const fs::path file = f.dir / "tone.snd";
        QCOMPARE(f.window->currentFile().value(), file);
        auto saved = sound::loadSoundFile(file);
        QVERIFY(std::holds_alternative<sound::SoundRecord>(saved));
        // The file holds the record built from the current components and table.
        QCOMPARE(std::get<sound::SoundRecord>(saved),
                 sound::makeSoundRecord(f.window->settings().components, f.window->table()));
        const auto settings = f.window->settings();
        const auto table = f.window->table();

        // A second window opens the same file by its bare name and must show the same settings,
        // sliders and table.
        Fixture g;
        g.chooser.visit({Press{"tone", {}, f.dir.path()}});
        g.click(0);
        QCOMPARE(g.chooser.setups.back().mode, platform::ChooserMode::OpenTable);
        QCOMPARE(g.chooser.setups.back().title, std::string("Open sound table file"));
        QCOMPARE(g.window->settings().components, settings.components);
        QCOMPARE(g.window->amplitudeSlider(0)->value(), 30);
        QCOMPARE(g.window->table(), table);
        QCOMPARE(g.window->currentFile().value(), file);

        // Save now writes the opened file without asking.
        g.window->amplitudeSlider(2)->setValue(5);
        g.click(1);
        // Still one setup, so Save wrote the open file without a dialog.
        QCOMPARE(g.chooser.setups.size(), std::size_t(1));
        QCOMPARE(int(std::get<sound::SoundRecord>(sound::loadSoundFile(file)).amplitudes[2]), 5);
    }

    void saveAsOverAnExistingFileAsksFirst() {
        Fixture f;
        const fs::path file = f.dir / "old.snd";
        writeSoundFile(file, {1, 2, 3, 4}, {0, 0, 0, 0}, 7);
        const auto before = lumivex::testing::readBytes(file);
        // The first attempt answers No, which leaves the file's bytes unchanged and no current
        // file.
        f.prompter.answer(platform::Answer::No);
        f.chooser.visit({Press{"old.snd", {}, f.dir.path()}});
        f.click(2);
        QCOMPARE(
            f.prompter.last().lines,
            (std::vector<std::string>{"File already exists !", "Do you wish to overwrite it?"}));
        QCOMPARE(lumivex::testing::readBytes(file), before);
        QVERIFY(!f.window->currentFile());

        f.prompter.answer(platform::Answer::Yes);
        f.chooser.visit({Press{"old.snd", {}, f.dir.path()}});
        f.click(2);
        // The second attempt answers Yes and writes the default amplitude 100 over the old 1.
        QCOMPARE(int(std::get<sound::SoundRecord>(sound::loadSoundFile(file)).amplitudes[0]), 100);
        QCOMPARE(f.window->currentFile().value(), file);
    }

    void openTakesOutOfRangeValuesAsTheDefaultsAndRefusesOtherFiles() {
        Fixture f;
        writeSoundFile(f.dir / "wild.snd", {200, 50, 0, 0}, {9, 2, 0, 3}, 0);
        lumivex::testing::writeBytes(f.dir / "short.snd", {1, 2, 3});
        // The damaged file is refused with its message; the dialog stays for another choice.
        f.chooser.visit({Press{"short.snd", {}, f.dir.path()}, Press{"wild.snd"}});
        auto s = f.window->settings();
        f.click(0);
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QCOMPARE(f.prompter.last().title, std::string("Sound File Error"));
        // Amplitude 200 is out of range and becomes the default 100, while 50 and the file's phase
        // 64 are kept.
        QCOMPARE(f.window->amplitudeSlider(0)->value(), 100);
        QCOMPARE(f.window->amplitudeSlider(1)->value(), 50);
        QCOMPARE(f.window->phaseSlider(1)->value(), 64);
        const auto c = f.window->settings().components;
        // Shape 9 is out of range and becomes Sine; shapes 2 and 3 load as Square and Sawtooth.
        QCOMPARE(c[0].shape, sound::WaveShape::Sine);
        QCOMPARE(c[1].shape, sound::WaveShape::Square);
        QCOMPARE(c[3].shape, sound::WaveShape::Sawtooth);
        s.components = c;
        QCOMPARE(f.window->table(), Fixture::generated(s).table);
    }

    void cancelClosesTheWindowOutsideEngineeringMode() {
        Fixture f;
        f.window->show();
        f.click(5);
        // Outside engineering mode, button 5 hides the window and writes no include file.
        QVERIFY(!f.window->isVisible());
        QVERIFY(!fs::exists(f.dir / "SoundTable1.inc"));
    }

    void includeFileIsWrittenForTheChosenTable() {
        Fixture f;
        f.window->setEngineeringMode(true);
        f.window->show();
        QCOMPARE(f.window->button(5)->text(), QString("Save As Include File"));
        // Zeroing one amplitude gives a table different from the default before writing.
        f.window->amplitudeSlider(3)->setValue(0);
        f.click(5);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->includeFrame()->isVisible());
        for (int n = 0; n < 4; ++n)
            QCOMPARE(f.window->includeOption(n)->text(), QString("SoundTable %1").arg(n + 1));
        // Option 2 writes SoundTable3.inc: its text plus one more CR LF, and no other table file.
        QTest::mouseClick(f.window->includeOption(2), Qt::LeftButton);
        QVERIFY(!f.window->includeFrame()->isVisible());
        const auto bytes = lumivex::testing::readBytes(f.dir / "SoundTable3.inc");
        QCOMPARE(std::string(bytes.begin(), bytes.end()),
                 sound::includeText(f.window->table()) + "\r\n");
        QVERIFY(!fs::exists(f.dir / "SoundTable1.inc"));

        f.click(5);
        // The include frame's own cancel closes it, and leaving engineering mode restores the
        // Cancel caption.
        QTest::mouseClick(f.window->includeCancel(), Qt::LeftButton);
        QVERIFY(!f.window->includeFrame()->isVisible());
        f.window->setEngineeringMode(false);
        QCOMPARE(f.window->button(5)->text(), QString("Cancel"));
    }

    void sendHandsTheListedTablesToTheLink() {
        Fixture f;
        writeSoundFile(f.dir / "a.snd", {100, 0, 0, 0}, {0, 0, 0, 0}, 0x11);
        writeSoundFile(f.dir / "b.snd", {100, 0, 0, 0}, {0, 0, 0, 0}, 0x22);
        // An empty name with a list of two files: b.snd, then a.snd.
        f.chooser.visit({Press{"", {}, f.dir.path(), {f.dir / "b.snd", f.dir / "a.snd"}}});
        const int generations = f.window->generations();
        f.click(3);
        const auto& setup = f.chooser.setups.back();
        QCOMPARE(setup.mode, platform::ChooserMode::SendSoundData);
        QCOMPARE(setup.title, std::string("Send Sound files to Lumivex"));
        QCOMPARE(setup.pattern, std::string("*.snd"));
        QCOMPARE(f.sent.size(), std::size_t(1));
        const auto& packets = f.sent[0];
        // Start, Address, four Data packets per table, End.
        QCOMPARE(packets.size(), std::size_t(2 + 8 + 1));
        QCOMPARE(packets[0], (sound::UploadPacket{3, 0xA3, 0x8A, 0x13}));
        QCOMPARE(packets[1][4], std::uint8_t(0xCE));
        // Byte 4 of packet 2 is the first data packet of b.snd. Packet 6 (2 + 4) starts a.snd, so
        // files are sent in listed order.
        QCOMPARE(packets[2][4], std::uint8_t(0x22));  // b.snd first, as listed
        QCOMPARE(packets[6][4], std::uint8_t(0x11));
        // The whole list must equal the library's packets for the same files.
        auto tables = sound::readSendTables({f.dir / "b.snd", f.dir / "a.snd"});
        QCOMPARE(packets, std::get<std::vector<sound::UploadPacket>>(sound::soundSendPackets(
                              std::get<std::vector<sound::SoundTableBytes>>(tables))));
        // Send also regenerates once.
        QCOMPARE(f.window->generations(), generations + 1);
    }

    void sendWithNothingToSendOrNoLinkSaysSo() {
        Fixture f;
        // An empty answer selects nothing, so nothing is sent and the window shows the "none
        // selected" error.
        f.chooser.visit({Press{""}});
        f.click(3);
        QVERIFY(f.sent.empty());
        QCOMPARE(f.prompter.last().title, std::string("Error sending data to Lumivex"));
        QCOMPARE(f.prompter.last().lines,
                 (std::vector<std::string>{"No sound tables have been selected."}));

        // Without a sender, Send reports the error before opening any dialog.
        Fixture none(false);
        none.click(3);
        QVERIFY(none.chooser.setups.empty());
        QCOMPARE(none.prompter.last().title, std::string("Error sending data to Lumivex"));
    }
};

// QTEST_MAIN supplies main() and the QApplication. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(WaveTableWindowTest)
#include "wave_table_window_test.moc"
