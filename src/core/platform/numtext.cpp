/*
 * Implements the program's rules for reading, rounding and writing numbers, plus a few byte-wise
 * text helpers; each function stands alone and keeps no state.
 */
#include "platform/numtext.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumivex::platform {

double leadingNumber(std::string_view text) {
    // Only spaces and tabs are skipped, unlike trim. The scan finds where the number ends and
    // strtod converts just that part: for "  -12.5e3x" the part is "-12.5e3" and the result
    // -12500.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digitsStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    bool anyDigit = i > digitsStart;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t frac = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        anyDigit = anyDigit || i > frac;
    }
    // A sign or point without any digit, such as "-." or "e5", gives 0.
    if (!anyDigit) return 0.0;
    // An exponent only counts when digits follow it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // For "1e+" no digit follows, the exponent is dropped and the result is 1.
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            i = j;
        }
    }
    std::string number(text.substr(start, i - start));
    double v = std::strtod(number.c_str(), nullptr);
    // A value too large for a double, such as "1e999", becomes infinity in strtod and is returned
    // as 0.
    if (!std::isfinite(v)) return 0.0;
    return v;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return 0.0;
    // Works from the floor, so negatives round right too: 2.5 gives 2, 3.5 gives 4, and -2.5 has
    // floor -3 (odd) and gives -2. NaN and infinities give 0.
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff < 0.5) return floor;
    if (diff > 0.5) return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

long long roundHalfEvenToInt(double value) {
    double r = roundHalfEven(value);
    // Clamped to plus or minus 9e18, inside the range of long long, because converting a double
    // outside that range is undefined.
    if (r > 9.0e18) return 9000000000000000000LL;
    if (r < -9.0e18) return -9000000000000000000LL;
    return static_cast<long long>(r);
}

std::string numberText(double value, int significant) {
    if (!std::isfinite(value)) return "0";
    char buf[64];
    // For 0.5 the %g text is "0.5" and the result ".5"; -0.25 becomes "-.25"; 3.10 becomes "3.1".
    // Zeros are stripped only when a point is present, so 100 stays "100".
    std::snprintf(buf, sizeof buf, "%.*g", significant, value);
    std::string s(buf);
    if (s.find('e') != std::string::npos || s.find('E') != std::string::npos) {
        return s;  // very large or small: leave the exponent form alone
    }
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative value can print as "-0" and is shown as "0".
    if (s == "-0") s = "0";
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
    return s;
}

std::string floatRoundTrip(float value) {
    if (!std::isfinite(value)) return "0.0";
    char buf[64];
    // Tries 6 to 9 significant digits and keeps the first that reads back to the same float; the
    // 9-digit text is kept if the loop runs out. 8.0f gives "8", then ".0" is added; 1e10f gives
    // "1e+10" and gets nothing added.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    std::string s(buf);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string trim(std::string_view text) {
    std::size_t a = 0, b = text.size();
    // Uses isspace, so newlines and other white space go as well as blanks.
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return std::string(text.substr(a, b - a));
}

std::string toUpper(std::string_view text) {
    std::string s(text);
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool iequals(std::string_view a, std::string_view b) {
    // Compares byte by byte after toupper, so texts of different byte length never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool iendsWith(std::string_view text, std::string_view suffix) {
    // An empty suffix always matches.
    return text.size() >= suffix.size() &&
           iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::string zeroPad(long long value, int width) {
    // The sign goes before the padding and is not counted in width: -5 with width 3 gives "-005".
    std::string s = std::to_string(value < 0 ? -value : value);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    if (value < 0) s.insert(s.begin(), '-');
    return s;
}

std::string countOf(long long n, std::string_view noun) {
    // Only exactly 1 takes the singular: 0 gives "0 sessions".
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

}  // namespace lumivex::platform
