/*
 * Checks the text form of the settings: the default text made for a first start, a round trip
 * through settingsText and parseSettings, the limits enforced when values are read back, defaults
 * kept for fields a short text lacks, and the clamping of window positions. Every parse is given a
 * printer font, and the parsed settings carry that font when the text gives it unchanged or leaves
 * it out.
 */
#include "session/settings.h"

#include <gtest/gtest.h>

namespace lumivex::session {
namespace {

PrintFont printerFont() {
    return {"Courier", 12, false, false, 0};
}

TEST(Settings, DefaultFileHasItsLayoutAndReadsBackAsTheDefaults) {
    std::string text = defaultSettingsText(0, printerFont());
    // The first 30 characters are three zero lines, two quoted False flags and the table rows
    // value 7, each ended by CR LF: 9 + 18 + 3 = 30.
    EXPECT_EQ(text.substr(0, 30), "0\r\n0\r\n0\r\n\"False\"\r\n\"False\"\r\n7\r\n");
    // The later blocks are looked up as substrings, so only their content and their CR LF endings
    // are pinned, not where they sit in the file.
    EXPECT_NE(
        text.find(
            "0,15,30,95,243,98,96,104\r\n15,131,60,25,0,17,1,2\r\n2,85,60,71,0,192,255,255\r\n"),
        std::string::npos);
    EXPECT_NE(
        text.find("1,\"7.83\",0,\"15.66\",0,\"273.2\"\r\n0,\"200\",0,\"192\",0,\"37\"\r\n0\r\n"),
        std::string::npos);
    // Flags on the font line use the #FALSE# form, not the quoted form of the file's first flags.
    EXPECT_NE(text.find("\"Courier\",12,#FALSE#,#FALSE#,0\r\n"), std::string::npos);

    Settings s = parseSettings(text, printerFont());
    EXPECT_EQ(s.commPortNum, 2);  // 0 at a first start becomes COM2
    EXPECT_EQ(s.tableRows, 7);
    EXPECT_EQ(s.transferRate, 1);
    EXPECT_EQ(s.repeatDelay, 2);
    EXPECT_FALSE(s.dontRepeat);
    EXPECT_FALSE(s.viewBufferCodes);
    EXPECT_TRUE(s.specials[0].enabled);
    EXPECT_EQ(s.specials[0].text, "7.83");
    for (int k = 1; k < 6; ++k)
        EXPECT_FALSE(s.specials[k].enabled);
    EXPECT_EQ(s.bfBlock, kDefaultBfBlock);
    EXPECT_EQ(s.font, printerFont());
}

TEST(Settings, ShutdownFileRoundTrips) {
    Settings s;
    s.commPortNum = 4;
    s.windowTop = 1200;
    s.windowLeft = 300;
    s.viewAdcData = true;
    s.tableRows = 12;
    s.transferRate = 3;
    s.repeatDelay = 10;
    s.dontRepeat = true;
    s.bfBlock[5] = 7;
    s.specials[3] = {true, "150"};
    s.sendQlData = true;
    s.font = {"DejaVu Serif", 9.5, true, true, 2};
    std::string text = settingsText(s);
    // Round-tripped, the flag before the table rows is written as #TRUE#, while the flag after the
    // repeat delay is written quoted, so the reader has to accept both forms.
    EXPECT_NE(text.find("#TRUE#\r\n12\r\n3\r\n10\r\n\"True\"\r\n"), std::string::npos);
    EXPECT_EQ(parseSettings(text, printerFont()), s);
}

TEST(Settings, ReadBackRulesCorrectOutOfRangeValues) {
    struct Case {
        const char* text;
        int port, rows, rate, delay;
    };
    // The fields read in order are port, window top, window left, two flags, rows, rate and delay.
    // Commas separate fields as well as CR LF. Rows are held to 3..25 (30 gives 25, 1 gives 3),
    // rate to 1..6 (0 gives 1, 9 gives 6) and delay to 0..10 (-4 gives 0, 11 gives 10). Port 7
    // becomes 2 while 3 is kept. Unreadable text gives the same results as these lower bounds.
    for (Case c : {Case{"7\r\n0\r\n0\r\n#FALSE#\r\n#FALSE#\r\n30\r\n0\r\n-4\r\n", 2, 25, 1, 0},
                   {"3,0,0,#FALSE#,#FALSE#,1,9,11", 3, 3, 6, 10},
                   {"abc\r\n0\r\n0\r\nx\r\ny\r\nz\r\nq\r\nw\r\n", 2, 3, 1, 0}}) {
        Settings s = parseSettings(c.text, printerFont());
        EXPECT_EQ(s.commPortNum, c.port) << c.text;
        EXPECT_EQ(s.tableRows, c.rows) << c.text;
        EXPECT_EQ(s.transferRate, c.rate) << c.text;
        EXPECT_EQ(s.repeatDelay, c.delay) << c.text;
    }
}

TEST(Settings, AFileCutShortKeepsDefaultsForWhatIsMissing) {
    Settings s = parseSettings("3\r\n100\r\n", printerFont());
    EXPECT_EQ(s.commPortNum, 3);
    EXPECT_EQ(s.windowTop, 100);
    EXPECT_EQ(s.tableRows, 7);
    EXPECT_EQ(s.bfBlock, kDefaultBfBlock);
    EXPECT_EQ(s.font, printerFont());
    // An empty text also gives port 2, as a first start does.
    EXPECT_EQ(parseSettings("", printerFont()).commPortNum, 2);
}

TEST(Settings, PositionsBeyondTheScreenBecomeZero) {
    // A position is kept from 0 up to the limit; 16000 above 15000, or anything negative, becomes
    // 0.
    EXPECT_EQ(clampPosition(500, 15000), 500);
    EXPECT_EQ(clampPosition(16000, 15000), 0);
    EXPECT_EQ(clampPosition(-10, 15000), 0);
}

}  // namespace
}  // namespace lumivex::session
