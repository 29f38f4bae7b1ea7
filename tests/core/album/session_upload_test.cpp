/*
 * Drives sendSessions over a fake port and device to check what reaches the wire and what the user
 * is told. A send reads the album's session files, prepares the records, writes them back, and
 * builds the image from the records held in memory. It then sends a start frame, a frame with the
 * base address and packet count, the data frames, and a final frame. Empty lists, unreadable
 * files, oversize images, busy lists, a closed port and a raised stop flag each end with their own
 * BuildStatus. The Primary confirmation prompt and the include-file writer are checked last.
 */
#include "album/session_upload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "album_fixture.h"
#include "link/link_rig.h"
#include "session/session_file.h"

namespace lumivex::album {
namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using platform::Answer;

// An album and the device link on a fake port, the upload speed open.
struct UploadRig : testing::AlbumRig {
    testing::LinkRig link;
    // The link is opened at upload speed before any send; the closed-port test closes it again
    // itself.
    UploadRig() { link.openAt(link::kUploadSpeed); }
    // Sends the album to the given area through the rig's link and the upload side of the fake
    // device.
    BuildResult send(Area area) { return sendSessions(album, area, link.link(), link.dev.upload); }
    std::vector<Bytes> frames() const { return link.port.frames(); }
};

TEST(SessionUpload, OneSessionToPrimaryOnTheWire) {
    UploadRig rig;
    rig.session("a.LX2");
    rig.album.add("a.LX2", rig.user);
    BuildResult r = rig.send(Area::Primary);
    EXPECT_EQ(r.status, BuildStatus::Sent);
    EXPECT_EQ(r.dataPackets, 1);
    auto f = rig.frames();
    // Four frames: the start frame, base 0x8000 with a count of one packet, the single data
    // packet, and the final frame.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], (Bytes{0xA3, 0x8A, 0x13}));
    EXPECT_EQ(f[1], (Bytes{0xA3, 0x8A, 0x00, 0x80, 0x00, 0x01, 0xAD}));  // 301 + 0x80
    // One session, 128 bytes in all, its block at 0x8005: 20 seconds, then
    // the default segment's codes with the last-segment bit set (0x40 | 0x80),
    // then fill. Check word 302 + 282 + 1317 + 45 * 255 = 13376.
    Bytes data{0xA3, 0x8A, 0x01, 0x01, 0x00, 0x80, 0x80, 0x05, 0x00, 0x14, 200,
               40,   40,   255,  255,  51,   240,  0xC0, 3,    1,    20,   20};
    // The image's 19 bytes follow the 3-byte lead, so resize adds 45 bytes of 0xFF to make 64 data
    // bytes. 13376 = 0x3440 gives the two check bytes.
    data.resize(3 + 64, 0xFF);
    data.insert(data.end(), {0x34, 0x40});
    EXPECT_EQ(f[2], data);
    EXPECT_EQ(f[3], (Bytes{0xA3, 0x8A, 0x05, 0x00, 0x01, 0x01, 0x33}));  // 306 + 1
    // After a finished send the device display is off and nothing is left queued on the link.
    EXPECT_FALSE(rig.link.dev.upload.displayOn());
    EXPECT_EQ(rig.link.link().queue().count(), 0);
}

TEST(SessionUpload, RecordsArePreparedAndWrittenBackInPlace) {
    UploadRig rig;
    std::vector<session::SegmentRecord> records = {testing::regular(), testing::regular()};
    records[0].SegNum = 7;
    records[1].Codes[7] = 0x40;  // the last one without its last-segment bit
    session::saveRecords(rig.user / "a.LX2", records);
    // The file's permission bits are recorded here so they can be compared after the prepared
    // records are written back.
    auto inode = fs::status(rig.user / "a.LX2").permissions();
    rig.album.add("a.LX2", rig.user);
    rig.send(Area::Utility);
    auto back = *session::loadRecords(rig.user / "a.LX2");
    // SegNum 7 is renumbered to 1 and the last record gains the 0x80 bit, on disk as well as on
    // the wire.
    EXPECT_EQ(back[0].SegNum, 1);
    EXPECT_EQ(back[1].Codes[7], 0x40 | 0x80);
    EXPECT_EQ(back[0].Codes[7] & 0x28, 0);  // no soft-on bits added
    EXPECT_EQ(fs::status(rig.user / "a.LX2").permissions(), inode);
}

TEST(SessionUpload, ImageComesFromTheRecordsInMemory) {
    UploadRig rig;
    std::vector<session::SegmentRecord> records = {testing::regular(), testing::regular()};
    records[1].Codes[7] = 0x40;
    session::saveRecords(rig.user / "a.LX2", records);
    // The prepared records cannot be written back (not even by root): what is
    // sent must come from memory, not from the file read again.
    testing::UnwritableFile unwritable(rig.user / "a.LX2");
    ASSERT_TRUE(unwritable.works());
    rig.album.add("a.LX2", rig.user);
    rig.send(Area::Primary);
    auto f = rig.frames();
    ASSERT_EQ(f.size(), 4u);
    // Index = 3 lead bytes + 5 header bytes + the 2-byte seconds word + the first record's 12
    // bytes + 7, which lands on the second record's Codes[7] after preparation.
    EXPECT_EQ(f[2][3 + 7 + 12 + 7], 0x40 | 0x80);  // the second record's Codes[7]
}

TEST(SessionUpload, EmptyListErasesTheUtilityAreaOnlyWhenAsked) {
    UploadRig rig;
    // An empty list sent to Primary ends at once with no prompt. Sent to Utility, it asks whether
    // to erase, and a No answer also sends nothing.
    EXPECT_EQ(rig.send(Area::Primary).status, BuildStatus::NothingToDo);
    EXPECT_TRUE(rig.prompter.shown().empty());
    rig.link.prompter.answer(Answer::No);
    EXPECT_EQ(rig.send(Area::Utility).status, BuildStatus::NothingToDo);
    EXPECT_EQ(rig.link.prompter.last(), upload_messages::eraseUtility());
    EXPECT_TRUE(rig.frames().empty());
    rig.link.prompter.answer(Answer::Yes);
    EXPECT_EQ(rig.send(Area::Utility).status, BuildStatus::Sent);
    auto f = rig.frames();
    // A Yes answer sends the erase image: base 0xCD80 and 2 packets in the second frame, two
    // all-0xFF data frames, then the final frame.
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[1], (Bytes{0xA3, 0x8A, 0x00, 0xCD, 0x80, 0x02, 0x7A}));
    Bytes ff(64, 0xFF);
    EXPECT_EQ(Bytes(f[2].begin() + 3, f[2].end() - 2), ff);
    EXPECT_EQ(Bytes(f[3].begin() + 3, f[3].end() - 2), ff);
    EXPECT_EQ(f[4], (Bytes{0xA3, 0x8A, 0x05, 0x00, 0x02, 0x01, 0x34}));
}

