/*
 * These tests check the album file format and the Album's load and edit rules, with the disk as
 * the witness. albumLines and splitAlbumLine turn album text into lines and folder/name pairs, and
 * albumText writes paths back. The load tests give AlbumRig a user folder and a FakeAlbumHost
 * whose scripted answers play Set New Path, Delete or Cancel for missing sessions. Each load test
 * checks both the resulting list and whether the album file was rewritten. The edit tests cover
 * the session count limit, the busy state set by the space check, reserved names and forced
 * extensions. The last test runs ResolutionWait against a fake pump.
 */
#include "album/album.h"

#include <gtest/gtest.h>

#include "album_fixture.h"
#include "platform/files.h"

namespace lumivex::album {
namespace {
namespace fs = std::filesystem;
using testing::AlbumRig;
using testing::readText;
using testing::writeText;

TEST(AlbumFile, LinesEndWithAnyLineEnd) {
    // CRLF, LF and a lone CR each end a line. An empty line between two ends is kept, but a final
    // line end does not add an empty entry. albumText writes the paths, not the names, each
    // followed by CRLF.
    EXPECT_EQ(albumLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(albumLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(albumLines("").empty());
    EXPECT_EQ(albumText({{"a.LX2", "/s/a.LX2"}, {"b.LX2", "/s/b.LX2"}}),
              "/s/a.LX2\r\n/s/b.LX2\r\n");
}

TEST(AlbumFile, LineSplitsAtTheLastSeparatorOfEitherKind) {
    struct Case {
        const char* line;
        const char* dir;
        const char* name;
    } cases[] = {
        {"C:\\Lumivex\\Sessions\\Relax.LX2", "C:\\Lumivex\\Sessions\\", "Relax.LX2"},
        {"/home/me/s/Relax.LX2", "/home/me/s/", "Relax.LX2"},
        {"C:\\mixed/dir\\a.LX2", "C:\\mixed/dir\\", "a.LX2"},
        {"Bare.LX2", "", "Bare.LX2"},
        {"/dir/", "/dir/", ""},
    };
    // The split falls at the last backslash or slash. The folder keeps that separator, a line with
    // none has an empty folder, and a trailing separator gives an empty name.
    for (const auto& c : cases) {
        SplitLine s = splitAlbumLine(c.line);
        EXPECT_EQ(s.dir, c.dir) << c.line;
        EXPECT_EQ(s.name, c.name) << c.line;
    }
}

TEST(AlbumLoad, ResolvedAlbumIsWrittenBackWithFullPaths) {
    AlbumRig rig;
    std::string a = rig.session("a.LX2");
    rig.session("B.lx2");
    // A bare name, a Windows path and a name in the wrong letter case.
    writeText(rig.user / "My.LA2", "a.LX2\r\nC:\\Lumivex\\a.LX2\nb.LX2\r\n");
    // All three lines resolve to files in the user folder without a question to the host. The
    // wrong-case "b.LX2" finds "B.lx2", and the stored lines differ from the resolved paths, so
    // the file is rewritten.
    LoadResult r = rig.album.open("My.LA2", rig.host);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_TRUE(r.rewritten);
    EXPECT_TRUE(rig.host.asked.empty());
    std::string b = (rig.user / "B.lx2").string();
    EXPECT_EQ(rig.album.paths(), (std::vector<std::string>{a, a, b}));
    EXPECT_EQ(rig.album.names(), (std::vector<std::string>{"a.LX2", "a.LX2", "B.lx2"}));
    EXPECT_EQ(readText(rig.user / "My.LA2"), a + "\r\n" + a + "\r\n" + b + "\r\n");
    EXPECT_EQ(rig.album.name(), "My.LA2");
    // Three entries were loaded, so index 2 is the last one selected.
    EXPECT_EQ(rig.album.selected(), 2);  // the last entry
    EXPECT_FALSE(fs::exists(rig.app / "TempAlbFile.Tem"));
}

TEST(AlbumLoad, UnchangedAlbumIsNotRewritten) {
    AlbumRig rig;
    std::string a = rig.session("a.LX2");
    writeText(rig.user / "My.LA2", a + "\r\n");
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // The file's time is moved a day back, so any rewrite, even with the same text, would show as
    // a changed time.
    fs::last_write_time(rig.user / "My.LA2", old);
    LoadResult r = rig.album.open("My.LA2", rig.host);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_FALSE(r.rewritten);
    EXPECT_EQ(fs::last_write_time(rig.user / "My.LA2"), old);
}

TEST(AlbumLoad, SetNewPathTakesTheFolderTheUserMovedTo) {
    AlbumRig rig;
    fs::create_directories(rig.user / "moved");
    std::string moved = rig.session("a.LX2", 2, rig.user / "moved");
    writeText(rig.user / "My.LA2", "/gone/a.LX2\r\n");
    // The first "Set New Path" points at a folder without the file: asked again.
    rig.host.script = {{Resolution::SetNewPath, rig.dir.path()},
                       {Resolution::SetNewPath, rig.user / "moved"}};
    LoadResult r = rig.album.open("My.LA2", rig.host);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    ASSERT_EQ(rig.host.asked.size(), 2u);
    EXPECT_EQ(rig.host.asked[0].text,
              "< /gone/a.LX2 >\r\nThe session file ...\r\nwas not found. Please select\r\n"
              "a new path or delete the\r\nsession from the album.");
    EXPECT_EQ(rig.host.asked[0].name, "a.LX2");
    // The host's end call comes once per load, not once per question.
    EXPECT_EQ(rig.host.ended, 1);
    EXPECT_EQ(rig.album.paths(), std::vector<std::string>{moved});
    EXPECT_EQ(readText(rig.user / "My.LA2"), moved + "\r\n");
    EXPECT_EQ(rig.album.sizeLabels().allFiles, "31");  // 3 + 2 + 2 + 24
}

TEST(AlbumLoad, DeleteFromAlbumDropsTheLine) {
    AlbumRig rig;
    std::string a = rig.session("a.LX2");
    writeText(rig.user / "My.LA2", "/gone/x.LX2\r\n" + a + "\r\n");
    rig.host.script = {{Resolution::DeleteFromAlbum}};
    LoadResult r = rig.album.open("My.LA2", rig.host);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(rig.album.paths(), std::vector<std::string>{a});
    EXPECT_EQ(readText(rig.user / "My.LA2"), a + "\r\n");
    // Deleting from the album only drops the line; it does not create a file at that path.
    EXPECT_FALSE(fs::exists("/gone/x.LX2"));
}

TEST(AlbumLoad, DeletingEverySessionLeavesAnEmptyAlbumAndClearsBusy) {
    AlbumRig rig;
    writeText(rig.user / "My.LA2", "/gone/x.LX2\r\n/gone/y.LX2\r\n");
    rig.host.script = {{Resolution::DeleteFromAlbum}, {Resolution::DeleteFromAlbum}};
    rig.album.open("My.LA2", rig.host);
    EXPECT_EQ(rig.album.count(), 0);
    // With every line dropped, the album file is rewritten to zero bytes, and the size label is
    // empty rather than a number.
    EXPECT_EQ(fs::file_size(rig.user / "My.LA2"), 0u);
    EXPECT_EQ(rig.album.sizeLabels().allFiles, "");
    EXPECT_FALSE(rig.album.busy());
}

TEST(AlbumLoad, DefaultPathIsTriedBeforeAsking) {
    AlbumRig rig;
    std::string a = rig.session("a.LX2");
    writeText(rig.dir / "My.LA2", "/elsewhere/a.LX2\r\n");
    // With the default box on, the folder the host shows is searched for the missing session's
    // name before any question. The album itself lives in rig.dir, so openFile takes its full
    // path.
    rig.host.useDefault = true;
    LoadResult r = rig.album.openFile(rig.dir / "My.LA2", rig.host);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    EXPECT_TRUE(rig.host.asked.empty());
    EXPECT_EQ(rig.album.paths(), std::vector<std::string>{a});
}

TEST(AlbumLoad, CancelAndEmptyLineLeaveTheFileAsItWas) {
    // The same checks run for a cancelled question (an unscripted host answers Cancel) and for an
    // empty line. The first line, "a.LX2", has already resolved, so one entry stays listed and the
    // file is not touched.
    for (bool emptyLine : {false, true}) {
        AlbumRig rig;
        std::string a = rig.session("a.LX2");
        const std::string text =
            "a.LX2\r\n" + std::string(emptyLine ? "\r\n" : "/gone/x.LX2\r\n") + a + "\r\n";
        writeText(rig.user / "My.LA2", text);
        LoadResult r = rig.album.open("My.LA2", rig.host);  // no scripted answer: cancel
        EXPECT_EQ(r.status, emptyLine ? LoadStatus::EmptyLine : LoadStatus::Cancelled);
        EXPECT_EQ(readText(rig.user / "My.LA2"), text);
        EXPECT_EQ(rig.album.count(), 1);  // read so far stays listed
        if (emptyLine) {
            ASSERT_EQ(rig.prompter.shown().size(), 1u);
            EXPECT_EQ(rig.prompter.last(), album_messages::unexpectedSessionName());
            EXPECT_EQ(rig.prompter.last().title, "Load Album Error #1");
        }
    }
}

TEST(AlbumLoad, StopsAtTheSessionLimitAndKeepsTheFile) {
    AlbumRig rig;
    std::string a = rig.session("a.LX2");
    std::string text;
    // There are 101 copies of one full path. Loading stops at 100, and the file keeps all 101
    // lines because no rewrite happens.
    for (int i = 0; i < 101; ++i)
        text += a + "\r\n";
    writeText(rig.user / "My.LA2", text);
    LoadResult r = rig.album.open("My.LA2", rig.host);
    EXPECT_EQ(r.status, LoadStatus::LimitReached);
    EXPECT_EQ(rig.album.count(), 100);
    ASSERT_FALSE(rig.prompter.shown().empty());
    EXPECT_EQ(rig.prompter.shown().front().text(),
              "A maximum of 100 sessions\r\ncan be uploaded at a time!");
    EXPECT_EQ(readText(rig.user / "My.LA2"), text);
}

TEST(AlbumLoad, MissingFilesAreNeverCreated) {
    AlbumRig rig;
    writeText(rig.user / "My.LA2", (rig.user / "gone.LX2").string() + "\r\n");
    rig.album.open("My.LA2", rig.host);  // cancelled
    EXPECT_FALSE(fs::exists(rig.user / "gone.LX2"));
    // Adding a session whose file is missing still works. It counts as an empty session, so the
    // size label shows "7".
    rig.album.add("gone.LX2", rig.user);
    EXPECT_EQ(rig.album.sizeLabels().allFiles, "7");  // counted as empty
    EXPECT_FALSE(fs::exists(rig.user / "gone.LX2"));
    // Neither is an album that does not exist yet.
    EXPECT_EQ(rig.album.open("Fresh.LA2", rig.host).status, LoadStatus::New);
    EXPECT_EQ(rig.album.name(), "Fresh.LA2");
    EXPECT_FALSE(fs::exists(rig.user / "Fresh.LA2"));
}

TEST(AlbumLoad, EmptyNameBoxStartsTheNewAlbum) {
    AlbumRig rig;
    EXPECT_EQ(rig.album.open("", rig.host).status, LoadStatus::New);
    EXPECT_EQ(rig.album.name(), "New.LA2");
    // With an empty name, the album is "New.LA2" in the program's folder, not the user's.
    EXPECT_EQ(rig.album.path(), (rig.app / "New.LA2").string());
}

TEST(AlbumEdit, HundredAndFirstAddIsRefused) {
    AlbumRig rig;
    rig.session("a.LX2");
    // The first 100 additions pass without any message, so the refusal below can only come from
    // the count limit.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(rig.album.add("a.LX2", rig.user), EditStatus::Done);
    EXPECT_TRUE(rig.prompter.shown().empty());
    EXPECT_EQ(rig.album.add("a.LX2", rig.user), EditStatus::Refused);
    EXPECT_EQ(rig.album.count(), 100);
    EXPECT_EQ(rig.prompter.last(), album_messages::sessionLimit());
    EXPECT_EQ(rig.prompter.last().icon, platform::Icon::Information);
}

TEST(AlbumEdit, SpaceCheckSetsAndClearsBusy) {
    AlbumRig rig;
    // 3 + 2 + 2 + 12 * 1663 = 19963: fits; a second one-record session makes 19979.
    rig.session("big.LX2", 1663);
    rig.session("a.LX2");
    // Adding the second session gives 3 + 2 + 2 + 2 + 2 + 12 × 1664 = 19979. That is over the
    // limit, so busy is set and the second entry still stays listed.
    rig.album.add("big.LX2", rig.user);
    EXPECT_FALSE(rig.album.busy());
    EXPECT_EQ(rig.album.sizeLabels().allFiles, "19963");
    rig.album.add("a.LX2", rig.user);
    EXPECT_TRUE(rig.album.busy());
    EXPECT_EQ(rig.prompter.last().text(),
              "Session data occupies too much space!\r\nPlease remove a session from the list.");
    // Busy: adding and saving are ignored.
    EXPECT_EQ(rig.album.add("a.LX2", rig.user), EditStatus::Busy);
    EXPECT_EQ(rig.album.count(), 2);
    rig.album.setName("Big.LA2");
    EXPECT_EQ(rig.album.save(rig.user), EditStatus::Busy);
    EXPECT_FALSE(fs::exists(rig.user / "Big.LA2"));
    // Cutting the selected (last) entry frees the album again.
    EXPECT_EQ(rig.album.cut(), EditStatus::Done);
    EXPECT_FALSE(rig.album.busy());
    // The selection was index 1 of two entries. After the cut, only index 0 is left, and it is
    // selected.
    EXPECT_EQ(rig.album.selected(), 0);
}

TEST(AlbumEdit, EmptyListClearsBusy) {
    AlbumRig rig;
    rig.session("big.LX2", 1700);
    // The add reports Done even though the single session of 1700 records makes the album busy at
    // once.
    rig.album.add("big.LX2", rig.user);
    ASSERT_TRUE(rig.album.busy());
    rig.album.select(0);
    rig.album.cut();
    EXPECT_FALSE(rig.album.busy());
    // Once the list is empty, busy is cleared, so the same over-size session can be added again.
    EXPECT_EQ(rig.album.add("big.LX2", rig.user), EditStatus::Done);
}

TEST(AlbumEdit, ReservedAndMissingNamesAreRefusedOnSave) {
    // The reserved name is matched without regard to letter case. The message always names
    // "New.LA2", and the focus flag comes back set.
    for (const char* name : {"New.LA2", "new.la2", "NEW.LA2"}) {
        AlbumRig rig;
        rig.album.setName(name);
        bool focus = false;
        EXPECT_EQ(rig.album.save(rig.user, &focus), EditStatus::Refused);
        EXPECT_TRUE(focus);
        EXPECT_EQ(rig.prompter.last().text(),
                  "< New.LA2 > is a reserved file name.\r\nPlease select another ALBUM NAME.");
        EXPECT_FALSE(fs::exists(rig.user / name));
    }
    AlbumRig rig;
    rig.album.setName("");
    EXPECT_EQ(rig.album.save(rig.user), EditStatus::Refused);
    EXPECT_EQ(rig.prompter.last().text(), "No file specified.\r\nPlease type in ALBUM NAME.");
}

TEST(AlbumEdit, SaveForcesTheExtensionAndWritesCrLfLines) {
    AlbumRig rig;
    std::string a = rig.session("a.LX2");
    std::string b = rig.session("b.LX2");
    rig.album.add("a.LX2", rig.user);
    rig.album.add("b.LX2", rig.user);
    rig.album.setName("Evening.txt");
    EXPECT_EQ(rig.album.save(rig.user), EditStatus::Done);
    // Whatever extension was typed is replaced with ".LA2", both in the name and on disk.
    EXPECT_EQ(rig.album.name(), "Evening.LA2");
    EXPECT_EQ(readText(rig.user / "Evening.LA2"), a + "\r\n" + b + "\r\n");
    // Saving again replaces the file without asking.
    rig.album.select(0);
    rig.album.cut();
    EXPECT_EQ(rig.album.save(rig.user), EditStatus::Done);
    EXPECT_EQ(readText(rig.user / "Evening.LA2"), b + "\r\n");
    EXPECT_TRUE(rig.prompter.shown().empty());
}

TEST(AlbumEdit, CutSelectsTheEntryNowAtItsPlace) {
    AlbumRig rig;
    for (const char* n : {"a.LX2", "b.LX2", "c.LX2"}) {
        rig.session(n);
        rig.album.add(n, rig.user);
    }
    rig.album.select(1);
    rig.album.cut();
    EXPECT_EQ(rig.album.names(), (std::vector<std::string>{"a.LX2", "c.LX2"}));
    // Cutting index 1 of three leaves "c.LX2" at index 1, and it becomes the selection. The
    // selected-file label then shows that session's size.
    EXPECT_EQ(rig.album.selected(), 1);
    EXPECT_EQ(rig.album.sizeLabels().selectedFile, "14");
    rig.album.select(-1);
    // With no selection (-1), cut has nothing to remove and reports NoChange.
    EXPECT_EQ(rig.album.cut(), EditStatus::NoChange);
}

TEST(AlbumResolutionWait, PressEndsTheWaitAndStopCancelsIt) {
    testing::FakeClock clock;
    testing::FakePump pump(clock);
    ResolutionWait wait;
    pump.onTick = [&] {
        // A press during the third pump ends the wait with that answer, so exactly three pumps run
        // and waiting() is false afterwards.
        if (pump.pumps == 3) wait.press(Resolution::DeleteFromAlbum);
    };
    EXPECT_EQ(wait.wait(pump, [] { return false; }), Resolution::DeleteFromAlbum);
    EXPECT_EQ(pump.pumps, 3);
    EXPECT_FALSE(wait.waiting());
    bool stop = false;
    pump.onTick = [&] { stop = true; };
    // With no press, the stop check turning true after a tick ends the wait with Cancel.
    EXPECT_EQ(wait.wait(pump, [&] { return stop; }), Resolution::Cancel);
}

}  // namespace
}  // namespace lumivex::album
