/*
 * Tests UploadCommands, the menu commands behind the upload dialog: Session Manager sends an
 * album's sessions to a device area, Make Include File writes an include file, UpLoad Code sends
 * chosen sections of a code file, Convert SX converts S-records, and sendPackets sends sound
 * packets. Each case builds a Rig that wires the commands to a fake dialog and file chooser, a
 * scripted prompter and a fake serial port. Chooser presses and prompter answers are queued before
 * a command runs, and the command plays them out to the end. Wire bytes are compared with what
 * sendSessions or sendCode put on a separate LinkRig, so these tests check the commands' choices,
 * messages, status lines and port handling rather than the packet format.
 */
#include "album/upload_commands.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "album/session_upload.h"
#include "album/srec_code_record.h"
#include "fake_upload_dialog.h"
#include "link/link_rig.h"
#include "platform/files.h"
#include "session/session_file.h"

namespace lumivex::album {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::Answer;
using platform::ChooserMode;
using platform::ChooserReply;
using Press = testing::FakeFileChooser::Press;

// A listed session: its file name and its records; zero records writes a
// file of improper length.
struct Listed {
    std::string name;
    int records = 1;
};

void writeSession(const fs::path& path, int records) {
    // Zero records writes ten zero bytes, which the album send reports as an unreadable session;
    // otherwise one "R " per record goes to writePattern.
    if (records == 0) {
        testing::writeBytes(path, Bytes(10, 0));
        return;
    }
    std::string pattern;
    for (int i = 0; i < records; ++i)
        pattern += "R ";
    testing::writePattern(path, pattern);
}

// The upload commands over the fake window, the device link on a fake port
// and a program folder; the user's files live in `user`.
struct Rig {
    testing::LinkRig link;
    testing::TempDir dir;
    fs::path app = dir / "app";
    fs::path user = dir / "user";
    // The program folder, where code files and include files are written.
    platform::AppFolder folder{dir / "app"};
    session::SegmentTable table;
    // The dialog and the commands share the link's prompter, so every message from either lands in
    // one list in the order shown.
    testing::FakeUploadDialog dialog{folder, link.prompter};
    UploadCommands cmds{table, folder, link.prompter, dialog, link.dev};

    Rig() {
        fs::create_directories(app);
        fs::create_directories(user);
        dialog.folder = user;
        // Closing the dialog window raises a stop on the link; this is how the window-closed case
        // ends an upload.
        dialog.onClosing = [this] { link.link().raiseStop(); };
    }

    // An album file in the user's folder listing the sessions, written there too.
    void album(const std::string& name, const std::vector<Listed>& sessions) {
        std::vector<AlbumEntry> entries;
        for (const Listed& s : sessions) {
            writeSession(user / s.name, s.records);
            entries.push_back({s.name, (user / s.name).string()});
        }
        testing::writeText(user / name, albumText(entries));
    }
    // Titles of all messages shown so far, in order.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const platform::Message& m : link.prompter.shown())
            out.push_back(m.title);
        return out;
    }
    // The port was opened at upload speed, and is closed with no stop left.
    void expectUploadPortClosed() const {
        ASSERT_FALSE(link.port.opens.empty());
        // rfind at position 0 checks that the settings of the last opening begin with the upload
        // speed text.
        EXPECT_EQ(link.port.opens.back().settings.rfind(std::string(link::kUploadSpeed), 0), 0u);
        EXPECT_FALSE(link.port.isOpen());
        EXPECT_FALSE(link.dev.link.stopRequested());
    }
};

// A text with "{app}" standing for the program's folder.
std::string withApp(std::string text, const fs::path& app) {
    // Replaces every "{app}", searching again from the start after each replacement; 5 is the
    // length of "{app}".
    for (std::size_t at; (at = text.find("{app}")) != std::string::npos;)
        text.replace(at, 5, app.string());
    return text;
}