TEST(SessionUpload, UnusableSessionsAreNamedAndDropped) {
    UploadRig rig;
    rig.session("good.LX2");
    testing::writeBytes(rig.user / "bad.LX2", Bytes(46, 0));
    rig.album.add("missing.LX2", rig.user);
    rig.album.add("bad.LX2", rig.user);
    rig.album.add("good.LX2", rig.user);
    // Each unusable file gets its own error prompt, in list order, and is dropped from the album;
    // the send goes on with the files that remain.
    BuildResult r = rig.send(Area::Primary);
    EXPECT_EQ(r.status, BuildStatus::Sent);
    EXPECT_EQ(r.sessions, 1);
    const auto& shown = rig.link.prompter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Error Reading File!");
    EXPECT_EQ(shown[0].text(), "missing.LX2 was not found\r\nand will not be used!");
    EXPECT_EQ(shown[1].text(), "bad.LX2 has improper format\r\nand will not be used!");
    EXPECT_EQ(rig.album.names(), std::vector<std::string>{"good.LX2"});
    // Dropping a missing name does not create the file.
    EXPECT_FALSE(fs::exists(rig.user / "missing.LX2"));
}

TEST(SessionUpload, NoSessionLeftSendsStartAgain) {
    UploadRig rig;
    rig.album.add("missing.LX2", rig.user);
    // With every file dropped the send ends as NoSessions. After the ticks, the start frame is the
    // only frame seen, and it appears twice.
    EXPECT_EQ(rig.send(Area::Utility).status, BuildStatus::NoSessions);
    rig.link.ticks(4);  // the timer sends what is still queued
    auto f = rig.frames();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], f[1]);
    EXPECT_EQ(f[0], (Bytes{0xA3, 0x8A, 0x13}));
}

