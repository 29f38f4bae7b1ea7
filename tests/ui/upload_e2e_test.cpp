// Uploads from the program window to the simulated device (lumivex-sim) on a
// pseudo-terminal: albums built or loaded in the file manager and sent to
// either session area, the progress bar, an upload abandoned by closing the
// window, a code file with some sections left out, and sound tables sent from
// the sound table editor.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>

#include "album/code_upload.h"
#include "album/session_image.h"
#include "album/session_upload.h"
#include "album/srec_converter.h"
#include "file_manager_window.h"
#include "session/session_file.h"
#include "sim_process.h"
#include "sound/sound_file.h"
#include "ui_fixture.h"
#include "upload_commands.h"
#include "wave_table_window.h"

using namespace lumivex;
using lumivex::testing::Sim;
using lumivex::testing::UiFixture;
namespace fs = std::filesystem;
using platform::Answer;

namespace {

using Bytes = QList<int>;

// ---- steps run while the modal windows are up --------------------------------------

// Each step waits for its condition, then acts from a timer of its own. The
// next step waits until the act has returned, except after an act that waits
// inside itself (a modal window it opens, an upload that is to be cut short):
// the steps after it run meanwhile. A step that never becomes ready, or a
// failed check, closes every modal window so the command under test returns.
class Steps {
  public:
    // Polls every 5 ms. The limit is measured from start(), not from construction, and covers
    // every step together: one clock for the whole script, not one per step.
    explicit Steps(int limitMs = 20000) : limitMs_(limitMs) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { step(); });
    }
    // The next step starts only after this act has returned. The act must therefore not block in a
    // modal loop or a long upload, or the script stalls until the limit.
    Steps& when(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act), false});
        return *this;
    }
    // Steps queued after this one may run while this act is still inside its call. That works
    // because the poll timer keeps firing from whatever event loop the act has entered.
    Steps& whenWaiting(std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(ready), std::move(act), true});
        return *this;
    }
    // Must be called before the command that opens the modal window. That command blocks, and the
    // poll only runs from the event loop it enters.
    void start() {
        clock_.start();
        poll_.start();
    }
    // True only when every queued step was taken, no act is still waiting on its zero-delay timer,
    // and no failure text was recorded. An abort clears the queue, so after an abort this depends
    // on failure_ and pending_.
    bool allDone() const { return steps_.empty() && !pending_ && failure_.isEmpty(); }
    const QString& failure() const { return failure_; }

  private:
    static QWidget* topModal() { return QApplication::activeModalWidget(); }

    // Runs on each poll tick. It either tears down after an abort, waits, reports the limit, or
    // starts the front step once it is ready.
    void step() {
        // While aborting, each tick closes only the topmost modal window. Dialogs are rejected so
        // their exec() returns; other widgets are closed. Polling stops only once no modal window
        // is left, so nested modals unwind one per tick.
        if (aborting_) {
            if (QWidget* w = topModal()) {
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            } else {
                poll_.stop();
            }
            return;
        }
        // The poll also fires from inside an act's nested loops. This guard keeps a second step
        // from starting while a non-waiting act is still on the stack, or while an act is
        // scheduled but not yet run.
        if (pending_ || holding_ > 0) return;
        // done_ counts steps already taken, so the message is 1-based. For example, after two
        // steps ran, the third one is named as "step 3". If every step ran but a modal window is
        // still open, that window's object name is reported instead.
        if (clock_.elapsed() > limitMs_) {
            if (!steps_.empty())
                failure_ = QString("step %1 never became ready").arg(done_ + 1);
            else if (topModal())
                failure_ = QString("%1 was left open").arg(topModal()->objectName());
            // The limit aborts even when no failure text was set, so the command under test still
            // gets its windows closed and returns.
            abort();
            return;
        }
        // With the queue empty, polling goes on until no modal window remains. A window left open
        // then runs into the limit and is reported by name.
        if (steps_.empty()) {
            if (!topModal()) poll_.stop();
            return;
        }
        // Only the front step is tested, so steps always run in queue order, even when a later
        // step is already ready.
        if (!steps_.front().ready()) return;
        // Copied before the pop because the lambda below outlives the deque element.
        const Step next = steps_.front();
        steps_.pop_front();
        ++done_;
        // Blocks further ticks from taking a step until the zero-delay timer has fired and started
        // the act.
        pending_ = true;
        // The act runs from its own timer, so the poll slot returns first. If the act opens a
        // modal window or waits on an upload, the poll timer keeps firing from that inner loop.
        QTimer::singleShot(0, [this, next] {
            pending_ = false;
            // Only non-waiting acts hold back later steps; a whenWaiting act leaves holding_
            // untouched.
            if (!next.waits) ++holding_;
            next.act();
            if (!next.waits) --holding_;
            // A failed QVERIFY or QCOMPARE returns early from the act. Aborting then closes the
            // modals, so the blocked menu command returns and the test can end.
            if (QTest::currentTestFailed()) abort();
        });
    }
    // Drops the remaining steps; from the next tick on, step() only closes modal windows.
    void abort() {
        steps_.clear();
        aborting_ = true;
    }

    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
        // Set by whenWaiting; decides whether holding_ is raised around this step's act.
        bool waits = false;
    };
    // Front is the next step to run; popped as each step is taken.
    std::deque<Step> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
    int limitMs_;
    bool pending_ = false;
    int holding_ = 0;  // acts running that the next step waits for
    bool aborting_ = false;
    // Steps taken so far, used only to number the step in the limit message.
    int done_ = 0;
    // Empty unless the limit was reached; the test prints it with QVERIFY2.
    QString failure_;
};