// What the album send itself puts on the wire for the same album file, loaded
// in a folder of its own.
Bytes referenceWire(Area area, const std::vector<Listed>& sessions,
                    const std::vector<Answer>& answers) {
    // A separate AlbumRig and LinkRig, so the reference shares nothing with the rig under test.
    testing::AlbumRig rig;
    testing::LinkRig ref;
    ref.openAt(link::kUploadSpeed);
    // The case's answers are queued here as well, so the reference send takes the same branch as
    // the command under test.
    for (Answer a : answers)
        ref.prompter.answer(a);
    std::vector<AlbumEntry> entries;
    for (const Listed& s : sessions) {
        writeSession(rig.user / s.name, s.records);
        entries.push_back({s.name, (rig.user / s.name).string()});
    }
    testing::writeText(rig.user / "ref.LA2", albumText(entries));
    rig.album.openFile(rig.user / "ref.LA2", rig.host);
    sendSessions(rig.album, area, ref.link(), ref.dev.upload);
    // The end of an upload: what is still queued leaves before the port closes.
    ref.link().closeCommPort();
    return ref.port.wire;
}

// ---- Session Manager -------------------------------------------------------------

TEST(UploadCommands, SessionManagerSendsTheOpenedAlbumToTheChosenArea) {
    const std::string improper = "Error Reading File!";
    const std::string erase = "No sessions selected";
    const std::string primary = "Request to overwrite Primary Session Data";
    struct Case {
        const char* what;
        Area area;
        std::vector<Listed> sessions;
        std::vector<Answer> answers;
        std::string status;
        std::vector<std::string> titles;
        // listedAfter is the album's entry count after the send, since sessions that cannot be
        // read are dropped from the album.
        int listedAfter;
    };
    // For example, in "improper format left out" the zero-record bad.LX2 raises one "Error Reading
    // File!" and is dropped, so only a.LX2 is sent and the album lists 1 entry afterwards; in
    // "only improper formats" nothing goes and no status is set.
    const std::vector<Case> cases = {
        {"two to Utility",
         Area::Utility,
         {{"a.LX2", 2}, {"b.LX2", 3}},
         {},
         "Sent to the Utility area: 2 sessions, 2 data packets.",
         {},
         2},
        {"one to Primary",
         Area::Primary,
         {{"a.LX2", 1}},
         {},
         "Sent to the Primary area: 1 session, 1 data packet.",
         {primary},
         1},
        {"improper format left out",
         Area::Utility,
         {{"a.LX2", 2}, {"bad.LX2", 0}},
         {},
         "Sent to the Utility area: 1 session, 2 data packets.",
         {improper},
         1},
        {"only improper formats", Area::Utility, {{"bad.LX2", 0}}, {}, "", {improper}, 0},
        {"empty erases Utility",
         Area::Utility,
         {},
         {Answer::Yes},
         "Erased the Utility session data.",
         {erase},
         0},
        {"empty, erase declined",
         Area::Utility,
         {},
         {Answer::No},
         "The album lists no sessions: nothing was sent.",
         {erase},
         0},
        {"empty to Primary",
         Area::Primary,
         {},
         {},
         "The album lists no sessions: nothing was sent.",
         {primary},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        t.album("show.LA2", c.sessions);
        // Computed first, on its own rig and prompter, so the reference does not use up the
        // answers queued for this rig.
        const Bytes want = referenceWire(c.area, c.sessions, c.answers);
        // The Primary area's question, answered Yes, comes first.
        if (c.area == Area::Primary) t.link.prompter.answer(Answer::Yes);
        for (Answer a : c.answers)
            t.link.prompter.answer(a);
        // The first chooser press opens the album and names no area; the second press sends to the
        // case's area.
        t.dialog.areas = {std::nullopt, c.area};
        t.dialog.chooser.visit({{"show.LA2"}, {"show.LA2"}});
        t.cmds.sessionManager();

        ASSERT_EQ(t.dialog.chooser.setups.size(), 1u);
        const platform::ChooserSetup& setup = t.dialog.chooser.setups[0];
        EXPECT_EQ(setup.mode, ChooserMode::OpenNewAlbum);
        EXPECT_EQ(setup.title, "UpLoad Session Data to Lumivex Unit");
        EXPECT_EQ(setup.pattern, "*.LA2");
        EXPECT_EQ(setup.folder, t.user);
        // Both presses leave the chooser open.
        EXPECT_EQ(t.dialog.chooser.replies,
                  (std::vector<ChooserReply>{ChooserReply::stayOpen(), ChooserReply::stayOpen()}));
        EXPECT_EQ(t.dialog.status, c.status);
        EXPECT_EQ(t.titles(), c.titles);
        EXPECT_EQ(t.link.port.wire, want);
        EXPECT_FALSE(t.dialog.sendPrimaryShown);
        EXPECT_EQ(t.dialog.album()->count(), c.listedAfter);
        t.expectUploadPortClosed();
        EXPECT_FALSE(t.cmds.running());
    }
}

// A session that the safety checks warn about (here: an 18 Hz ramp at full
// brightness) is uploaded only when the question is answered Yes.
TEST(UploadCommands, SessionsWithWarningsAreSentOnlyWhenTheUserSaysSo) {
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        Rig t;
        t.album("show.LA2", {{"a.LX2", 2}});
        // The record at 18 raises the warning; saveRecords replaces the a.LX2 that album() wrote.
        std::vector<session::SegmentRecord> records = {testing::regular(18.0f),
                                                       testing::regular(8.0f)};
        session::saveRecords(t.user / "a.LX2", records);
        t.link.prompter.answer(answer);
        t.dialog.areas = {std::nullopt, Area::Utility};
        t.dialog.chooser.visit({{"show.LA2"}, {"show.LA2"}});
        t.cmds.sessionManager();
        ASSERT_FALSE(t.link.prompter.shown().empty());
        const platform::Message& asked = t.link.prompter.shown().front();
        // The warning question defaults to No and names the session file.
        EXPECT_EQ(asked.defaultAnswer, Answer::No);
        EXPECT_NE(asked.text().find("a.LX2"), std::string::npos) << asked.text();
        EXPECT_NE(asked.text().find("Upload anyway?"), std::string::npos) << asked.text();
        // Answering No puts nothing at all on the wire.
        EXPECT_EQ(t.link.port.wire.empty(), answer == Answer::No);
    }
}

