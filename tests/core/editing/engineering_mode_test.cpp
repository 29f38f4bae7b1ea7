/*
 * Checks EngineeringKeys, which gathers typed letters in a buffer and reports SwitchOn or
 * SwitchOff when a code word is completed, in either case. A letter outside the codes, any other
 * key, or an eighth letter empties the buffer.
 */
#include "editing/engineering_mode.h"

#include <gtest/gtest.h>

namespace lumivex::editing {
namespace {
using Change = EngineeringKeys::Change;

// Feeds each character in turn and keeps the last change other than None, since only the key that
// completes a code reports one.
Change type(EngineeringKeys& k, const std::string& text) {
    Change last = Change::None;
    for (char c : text) {
        Change ch = k.key(c);
        if (ch != Change::None) last = ch;
    }
    return last;
}

TEST(EngineeringKeys, CodesSwitchTheModeInAnyCase) {
    EngineeringKeys k;
    EXPECT_EQ(type(k, "torvile"), Change::SwitchOn);
    EXPECT_TRUE(k.buffer().empty());
    EXPECT_EQ(type(k, "PLUME"), Change::SwitchOff);
}

TEST(EngineeringKeys, AForeignLetterEmptiesTheBuffer) {
    EngineeringKeys k;
    EXPECT_EQ(type(k, "TORVXILE"), Change::None);
    EXPECT_EQ(k.buffer(), "ILE");
    k.key('1');  // any other key empties the buffer again
    EXPECT_EQ(type(k, "TORVILE"), Change::SwitchOn);
}

TEST(EngineeringKeys, TheBufferEmptiesAfterTheEighthLetter) {
    EngineeringKeys k;
    type(k, "LLLLLLL");
    EXPECT_EQ(k.buffer(), "LLLLLLL");
    k.key('L');
    EXPECT_TRUE(k.buffer().empty());
    k.key('O');
    EXPECT_EQ(k.buffer(), "O");
}

}  // namespace
}  // namespace lumivex::editing