// ---- what the device received --------------------------------------------------------

Bytes bytes(const QJsonValue& v) {
    // A value that is not an array gives an empty list.
    Bytes out;
    for (const QJsonValue& b : v.toArray())
        out << b.toInt();
    return out;
}

template <class Range>
Bytes toBytes(const Range& r) {
    Bytes out;
    for (auto b : r)
        out << int(b);
    return out;
}

QStringList kinds(const QList<QJsonObject>& frames) {
    QStringList out;
    for (const QJsonObject& f : frames)
        out << f["kind"].toString();
    return out;
}

// Reads the first two payload bytes big-endian. For example, payload [0xCE, 0x00] gives 0xCE00. A
// payload of fewer than two bytes gives -1, which no address or count can equal.
int word(const QJsonObject& frame) {
    const Bytes p = bytes(frame["payload"]);
    return p.size() >= 2 ? p[0] << 8 | p[1] : -1;
}

// The frames after the last one of `kind`.
QList<QJsonObject> after(const QList<QJsonObject>& frames, const QString& kind) {
    // Scans from the end, so a run of several uploads yields only the last one. If no frame of
    // that kind exists, all frames are returned.
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        if (frames[i]["kind"].toString() == kind) return frames.mid(i + 1);
    }
    return frames;
}

bool allChecked(const QList<QJsonObject>& frames) {
    for (const QJsonObject& f : frames) {
        // Start frames are exempt. Every other frame needs "check" to be exactly JSON true, so a
        // missing field fails.
        if (f["kind"].toString() != "start" && f["check"] != QJsonValue(true)) return false;
    }
    return true;
}

// The sections a run of upload frames carried: each Address frame's data up to
// its End frame, whose count must match the data frames that came.
struct Section {
    // -1 only if word() found a short payload.
    int address = -1;
    Bytes data;
    int dataFrames = 0;
    // Stays -1 until the section's End frame arrives; the code test waits on this.
    int announced = -1;
    // True when an unlock frame came just before this section's Address frame.
    bool unlocked = false;
};
QList<Section> sections(const QList<QJsonObject>& frames) {
    QList<Section> out;
    // An unlock applies only to the next Address frame and is cleared there, so each unlock is
    // counted once.
    bool unlock = false;
    for (const QJsonObject& f : frames) {
        const QString k = f["kind"].toString();
        if (k == "unlock") {
            unlock = true;
        } else if (k == "address") {
            out.append(Section{word(f), {}, 0, -1, unlock});
            unlock = false;
        } else if (k == "data" && !out.isEmpty()) {
            out.last().data += bytes(f["payload"]);
            ++out.last().dataFrames;
        } else if (k == "end" && !out.isEmpty()) {
            out.last().announced = word(f);
        }
    }
    return out;
}

QList<Bytes> recordsOf(const QJsonObject& session) {
    QList<Bytes> out;
    for (const QJsonValue& r : session["records"].toArray())
        out << bytes(r);
    return out;
}

// ---- files the tests send --------------------------------------------------------------

std::vector<session::SegmentRecord> loadSession(const fs::path& path) {
    // A file that cannot be loaded gives an empty vector, so a later comparison fails instead of
    // throwing.
    return session::loadRecords(path).value_or(std::vector<session::SegmentRecord>{});
}

QList<Bytes> codesOf(const std::vector<session::SegmentRecord>& records) {
    QList<Bytes> out;
    for (const auto& r : records)
        out << toBytes(r.Codes);
    return out;
}

// Regular records whose stored code bytes no longer match their fields (the
// upload must rebuild them), with a stale last-segment bit on the first and,
// where asked, a Supplemental Command segment in the middle.
std::vector<session::SegmentRecord> staleSession(int records, float base, bool withSupplemental) {
    std::vector<session::SegmentRecord> out;
    // Each record gets its own values: frequency base + i % 7, a time cycling through four
    // strings, and pitch 100 + (i * 13) % 150, which stays in 100..249. For example, i = 2 gives
    // frequency base + 2, time " 0:05.5" and pitch 126.
    for (int i = 0; i < records; ++i) {
        const char* times[] = {" 0:20.0", " 1:30.0", " 0:05.5", " 2:00.0"};
        session::SegmentRecord r = lumivex::testing::regular(base + float(i % 7), times[i % 4]);
        r.FinFreq1 = base + 10.0f;  // changed after the code bytes were built
        r.StartPitch = static_cast<std::int16_t>(100 + (i * 13) % 150);
        // Every record carries number 1, so a correct upload must renumber them.
        r.SegNum = 1;
        if (i == 0) r.Codes[7] |= 0x80;
        out.push_back(r);
    }
    // The Supplemental record is inserted at index 1 only for three or more records.
    // staleSession(3, 6.0f, true) therefore returns four records, and the album test checks index
    // 1 for it.
    if (withSupplemental && records >= 3) {
        session::SegmentRecord s = lumivex::testing::special(session::Kind::Supplemental);
        s.Codes = {0xBF, 0xA9, 0, 0, 0, 0, 200, 0, 0, 0x61, 0, 0};
        out.insert(out.begin() + 1, s);
    }
    return out;
}

void writeAlbum(const fs::path& path, const std::vector<fs::path>& sessions) {
    // One full path per line, each ending in CRLF, in the order given.
    std::string text;
    for (const fs::path& s : sessions)
        text += s.string() + "\r\n";
    lumivex::testing::writeText(path, text);
}