TEST(UploadCommands, ThePrimaryAreaIsOverwrittenOnlyAfterItsQuestion) {
    using Areas = std::deque<std::optional<Area>>;
    const std::string toPrimary = "Sent to the Primary area: 1 session, 1 data packet.";
    const std::string toUtility = "Sent to the Utility area: 1 session, 2 data packets.";
    struct Case {
        const char* what;
        Areas sends;  // the area each send press names; none: from the keyboard
        std::vector<Answer> answers;
        std::size_t asked;
        std::vector<std::string> statuses;
        // The dialog's target area after the run. For example, in "keyboard after Primary, No" the
        // Primary send is asked and answered Yes, the keyboard send reuses Primary and asks again,
        // and No leaves Primary as the target with one status; in "Primary, No" the target falls
        // back to Utility.
        Area targetAfter;
    };
    const std::vector<Case> cases = {
        {"Primary, Yes", {Area::Primary}, {Answer::Yes}, 1, {toPrimary}, Area::Primary},
        {"Primary, No", {Area::Primary}, {Answer::No}, 1, {}, Area::Utility},
        {"keyboard after Primary, No",
         {Area::Primary, std::nullopt},
         {Answer::Yes, Answer::No},
         2,
         {toPrimary},
         Area::Primary},
        {"keyboard after Primary, Yes",
         {Area::Primary, std::nullopt},
         {Answer::Yes, Answer::Yes},
         2,
         {toPrimary, toPrimary},
         Area::Primary},
        {"action button after Primary",
         {Area::Primary, Area::Utility},
         {Answer::Yes},
         1,
         {toPrimary, toUtility},
         Area::Utility},
        {"keyboard from the start", {std::nullopt}, {}, 0, {toUtility}, Area::Utility},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        t.album("show.LA2", {{"a.LX2", 1}});
        for (Answer a : c.answers)
            t.link.prompter.answer(a);
        // One press more than there are sends: the first press only opens the album, matching the
        // nullopt pushed to the front of areas.
        std::vector<Press> presses(c.sends.size() + 1, Press{"show.LA2"});
        t.dialog.areas = c.sends;
        t.dialog.areas.push_front(std::nullopt);
        t.dialog.chooser.visit(presses);
        t.cmds.sessionManager();
        EXPECT_EQ(t.titles(),
                  std::vector<std::string>(c.asked, "Request to overwrite Primary Session Data"));
        EXPECT_EQ(t.dialog.statuses, c.statuses);
        EXPECT_EQ(t.dialog.target, c.targetAfter);
        // "Send to Primary Area" stays until a send starts.
        EXPECT_EQ(t.dialog.sendPrimaryShown, c.statuses.empty());
    }
}

