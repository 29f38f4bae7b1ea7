#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumivex::platform {

// Number conventions of the program:
// - typed or stored numbers are read as the leading number of the text (0 if
//   there is none), after leading blanks;
// - fractions become whole numbers with halves rounded to even;
// - numbers become text without a leading blank and without a zero before the
//   decimal point (".5").

double leadingNumber(std::string_view text);
double roundHalfEven(double value);
long long roundHalfEvenToInt(double value);

// Up to `significant` significant digits, no trailing zeros, no leading zero
// before the point, "-" for negatives ("-.5").
std::string numberText(double value, int significant = 7);

// Shortest decimal text that reads back to the same single-precision value;
// integral values keep one decimal ("8.0"). Used by machine-readable output.
std::string floatRoundTrip(float value);

std::string trim(std::string_view text);
std::string toUpper(std::string_view text);
bool iequals(std::string_view a, std::string_view b);
bool iendsWith(std::string_view text, std::string_view suffix);

// "1 session", "2 sessions": a count with its noun, plural unless one.
std::string countOf(long long n, std::string_view noun);

// Decimal digits padded on the left with '0' to at least `width`.
std::string zeroPad(long long value, int width);

}  // namespace lumivex::platform