TEST(SessionUpload, TooLargeForTheUtilityAreaIsTerminated) {
    UploadRig rig;
    rig.session("a.LX2", 1000);
    rig.session("b.LX2", 663);
    rig.album.add("a.LX2", rig.user);
    rig.album.add("b.LX2", rig.user);
    // 1000 and 663 records give 19967 raw bytes. The Primary area takes them, but in the Utility
    // area they round to 20096 and are refused with a critical prompt.
    EXPECT_FALSE(rig.album.busy());  // 19967 passes the space check
    EXPECT_EQ(rig.send(Area::Utility).status, BuildStatus::TooLarge);
    EXPECT_EQ(rig.link.prompter.last(), upload_messages::tooLarge());
    EXPECT_EQ(rig.link.prompter.last().icon, platform::Icon::Critical);
    rig.link.ticks(4);
    EXPECT_EQ(rig.frames().size(), 2u);  // Start, Start
    // The same list fits the Primary area.
    EXPECT_EQ(rig.send(Area::Primary).status, BuildStatus::Sent);
}

TEST(SessionUpload, BusyListIsNotSent) {
    UploadRig rig;
    rig.session("a.LX2", 1700);
    rig.album.add("a.LX2", rig.user);
    // 1700 records make 3 + 4 + 12 * 1700 = 20407 raw bytes; the send reports Busy before any
    // frame is written.
    EXPECT_EQ(rig.send(Area::Primary).status, BuildStatus::Busy);
    EXPECT_TRUE(rig.frames().empty());
}

TEST(SessionUpload, ClosedPortSaysSoAndSendsNothing) {
    UploadRig rig;
    rig.link.link().closeCommPort();
    rig.session("a.LX2");
    rig.album.add("a.LX2", rig.user);
    // With the port closed the user is told, and nothing is queued or framed.
    EXPECT_EQ(rig.send(Area::Primary).status, BuildStatus::PortClosed);
    EXPECT_EQ(rig.link.prompter.last(), upload_messages::portClosed());
    EXPECT_EQ(rig.link.link().queue().count(), 0);
    EXPECT_TRUE(rig.frames().empty());
}

TEST(SessionUpload, StopFlagEndsTheTransfer) {
    UploadRig rig;
    rig.session("a.LX2", 400);
    rig.album.add("a.LX2", rig.user);
    int ticks = 0;
    // The hook keeps stepping the device and raises the link's stop flag on the 20th tick, partway
    // through a 400-record image of 4807 raw bytes.
    rig.link.pump.onTick = [&] {
        rig.link.dev.tick();
        if (++ticks == 20) rig.link.link().raiseStop();
    };
    EXPECT_EQ(rig.send(Area::Primary).status, BuildStatus::Stopped);
    // A stopped transfer also leaves the device display off.
    EXPECT_FALSE(rig.link.dev.upload.displayOn());
}

TEST(SessionUpload, SendPrimaryAsksFirst) {
    testing::ScriptedPrompter p;
    p.answer(Answer::No);
    // Only a Yes answer returns true; the prompt is a Yes/No question about overwriting the
    // Primary data.
    EXPECT_FALSE(confirmSendPrimary(p));
    EXPECT_EQ(p.last().title, "Request to overwrite Primary Session Data");
    EXPECT_EQ(p.last().text(), "Do you want to overwrite the Primary Session Data?");
    EXPECT_EQ(p.last().buttons, platform::Buttons::YesNo);
    p.answer(Answer::Yes);
    EXPECT_TRUE(confirmSendPrimary(p));
}

TEST(IncludeFile, WrittenInTheProgramFolderUnderTheAlbumName) {
    UploadRig rig;
    rig.session("a.LX2", 2);
    rig.album.add("a.LX2", rig.user);
    rig.album.setName("MyAlbum.LA2");
    BuildResult r = makeIncludeFile(rig.album, rig.app, rig.prompter);
    EXPECT_EQ(r.status, BuildStatus::IncludeWritten);
    // The .inc file takes the album name with its extension replaced, and it is written to the
    // program folder rather than the user folder.
    EXPECT_EQ(r.includeFile, rig.app / "MyAlbum.inc");
    std::string text = testing::readText(rig.app / "MyAlbum.inc");
    // Tab, Equ, tab, 1 and CR LF after the 11-letter name make 19 characters. Two records give 31
    // raw bytes, rounded up to the 128 in the Dc.W line.
    EXPECT_EQ(text.substr(0, 19), "TopSeshnNum\tEqu\t1\r\n");
    EXPECT_NE(text.find("\tDc.W\t128\r\n"), std::string::npos);
    EXPECT_EQ(includeFilePath("New.LA2", rig.app), rig.app / "New.inc");
    // Writing the include file sends nothing over the link.
    EXPECT_TRUE(rig.frames().empty());
    // Nothing listed: nothing written, nothing asked.
    rig.album.select(0);
    rig.album.cut();
    EXPECT_EQ(makeIncludeFile(rig.album, rig.app, rig.prompter).status, BuildStatus::NothingToDo);
}

}  // namespace
}  // namespace lumivex::album
