/*
 * Reads and writes the program's own key=value settings file. Parsing splits lines on LF
 * (stripping a CR), reads the known limit and timeline keys and keeps any other key with its raw
 * value; formatting writes the known keys in a fixed order, then the kept ones, each line ending
 * in CR LF. Loading and saving only wrap the file reads and the atomic write around these two.
 */
#include "editing/own_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/app_folder.h"
#include "platform/files.h"
#include "platform/numtext.h"

namespace lumivex::editing {
namespace {

constexpr std::string_view kBandLow = "flicker_band_low_hz";
constexpr std::string_view kBandHigh = "flicker_band_high_hz";
constexpr std::string_view kBrightness = "flicker_brightness";
constexpr std::string_view kStepHz = "step_frequency_hz";
constexpr std::string_view kStepBrightness = "step_brightness";
constexpr std::string_view kStepPitch = "step_pitch";
constexpr std::string_view kTimeline = "timeline_visible";

// The whole text as a number, or nothing ("12abc" is not 12).
bool number(std::string_view text, double& out) {
    const std::string t = platform::trim(text);
    if (t.empty()) return false;
    double v = 0;
    // std::from_chars takes no leading '+', so "+5" is refused, and the whole trimmed text must be
    // used; "inf" and "nan" are refused by the finiteness test.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool integer(std::string_view text, int& out) {
    double v = 0;
    // Only whole numbers within ±1e6 pass: "3.0" gives 3, "3.5" and "2e7" are refused.
    if (!number(text, v) || v != std::floor(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<int>(v);
    return true;
}

// "15", "15.5": as short as reads back the same.
std::string text(double v) {
    char buf[32];
    // Up to ten significant digits with trailing zeros dropped: 15.5 gives "15.5", 15.0 gives
    // "15".
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

OwnSettings parseOwnSettings(std::string_view all) {
    OwnSettings s;
    CheckLimits& l = s.limits;
    const CheckLimits defaults;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t eol = all.find('\n', pos);
        if (eol == std::string_view::npos) eol = all.size();
        std::string_view line = all.substr(pos, eol - pos);
        // A last line without a newline is taken whole, since eol falls back to the text's end.
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t eq = line.find('=');
        // Lines without '=' are dropped and not kept, so they vanish on the next save.
        if (eq == std::string_view::npos) continue;
        const std::string key = platform::trim(line.substr(0, eq));
        const std::string_view value = line.substr(eq + 1);
        int i = 0;
        if (key == kBandLow) {
            // With a repeated key the last line wins; a bad value there resets the limit to its
            // default even after a good earlier line.
            if (!number(value, l.bandLowHz)) l.bandLowHz = defaults.bandLowHz;
        } else if (key == kBandHigh) {
            if (!number(value, l.bandHighHz)) l.bandHighHz = defaults.bandHighHz;
        } else if (key == kBrightness) {
            l.brightness = integer(value, i) ? i : defaults.brightness;
        } else if (key == kStepHz) {
            if (!number(value, l.stepHz)) l.stepHz = defaults.stepHz;
        } else if (key == kStepBrightness) {
            l.stepBrightness = integer(value, i) ? i : defaults.stepBrightness;
        } else if (key == kStepPitch) {
            l.stepPitch = integer(value, i) ? i : defaults.stepPitch;
        } else if (key == kTimeline) {
            // Only exactly "1" after trimming turns the timeline on; "true" or "yes" read as off.
            s.timelineVisible = platform::trim(value) == "1";
        } else if (!key.empty()) {
            // A line with an empty key such as "=x" is dropped.
            s.others.emplace_back(key, std::string(value));
        }
    }
    // Limits that do not hold together are not used half: the checks would
    // then warn of everything, or of nothing, without saying why.
    if (!limitsValid(l)) l = defaults;
    return s;
}

std::string formatOwnSettings(const OwnSettings& s) {
    const CheckLimits& l = s.limits;
    std::string out;
    auto line = [&](std::string_view key, const std::string& value) {
        out.append(key).append("=").append(value).append("\r\n");
    };
    line(kBandLow, text(l.bandLowHz));
    line(kBandHigh, text(l.bandHighHz));
    line(kBrightness, std::to_string(l.brightness));
    line(kStepHz, text(l.stepHz));
    line(kStepBrightness, std::to_string(l.stepBrightness));
    line(kStepPitch, std::to_string(l.stepPitch));
    // The known keys are always written, with their defaults when the file lacked them.
    line(kTimeline, s.timelineVisible ? "1" : "0");
    for (const auto& [key, value] : s.others)
        line(key, value);
    return out;
}

OwnSettings loadOwnSettings(const std::filesystem::path& folder) {
    auto bytes = platform::readAll(folder / std::string(platform::names::kOwnSettings));
    // A missing or unreadable file gives default settings with no unknown keys.
    if (!bytes) return OwnSettings{};
    return parseOwnSettings(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool saveOwnSettings(const std::filesystem::path& folder, const OwnSettings& settings,
                     std::string* error) {
    return platform::writeTextAtomically(folder / std::string(platform::names::kOwnSettings),
                                         formatOwnSettings(settings), error);
}

}  // namespace lumivex::editing