TEST(UploadCommands, NothingOpensWhenTheNamedAlbumIsMissingOrTheUserKeepsUnsavedWork) {
    struct Case {
        const char* what;
        bool dirty;
        bool named;
        std::vector<Answer> answers;
        std::vector<std::string> firstLines;
        bool visits;
    };
    const std::vector<Case> cases = {
        {"missing album", false, true, {}, {platform::systemErrorText(ENOENT)}, false},
        {"unsaved, No",
         true,
         false,
         {Answer::No},
         {"Data in the open file has not been saved."},
         false},
        {"unsaved, Yes",
         true,
         false,
         {Answer::Yes},
         {"Data in the open file has not been saved."},
         true},
        {"saved session", false, false, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        testing::writePattern(t.user / "open.LX2", "R R");
        // ASSERT, because markDirty and the unsaved-work question need an open session.
        ASSERT_EQ(t.table.open(t.user / "open.LX2"), session::SegmentTable::OpenResult::Ok);
        const fs::path named = c.named ? t.user / "gone.LA2" : fs::path();
        if (c.dirty) t.table.markDirty();
        for (Answer a : c.answers)
            t.link.prompter.answer(a);
        // The chooser is cancelled as soon as it opens, so all that matters is whether it opened.
        t.dialog.chooser.cancelNext();
        t.cmds.sessionManager(named);
        std::vector<std::string> firstLines;
        for (const platform::Message& m : t.link.prompter.shown())
            firstLines.push_back(m.lines.at(0));
        EXPECT_EQ(firstLines, c.firstLines);
        if (c.named) {
            EXPECT_EQ(t.link.prompter.last().lines.at(1), named.string());
        }
        EXPECT_EQ(t.dialog.chooser.setups.size(), c.visits ? 1u : 0u);
        // The port opens only with the dialog, and never stays open.
        EXPECT_EQ(t.link.port.opens.size(), c.visits ? 1u : 0u);
        EXPECT_FALSE(t.link.port.isOpen());
        t.table.release();
    }
}

TEST(UploadCommands, ANamedAlbumOpensAsADoubleClickOnIt) {
    Rig t;
    fs::create_directories(t.user / "elsewhere");
    t.album("named.LA2", {{"a.LX2", 2}});
    // The album is moved after writing, so its sessions stay in user while the album itself lies
    // elsewhere; the chooser must start in the album's folder with its name filled in.
    fs::rename(t.user / "named.LA2", t.user / "elsewhere" / "named.LA2");
    t.dialog.chooser.visit({{"named.LA2"}, {"named.LA2"}});
    t.cmds.sessionManager(t.user / "elsewhere" / "named.LA2");
    ASSERT_EQ(t.dialog.chooser.setups.size(), 1u);
    EXPECT_EQ(t.dialog.chooser.setups[0].folder, t.user / "elsewhere");
    EXPECT_EQ(t.dialog.chooser.setups[0].name, "named.LA2");
    EXPECT_EQ(t.dialog.album()->name(), "named.LA2");
    EXPECT_EQ(t.dialog.status, "Sent to the Utility area: 1 session, 2 data packets.");
}

TEST(UploadCommands, AnUploadEndedByTheUserOrByALostPortSaysSo) {
    struct Case {
        const char* what;
        bool closeWindow;  // else the device goes away
        std::string status;
        ChooserReply reply;
    };
    const std::vector<Case> cases = {
        {"window closed", true, "The upload was stopped.", ChooserReply::cancelled()},
        {"port lost", false, "The serial port was lost: the upload did not reach its end.",
         ChooserReply::stayOpen()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        // Sixty records in each session keep the upload running long enough to reach the third
        // tick.
        t.album("show.LA2", {{"a.LX2", 60}, {"b.LX2", 60}});
        auto tick = t.link.pump.onTick;
        // Wraps the pump's tick so that the case's interruption happens mid-upload, on the port's
        // third tick; the original tick still runs afterwards.
        t.link.pump.onTick = [&t, &c, tick] {
            if (t.link.port.tick == 3) {
                if (c.closeWindow)
                    t.dialog.closeWindow();
                else
                    t.link.port.vanish();
            }
            tick();
        };
        t.dialog.chooser.visit({{"show.LA2"}, {"show.LA2"}});
        t.cmds.sessionManager();
        EXPECT_EQ(t.dialog.status, c.status);
        ASSERT_GE(t.dialog.chooser.replies.size(), 2u);
        // Closing the window gives the send press a cancelled reply, while a lost port leaves the
        // chooser open.
        EXPECT_EQ(t.dialog.chooser.replies[1], c.reply);
        EXPECT_FALSE(t.link.port.isOpen());
        // Either way the port ends closed and no stop request is left pending.
        EXPECT_FALSE(t.link.dev.link.stopRequested());
    }
}

TEST(UploadCommands, TheIncludeFileIsWrittenWithoutTouchingThePort) {
    struct Case {
        const char* what;
        std::vector<Listed> sessions;
        std::string status;
        bool written;
    };
    const std::vector<Case> cases = {
        {"two sessions", {{"a.LX2", 2}, {"b.LX2", 1}}, "Wrote {app}/show.inc: 2 sessions.", true},
        {"empty album", {}, "The album lists no sessions: no include file written.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        // A port opened by real-time viewing stays as it is.
        t.link.openAt(link::kRealTimeSpeed);
        const Bytes before = t.link.port.wire;
        t.album("show.LA2", c.sessions);
        t.dialog.chooser.visit({{"show.LA2"}, {"show.LA2"}});
        t.cmds.makeIncludeFile();
        // The include-file mode flag stays set after the command.
        EXPECT_TRUE(t.cmds.includeFileFlag());
        ASSERT_EQ(t.dialog.chooser.setups.size(), 1u);
        EXPECT_EQ(t.dialog.chooser.setups[0].title, "Make an Include File from Session Data");
        EXPECT_EQ(t.dialog.mode(), ChooserMode::MakeIncFile);
        // The include file takes the album's name and goes to the program folder; an empty album
        // writes none.
        EXPECT_EQ(t.dialog.status, withApp(c.status, t.app));
        EXPECT_EQ(fs::exists(t.app / "show.inc"), c.written);
        // The real-time port opened before is not reopened, not closed and not written to.
        EXPECT_EQ(t.link.port.opens.size(), 1u);
        EXPECT_TRUE(t.link.port.isOpen());
        EXPECT_EQ(t.link.port.wire, before);
    }
}

// ---- UpLoad Code ------------------------------------------------------------------

CodeRecord codeRecord(int section, std::int32_t address, std::uint8_t fill) {
    // The data is filled with one byte, so records can be told apart on the wire.
    CodeRecord r;
    r.section = static_cast<std::int16_t>(section);
    r.address = address;
    r.data.fill(fill);
    return r;
}

Bytes codeFile(const std::vector<CodeRecord>& records) {
    // Records are encoded back to back, kCodeRecordSize bytes each, as a code file holds them.
    Bytes out(records.size() * kCodeRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i) {
        encodeCodeRecord(records[i], std::span<std::uint8_t, kCodeRecordSize>(
                                         out.data() + i * kCodeRecordSize, kCodeRecordSize));
    }
    return out;
}

TEST(UploadCommands, UploadCodeSendsTheCheckedSectionsOfTheNamedFile) {
    // Two data records in different sections, closed by an end-section record; the reference below
    // leaves the end record out of the plan.
    const std::vector<CodeRecord> records = {codeRecord(1, 0x8000, 1), codeRecord(3, 0xCE00, 3),
                                             codeRecord(kEndSection, 0xF600, 0)};
    Bytes whole = codeFile(records);
    struct Case {
        const char* what;
        std::string typed;
        CodeBoxes boxes;
        bool cut;  // a file that is not whole records
        std::string status;
        std::size_t messages;
        std::optional<std::string> nameAfter;
        bool focusName;
    };
    // With only the second box checked one section goes; with only the third checked no checked
    // section holds records, so nothing is sent; " fw " is trimmed and given the .lts extension.
    const std::vector<Case> cases = {
        {"all boxes",
         "fw.lts",
         {},
         false,
         "Sent fw.lts: 2 sections, 2 data packets.",
         0,
         "fw.lts",
         false},
        {"extension added",
         " fw ",
         {},
         false,
         "Sent fw.lts: 2 sections, 2 data packets.",
         0,
         "fw.lts",
         false},
        {"only the code box",
         "fw.lts",
         {false, true, false},
         false,
         "Sent fw.lts: 1 section, 1 data packet.",
         0,
         "fw.lts",
         false},
        {"no box with records",
         "fw.lts",
         {false, false, true},
         false,
         "No checked section holds records: nothing was sent.",
         0,
         "fw.lts",
         false},
        {"improper file", "fw.lts", {}, true, "", 1, "fw.lts", false},
        {"empty name", "  ", {}, false, "", 0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        Bytes bytes = whole;
        // Dropping one byte leaves the file with no whole number of records.
        if (c.cut) bytes.pop_back();
        testing::writeBytes(t.folder.file("fw.lts"), bytes);  // where code files are made
        t.dialog.boxes = c.boxes;
        t.dialog.chooser.visit({{c.typed}});
        t.cmds.uploadCode();

        ASSERT_EQ(t.dialog.chooser.setups.size(), 1u);
        EXPECT_EQ(t.dialog.chooser.setups[0].title, "UpLoad Data to Lumivex Unit");
        EXPECT_EQ(t.dialog.chooser.setups[0].pattern, "*.lts");
        ASSERT_EQ(t.dialog.chooser.replies.size(), 1u);
        EXPECT_EQ(t.dialog.chooser.replies[0].next, ChooserReply::Next::StayOpen);
        EXPECT_EQ(t.dialog.chooser.replies[0].name, c.nameAfter);
        EXPECT_EQ(t.dialog.chooser.replies[0].focusName, c.focusName);
        EXPECT_EQ(t.dialog.status, c.status);
        EXPECT_EQ(t.link.prompter.shown().size(), c.messages);

        // The wire carries exactly what the code upload itself sends.
        testing::LinkRig ref;
        ref.openAt(link::kUploadSpeed);
        // The reference sends the same plan only in the cases that reach a send; otherwise both
        // wires must stay empty.
        if (!c.cut && !c.focusName) {
            sendCode(planCodeUpload(std::vector<CodeRecord>(records.begin(), records.end() - 1),
                                    c.boxes, "fw.lts"),
                     ref.link(), ref.dev.upload);
        }
        EXPECT_EQ(t.link.port.wire, ref.port.wire);
        // Even cases that send nothing open the port at upload speed and close it again.
        t.expectUploadPortClosed();
    }
}

// ---- Convert SX file ----------------------------------------------------------------

TEST(UploadCommands, ConvertSxWritesIntoTheProgramFolderAndNeverOpensThePort) {
    const std::string good =
        "S00600004844521B\r\n"
        "S123800000000000000000000000000000000000000000000000000000000000000000005C\r\n"
        "S123F6000101010101010101010101010101010101010101010101010101010101010101C6\r\n"
        "S9030000FC\r\n";
    struct Case {
        const char* what;
        std::string text;
        std::string typed;
        std::string status;
        bool messages;
        bool focusName;
    };
    const std::vector<Case> cases = {
        {"good file", good, "code.sx",
         "Converted code.sx: 2 records in {app}/code.lts, listing in {app}/code.ltd.", false,
         false},
        {"not S-records", "hello\r\n", "code.sx", "", true, false},
        {"no name", good, "", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        testing::writeText(t.user / "code.sx", c.text);
        t.dialog.chooser.visit({{c.typed}});
        t.cmds.convertSx();
        ASSERT_EQ(t.dialog.chooser.setups.size(), 1u);
        EXPECT_EQ(t.dialog.status, withApp(c.status, t.app));
        EXPECT_EQ(t.dialog.chooser.setups[0].title, "Convert SX file to binary");
        EXPECT_EQ(t.dialog.chooser.setups[0].pattern, "*.sx");
        EXPECT_EQ(!t.link.prompter.shown().empty(), c.messages);
        EXPECT_EQ(t.dialog.chooser.replies.at(0).focusName, c.focusName);
        // A code file exists exactly when a status was set, and conversion never opens the port.
        EXPECT_EQ(fs::exists(t.app / "code.lts"), !c.status.empty());
        EXPECT_TRUE(t.link.port.opens.empty());
    }
}

// ---- the shared folder and the busy flag -----------------------------------------------

TEST(UploadCommands, TheDialogsStartAndLeaveTheFolderInTheSessionCommands) {
    Rig t;
    testing::FakeLauncher launcher;
    // FileCommands holds the session folder; passing it as the last argument lets the upload
    // commands read and set that folder.
    session::FileCommands files(t.table, t.folder, t.link.prompter, t.dialog, launcher);
    files.setSessionFolder(t.user);
    fs::create_directories(t.user / "codes");
    UploadCommands withFiles(t.table, t.folder, t.link.prompter, t.dialog, t.link.dev, &files);
    // After Convert SX, the session commands' folder becomes the folder the press ends in, while
    // the chooser had opened in the session folder.
    t.dialog.chooser.visit({{"", "", t.user / "codes"}});
    withFiles.convertSx();
    EXPECT_EQ(t.dialog.chooser.setups.at(0).folder, t.user);
    EXPECT_EQ(files.sessionFolder(), t.user / "codes");
    // UpLoad Code opens where the conversion wrote its code file, and leaves
    // the sessions' folder as it was.
    t.dialog.chooser.visit({{"", "", t.user}});
    withFiles.uploadCode();
    EXPECT_EQ(t.dialog.chooser.setups.at(1).folder, t.folder.dir());
    EXPECT_EQ(files.sessionFolder(), t.user / "codes");
}

// ---- the sound table sender ------------------------------------------------------------

TEST(UploadCommands, SoundPacketsGoOutOnTheirOwnPortOrOnTheDialogsPort) {
    std::vector<link::DevicePacket> packets(3);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        // Three packets that differ only in their fourth byte; the expected wire is their wire()
        // forms placed back to back.
        packets[i].bytes = {0xA3, 0x8A, 0x07, std::uint8_t(i), 1, 2, 3, 4, 5};
    }
    Bytes wire;
    for (const link::DevicePacket& p : packets) {
        auto w = p.wire();
        wire.insert(wire.end(), w.begin(), w.end());
    }
    struct Case {
        const char* what;
        bool dialogOpen;  // the send dialog opened the port first
        bool refused;     // the port cannot be opened
        bool sent;
        std::string status;
        bool openAfter;
    };
    const std::vector<Case> cases = {
        {"own port", false, false, true, "Sent the sound tables.", false},
        {"dialog's port", true, false, true, "Sent the sound tables.", true},
        {"port refused", false, true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        if (c.refused)
            t.link.port.openErrors[t.link.link().commPortNum()] = platform::OpenError::InvalidPort;
        // sendDialogOpening opens the port first; sendPackets then uses that port and leaves it
        // open until sendDialogClosed.
        if (c.dialogOpen) t.cmds.sendDialogOpening();
        EXPECT_EQ(t.cmds.sendPackets(packets), c.sent);
        EXPECT_EQ(t.dialog.status, c.status);
        EXPECT_EQ(t.link.port.wire, c.sent ? wire : Bytes{});
        EXPECT_EQ(t.link.port.isOpen(), c.openAfter);
        if (c.dialogOpen) t.cmds.sendDialogClosed();
        // In every case the port ends closed, and the last opening attempt used upload speed, even
        // when it was refused.
        EXPECT_FALSE(t.link.port.isOpen());
        ASSERT_FALSE(t.link.port.opens.empty());
        EXPECT_EQ(t.link.port.opens.back().settings.rfind(std::string(link::kUploadSpeed), 0), 0u);
    }
}

}  // namespace
}  // namespace lumivex::album
