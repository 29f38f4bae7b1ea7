/*
 * Writes and reads the program's settings as a sequence of values. settingsText and
 * defaultSettingsText emit them in a fixed order through writeStatement, and parseSettings reads
 * them back by position from readValues, clamping or defaulting each one. The positions are: port
 * 0; window top and left 1-2; two view flags 3-4; rows, rate and delay 5-7; don't-repeat 8; 24
 * biofeedback bytes 9-32; six flag/text pairs 33-44; the QL flag 45; and five font values 46-50.
 */
#include "session/settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numtext.h"
#include "session/write_format.h"

namespace lumivex::session {
namespace {

double num(int v) {
    return static_cast<double>(v);
}

std::vector<WriteValue> fontLine(const PrintFont& f) {
    return {Quoted{f.name}, f.size, f.bold, f.italic, f.extra};
}

// Out-of-range or non-finite input gives `outside` rather than the nearer bound. For example, port
// 7 gives 2, and 3.5 rounds half-even to 4.
int clampInt(double v, int lo, int hi, int outside) {
    if (!std::isfinite(v) || v < lo || v > hi) return outside;
    return static_cast<int>(platform::roundHalfEven(v));
}

}  // namespace

// Produces the same value positions as settingsText but groups them differently: eight biofeedback
// bytes per statement and three flag/text pairs per statement. Window position and both view flags
// are written as zero and "False".
std::string defaultSettingsText(int currentPort, const PrintFont& printerFont) {
    Settings d;
    std::string out;
    out += writeStatement({num(currentPort)});
    out += writeStatement({0.0});
    out += writeStatement({0.0});
    out += writeStatement({Quoted{"False"}});
    out += writeStatement({Quoted{"False"}});
    out += writeStatement({num(d.tableRows)});
    out += writeStatement({num(d.transferRate)});
    out += writeStatement({num(d.repeatDelay)});
    out += writeStatement({Quoted{"False"}});
    for (int line = 0; line < 3; ++line) {
        std::vector<WriteValue> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(num(kDefaultBfBlock[line * 8 + i]));
        out += writeStatement(v);
    }
    for (int line = 0; line < 2; ++line) {
        std::vector<WriteValue> v;
        for (int i = 0; i < 3; ++i) {
            const SpecialDefault& sp = d.specials[line * 3 + i];
            v.push_back(num(sp.enabled ? 1 : 0));
            v.push_back(Quoted{sp.text});
        }
        out += writeStatement(v);
    }
    out += writeStatement({0.0});
    out += writeStatement(fontLine(printerFont));
    return out;
}

std::string settingsText(const Settings& s) {
    std::string out;
    out += writeStatement({num(s.commPortNum)});
    out += writeStatement({s.windowTop});
    out += writeStatement({s.windowLeft});
    out += writeStatement({s.viewBufferCodes});
    out += writeStatement({s.viewAdcData});
    out += writeStatement({num(s.tableRows)});
    out += writeStatement({num(s.transferRate)});
    out += writeStatement({num(s.repeatDelay)});
    out += writeStatement({Quoted{s.dontRepeat ? "True" : "False"}});
    for (std::uint8_t b : s.bfBlock)
        out += writeStatement({num(b)});
    for (const SpecialDefault& sp : s.specials) {
        out += writeStatement({num(sp.enabled ? 1 : 0)});
        out += writeStatement({Quoted{sp.text}});
    }
    out += writeStatement({num(s.sendQlData ? 1 : 0)});
    out += writeStatement(fontLine(s.font));
    return out;
}

Settings parseSettings(std::string_view text, const PrintFont& printerFont) {
    Settings s;
    s.font = printerFont;
    const std::vector<std::string> v = readValues(text);
    auto has = [&](std::size_t i) { return i < v.size(); };
    auto number = [&](std::size_t i) { return valueNumber(v[i]); };

    if (has(0)) s.commPortNum = clampInt(number(0), 1, 4, 2);
    if (has(1)) s.windowTop = std::isfinite(number(1)) ? number(1) : 0;
    if (has(2)) s.windowLeft = std::isfinite(number(2)) ? number(2) : 0;
    if (has(3)) s.viewBufferCodes = valueTruth(v[3]);
    if (has(4)) s.viewAdcData = valueTruth(v[4]);
    // Clamped to ±1e6 before rounding so the int cast stays in range. For example, 30 rows becomes
    // 25, and 2.5 rounds half-even to 2 and is then raised to 3.
    if (has(5))
        s.tableRows = std::clamp(
            static_cast<int>(platform::roundHalfEven(std::clamp(number(5), -1e6, 1e6))), 3, 25);
    if (has(6))
        s.transferRate = std::clamp(
            static_cast<int>(platform::roundHalfEven(std::clamp(number(6), -1e6, 1e6))), 1, 6);
    if (has(7))
        s.repeatDelay = std::clamp(
            static_cast<int>(platform::roundHalfEven(std::clamp(number(7), -1e6, 1e6))), 0, 10);
    if (has(8)) s.dontRepeat = valueTruth(v[8]);
    for (std::size_t i = 0; i < 24; ++i) {
        if (has(9 + i)) {
            // Only the low 8 bits are kept, so 260 becomes 4 and -1 becomes 255.
            long long b = platform::roundHalfEvenToInt(number(9 + i));
            s.bfBlock[i] = static_cast<std::uint8_t>(b & 0xFF);
        }
    }
    for (std::size_t k = 0; k < 6; ++k) {
        std::size_t flag = 33 + 2 * k;
        // Only exactly 1 enables a special; any other number, 2 included, leaves it off.
        if (has(flag)) s.specials[k].enabled = number(flag) == 1.0;
        if (has(flag + 1)) s.specials[k].text = v[flag + 1];
    }
    if (has(45)) s.sendQlData = number(45) == 1.0;
    // An empty name or a size that is not positive keeps the printer font's value. extra is
    // floored at zero.
    if (has(46) && !v[46].empty()) s.font.name = v[46];
    if (has(47) && number(47) > 0) s.font.size = number(47);
    if (has(48)) s.font.bold = valueTruth(v[48]);
    if (has(49)) s.font.italic = valueTruth(v[49]);
    if (has(50)) s.font.extra = std::max(0.0, number(50));
    return s;
}

double clampPosition(double twips, double extentTwips) {
    // A position that is outside 0..extent or not finite resets to 0 rather than moving to the
    // nearer edge. For example, 20000 in an extent of 15000 gives 0.
    if (!std::isfinite(twips) || twips < 0 || twips > extentTwips) return 0;
    return twips;
}

}  // namespace lumivex::session