std::string hex2(unsigned v) {
    // Only the low byte is used: (v >> 4) & 15 and v & 15. hex2(0xCE) gives "CE", and hex2(0x1CE)
    // gives the same.
    const char* d = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// An S1 line with its count and checksum.
std::string s1(unsigned address, const std::vector<std::uint8_t>& data) {
    // The count covers the two address bytes, the data and the checksum byte. For 32 data bytes it
    // is 35, written as "23".
    const unsigned count = static_cast<unsigned>(data.size()) + 3;
    // The sum runs over the count, both address bytes and every data byte. Only its low byte
    // matters below.
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    std::string line = "S1" + hex2(count) + hex2(address >> 8) + hex2(address);
    for (auto b : data) {
        line += hex2(b);
        sum += b;
    }
    // The checksum is the ones' complement of the sum's low byte. A sum of 0x1A5 gives 0x5A.
    return line + hex2(~sum & 0xFF) + "\r\n";
}

// ---- the window ------------------------------------------------------------------------

struct Upload {
    UiFixture& f;
    // The temporary directory lives as long as this object, so session and album files vanish at
    // the end of each test.
    QTemporaryDir dir;
    fs::path folder;

    explicit Upload(UiFixture& fixture) : f(fixture) {
        // Sessions go into a subfolder of their own, apart from the program's application folder
        // in the fixture.
        folder = fs::path(dir.path().toStdString()) / "sessions";
        fs::create_directories(folder);
    }
    ui::FileManagerWindow* fm() const { return f.window->fileManager(); }
    bool shown() const { return fm()->isVisible(); }
    // Used as the readiness test for the step after an upload. The window is still open, but its
    // action has finished.
    bool idle() const { return fm()->isVisible() && !fm()->actionRunning(); }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    fs::path session(const std::string& name, const std::vector<session::SegmentRecord>& records) {
        const fs::path path = folder / name;
        // Saved with the same call the program uses, so the file holds the records as the editor
        // would write them.
        session::saveRecords(path, records);
        return path;
    }
    // Opens the album of the name box ("" starts a new one) in the folder of
    // the sessions.
    void openAlbum(const QString& name) {
        fm()->setFolder(folder);
        // An empty name starts a new album, as the first album test shows.
        fm()->nameBox()->setText(name);
        click(fm()->actionButton());
    }
    QStringList albumNames() const {
        QStringList out;
        for (int i = 0; i < fm()->albumList()->count(); ++i)
            out << fm()->albumList()->item(i)->text();
        return out;
    }
    // The window is gone, the port closed and the stop flag down.
    void checkTornDown() {
        // Checked after the menu command has returned: the window hidden, the serial link closed,
        // no stop request left raised, and the upload runner idle.
        QVERIFY(!fm()->isVisible());
        QVERIFY(!f.window->device().link.isOpen());
        QVERIFY(!f.window->device().link.stopRequested());
        QVERIFY(!f.window->uploads().running());
    }
};

// A session area as the device decoded it holds exactly these sessions.
void checkArea(const QJsonObject& area,
               const std::vector<std::vector<session::SegmentRecord>>& sessions) {
    // A decode error from the simulator is shown as the failure text.
    QVERIFY2(!area.isEmpty(), "the area was not decoded");
    QVERIFY2(!area.contains("error"), qPrintable(area["error"].toString()));
    // The area's own count and the number of decoded sessions are both checked, so extra or
    // missing sessions fail.
    QCOMPARE(area["count"].toInt(), int(sessions.size()));
    const QJsonArray got = area["sessions"].toArray();
    QCOMPARE(got.size(), qsizetype(sessions.size()));
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const QJsonObject s = got[qsizetype(i)].toObject();
        // Each session's code bytes must match record by record, and its total playing time must
        // equal what album::totalSeconds computes from the same records.
        QCOMPARE(recordsOf(s), codesOf(sessions[i]));
        QCOMPARE(s["total_seconds"].toInt(), int(album::totalSeconds(sessions[i])));
    }
}

}  // namespace

// These uploads are about the wire: sessions that the safety checks would
// warn about are sent without their question (the question has its own tests).
void withoutSafetyQuestion(UiFixture& f) {
    // Every step limit and both band edges are set to 1000. The limits are applied to the window's
    // upload runner before any menu command, so they hold for the whole test.
    editing::CheckLimits never;
    never.bandLowHz = never.bandHighHz = 1000;
    never.stepHz = never.stepBrightness = never.stepPitch = 1000;
    f.window->uploads().setCheckLimits(never);
}

