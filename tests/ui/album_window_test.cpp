// The file manager window's album, upload, code, conversion and sound modes,
// driven through the upload commands against an in-memory serial port.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

#include "album/album.h"
#include "album/session_upload.h"
#include "album/srec_converter.h"
#include "app_context.h"
#include "file_manager_window.h"
#include "link/device_link.h"
#include "link/fake_serial_port.h"
#include "sound/sound_file.h"
#include "test_support.h"
#include "upload_commands.h"
#include "wave_table_window.h"

using namespace lumivex;
namespace fs = std::filesystem;
using platform::Answer;
using platform::ChooserMode;

namespace {

// ---- the wire ----------------------------------------------------------------

struct Packet {
    // The byte after the two sync bytes; decode uses 0xFF for a packet whose header did not match.
    std::uint8_t command = 0;
    std::vector<std::uint8_t> payload;  // between the command and the check word
    bool checked = true;                // the check word matched
    // The first two payload bytes read high byte first, or -1 when the payload is shorter, as for
    // every 3-byte packet.
    int word() const { return payload.size() >= 2 ? payload[0] << 8 | payload[1] : -1; }
};

// Splits what the port received into upload packets and checks each check
// word (the 16-bit sum of the bytes before it).
std::vector<Packet> decode(const std::vector<std::uint8_t>& wire, std::size_t from = 0) {
    std::vector<Packet> out;
    std::size_t i = from;
    // A packet needs at least its two sync bytes and its command byte; a tail shorter than 3 bytes
    // is dropped without a marker.
    while (i + 3 <= wire.size()) {
        // A wrong header ends decoding, since no length after it can be trusted; the 0xFF
        // unchecked entry makes checks on size or on x.checked fail.
        if (wire[i] != 0xA3 || wire[i + 1] != 0x8A) {
            out.push_back({0xFF, {}, false});
            break;
        }
        const std::uint8_t cmd = wire[i + 2];
        std::size_t length = 0;
        // Lengths count the whole packet: three header bytes, the payload and a two-byte check
        // word. So a 0x01 packet carries 64 payload bytes and a 0x00 packet two. Any command not
        // listed is taken as a bare 3-byte packet.
        switch (cmd) {
            case 0x13:
                length = 3;
                break;
            case 0x00:
                length = 7;
                break;
            case 0x01:
                length = 69;
                break;
            case 0x05:
                length = 7;
                break;
            case 0x0B:
                length = 9;
                break;
            default:
                length = 3;
                break;
        }
        // A packet cut off by the end of the wire is kept as unchecked with no payload, and
        // decoding stops.
        if (i + length > wire.size()) {
            out.push_back({cmd, {}, false});
            break;
        }
        Packet p;
        p.command = cmd;
        // Only longer packets carry a check word; a 3-byte packet stays checked. For a 0x00 packet
        // A3 8A 00 CD 80, the sum 163 + 138 + 0 + 205 + 128 = 634 = 0x027A must match the last two
        // bytes 02 7A.
        if (length > 3) {
            unsigned sum = 0;
            for (std::size_t k = i; k < i + length - 2; ++k)
                sum += wire[k];
            // The check word is stored high byte first and compared with the sum modulo 65536.
            const unsigned check = wire[i + length - 2] << 8 | wire[i + length - 1];
            p.checked = (sum & 0xFFFF) == check;
            p.payload.assign(wire.begin() + static_cast<std::ptrdiff_t>(i + 3),
                             wire.begin() + static_cast<std::ptrdiff_t>(i + length - 2));
        }
        out.push_back(p);
        i += length;
    }
    return out;
}

// Counts by command byte alone, whether or not the check word matched.
int countOf(const std::vector<Packet>& packets, std::uint8_t command) {
    return static_cast<int>(
        std::count_if(packets.begin(), packets.end(),
                      [command](const Packet& p) { return p.command == command; }));
}

// Collects the word of every 0x00 packet in wire order; tests compare these with load addresses
// such as 0xCD80.
std::vector<int> addresses(const std::vector<Packet>& packets) {
    std::vector<int> out;
    for (const Packet& p : packets)
        if (p.command == 0x00) out.push_back(p.word());
    return out;
}

// ---- steps run while the modal dialog is up ------------------------------------

// Each step waits for its condition, then acts from a timer of its own, so an
// act that runs an upload does not hold up the steps after it.
class Steps {
  public:
    // Once start() is called the poll runs every 5 ms, and steps are tried strictly in the order
    // when() added them.
    explicit Steps(ui::FileManagerWindow& fm) : fm_(fm) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { step(); });
    }
    // Returns itself so that steps can be chained.
    Steps& when(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    // The 15-second budget counts from here, so start() goes just before the call that opens the
    // modal dialog.
    void start() {
        clock_.start();
        poll_.start();
    }
    // False while any step still waits, an act is queued, or a timeout was recorded.
    bool allDone() const { return steps_.empty() && !pending_ && failure_.isEmpty(); }
    const QString& failure() const { return failure_; }

  private:
    // While an act is queued no other step is tried, so the next readiness check sees what that
    // act did.
    void step() {
        if (pending_) return;
        if (clock_.elapsed() > 15000) {
            // A step that never became ready, or a dialog the steps left open.
            if (!steps_.empty())
                failure_ = QString("step %1 never became ready").arg(done_ + 1);
            else if (fm_.isVisible())
                failure_ = "the dialog was left open";
            // Clearing the steps and rejecting the dialog lets the modal call return, so the test
            // can report failure().
            steps_.clear();
            poll_.stop();
            fm_.reject();
            return;
        }
        // With every step done the poll keeps running until the dialog closes, so a dialog the
        // last act left open still runs into the timeout.
        if (steps_.empty()) {
            if (!fm_.isVisible()) poll_.stop();
            return;
        }
        // Only the front step is tested; later steps wait even when they are already ready.
        if (!steps_.front().ready()) return;
        auto act = steps_.front().act;
        steps_.pop_front();
        ++done_;
        // pending_ is cleared at the start of the act, not after it, so while an act runs an
        // upload in a nested event loop the poll can already take the following steps.
        pending_ = true;
        // act is captured by value because the Step it came from has just been popped.
        QTimer::singleShot(0, [this, act] {
            pending_ = false;
            act();
            // A failed check leaves the act early: close the dialog so the
            // test can report it.
            if (QTest::currentTestFailed()) {
                steps_.clear();
                fm_.reject();
            }
        });
    }

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    ui::FileManagerWindow& fm_;
    std::deque<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    bool pending_ = false;
    // Count of steps taken, used to name the step that timed out.
    int done_ = 0;
    QString failure_;
};

