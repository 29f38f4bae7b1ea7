/*
 * Checks the number text helpers. leadingNumber reads the numeric prefix after spaces, or gives 0.
 * roundHalfEven sends exact halves to the even integer. numberText prints with no leading zero and
 * no trailing zeros. floatRoundTrip gives text that strtof reads back to the same float.
 */
#include "platform/numtext.h"

#include <gtest/gtest.h>

namespace lumivex::platform {
namespace {

TEST(LeadingNumber, ReadsTheLeadingNumberOrZero) {
    struct Case {
        const char* text;
        double value;
    };
    // "1e" reads as 1 because an exponent without digits is not taken; a lone sign or point gives
    // 0.
    for (Case c : {Case{"12.5", 12.5},
                   {"  7abc", 7},
                   {"abc", 0},
                   {"", 0},
                   {".5", 0.5},
                   {"-3", -3},
                   {"1e2", 100},
                   {"1e", 1},
                   {"2.5.6", 2.5},
                   {"+4", 4},
                   {"-", 0},
                   {".", 0}}) {
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
    }
}

TEST(RoundHalfEven, HalvesGoToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    // -2.5 goes to -2, toward even rather than away from zero.
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.4999), 2);
    EXPECT_EQ(roundHalfEven(2.5001), 3);
}

TEST(NumberText, HasNoLeadingZeroOrTrailingZeros) {
    EXPECT_EQ(numberText(0.5), ".5");
    EXPECT_EQ(numberText(-0.5), "-.5");
    EXPECT_EQ(numberText(8.0), "8");
    EXPECT_EQ(numberText(12.5), "12.5");
    EXPECT_EQ(numberText(12.3f), "12.3");  // single precision noise is not shown
    EXPECT_EQ(numberText(0), "0");
}

TEST(FloatRoundTrip, ReadsBackToTheSameFloat) {
    for (float f : {8.0f, 12.3f, 0.1f, 7.83f, 1.0e-7f, 3.4e38f, -2.5f}) {
        std::string s = floatRoundTrip(f);
        EXPECT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
    }
    // A whole value keeps a ".0".
    EXPECT_EQ(floatRoundTrip(8.0f), "8.0");
}

}  // namespace
}  // namespace lumivex::platform