class UploadE2eTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test starts with LUMIVEX_COM2 unset, so none of them picks it up from the environment
    // or from an earlier test.
    void init() { qunsetenv("LUMIVEX_COM2"); }

    // ---- albums -----------------------------------------------------------------

    void anAlbumBuiltInTheWindowGoesToTheUtilityArea() {
        Sim sim;
        // The simulator runs at 19200 baud, the speed the first album test expects the link to
        // report.
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        withoutSafetyQuestion(f);
        Upload u(f);
        // Three regular records plus the Supplemental one make four records for a; b gets two.
        const auto aBefore = staleSession(3, 6.0f, true);
        const auto bBefore = staleSession(2, 12.0f, false);
        const fs::path a = u.session("a.LX2", aBefore);
        const fs::path b = u.session("b.LX2", bBefore);

        // The first step runs inside the file manager's modal loop, once the window is visible.
        Steps steps;
        steps
            .when([&] { return u.shown(); },
                  [&] {
                      QCOMPARE(u.fm()->windowTitle(),
                               QString("UpLoad Session Data to Lumivex Unit"));
                      QCOMPARE(u.fm()->actionButton()->text(), QString("Open (New) Album"));
                      // The port is open at upload speed while the window is up.
                      QVERIFY(f.window->device().link.isOpen());
                      QCOMPARE(QString::fromStdString(f.window->device().link.commSpeed()),
                               QString("19200"));
                      u.openAlbum("");
                      // Opening a new album switches the action button to sending and names the
                      // album New.LA2.
                      QCOMPARE(u.fm()->actionButton()->text(), QString("Send to Utility Area"));
                      QCOMPARE(u.fm()->albumNameBox()->text(), QString("New.LA2"));
                      u.fm()->nameBox()->setText("a.LX2");
                      u.click(u.fm()->addToListButton());
                      u.fm()->nameBox()->setText("b.LX2");
                      u.click(u.fm()->addToListButton());
                      QCOMPARE(u.albumNames(), (QStringList{"a.LX2", "b.LX2"}));
                      u.fm()->albumNameBox()->setText("Two");
                      u.click(u.fm()->saveAlbumButton());
                      // Saving under "Two" appends the .LA2 extension.
                      QCOMPARE(u.fm()->albumNameBox()->text(), QString("Two.LA2"));
                      // Nothing has reached the device before the action button is pressed.
                      QVERIFY(sim.frames().isEmpty());
                      // A plain when step: the upload finishes inside this click, and only then
                      // does the closing step run.
                      u.click(u.fm()->actionButton());
                  })
            .when([&] { return u.idle(); }, [&] { u.fm()->reject(); });
        // Started before the trigger, because trigger() blocks in the file manager's loop until
        // the window closes.
        steps.start();
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        u.checkTornDown();
        // Neither a safety question nor a message appeared during the whole run.
        QVERIFY(f.prompter.shown().empty());
        QCOMPARE(lumivex::testing::readText(u.folder / "Two.LA2"),
                 a.string() + "\r\n" + b.string() + "\r\n");

        // The upload wrote the prepared records back: the code bytes rebuilt
        // from the fields, renumbered, the last-segment bit on the last only.
        auto aPrepared = aBefore, bPrepared = bBefore;
        // Applying the same preparation to copies of the original records gives what the files
        // should hold after the upload.
        album::prepareForUpload(aPrepared);
        album::prepareForUpload(bPrepared);
        const auto aAfter = loadSession(a), bAfter = loadSession(b);
        QVERIFY(aAfter == aPrepared);
        QVERIFY(bAfter == bPrepared);
        // The rebuilt code bytes differ from the stale ones, which shows the upload really rebuilt
        // them.
        QVERIFY(codesOf(aAfter) != codesOf(aBefore));
        QCOMPARE(aAfter[1].Codes, aBefore[1].Codes);  // the Supplemental segment as it was

        // The simulator decodes the area after the transfer ends, so this waits up to three
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!sim.state()["utility"].isNull(), 3000);
        const QJsonObject state = sim.state();
        checkArea(state["utility"].toObject(), {aAfter, bAfter});
        const QJsonObject utility = state["utility"].toObject();
        // The utility data is placed so that it ends exactly at album::kUtilityEnd.
        QCOMPARE(utility["base"].toInt() + utility["size"].toInt(), int(album::kUtilityEnd));
        // The trailer holds the size, then the base.
        QCOMPARE(bytes(utility["trailer"]),
                 (Bytes{utility["size"].toInt(), utility["base"].toInt()}));
        QVERIFY(state["primary"].isNull());
        QCOMPARE(state["upload_errors"].toArray().size(), 0);
        // Every frame carried a valid check, and the transfer is bracketed by start and end.
        const QList<QJsonObject> frames = sim.frames();
        QVERIFY(allChecked(frames));
        QCOMPARE(kinds(frames).first(), QString("start"));
        QCOMPARE(kinds(frames).last(), QString("end"));
    }

    void sendToPrimaryAreaAsksFirst() {
        Sim sim;
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        withoutSafetyQuestion(f);
        Upload u(f);
        // Album a has five records (four plus the Supplemental one), b has two, and the album file
        // is written directly rather than built in the window.
        const fs::path a = u.session("a.LX2", staleSession(4, 5.0f, true));
        const fs::path b = u.session("b.LX2", staleSession(2, 9.0f, false));
        writeAlbum(u.folder / "Two.LA2", {a, b});

        // Started only after the No answer, so the second step cannot become ready before then.
        QElapsedTimer afterNo;
        Steps steps;
        steps
            .when([&] { return u.shown(); },
                  [&] {
                      u.openAlbum("Two.LA2");
                      QCOMPARE(u.albumNames(), (QStringList{"a.LX2", "b.LX2"}));
                      QVERIFY(u.fm()->sendPrimaryButton()->isVisible());
                      QCOMPARE(u.fm()->sendPrimaryButton()->text(),
                               QString("Send to Primary Area"));
                      f.prompter.clear();
                      // The scripted answer is used by the overwrite question that the next click
                      // raises.
                      f.prompter.answer(Answer::No);
                      u.click(u.fm()->sendPrimaryButton());
                      QCOMPARE(f.prompter.shown().size(), std::size_t(1));
                      QVERIFY(f.prompter.last() == album::upload_messages::overwritePrimary());
                      // After No, the target stays Utility.
                      QCOMPARE(u.fm()->uploadTarget(), album::Area::Utility);
                      afterNo.start();
                  })
            // Whatever No left in the queue would have reached the device by now.
            .when([&] { return afterNo.isValid() && afterNo.elapsed() > 400; },
                  [&] {
                      QVERIFY(sim.frames().isEmpty());
                      // Both the device and the link's queue must be empty after the refusal.
                      QVERIFY(f.window->device().link.queue().empty());
                      f.prompter.answer(Answer::Yes);
                      u.click(u.fm()->sendPrimaryButton());
                      QCOMPARE(f.prompter.shown().size(), std::size_t(2));
                      QVERIFY(f.prompter.last() == album::upload_messages::overwritePrimary());
                      // After Yes, the target switches to Primary and the upload runs inside this
                      // click.
                      QCOMPARE(u.fm()->uploadTarget(), album::Area::Primary);
                  })
            .when([&] { return u.idle(); }, [&] { u.fm()->reject(); });
        steps.start();
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        u.checkTornDown();

        QTRY_VERIFY_WITH_TIMEOUT(!sim.state()["primary"].isNull(), 3000);
        const QJsonObject state = sim.state();
        // Compared with the files as reloaded, since the upload wrote the prepared records back.
        checkArea(state["primary"].toObject(), {loadSession(a), loadSession(b)});
        QCOMPARE(state["primary"].toObject()["base"].toInt(), int(album::kPrimaryBase));
        QVERIFY(state["utility"].isNull());
        QCOMPARE(state["upload_errors"].toArray().size(), 0);
        // One upload: the one after Yes.
        QCOMPARE(kinds(sim.frames()).count("start"), 1);
        QCOMPARE(kinds(sim.frames()).count("end"), 1);
        QVERIFY(allChecked(sim.frames()));
    }

    void theProgressBarClimbsToTheEndAndNeverBack() {
        Sim sim;
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        withoutSafetyQuestion(f);
        Upload u(f);
        // 3 + 2 * 2 + 2 * (2 + 12 * 100) = 2411 bytes: 38 data packets.
        const fs::path a = u.session("a.LX2", staleSession(100, 4.0f, false));
        const fs::path b = u.session("b.LX2", staleSession(100, 8.0f, false));
        writeAlbum(u.folder / "Big.LA2", {a, b});

        // Samples of the bar value, the number of samples taken while the progress frame was
        // visible, and the label texts seen then.
        QList<int> bar;
        int shownSamples = 0;
        QStringList labels;
        QTimer sampler;
        sampler.setInterval(5);
        // The sampler fires from the event loop the click waits in, so it records the bar during
        // the upload.
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            bar << u.fm()->progressBar()->value();
            if (u.fm()->progressFrame()->isVisible()) {
                ++shownSamples;
                labels << u.fm()->progressLabel()->text();
            }
        });
        Steps steps;
        steps
            .when([&] { return u.shown(); },
                  [&] {
                      u.openAlbum("Big.LA2");
                      QCOMPARE(u.albumNames().size(), 2);
                      QVERIFY(!u.fm()->progressFrame()->isVisible());
                      // Started just before the click and stopped after it returns, so the samples
                      // cover exactly the upload.
                      sampler.start();
                      u.click(u.fm()->actionButton());
                      sampler.stop();
                      // The tick that shows the end also ends the wait: the
                      // bar as the upload left it.
                      bar << u.fm()->progressBar()->value();
                  })
            .when([&] { return u.idle(); }, [&] { u.fm()->reject(); });
        steps.start();
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        u.checkTornDown();

        // At 5 ms per sample, more than 40 samples show the upload took long enough to be
        // observed.
        QVERIFY2(bar.size() > 40, qPrintable(QString("%1 samples").arg(bar.size())));
        QVERIFY(shownSamples > 20);
        // Each sample must be at least the one before, so the bar never moves back.
        for (int i = 1; i < bar.size(); ++i)
            QVERIFY2(
                bar[i] >= bar[i - 1],
                qPrintable(QString("sample %1: %2 after %3").arg(i).arg(bar[i]).arg(bar[i - 1])));
        QCOMPARE(bar.last(), 100);
        // It climbed in steps, not in one jump at the end.
        const QSet<int> values(bar.begin(), bar.end());
        QVERIFY2(values.size() > 10, qPrintable(QString("%1 values shown").arg(values.size())));
        // With duplicates removed, exactly one label text was ever shown.
        labels.removeDuplicates();
        QCOMPARE(labels, QStringList{"Uploading Utility Session Data."});
        QTRY_VERIFY_WITH_TIMEOUT(!sim.state()["utility"].isNull(), 3000);
        checkArea(sim.state()["utility"].toObject(), {loadSession(a), loadSession(b)});
    }

    void closingTheWindowStopsTheUpload() {
        Sim sim;
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        withoutSafetyQuestion(f);
        Upload u(f);
        // 3 + 2 * 10 + 10 * (2 + 12 * 100) = 12043 bytes, 12160 to the Utility
        // area: 190 data packets, near four seconds at the link's pace.
        std::vector<fs::path> files;
        for (int i = 0; i < 10; ++i)
            files.push_back(u.session("s" + std::to_string(i) + ".LX2",
                                      staleSession(100, 3.0f + float(i), false)));
        writeAlbum(u.folder / "Ten.LA2", files);
        // 12160 bytes in 64-byte packets gives 190.
        const int packets = 12160 / 64;

        QElapsedTimer sending;
        qint64 closedAfter = -1;
        int barAtClose = -1;
        Steps steps;
        // whenWaiting lets the close step run while this click is still inside the upload.
        steps
            .whenWaiting([&] { return u.shown(); },
                         [&] {
                             u.openAlbum("Ten.LA2");
                             QCOMPARE(u.albumNames().size(), 10);
                             sending.start();
                             u.click(u.fm()->actionButton());
                             // The close ended the wait for the upload at once.
                             QVERIFY(closedAfter > 0);
                             QVERIFY2(
                                 sending.elapsed() - closedAfter < 1000,
                                 qPrintable(QString("the send went on for %1 ms after the close")
                                                .arg(sending.elapsed() - closedAfter)));
                         })
            .when([&] { return u.fm()->actionRunning() && u.fm()->progressBar()->value() >= 15; },
                  [&] {
                      barAtClose = u.fm()->progressBar()->value();
                      // Under 60 means the close lands in the middle of the transfer.
                      QVERIFY(barAtClose < 60);
                      closedAfter = sending.elapsed();
                      u.fm()->close();
                  });
        steps.start();
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        QVERIFY(closedAfter > 0);
        u.checkTornDown();
        // Nothing is left in the link's queue to go out later.
        QVERIFY(f.window->device().link.queue().empty());

        // Nothing follows the close: the device got a transfer without its End.
        QTest::qWait(500);
        const QList<QJsonObject> frames = sim.frames();
        const QStringList k = kinds(frames);
        QCOMPARE(k.first(), QString("start"));
        QCOMPARE(k.count("address"), 1);
        QCOMPARE(k.count("end"), 0);
        const int data = int(k.count("data"));
        // Some data went out, but fewer than the 190 packets a full transfer needs.
        QVERIFY2(data > 0 && data < packets,
                 qPrintable(QString("%1 of %2 data packets arrived").arg(data).arg(packets)));
        QVERIFY(allChecked(frames));
        // After another 300 ms the frame count is unchanged, so nothing trickled out after the
        // close.
        QTest::qWait(300);
        QCOMPARE(sim.frames().size(), frames.size());
        // The simulator decoded no utility area from the cut-off transfer.
        QVERIFY(sim.state()["utility"].isNull());

        // The program is ready for the next upload: the menu opens the window
        // and the port again.
        Steps again;
        // A fresh Steps for the second run: the menu reopens the window with the port open and no
        // stop request left over.
        again.when([&] { return u.shown(); },
                   [&] {
                       QVERIFY(f.window->device().link.isOpen());
                       QVERIFY(!f.window->device().link.stopRequested());
                       u.fm()->reject();
                   });
        again.start();
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY2(again.allDone(), qPrintable(again.failure()));
        u.checkTornDown();
    }

    void theDeviceGoingAwayEndsTheUploadAndGivesThePortBack() {
        Sim sim;
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        withoutSafetyQuestion(f);
        Upload u(f);
        // 190 data packets, near four seconds at the link's pace.
        std::vector<fs::path> files;
        for (int i = 0; i < 10; ++i)
            files.push_back(u.session("s" + std::to_string(i) + ".LX2",
                                      staleSession(100, 3.0f + float(i), false)));
        writeAlbum(u.folder / "Ten.LA2", files);
        // A reference to the link is kept for the checks after the device has gone.
        link::Link& link = f.window->device().link;

        QElapsedTimer sending;
        qint64 goneAfter = -1;
        Steps steps;
        steps
            .whenWaiting(
                [&] { return u.shown(); },
                [&] {
                    u.openAlbum("Ten.LA2");
                    sending.start();
                    u.click(u.fm()->actionButton());
                    // The loss ended the wait for the upload's end.
                    QVERIFY(goneAfter > 0);
                    QVERIFY2(
                        sending.elapsed() - goneAfter < 1000,
                        qPrintable(QString("the upload went on for %1 ms after the device went")
                                       .arg(sending.elapsed() - goneAfter)));
                    // After the loss, the port is closed and marked lost, its queue is empty, and
                    // the window's status label explains why.
                    QVERIFY(!link.isOpen());
                    QVERIFY(link.portLost());
                    QVERIFY(link.queue().empty());
                    QCOMPARE(
                        u.fm()->statusLabel()->text(),
                        QString("The serial port was lost: the upload did not reach its end."));
                })
            .when([&] { return u.fm()->actionRunning() && u.fm()->progressBar()->value() >= 15; },
                  [&] {
                      goneAfter = sending.elapsed();
                      // Stopping the simulator takes the device away in the middle of the
                      // transfer.
                      sim.stop();
                  })
            .when([&] { return u.idle(); }, [&] { u.fm()->reject(); });
        steps.start();
        f.window->action("mnuSeshnUtes")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        u.checkTornDown();

        // One message, naming the port; the port commands are back.
        QCOMPARE(int(f.prompter.shown().size()), 1);
        const platform::Message& m = f.prompter.last();
        QCOMPARE(QString::fromStdString(m.title), QString("UPLOAD TERMINATED!"));
        QCOMPARE(int(m.lines.size()), 2);
        QCOMPARE(QString::fromStdString(m.lines[0]),
                 QString("The connection to the Lumivex unit was lost."));
        QVERIFY2(QString::fromStdString(m.lines[1]).startsWith("COM2 (" + sim.pty + "): "),
                 m.lines[1].c_str());
        // Each of these port commands is enabled again once the upload has ended.
        for (const char* name : {"mnuSetCommPort", "mnuSeshnUtes", "mnuUpLoadData",
                                 "mnuSoundTables", "mnuViewRealTime"})
            QVERIFY2(f.window->action(name)->isEnabled(), name);
        // The simulator decoded neither area from the broken transfer.
        QVERIFY(sim.state()["primary"].isNull() && sim.state()["utility"].isNull());
    }

    // ---- code ---------------------------------------------------------------------

    void uploadCodeSendsExactlyTheCheckedSections() {
        Sim sim;
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        Upload u(f);
        // Two S1 lines of 32 bytes per record; section 3 holds two records.
        const std::vector<unsigned> lines = {0x8000, 0x8020, 0xCD80, 0xCDA0, 0xCE00, 0xCE20,
                                             0xCE40, 0xCE60, 0xDD80, 0xDDA0, 0xDE00, 0xDE20,
                                             0xF500, 0xF520, 0xF580, 0xF5A0};
        std::string text = "S00600004844521B\r\n";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::vector<std::uint8_t> data(32);
            for (std::size_t k = 0; k < data.size(); ++k)
                data[k] = static_cast<std::uint8_t>(i * 37 + k * 3);
            text += s1(lines[i], data);
        }
        // A last line of 32 bytes of 0xEE at 0xF600, then the S9 line, closes the file.
        text += s1(0xF600, std::vector<std::uint8_t>(32, 0xEE)) + "S9030000FC\r\n";
        lumivex::testing::writeText(u.folder / "dev.sx", text);
        // The conversion writes dev.lts next to the source file, shows no message, and gives a
        // code file that reads without refusal.
        const album::SrecFileResult converted =
            album::convertSrecFile(u.folder / "dev.sx", u.folder, f.prompter);
        QVERIFY(converted.status == album::SrecStatus::Converted);
        QCOMPARE(converted.outputs.codeFile, u.folder / "dev.lts");
        QVERIFY(f.prompter.shown().empty());
        const album::CodeFile code = album::readCodeFile(converted.outputs.codeFile);
        QVERIFY(!code.refusal);
        // The bytes each section carries, by its address.
        QMap<int, Bytes> wanted;
        QMap<int, int> firstAddress;
        for (const album::CodeRecord& r : code.records) {
            if (r.section == album::kEndSection) continue;
            if (!firstAddress.contains(r.section)) firstAddress[r.section] = r.address;
            wanted[firstAddress[r.section]] += toBytes(r.data);
        }
        // Seven sections. 0xCE00 gathers its four 32-byte lines, 0xCE00 to 0xCE60, into 128 bytes.
        QCOMPARE(firstAddress.values(),
                 (QList<int>{0x8000, 0xCD80, 0xCE00, 0xDD80, 0xDE00, 0xF500, 0xF580}));
        QCOMPARE(wanted[0xCE00].size(), 128);

        struct Case {
            const char* what;
            // One flag per data-to-send checkbox, in box order.
            bool boxes[3];  // session data, new code, user preferences
            QList<int> addresses;
            // How many sent sections must arrive with an unlock just before their Address frame.
            int unlocks;
        };
        const QList<Case> cases = {
            {"new code only", {false, true, false}, {0xCE00, 0xDD80, 0xDE00, 0xF500}, 3},
            {"sessions and preferences", {true, false, true}, {0x8000, 0xCD80, 0xF580}, 1},
        };
        QList<QList<Section>> sent;
        QList<QJsonObject> states;
        // A 30-second limit, since this script runs two uploads.
        Steps steps(30000);
        steps.when([&] { return u.shown(); },
                   [&] {
                       QCOMPARE(u.fm()->windowTitle(), QString("UpLoad Data to Lumivex Unit"));
                       QCOMPARE(u.fm()->actionButton()->text(), QString("UpLoad Code"));
                       QVERIFY(u.fm()->sendDataFrame()->isVisible());
                       QVERIFY(f.window->device().link.isOpen());
                       u.fm()->setFolder(u.folder);
                   });
        for (const Case& c : cases) {
            // One step per case, each waiting until the window is idle again. The case is copied
            // into the act.
            steps.when(
                [&] { return u.idle(); },
                [&, c] {
                    for (int i = 0; i < 3; ++i)
                        u.fm()->dataToSendBox(i)->setChecked(c.boxes[i]);
                    u.fm()->nameBox()->setText("dev");  // the extension is forced
                    // The frame count before the click, so the wait below notices the new upload.
                    const int before = int(sim.frames().size());
                    u.click(u.fm()->actionButton());
                    QVERIFY(f.prompter.shown().empty());
                    // Waits inside the act until the newest transfer ends in an End frame, has the
                    // expected number of sections, and its last section received its End count.
                    QTRY_VERIFY_WITH_TIMEOUT(
                        sim.frames().size() > before && kinds(sim.frames()).last() == "end" &&
                            sections(after(sim.frames(), "start")).size() == c.addresses.size() &&
                            sections(after(sim.frames(), "start")).last().announced >= 0,
                        3000);
                    sent << sections(after(sim.frames(), "start"));
                    // The short pause lets the simulator finish storing the transfer before its
                    // state is read.
                    QTest::qWait(100);
                    states << sim.state();
                });
        }
        steps.when([&] { return u.idle(); }, [&] { u.fm()->reject(); });
        steps.start();
        f.window->action("mnuUpLoadData")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        u.checkTornDown();
        // The send-data frame is hidden again once the window has closed.
        QVERIFY(!u.fm()->sendDataFrame()->isVisible());

        QCOMPARE(sent.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            QList<int> addresses;
            int unlocks = 0;
            for (const Section& s : sent[i]) {
                addresses << s.address;
                // Each unlocked section adds one; the sum must match the case's count.
                unlocks += s.unlocked;
                QVERIFY2(s.data == wanted[s.address],
                         qPrintable(QString("%1: bytes at %2").arg(c.what).arg(s.address, 0, 16)));
                // Each End frame must announce exactly the number of data frames its section
                // carried.
                QCOMPARE(s.announced, s.dataFrames);
            }
            QVERIFY2(addresses == c.addresses, c.what);
            QCOMPARE(unlocks, c.unlocks);
            // The device keeps every code section it was unlocked for.
            const QJsonArray code = states[i]["code"].toArray();
            for (const QJsonValue& v : code) {
                const QJsonObject s = v.toObject();
                QVERIFY2(
                    bytes(s["bytes"]) == wanted[s["address"].toInt()],
                    qPrintable(
                        QString("%1: code at %2").arg(c.what).arg(s["address"].toInt(), 0, 16)));
            }
            QCOMPARE(states[i]["upload_errors"].toArray().size(), 0);
        }
        // After the first case, the device holds the four code sections it was unlocked for.
        QCOMPARE(states[0]["code"].toArray().size(), 4);
        QVERIFY(allChecked(sim.frames()));
    }

    // ---- sound tables ----------------------------------------------------------------

    void soundTablesFromTheEditorReachTheDevice() {
        Sim sim;
        START_SIM(sim, {"--baud", "19200"});
        UiFixture f;
        Upload u(f);
        sound::SoundRecord one, two;
        one.amplitudes = {100, 50, 0, 0};
        two.amplitudes = {0, 0, 100, 0};
        two.shapes = {0, 0, 3, 0};
        // Table one rises by one per point. Table two is (i * 7 + 40) & 0xFF, so point 1 holds 47
        // and the two tables differ.
        for (int i = 0; i < sound::kTablePoints; ++i) {
            one.table[std::size_t(i)] = static_cast<std::uint8_t>(i);
            two.table[std::size_t(i)] = static_cast<std::uint8_t>((i * 7 + 40) & 0xFF);
        }
        QVERIFY(sound::saveSoundFile(u.folder / "one.snd", one));
        QVERIFY(sound::saveSoundFile(u.folder / "two.snd", two));
        // three.snd holds the same record as one.snd.
        QVERIFY(sound::saveSoundFile(u.folder / "three.snd", one));

        // Looked up on each call, because the editor window does not exist until the menu command
        // creates it.
        auto editor = [&] { return f.window->findChild<ui::WaveTableWindow*>(); };
        Steps steps;
        steps
            .whenWaiting([&] { return editor() && editor()->isVisible(); },
                         [&] {
                             QCOMPARE(editor()->button(3)->text(),
                                      QString("Send Sound Tables to Lumivex"));
                             u.click(editor()->button(3));
                         })
            .when([&] { return u.shown(); },
                  [&] {
                      QCOMPARE(u.fm()->windowTitle(), QString("Send Sound files to Lumivex"));
                      QCOMPARE(u.fm()->actionButton()->text(), QString("Send Sound Data"));
                      QVERIFY(u.fm()->sendSoundFrame()->isVisible());
                      QCOMPARE(u.fm()->filesToSendList()->count(), 0);
                      u.fm()->setFolder(u.folder);
                      // Three in, the middle one out again: two go.
                      for (const char* name : {"two.snd", "three.snd", "one.snd"}) {
                          u.fm()->nameBox()->setText(name);
                          u.click(u.fm()->addToSendListButton());
                      }
                      u.fm()->filesToSendList()->setCurrentRow(1);
                      u.click(u.fm()->removeFromSendListButton());
                      QCOMPARE(u.fm()->filesToSendList()->count(), 2);
                      QCOMPARE(u.fm()->filesToSendList()->item(0)->text(), QString("two.snd"));
                      QCOMPARE(u.fm()->filesToSendList()->item(1)->text(), QString("one.snd"));
                      QVERIFY(sim.frames().isEmpty());
                      u.click(u.fm()->actionButton());
                  })
            .when(
                [&] {
                    return !u.shown() && editor() && editor()->isVisible() &&
                           !f.window->uploads().running();
                },
                [&] { editor()->reject(); });
        steps.start();
        f.window->action("mnuSoundTables")->trigger();
        QVERIFY2(steps.allDone(), qPrintable(steps.failure()));
        u.checkTornDown();
        QVERIFY(f.prompter.shown().empty());

        // The tables arrive in list order, two then one.
        QTRY_COMPARE_WITH_TIMEOUT(sim.state()["sound_tables"].toArray().size(), 2, 3000);
        const QJsonArray tables = sim.state()["sound_tables"].toArray();
        QCOMPARE(bytes(tables[0]), toBytes(two.table));
        QCOMPARE(bytes(tables[1]), toBytes(one.table));
        const QList<QJsonObject> frames = sim.frames();
        // One transfer: a single address, eight data frames and an End frame.
        QCOMPARE(kinds(frames), (QStringList{"start", "address", "data", "data", "data", "data",
                                             "data", "data", "data", "data", "end"}));
        QCOMPARE(word(frames[1]), 0xCE00);
        // The End frame announces 8, the number of data frames sent.
        QCOMPARE(word(frames.last()), 8);
        QVERIFY(allChecked(frames));
        QCOMPARE(sim.state()["upload_errors"].toArray().size(), 0);
    }
};

QTEST_MAIN(UploadE2eTest)
#include "upload_e2e_test.moc"