// ---- the fixture -------------------------------------------------------------------

struct Fixture {
    // Removed with the fixture, taking the sessions and app folders below it.
    QTemporaryDir dir;
    fs::path sessions;
    fs::path appDir;
    std::unique_ptr<ui::AppContext> app;
    lumivex::testing::ScriptedPrompter prompter;
    lumivex::testing::FakeSerialPort port;
    std::unique_ptr<link::DeviceLink> device;
    std::unique_ptr<ui::FileManagerWindow> fm;
    std::unique_ptr<ui::UploadCommands> uploads;
    QTimer timer;
    std::vector<int> bars;  // the progress bar's value at each tick it was shown
    QStringList labels;     // the progress label at each tick it was shown
    std::function<void()> afterTick;

    Fixture() {
        sessions = fs::path(dir.path().toStdString()) / "sessions";
        appDir = fs::path(dir.path().toStdString()) / "app";
        fs::create_directories(sessions);
        fs::create_directories(appDir);
        // The context works in the app folder; prompterOverride sends its message boxes to the
        // scripted prompter.
        app = std::make_unique<ui::AppContext>(platform::AppFolder(appDir));
        app->prompterOverride = &prompter;
        // The link talks through the fake port and shares the app's pump and clock; its run file
        // is the kRunFile name in the app folder.
        device = std::make_unique<link::DeviceLink>(port, app->pump, prompter, app->clock,
                                                    app->folder.file(platform::names::kRunFile));
        device->link.setCommPortNum(1);
        // The window lists the sessions folder until a test or a mode moves it.
        fm = std::make_unique<ui::FileManagerWindow>();
        fm->setFolder(sessions);
        uploads = std::make_unique<ui::UploadCommands>(*app, *fm, *device, nullptr);
        // The main window's timer: a device tick, then the progress display.
        timer.setInterval(1);
        // Each tick raises the fake port's tick count before device->tick(), then refreshes the
        // window's progress display.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++port.tick;
            device->tick();
            fm->showUploadProgress(device->upload);
            // Progress is sampled only while its frame shows, so bars and labels hold nothing from
            // before an upload or after it.
            if (!fm->progressFrame()->isHidden()) {
                bars.push_back(fm->progressBar()->value());
                labels.push_back(fm->progressLabel()->text());
            }
            // afterTick runs last and sees this tick's packets and progress.
            if (afterTick) afterTick();
        });
        timer.start();
    }

    // Writes `records` regular records, e.g. 3 gives the pattern "R R R ", into the sessions
    // folder or the folder given, and returns the path.
    fs::path session(const std::string& name, int records, const fs::path& folder = {}) {
        std::string pattern;
        for (int i = 0; i < records; ++i)
            pattern += "R ";
        const fs::path path = (folder.empty() ? sessions : folder) / name;
        lumivex::testing::writePattern(path, pattern);
        return path;
    }
    // `from` must fall on a packet start, such as a wire size taken between two uploads.
    std::vector<Packet> packets(std::size_t from = 0) const { return decode(port.wire, from); }

    // Exact, case-sensitive match; null when the folder shown does not list the name.
    QListWidgetItem* file(const QString& name) const {
        auto found = fm->fileList()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks the item's centre in the viewport, so the item must be scrolled into view. A failed
    // QVERIFY2 returns from this helper only, and the caller goes on.
    void clickFile(const QString& name) {
        QListWidgetItem* item = file(name);
        QVERIFY2(item, qPrintable(name + " is not listed"));
        QListWidget* list = fm->fileList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    // A double-click on an entry, as the list reports it.
    void doubleClick(QListWidget* list, QListWidgetItem* item) {
        // The signal is emitted directly rather than by a mouse double-click, after making the
        // item current as a real one would.
        QVERIFY(item);
        list->setCurrentItem(item);
        emit list->itemActivated(item);
    }
    // Types the name into the name box and presses Add to List.
    void addSession(const QString& name) {
        fm->nameBox()->setText(name);
        click(fm->addToListButton());
    }
    // Starts a new album: the action button with an empty name box.
    void newAlbum() {
        fm->nameBox()->clear();
        click(fm->actionButton());
    }
    QStringList albumNames() const {
        QStringList out;
        for (int i = 0; i < fm->albumList()->count(); ++i)
            out << fm->albumList()->item(i)->text();
        return out;
    }
    bool visible() const { return fm->isVisible(); }
    // Visible with no action running: the sign that an upload or build has finished.
    bool idle() const { return fm->isVisible() && !fm->actionRunning(); }
};

// Exact match: the same lines in the same order, none extra and none missing.
bool hasLines(const platform::Message& m, std::vector<std::string> lines) {
    return m.lines == lines;
}

// Every visible control lies inside the window: nothing is cut off.
void checkNothingClipped(ui::FileManagerWindow& fm) {
    // The window must be at least as tall as its layout asks.
    QVERIFY(fm.height() >= fm.minimumSizeHint().height());
    for (QWidget* w : fm.findChildren<QWidget*>()) {
        // Only direct children are checked; deeper widgets lie inside them.
        if (!w->isVisible() || w->parentWidget() != &fm) continue;
        const QRect r(w->mapTo(&fm, QPoint(0, 0)), w->size());
        QVERIFY2(fm.rect().contains(r), qPrintable(w->objectName() + " is cut off"));
    }
}

}  // namespace

class AlbumWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // The name box keeps a name from an earlier Open run when none is given, but a mode for
    // another kind of file starts with it empty.
    void aNameOfAnotherKindIsNotCarriedIntoTheNextMode() {
        Fixture f;
        auto runAndSee = [&f](platform::ChooserMode mode, const char* pattern,
                              std::optional<std::string> name) {
            platform::ChooserSetup setup;
            setup.mode = mode;
            setup.pattern = pattern;
            setup.folder = f.sessions;
            setup.name = std::move(name);
            QString seen;
            // The single shot fires once run() has started its modal loop; it reads the name box
            // and closes the dialog so run() returns.
            QTimer::singleShot(0, [&] {
                seen = f.fm->nameBox()->text();
                f.fm->reject();
            });
            f.fm->run(setup, [](const platform::ChooserChoice&) {
                return platform::ChooserReply::done();
            });
            return seen;
        };
        QCOMPARE(runAndSee(platform::ChooserMode::Open, "*.LX2", "b.LX2"), QString("b.LX2"));
        // No name given: b.LX2 from the run before stays, since mode and pattern are the same.
        QCOMPARE(runAndSee(platform::ChooserMode::Open, "*.LX2", std::nullopt), QString("b.LX2"));
        // Code and sound modes start empty rather than take the .LX2 name.
        QCOMPARE(runAndSee(platform::ChooserMode::UploadCode, "*.lts", std::nullopt), QString());
        QCOMPARE(runAndSee(platform::ChooserMode::SendSoundData, "*.snd", std::nullopt), QString());
    }

    // An unreadable drive gives one exclamation box and leaves the folder and the drive choice
    // unchanged.
    void aDriveThatCannotBeReadSaysWhyAndTheListsStay() {
        Fixture f;
        QComboBox* drives = f.fm->driveList();
        const int before = drives->currentIndex();  // the volume of the folder shown
        // The item's data is a path that does not exist.
        drives->addItem("/gone", "/no/such/volume");
        const int gone = drives->count() - 1;
        drives->setCurrentIndex(gone);
        emit drives->activated(gone);
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QCOMPARE(f.prompter.last().icon, platform::Icon::Exclamation);
        QVERIFY(!f.prompter.last().text().empty());
        QCOMPARE(f.fm->folder(), f.sessions);
        QCOMPARE(drives->currentIndex(), before);
        emit drives->activated(0);  // a readable one moves the lists there
        // The test expects activating entry 0 to show the root folder.
        QCOMPARE(f.fm->folder(), fs::path("/"));
    }

    // Builds an album of two sessions in the Session Manager mode and saves it; the file must list
    // each session's full path with CRLF endings.
    void anAlbumFromCreationToASavedFile() {
        Fixture f;
        const fs::path a = f.session("a.LX2", 2);
        const fs::path b = f.session("b.LX2", 1);
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       QCOMPARE(f.fm->windowTitle(),
                                QString("UpLoad Session Data to Lumivex Unit"));
                       QCOMPARE(f.fm->actionButton()->text(), QString("Open (New) Album"));
                       QCOMPARE(f.fm->pattern(), QString("*.LA2"));
                       QVERIFY(!f.fm->albumFrame()->isVisible());
                       // 7500 twips converted to pixels at the window's vertical dpi.
                       QVERIFY(f.fm->height() >= ui::twipsToPixels(7500, f.fm->logicalDpiY()));
                       checkNothingClipped(*f.fm);
                       // A new album switches the list to session files and the action to sending.
                       f.newAlbum();
                       QCOMPARE(f.fm->actionButton()->text(), QString("Send to Utility Area"));
                       QVERIFY(f.fm->albumFrame()->isVisible());
                       QVERIFY(f.fm->sendPrimaryButton()->isVisible());
                       QCOMPARE(f.fm->albumNameBox()->text(), QString("New.LA2"));
                       QCOMPARE(f.fm->pattern(), QString("*.LX2"));
                       checkNothingClipped(*f.fm);
                       // A click fills the name box for Add to List; a double-click adds at once.
                       f.clickFile("a.LX2");
                       QCOMPARE(f.fm->nameBox()->text(), QString("a.LX2"));
                       f.click(f.fm->addToListButton());
                       f.doubleClick(f.fm->fileList(), f.file("b.LX2"));
                       QCOMPARE(f.albumNames(), (QStringList{"a.LX2", "b.LX2"}));
                       // 3 + 2 * 2 + (2 + 12 * 2) + (2 + 12 * 1)
                       QCOMPARE(f.fm->sizeLabel(1)->text(), QString("47 bytes"));
                       QCOMPARE(f.fm->sizeLabel(0)->text(), QString("14 bytes"));
                       f.fm->albumNameBox()->setText("mine");
                       f.click(f.fm->saveAlbumButton());
                       // Saving adds the extension: "mine" becomes mine.LA2.
                       QCOMPARE(f.fm->albumNameBox()->text(), QString("mine.LA2"));
                       f.fm->reject();
                   });
        steps.start();
        // Runs the dialog modally; the steps act from inside its event loop and the call returns
        // once the dialog closes.
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QCOMPARE(lumivex::testing::readText(f.sessions / "mine.LA2"),
                 a.string() + "\r\n" + b.string() + "\r\n");
        // The port was opened at upload speed for the dialog and closed after it.
        QCOMPARE(f.port.opens.size(), std::size_t(1));
        QCOMPARE(f.port.opens[0].settings, std::string("19200,N,8,1"));
        QVERIFY(!f.port.isOpen());
        QVERIFY(!f.device->link.stopRequested());
        QVERIFY(f.prompter.shown().empty());
        // Building and saving an album writes no bytes to the port.
        QVERIFY(f.port.wire.empty());
    }

    // With unsaved data in the open table Session Manager asks first; No ends it before the port
    // opens or the dialog shows.
    void unsavedChangesAskFirst() {
        Fixture f;
        const fs::path s = f.session("open.LX2", 2);
        QCOMPARE(f.app->table.open(s), session::SegmentTable::OpenResult::Ok);
        f.app->table.markDirty();
        f.prompter.answer(Answer::No);
        f.uploads->sessionManager();
        QCOMPARE(f.prompter.shown().size(), std::size_t(1));
        QVERIFY(hasLines(
            f.prompter.last(),
            {"Data in the open file has not been saved.", "If you want to send the open data file ",
             "you should save it before proceeding.", "Do you wish to procede?"}));
        QCOMPARE(f.prompter.last().buttons, platform::Buttons::YesNo);
        QVERIFY(f.port.opens.empty());

        bool shown = false;
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       shown = true;
                       f.fm->reject();
                   });
        steps.start();
        // Yes goes on to open the port and show the dialog.
        f.prompter.answer(Answer::Yes);
        f.uploads->sessionManager();
        QVERIFY(shown);
        QCOMPARE(f.port.opens.size(), std::size_t(1));
        f.app->table.close();
    }

    // The name new.la2 is refused: the reserved-name box shows and focus returns to the album name
    // box. A 101st session is refused as well.
    void theReservedNameAndTheSessionLimitAreRefused() {
        Fixture f;
        f.session("a.LX2", 1);
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       f.newAlbum();
                       f.addSession("a.LX2");
                       f.fm->albumNameBox()->setText("new.la2");
                       f.click(f.fm->saveAlbumButton());
                       QCOMPARE(f.prompter.last(), album::album_messages::reservedAlbumName());
                       QCOMPARE(f.fm->focusWidget(), static_cast<QWidget*>(f.fm->albumNameBox()));
                       // 99 more adds of the same session bring the list to 100; repeats are
                       // allowed.
                       for (int i = 1; i < 100; ++i)
                           f.addSession("a.LX2");
                       QCOMPARE(f.fm->albumList()->count(), 100);
                       const std::size_t before = f.prompter.shown().size();
                       // The 101st add shows an information box and the list stays at 100.
                       f.addSession("a.LX2");
                       QCOMPARE(f.prompter.shown().size(), before + 1);
                       QVERIFY(hasLines(f.prompter.last(), {"A maximum of 100 sessions",
                                                            "can be uploaded at a time!"}));
                       QCOMPARE(f.prompter.last().icon, platform::Icon::Information);
                       QCOMPARE(f.fm->albumList()->count(), 100);
                       f.fm->reject();
                   });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        // No album file in either extension case was written by the refused save.
        for (const auto& entry : fs::directory_iterator(f.sessions))
            QVERIFY2(entry.path().extension() != ".la2" && entry.path().extension() != ".LA2",
                     qPrintable(QString::fromStdString(entry.path().string())));
    }

    // A session too big for the device is still listed but marks the album busy; while busy,
    // neither adding nor saving goes through until the session is cut.
    void tooMuchDataBlocksAddingAndSaving() {
        Fixture f;
        f.session("big.LX2",
                  1664);  // 3 + 2 + 2 + 12 * 1664 = 19975 bytes: more than the device holds
        f.session("a.LX2", 1);
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       f.newAlbum();
                       f.addSession("big.LX2");
                       QCOMPARE(f.prompter.last(), album::album_messages::tooMuchSpace());
                       QVERIFY(f.fm->album()->busy());
                       f.addSession("a.LX2");
                       QCOMPARE(f.albumNames(), QStringList{"big.LX2"});
                       f.fm->albumNameBox()->setText("full");
                       f.click(f.fm->saveAlbumButton());
                       QVERIFY(!fs::exists(f.sessions / "full.LA2"));
                       // Removing the session frees the list again.
                       f.fm->albumList()->setCurrentRow(0);
                       f.click(f.fm->cutButton());
                       QVERIFY(!f.fm->album()->busy());
                       f.addSession("a.LX2");
                       f.fm->albumNameBox()->setText("full");
                       f.click(f.fm->saveAlbumButton());
                       QVERIFY(fs::exists(f.sessions / "full.LA2"));
                       f.fm->reject();
                   });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
    }

    // The album names s1 where it is, s2 which lies in the moved folder, and s3 which exists
    // nowhere; opening it resolves each missing one in turn.
    void missingSessionsAreFoundOrDeletedAndTheAlbumIsRewritten() {
        Fixture f;
        const fs::path moved = f.sessions / "moved";
        fs::create_directories(moved);
        const fs::path s1 = f.session("s1.LX2", 1);
        const fs::path s2 = f.session("s2.LX2", 2, moved);
        lumivex::testing::writeText(f.sessions / "album.LA2",
                                    (f.sessions / "s1.LX2").string() + "\r\n" +
                                        (f.sessions / "s2.LX2").string() + "\r\n" +
                                        (f.sessions / "s3.LX2").string() + "\r\n");
        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] {
                      // Selecting an existing .LA2 file switches the action to Open Album.
                      f.clickFile("album.LA2");
                      QCOMPARE(f.fm->actionButton()->text(), QString("Open Album"));
                      f.click(f.fm->actionButton());
                  })
            .when(
                [&] { return f.fm->resolving(); },
                [&] {
                    QVERIFY(f.fm->findSessionBox()->isVisible());
                    QVERIFY(f.fm->findSessionBox()->toPlainText().startsWith(QString::fromStdString(
                        "< " + (f.sessions / "s2.LX2").string() + " >\nThe session file ...")));
                    QVERIFY(f.fm->useAsDefaultBox()->isVisible());
                    QCOMPARE(f.fm->actionButton()->text(), QString("Set New Path"));
                    QCOMPARE(f.fm->cutButton()->text(), QString("Delete from Album"));
                    // While resolving, the file pattern narrows to the missing session's name so
                    // only that file can be picked.
                    QCOMPARE(f.fm->pattern(), QString("s2.LX2"));
                    // s1 was found and listed before the resolve for s2 began.
                    QCOMPARE(f.albumNames(), QStringList{"s1.LX2"});
                    // The user looks in another folder and takes it.
                    f.fm->setFolder(moved);
                    QVERIFY(f.file("s2.LX2"));
                    // Set New Path takes s2 from the folder now shown.
                    f.click(f.fm->actionButton());
                })
            .when(
                [&] {
                    return f.fm->resolving() &&
                           f.fm->findSessionBox()->toPlainText().contains("s3.LX2");
                },
                [&] { f.click(f.fm->cutButton()); })
            .when([&] { return !f.fm->resolving() && !f.fm->actionRunning(); },
                  [&] {
                      QCOMPARE(f.fm->actionButton()->text(), QString("Send to Utility Area"));
                      QCOMPARE(f.fm->cutButton()->text(), QString("Cut From List"));
                      QVERIFY(!f.fm->findSessionBox()->isVisible());
                      QVERIFY(!f.fm->useAsDefaultBox()->isVisible());
                      // s2 is listed again, now from its moved path, and the album keeps its name.
                      QCOMPARE(f.albumNames(), (QStringList{"s1.LX2", "s2.LX2"}));
                      QCOMPARE(f.fm->albumNameBox()->text(), QString("album.LA2"));
                      f.fm->reject();
                  });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        // The album file is rewritten with s2's new path and without s3.
        QCOMPARE(lumivex::testing::readText(f.sessions / "album.LA2"),
                 s1.string() + "\r\n" + s2.string() + "\r\n");
        QVERIFY(!f.device->link.stopRequested());
    }

    // Cancel during a resolve closes the dialog without rewriting the album or leaving the port
    // open.
    void closingWhileASessionIsMissingLeavesTheAlbumAlone() {
        Fixture f;
        const std::string text = (f.sessions / "gone.LX2").string() + "\r\n";
        lumivex::testing::writeText(f.sessions / "album.LA2", text);
        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] { f.doubleClick(f.fm->fileList(), f.file("album.LA2")); })
            .when([&] { return f.fm->resolving(); }, [&] { f.click(f.fm->cancelButton()); });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QVERIFY(!f.fm->isVisible());
        QCOMPARE(lumivex::testing::readText(f.sessions / "album.LA2"), text);
        QVERIFY(!f.port.isOpen());
        QVERIFY(!f.device->link.stopRequested());
    }

    // A one-session album goes to the Utility area, then to the Primary area after Yes to the
    // overwrite question.
    void sendToUtilityAndToPrimary() {
        Fixture f;
        f.session("one.LX2", 1);
        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] {
                      f.newAlbum();
                      f.addSession("one.LX2");
                      f.click(f.fm->actionButton());
                  })
            .when([&] { return f.idle() && !f.fm->statusLabel()->text().isEmpty(); },
                  [&] {
                      QVERIFY(
                          !f.fm->sendPrimaryButton()->isVisible());  // hidden once a build started
                      f.fm->reject();
                  });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        {
            // One session of one record: raw size 19, an image of 128 bytes
            // that ends at 0xCE00.
            const auto p = f.packets();
            // Five packets: 0x13, one 0x00 with the load address, two 0x01 data packets of 64
            // bytes for the 128-byte image, and the 0x05 End packet.
            QCOMPARE(p.size(), std::size_t(5));
            QCOMPARE(p[0].command, std::uint8_t(0x13));
            // 0xCE00 - 0x80 = 0xCD80, the start of the 128-byte image.
            QCOMPARE(addresses(p), std::vector<int>{0xCD80});
            QCOMPARE(countOf(p, 0x01), 2);
            QCOMPARE(p[4].command, std::uint8_t(0x05));
            // The End packet's word is the count of data packets sent, here 2.
            QCOMPARE(p[4].word(), 2);
            for (const Packet& x : p)
                QVERIFY(x.checked);
            QCOMPARE(std::vector<std::uint8_t>(p[2].payload.begin(), p[2].payload.begin() + 5),
                     (std::vector<std::uint8_t>{1, 0, 0x80, 0xCD, 0x85}));
            // The trailer: size, then base.
            QCOMPARE(std::vector<std::uint8_t>(p[3].payload.end() - 4, p[3].payload.end()),
                     (std::vector<std::uint8_t>{0, 0x80, 0xCD, 0x80}));
        }

        // Primary: the question first; No sends nothing, Yes sends.
        const std::size_t before = f.port.wire.size();
        // This run's packets are decoded from the wire size taken before it.
        Steps primary(*f.fm);
        primary
            .when([&] { return f.visible(); },
                  [&] {
                      f.newAlbum();
                      f.addSession("one.LX2");
                      // No to the overwrite question sends nothing and leaves the Primary button
                      // shown.
                      f.prompter.answer(Answer::No);
                      f.click(f.fm->sendPrimaryButton());
                      QCOMPARE(f.prompter.last(), album::upload_messages::overwritePrimary());
                      QVERIFY(f.fm->sendPrimaryButton()->isVisible());
                      // Yes starts the send to the Primary area.
                      f.prompter.answer(Answer::Yes);
                      f.click(f.fm->sendPrimaryButton());
                  })
            .when([&] { return f.idle() && !f.fm->statusLabel()->text().isEmpty(); },
                  [&] {
                      // Enter presses the button for the area used last: the
                      // Primary area is asked for again, and No keeps it.
                      const std::size_t asked = f.prompter.shown().size();
                      const std::size_t sent = f.port.wire.size();
                      // Enter in the name box repeats the last area; answering No again must add
                      // no bytes.
                      f.prompter.answer(Answer::No);
                      QTest::keyClick(f.fm->nameBox(), Qt::Key_Return);
                      QCOMPARE(f.prompter.shown().size(), asked + 1);
                      QCOMPARE(f.prompter.last(), album::upload_messages::overwritePrimary());
                      QCOMPARE(f.port.wire.size(), sent);
                      f.fm->reject();
                  });
        primary.start();
        f.uploads->sessionManager();
        QVERIFY2(primary.allDone(), qPrintable(primary.failure()));
        // Four packets: 0x13, a 0x00 with 0x8000, one 0x01 data packet, and the End packet with
        // word 1.
        const auto p = f.packets(before);
        QCOMPARE(p.size(), std::size_t(4));
        QCOMPARE(addresses(p), std::vector<int>{0x8000});
        QCOMPARE(countOf(p, 0x01), 1);
        QCOMPARE(p[3].word(), 1);
        QCOMPARE(std::vector<std::uint8_t>(p[2].payload.begin(), p[2].payload.begin() + 5),
                 (std::vector<std::uint8_t>{1, 0, 0x80, 0x80, 0x05}));
        QCOMPARE(p[2].payload.back(), std::uint8_t(0xFF));
        // Each of the two dialogs opened the port once and closed it when done.
        QCOMPARE(f.port.opens.size(), std::size_t(2));
        QVERIFY(!f.port.isOpen());
    }

    // A 60-record session goes out in 12 data packets; the sampled bar never falls, ends at 100
    // and starts below half.
    void theProgressBarClimbsToTheEndAndNeverGoesBack() {
        Fixture f;
        f.session("long.LX2", 60);  // 12 data packets to the Utility area
        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] {
                      f.newAlbum();
                      f.addSession("long.LX2");
                      f.click(f.fm->actionButton());
                  })
            .when([&] { return f.idle() && !f.fm->statusLabel()->text().isEmpty(); },
                  [&] {
                      // The progress frame is hidden again once the upload has ended.
                      QVERIFY(f.fm->progressFrame()->isHidden());
                      f.fm->reject();
                  });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QCOMPARE(countOf(f.packets(), 0x01), 12);
        QVERIFY(f.bars.size() >= 12);
        QVERIFY(std::is_sorted(f.bars.begin(), f.bars.end()));
        // The last sample taken while the frame showed must read 100.
        QCOMPARE(f.bars.back(), 100);
        QVERIFY(f.bars.front() < 50);
        QCOMPARE(f.labels.front(), QString("Uploading Utility Session Data."));
    }

    // Closing the window after 5 data packets stops the upload: no End packet, a closed port, an
    // empty link queue and no stop left raised.
    void closingTheWindowMidUploadStopsIt() {
        Fixture f;
        f.session("huge.LX2", 400);
        bool closed = false;
        f.afterTick = [&] {
            // closed makes this fire once; the visibility test keeps it from closing a dialog that
            // is already gone.
            if (!closed && countOf(f.packets(), 0x01) >= 5 && f.fm->isVisible()) {
                closed = true;
                f.fm->close();
            }
        };
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       f.newAlbum();
                       f.addSession("huge.LX2");
                       f.click(f.fm->actionButton());
                   });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QVERIFY(closed);
        const auto p = f.packets();
        QCOMPARE(countOf(p, 0x05), 0);  // no End packet: the device drops the transfer
        // A 400-record session is 3 + 2 + 2 + 12 * 400 = 4807 bytes raw, more than the 70 * 64 =
        // 4480 bytes that 70 data packets carry.
        QVERIFY(countOf(p, 0x01) < 70);
        QVERIFY(!f.port.isOpen());
        QVERIFY(f.device->link.queue().empty());
        QVERIFY(!f.device->link.stopRequested());
        QVERIFY(!f.fm->isVisible());
    }

    // The include-file mode writes New.inc in the app folder and never touches the port.
    void makeIncWritesTheIncludeFileWithoutThePort() {
        Fixture f;
        f.session("one.LX2", 1);
        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] {
                      QCOMPARE(f.fm->windowTitle(),
                               QString("Make an Include File from Session Data"));
                      f.newAlbum();
                      QCOMPARE(f.fm->actionButton()->text(), QString("Make .INC file"));
                      QVERIFY(!f.fm->sendPrimaryButton()->isVisible());
                      f.addSession("one.LX2");
                      f.click(f.fm->actionButton());
                  })
            .when([&] { return f.idle() && !f.fm->statusLabel()->text().isEmpty(); },
                  [&] { f.fm->reject(); });
        steps.start();
        f.uploads->makeIncludeFile();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        const std::string inc = lumivex::testing::readText(f.appDir / "New.inc");
        // rfind from position 0 tests only that the file starts with the TopSeshnNum line.
        QVERIFY(inc.rfind("TopSeshnNum\tEqu\t1\r\n", 0) == 0);
        QVERIFY(f.port.opens.empty());
        QVERIFY(f.port.wire.empty());

        // The flag stays until it is set again: Session Manager opens the
        // include-file mode again, still without the port.
        QVERIFY(f.uploads->includeFileFlag());
        QString title;
        Steps again(*f.fm);
        again.when([&] { return f.visible(); },
                   [&] {
                       title = f.fm->windowTitle();
                       f.fm->reject();
                   });
        again.start();
        f.uploads->sessionManager();
        QCOMPARE(title, QString("Make an Include File from Session Data"));
        QVERIFY(f.port.opens.empty());

        // A port that real-time viewing holds open is left to it.
        f.device->link.setCommSpeed(link::kRealTimeSpeed);
        // Opened at real-time speed outside the dialog.
        QVERIFY(f.device->link.openCommPort());
        Steps third(*f.fm);
        third.when([&] { return f.visible(); }, [&] { f.fm->reject(); });
        third.start();
        f.uploads->makeIncludeFile();
        QVERIFY2(third.allDone(), qPrintable(third.failure()));
        // The include-file mode neither closed nor reopened that port.
        QVERIFY(f.port.isOpen());
        QCOMPARE(f.port.closes, 0);
    }

    // Sound mode is wider, and going back to Open or SaveAs gives back the plain width, so no
    // width sticks from one mode to the next.
    void eachModeOpensAtItsOwnWidth() {
        Fixture f;
        auto widthIn = [&f](platform::ChooserMode mode, const char* pattern) {
            platform::ChooserSetup setup;
            setup.mode = mode;
            setup.pattern = pattern;
            setup.folder = f.sessions;
            int width = 0;
            QTimer::singleShot(0, [&] {
                width = f.fm->width();
                f.fm->reject();
            });
            f.fm->run(setup, [](const platform::ChooserChoice&) {
                return platform::ChooserReply::done();
            });
            return width;
        };
        const int plain = widthIn(platform::ChooserMode::Open, "*.LX2");
        const int sound = widthIn(platform::ChooserMode::SendSoundData, "*.snd");
        QVERIFY(sound > plain);
        QCOMPARE(widthIn(platform::ChooserMode::Open, "*.LX2"), plain);
        QCOMPARE(widthIn(platform::ChooserMode::SendSoundData, "*.snd"), sound);
        QCOMPARE(widthIn(platform::ChooserMode::SaveAs, "*.LX2"), plain);
    }

    void theSoundSendShowsOnlyItsOwnBox() {
        Fixture f;
        struct Case {
            platform::ChooserMode mode;
            const char* pattern;
            bool codeBoxes;
        };
        // Sound, then code, then sound again: the last case shows that code mode's boxes do not
        // stay visible.
        for (const Case& c : {Case{platform::ChooserMode::SendSoundData, "*.snd", false},
                              Case{platform::ChooserMode::UploadCode, "*.lts", true},
                              Case{platform::ChooserMode::SendSoundData, "*.snd", false}}) {
            platform::ChooserSetup setup;
            setup.mode = c.mode;
            setup.pattern = c.pattern;
            setup.folder = f.sessions;
            QList<bool> shown;
            QTimer::singleShot(0, [&] {
                for (int i = 0; i < 4; ++i)
                    shown << f.fm->dataToSendBox(i)->isVisible();
                f.fm->reject();
            });
            f.fm->run(setup, [](const platform::ChooserChoice&) {
                return platform::ChooserReply::done();
            });
            // Code mode shows all four send boxes, sound mode only the fourth.
            QCOMPARE(shown, (QList<bool>{c.codeBoxes, c.codeBoxes, c.codeBoxes, true}));
        }
    }

    // A typed name that matches no album starts a new one and says so; the next action clears that
    // status, and a save's own status is cleared by the action after it.
    void aTypedNameOfNoAlbumSaysItIsNewAndTheStatusGoesAtTheNextAction() {
        Fixture f;
        f.session("a.LX2", 1);
        QStringList statuses;
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       f.fm->nameBox()->setText("Relx");  // meant "Relax", which exists
                       lumivex::testing::writeText(f.sessions / "Relax.LA2", "");
                       f.click(f.fm->actionButton());
                       statuses << f.fm->statusLabel()->text();
                       QVERIFY(f.fm->statusLabel()->isVisible());
                       f.addSession("a.LX2");
                       statuses << f.fm->statusLabel()->text();
                       f.fm->albumNameBox()->setText("kept");
                       f.click(f.fm->saveAlbumButton());
                       statuses << f.fm->statusLabel()->text();
                       f.fm->nameBox()->setText("a.LX2");
                       f.click(f.fm->cutButton());
                       statuses << f.fm->statusLabel()->text();
                       QVERIFY(!f.fm->statusLabel()->isVisible());
                       f.fm->reject();
                   });
        steps.start();
        f.uploads->sessionManager();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QCOMPARE(statuses.size(), 4);
        QCOMPARE(statuses[0], QString("New album Relx"));
        QCOMPARE(statuses[1], QString());
        QVERIFY(statuses[2].startsWith("Album saved as"));
        QCOMPARE(statuses[3], QString());
        // An empty name box starts the new album without a word.
        Steps again(*f.fm);
        // Preset to a non-empty value so that an empty status is really read back.
        QString status = "unset";
        again.when([&] { return f.visible(); },
                   [&] {
                       f.newAlbum();
                       status = f.fm->statusLabel()->text();
                       f.fm->reject();
                   });
        again.start();
        f.uploads->sessionManager();
        QVERIFY2(again.allDone(), qPrintable(again.failure()));
        QCOMPARE(status, QString());
    }

    // Each use of the manager resets the default box, the action caption and the name box,
    // whatever the use before left.
    void everyUseStartsLikeANewWindow() {
        Fixture f;
        f.session("one.LX2", 1);
        f.session("two.LX2", 1);
        bool ticked = true;
        QString caption;
        QString name;
        auto use = [&](bool tickDefault) {
            Steps steps(*f.fm);
            steps.when([&] { return f.visible(); },
                       [&, tickDefault] {
                           // Read before this use changes it: on the second use it shows whether
                           // the first use's tick survived.
                           ticked = f.fm->findChild<QCheckBox*>("chkUseAsDefault")->isChecked();
                           if (tickDefault)
                               f.fm->findChild<QCheckBox*>("chkUseAsDefault")->setChecked(true);
                           // The keyboard moving into the file list does not pick a file.
                           f.fm->nameBox()->clear();
                           // With no current item, focus moving into the list by Backtab has
                           // nothing to put into the name box.
                           f.fm->fileList()->setCurrentItem(nullptr);
                           f.fm->fileList()->setFocus(Qt::BacktabFocusReason);
                           caption = f.fm->actionButton()->text();
                           name = f.fm->nameBox()->text();
                           f.fm->reject();
                       });
            steps.start();
            f.uploads->sessionManager();
            QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        };
        use(true);
        use(false);
        QVERIFY(!ticked);
        QCOMPARE(caption, QString("Open (New) Album"));
        QVERIFY(name.isEmpty());
    }

    // A code file of four sections and an end record is uploaded with the second send box cleared;
    // only sections 1 and 7 go out.
    void uploadCodeSendsOnlyTheCheckedSections() {
        Fixture f;
        std::vector<album::CodeRecord> records;
        // Each section's data is filled with its section number, so a data packet's first payload
        // byte tells which section it came from.
        for (auto [section, address] :
             std::vector<std::pair<int, int>>{{1, 0x8000}, {3, 0xCE00}, {5, 0xDE00}, {7, 0xF580}}) {
            album::CodeRecord r;
            r.section = static_cast<std::int16_t>(section);
            r.address = address;
            r.data.fill(static_cast<std::uint8_t>(section));
            records.push_back(r);
        }
        album::CodeRecord end;
        end.section = album::kEndSection;
        end.address = 0xF600;
        records.push_back(end);
        // Where "Convert SX file to binary format" writes it: the dialog opens there.
        lumivex::testing::writeBytes(f.appDir / "code.lts", album::codeFileBytes(records));

        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] {
                      QCOMPARE(f.fm->windowTitle(), QString("UpLoad Data to Lumivex Unit"));
                      QCOMPARE(f.fm->actionButton()->text(), QString("UpLoad Code"));
                      QVERIFY(f.fm->sendDataFrame()->isVisible());
                      QVERIFY(!f.fm->sendSoundFrame()->isVisible());
                      for (int i = 0; i < 3; ++i)
                          QVERIFY(f.fm->dataToSendBox(i)->isChecked());
                      QCOMPARE(f.fm->dataToSendBox(3)->text(), QString("Reload Sound Tables"));
                      QCOMPARE(f.fm->folder(), f.appDir);
                      QVERIFY(f.file("code.lts"));
                      // 4850 twips at the window's dpi, or the layout's minimum height when that
                      // is larger.
                      const int expected = std::max(ui::twipsToPixels(4850, f.fm->logicalDpiY()),
                                                    f.fm->minimumSizeHint().height());
                      QCOMPARE(f.fm->height(), expected);
                      checkNothingClipped(*f.fm);
                      f.fm->dataToSendBox(1)->setChecked(false);  // no new code
                      f.fm->nameBox()->setText("code");           // the extension is forced
                      f.click(f.fm->actionButton());
                  })
            .when([&] { return f.idle() && !f.fm->statusLabel()->text().isEmpty(); },
                  [&] { f.fm->reject(); });
        steps.start();
        f.uploads->uploadCode();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        const auto p = f.packets();
        // Clearing box 1 dropped sections 3 and 5; sections 1 and 7 keep their addresses.
        QCOMPARE(addresses(p), (std::vector<int>{0x8000, 0xF580}));
        QCOMPARE(countOf(p, 0x13), 1);
        QCOMPARE(countOf(p, 0x01), 2);
        // Two End packets, as many as the sections sent.
        QCOMPARE(countOf(p, 0x05), 2);
        QCOMPARE(countOf(p, 0x0B), 1);  // the preferences section is unlocked first
        for (const Packet& x : p) {
            QVERIFY(x.checked);
            // Only data of sections 1 and 7 appears.
            if (x.command == 0x01) QVERIFY(x.payload[0] == 1 || x.payload[0] == 7);
        }
        // The send-data frame is hidden within the window once the upload ends.
        QVERIFY(!f.fm->sendDataFrame()->isVisibleTo(f.fm.get()));
        QCOMPARE(f.port.opens.size(), std::size_t(1));
        QVERIFY(!f.port.isOpen());
    }

    void convertSxWritesTheCodeFileIntoTheProgramFolder() {
        Fixture f;
        // Only the start of a file: the conversion stops with its message and
        // leaves no code file.
        lumivex::testing::writeText(f.sessions / "dev.sx", "S00600004844521B\r\nS9030000FC\r\n");
        // A stop raised before the dialog must be cleared when it opens.
        f.device->link.raiseStop();
        Steps steps(*f.fm);
        steps
            .when([&] { return f.visible(); },
                  [&] {
                      QVERIFY(!f.device->link.stopRequested());
                      QCOMPARE(f.fm->windowTitle(), QString("Convert SX file to binary"));
                      QCOMPARE(f.fm->actionButton()->text(), QString("Convert to binary"));
                      f.doubleClick(f.fm->fileList(), f.file("dev.sx"));
                  })
            .when([&] { return f.idle() && !f.prompter.shown().empty(); }, [&] { f.fm->reject(); });
        steps.start();
        f.uploads->convertSx();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        // This error box is the cue that the conversion ended.
        QCOMPARE(f.prompter.last().title, std::string("Error reading SX file"));
        QVERIFY(!fs::exists(f.appDir / "dev.lts"));
        // The test expects a .ltd file in the app folder even though no .lts was written.
        QVERIFY(fs::exists(f.appDir / "dev.ltd"));
        QVERIFY(f.port.opens.empty());
    }

    // The send list holds at most four files; removing and double-clicking take entries out, and
    // the remaining order c, a is the order sent.
    void sendSoundDataHandsTheSendListToTheSender() {
        Fixture f;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            sound::SoundRecord r;
            r.amplitudes = {100, 0, 0, 0};
            // Each table is filled with its name's letter, so the first payload byte of a data
            // packet names the file.
            r.table.fill(static_cast<std::uint8_t>(name[0]));
            QVERIFY(sound::saveSoundFile(f.sessions / (std::string(name) + ".snd"), r));
        }
        // Handing over the uploads' sound sender makes the window's send button open the dialog in
        // sound mode.
        ui::WaveTableWindow wave(f.prompter, *f.fm, f.app->folder, f.uploads->soundSender());
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       QCOMPARE(f.fm->windowTitle(), QString("Send Sound files to Lumivex"));
                       QCOMPARE(f.fm->actionButton()->text(), QString("Send Sound Data"));
                       QVERIFY(f.fm->sendSoundFrame()->isVisible());
                       QVERIFY(f.fm->sendDataFrame()->isVisible());
                       QCOMPARE(f.fm->filesToSendList()->count(), 0);
                       checkNothingClipped(*f.fm);
                       f.fm->nameBox()->setText("a.snd");
                       f.click(f.fm->addToSendListButton());
                       // Clear empties the list again.
                       f.click(f.fm->clearSendListButton());
                       QCOMPARE(f.fm->filesToSendList()->count(), 0);
                       for (const char* name : {"c.snd", "a.snd", "d.snd", "b.snd", "e.snd"})
                           f.doubleClick(f.fm->fileList(), f.file(name));
                       QCOMPARE(f.fm->filesToSendList()->count(), 4);  // a fifth is ignored
                       f.fm->filesToSendList()->setCurrentRow(2);
                       f.click(f.fm->removeFromSendListButton());  // d.snd
                       f.doubleClick(f.fm->filesToSendList(),
                                     f.fm->filesToSendList()->item(2));  // b.snd
                       QCOMPARE(f.fm->filesToSendList()->count(), 2);
                       f.click(f.fm->actionButton());
                   });
        steps.start();
        wave.button(3)->click();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QVERIFY(!f.fm->isVisible());
        const auto p = f.packets();
        // 0x13, one 0x00 with 0xCE00, four data packets for each of the two files, and the End
        // packet with word 8.
        QCOMPARE(p.size(), std::size_t(1 + 1 + 8 + 1));
        QCOMPARE(addresses(p), std::vector<int>{0xCE00});
        // p[2] starts the first file's data and p[6] the second's, four packets later.
        QCOMPARE(p[2].payload[0], std::uint8_t('c'));  // in list order
        QCOMPARE(p[6].payload[0], std::uint8_t('a'));
        QCOMPARE(p.back().word(), 8);
        // The dialog opened the port once at upload speed and closed it after the send.
        QCOMPARE(f.port.opens.size(), std::size_t(1));
        QCOMPARE(f.port.opens[0].settings, std::string("19200,N,8,1"));
        QVERIFY(!f.port.isOpen());
        QVERIFY(!f.device->link.stopRequested());
    }

    // A table saved through the dialog and opened again restores the slider and the table exactly,
    // with no message box.
    void soundTablesAreSavedAndOpenedThroughTheFileManager() {
        Fixture f;
        ui::WaveTableWindow wave(f.prompter, *f.fm, f.app->folder);
        wave.amplitudeSlider(2)->setValue(40);
        const sound::WaveTable made = wave.table();
        Steps save(*f.fm);
        save.when([&] { return f.visible(); },
                  [&] {
                      QCOMPARE(f.fm->actionButton()->text(), QString("Save Table As"));
                      f.fm->setFolder(f.sessions);
                      f.fm->nameBox()->setText("bells");
                      f.click(f.fm->actionButton());
                  });
        save.start();
        wave.saveSoundFileAs();
        QVERIFY2(save.allDone(), qPrintable(save.failure()));
        QVERIFY(fs::exists(f.sessions / "bells.snd"));
        QCOMPARE(fs::file_size(f.sessions / "bells.snd"), std::uintmax_t(269));

        wave.amplitudeSlider(2)->setValue(100);
        // Changing a slider changes the table, so the equality after opening shows the file was
        // read.
        QVERIFY(wave.table() != made);
        Steps open(*f.fm);
        open.when([&] { return f.visible(); },
                  [&] {
                      QCOMPARE(f.fm->actionButton()->text(), QString("Open Table"));
                      QVERIFY(f.file("bells.snd"));
                      f.doubleClick(f.fm->fileList(), f.file("bells.snd"));
                  });
        open.start();
        wave.openSoundFile();
        QVERIFY2(open.allDone(), qPrintable(open.failure()));
        QCOMPARE(wave.amplitudeSlider(2)->value(), 40);
        QCOMPARE(wave.table(), made);
        QVERIFY(f.prompter.shown().empty());
    }

    // With the sound editor connected the port is open while the send dialog shows and closed
    // after it, though nothing was sent.
    void theSoundEditorsSendDialogHasThePortOpenWhileItShows() {
        Fixture f;
        ui::WaveTableWindow wave(f.prompter, *f.fm, f.app->folder);
        f.uploads->connectSoundEditor(wave);
        bool openWhileShown = false;
        Steps steps(*f.fm);
        steps.when([&] { return f.visible(); },
                   [&] {
                       openWhileShown = f.port.isOpen();
                       f.fm->reject();  // nothing sent
                   });
        steps.start();
        wave.button(3)->click();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QVERIFY(openWhileShown);
        QCOMPARE(f.port.opens.size(), std::size_t(1));
        QCOMPARE(f.port.opens[0].settings, std::string("19200,N,8,1"));
        QVERIFY(!f.port.isOpen());
        QVERIFY(f.packets().empty());
        QVERIFY(!f.device->link.stopRequested());
    }
};

QTEST_MAIN(AlbumWindowTest)
#include "album_window_test.moc"
