/*
 * Checks the statement format for written values: quoted texts, numbers without needless zeros,
 * #TRUE# and #FALSE#, and CRLF ends. It also checks a reader that splits values on commas and on
 * any kind of line break.
 */
#include "session/write_format.h"

#include <gtest/gtest.h>

namespace lumivex::session {
namespace {

TEST(WriteFormat, WritesQuotedTextsNumbersAndTruthValuesWithCrLf) {
    EXPECT_EQ(writeStatement({Quoted{"Arial"}, 10.0, true, false, 0.5}),
              "\"Arial\",10,#TRUE#,#FALSE#,.5\r\n");
}

TEST(WriteFormat, ReadsValueByValueWhateverTheLineBreaks) {
    // A comma inside quotes stays in the value and the quotes are dropped. Blanks around 7 are
    // trimmed, and neither the trailing comma nor the blank line yields an empty value.
    auto v = readValues("1,\"a, b\"\r\n#TRUE#\n  7 ,\r\n\r\n\"x\"\r");
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0], "1");
    EXPECT_EQ(v[1], "a, b");
    EXPECT_EQ(v[2], "#TRUE#");
    EXPECT_EQ(v[3], "7");
    EXPECT_EQ(v[4], "x");
    EXPECT_TRUE(valueTruth("#TRUE#"));
    EXPECT_TRUE(valueTruth("True"));
    EXPECT_FALSE(valueTruth("False"));
    EXPECT_FALSE(valueTruth("abc"));
    EXPECT_EQ(valueNumber("abc"), 0);
}

TEST(WriteFormat, SurvivesUnterminatedQuotesAndBinaryNoise) {
    std::string noise = "\"unterminated\r\n,,\x01\x02\"\",\xff";
    auto v = readValues(noise);
    EXPECT_FALSE(v.empty());
}

}  // namespace
}  // namespace lumivex::session
