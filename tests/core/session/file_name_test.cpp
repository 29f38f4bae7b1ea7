/*
 * Checks how checkFileName turns a chosen path and a required extension into a final path and file
 * name, or refuses it with a message, for Windows and POSIX path styles. The main test runs one
 * table of cases through checkFileName, and the others cover applyFileNameRule's prompts, joining
 * a folder and a name with chosenPath, and the reserved-name and extension helpers.
 */
#include "session/file_name.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lumivex::session {
namespace {

// One row of the table: the input path, extension, check kind and path style, then the expected
// path, file name and message.
struct RuleCase {
    const char* path;
    const char* ext;
    NameCheck check;
    PathStyle style;
    // An empty expected path also means ok() must be false, as checked in the loop below.
    const char* wantPath;  // "" when the rule gives no result
    const char* wantName;
    // Only the first line of a message is compared, so longer messages stay short here.
    const char* wantMessage;  // first line of the message, "" for none
};

// Single-letter aliases keep each table row on one line.
constexpr auto W = PathStyle::Windows;
constexpr auto P = PathStyle::Posix;
constexpr auto None = NameCheck::None;
constexpr auto SaveAs = NameCheck::SaveAs;
constexpr auto Rename = NameCheck::RenameFile;

// In the expectations, a forced extension replaces everything from the name's first dot, as in
// "a.b.c" becoming "a.LX2". A name that already ends in the extension, in any case, is kept as
// typed. So are a name starting with a dot and any name when the extension is empty. Reserved-name
// checks look at the name after the extension is forced, so "New.session" is refused under SaveAs.
const RuleCase kCases[] = {
    // forced extension
    {"C:\\dir\\name", ".LX2", None, W, "C:\\dir\\name.LX2", "name.LX2", ""},
    {"C:\\dir\\my.session", ".LX2", None, W, "C:\\dir\\my.LX2", "my.LX2", ""},
    {"C:\\dir\\a.b.c", ".LX2", None, W, "C:\\dir\\a.LX2", "a.LX2", ""},
    {"C:\\dir\\fw.v2.lts", ".lts", None, W, "C:\\dir\\fw.v2.lts", "fw.v2.lts", ""},
    {"C:\\dir\\FW.V2.LTS", ".lts", None, W, "C:\\dir\\FW.V2.LTS", "FW.V2.LTS", ""},
    {"C:\\dir\\song.lx2", ".LX2", None, W, "C:\\dir\\song.lx2", "song.lx2", ""},
    {"C:\\dir\\.hidden.x", ".LX2", None, W, "C:\\dir\\.hidden.x", ".hidden.x", ""},
    {"C:\\dir\\notes.txt", "", None, W, "C:\\dir\\notes.txt", "notes.txt", ""},
    {"C:/dir/name", ".LA2", None, W, "C:/dir/name.LA2", "name.LA2", ""},
    // no name: no result and no message
    {"C:\\dir\\", ".LX2", None, W, "", "", ""},
    // the drive rule
    {"\\\\server\\share\\name", ".LX2", None, W, "", "", "Should have found a ':' at pos. # 3"},
    {"dir\\C:name", ".LX2", None, W, "", "", "Should have found a ':' at pos. # 3"},
    {"/home/u/name", ".LX2", None, W, "", "", "Should have found a ':' at pos. # 3"},
    // reserved names, any case, after the extension is forced
    {"C:\\d\\NEW", ".LX2", SaveAs, W, "", "", "Cannot Save As 'New.LX2'"},
    {"C:\\d\\new.lx2", ".LX2", SaveAs, W, "", "", "Cannot Save As 'New.LX2'"},
    {"C:\\d\\New.session", ".LX2", SaveAs, W, "", "", "Cannot Save As 'New.LX2'"},
    {"C:\\d\\new.lx2", ".LX2", Rename, W, "", "", "Cannot use 'New.LX2' as the source or"},
    {"C:\\d\\new", ".snd", Rename, W, "C:\\d\\new.snd", "new.snd", ""},
    {"C:\\d\\New.LX2", ".LX2", None, W, "C:\\d\\New.LX2", "New.LX2", ""},
    {"C:\\d\\Newer", ".LX2", SaveAs, W, "C:\\d\\Newer.LX2", "Newer.LX2", ""},
    // POSIX: a full path is an absolute one
    {"/home/u/name", ".LX2", None, P, "/home/u/name.LX2", "name.LX2", ""},
    {"/home/u/fw.v2.LTS", ".lts", None, P, "/home/u/fw.v2.LTS", "fw.v2.LTS", ""},
    {"/name", ".LX2", None, P, "/name.LX2", "name.LX2", ""},
    {"/a\\b/c.d", ".LX2", None, P, "/a\\b/c.LX2", "c.LX2", ""},
    {"home/u/name", ".LX2", None, P, "", "", "Should have found a '/' at pos. # 1"},
    {"C:\\dir\\name", ".LX2", None, P, "", "", "Should have found a '/' at pos. # 1"},
    {"/home/u/NEW", ".LX2", SaveAs, P, "", "", "Cannot Save As 'New.LX2'"},
};

TEST(FileNameRule, TableOfCases) {
    for (const RuleCase& c : kCases) {
        // Labels any failure with the row's path and extension, since every row runs inside one
        // test.
        SCOPED_TRACE(std::string(c.path) + " " + c.ext);
        FileNameResult r = checkFileName(c.path, c.ext, c.check, c.style);
        EXPECT_EQ(r.path, c.wantPath);
        EXPECT_EQ(r.fileName, c.wantName);
        // Success is defined by the row alone: a non-empty expected path means ok().
        EXPECT_EQ(r.ok(), *c.wantPath != '\0');
        // A row with a message requires one whose first line matches, and a row without one
        // requires no message at all.
        if (*c.wantMessage) {
            ASSERT_TRUE(r.message);
            EXPECT_EQ(r.message->lines.front(), c.wantMessage);
        } else {
            EXPECT_FALSE(r.message);
        }
    }
}

TEST(FileNameRule, ReservedNameMessagesAreShownWordForWord) {
    testing::ScriptedPrompter p;
    // Three calls are made, but only the two reserved names are expected to prompt, so "ok" shows
    // nothing.
    applyFileNameRule(p, "C:\\d\\new", ".LX2", NameCheck::SaveAs, PathStyle::Windows);
    applyFileNameRule(p, "C:\\d\\NEW.Lx2", ".LX2", NameCheck::RenameFile, PathStyle::Windows);
    applyFileNameRule(p, "C:\\d\\ok", ".LX2", NameCheck::SaveAs, PathStyle::Windows);
    ASSERT_EQ(p.shown().size(), 2u);
    // The reserved name is shown as "New.LX2" whatever case was typed, as the "NEW.Lx2" call
    // proves.
    EXPECT_EQ(p.shown()[0].lines,
              (std::vector<std::string>{"Cannot Save As 'New.LX2'", "Use another name"}));
    EXPECT_EQ(p.shown()[0].icon, platform::Icon::Information);
    EXPECT_EQ(p.shown()[1].lines, (std::vector<std::string>{"Cannot use 'New.LX2' as the source or",
                                                            "destination when renaming a session",
                                                            "Select another session name."}));
    EXPECT_EQ(p.shown()[1].icon, platform::Icon::Information);
}

TEST(FileNameRule, ChosenPathJoinsFolderAndNameOnce) {
    // A separator is added only when the folder does not already end in one, so "/home/u/" and "/"
    // give no doubled slash.
    EXPECT_EQ(chosenPath("/home/u", "x", PathStyle::Posix), "/home/u/x");
    EXPECT_EQ(chosenPath("/home/u/", "x", PathStyle::Posix), "/home/u/x");
    EXPECT_EQ(chosenPath("/", "x", PathStyle::Posix), "/x");
    EXPECT_EQ(chosenPath("C:\\", "x", PathStyle::Windows), "C:\\x");
    EXPECT_EQ(chosenPath("C:\\dir", "x", PathStyle::Windows), "C:\\dir\\x");
}

TEST(FileNameRule, ReservedNamesAndExtensions) {
    // Reserved session names match in any case, but only with the session extension; albums have
    // their own reserved name.
    EXPECT_TRUE(isReservedSessionName("new.lx2"));
    EXPECT_TRUE(isReservedSessionName("NEW.LX2"));
    EXPECT_FALSE(isReservedSessionName("New.LA2"));
    EXPECT_TRUE(isReservedAlbumName("new.la2"));
    EXPECT_FALSE(isReservedAlbumName("new.lx2"));
    // Only the text from the last dot counts as the extension, and a name whose only dot leads it
    // has none.
    EXPECT_EQ(extensionOf("fw.v2.lts"), ".lts");
    EXPECT_EQ(extensionOf("name"), "");
    EXPECT_EQ(extensionOf(".hidden"), "");
}

}  // namespace
}  // namespace lumivex::session
