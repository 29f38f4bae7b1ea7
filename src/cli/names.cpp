/*
 * Maps the names used on the command line to the editor's option boxes and parameters,
 * case-insensitively by linear search. It turns a given value into the digit text the typed-value
 * box accepts, reading m:ss.s only for the time parameter. It also compares the asked value with
 * the value the device shows, numerically when both parse and as text otherwise, and writes a line
 * to stderr when they differ.
 */
#include "names.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "cli.h"
#include "editing/option_boxes.h"
#include "editing/parameters.h"
#include "platform/numtext.h"

namespace lumivex::cli {

// Table order does not matter: boxByName scans every entry and returns the first whose name
// matches case-insensitively.
const BoxName kBoxNames[kBoxNameCount] = {
    {"lf.active", editing::kLfActive},      {"lf.soft_on", editing::kLfSoftOn},
    {"lf.soft_off", editing::kLfSoftOff},   {"sync", editing::kSync},
    {"snd.active", editing::kSndActive},    {"snd.soft_on", editing::kSndSoftOn},
    {"snd.soft_off", editing::kSndSoftOff}, {"bin_beat", editing::kBinBeat},
    {"snd_mod", editing::kSndMod},          {"dual_lfo", editing::kDualLfo},
    {"dual_bb", editing::kDualBb},          {"spcl_lf1", editing::kSpclLf1},
    {"spcl_snd", editing::kSpclSnd},        {"no_bf", editing::kNoBioFd},
    {"spcl_lf2", editing::kSpclLf2}};

int boxByName(const std::string& name) {
    for (const auto& b : kBoxNames) {
        if (platform::iequals(name, b.name)) return b.box;
    }
    return -1;
}

int paramByName(const std::string& name) {
    // The scan starts at 1, so parameter 0 never matches a name.
    for (int p = 1; p < editing::kParamCount; ++p) {
        if (platform::iequals(name, editing::paramName(p))) return p;
    }
    return -1;
}

namespace {
// A value as written: a number, or for a time also m:ss.s.
std::optional<double> valueOf(const std::string& text) {
    // With no colon, strtod reads the leading number and ignores the rest, so "106%" gives 106 and
    // "5.06 F" gives 5.06; text with no number, inf and nan give nothing.
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        // Shown values may carry a unit ("106%", "5.06 F").
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || !std::isfinite(v)) return std::nullopt;
        return v;
    }
    auto m = parseNumber(text.substr(0, colon));
    auto s = parseNumber(text.substr(colon + 1));
    if (!m || !s || *s < 0) return std::nullopt;
    // A negative minute count signs the whole time: "1:30.5" gives 90.5 and "-1:30" gives -90;
    // negative seconds such as "1:-5" give nothing.
    return *m < 0 ? *m * 60 - *s : *m * 60 + *s;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Only spaces are stripped, so "  50 " becomes "50".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

std::optional<std::string> typedDigits(int param, const std::string& value) {
    // Only the time parameter accepts m:ss.s; every other parameter goes through parseNumber.
    auto v = param == editing::kTime ? valueOf(value) : parseNumber(value);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    // Any negative value becomes "0", so the box clamps it to its lowest value.
    if (*v < 0) return std::string("0");
    // The brightness box takes no decimal point: "7.0" would be typed as 70.
    if (editing::paramType(param) == editing::ParamType::Brightness) {
        // "7.0" passes because it equals its floor, while "7.5" gives nothing.
        if (*v != std::floor(*v)) return std::nullopt;
    }
    return platform::numberText(*v, 10);
}

void reportFitted(std::ostream& err, const std::string& name, const std::string& asked,
                  const std::string& shown, const std::string& lowest, const std::string& highest) {
    const std::string text = trimmed(shown);
    auto a = valueOf(asked);
    auto s = valueOf(text);
    // Numeric equality within 1e-9 counts as unchanged, so asking "50.0" when " 50" is shown
    // prints nothing; if either side fails to parse, the raw texts are compared instead.
    if (a && s ? std::fabs(*a - *s) < 1e-9 : asked == text) return;
    err << name << " " << asked << " \u2192 " << text;
    // The suffix is added only when the shown value is a range end and the asked value went past
    // it: asking 999 when 50 is shown and 50 is highest prints "StartFreq1 999 → 50, the highest".
    if (!highest.empty() && text == trimmed(highest) && a && s && *a > *s)
        err << ", the highest";
    else if (!lowest.empty() && text == trimmed(lowest) && a && s && *a < *s)
        err << ", the lowest";
    err << "\n";
}

void reportFittedParam(std::ostream& err, int param, const std::string& asked,
                       const std::string& shown) {
    // The ends of the range are the labels the slider shows at its minimum and maximum values.
    const editing::SliderSetup range = editing::sliderSetup(param);
    reportFitted(err, editing::paramName(param), asked, shown,
                 editing::labelFromSliderValue(param, range.min),
                 editing::labelFromSliderValue(param, range.max));
}

}  // namespace lumivex::cli
