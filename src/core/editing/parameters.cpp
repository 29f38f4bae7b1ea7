/*
 * Per-parameter rules for the segment editor's twelve columns: the type of each column index, its
 * slider set-up, and conversions between label text and slider value. Frequencies and times run on
 * the slider in tenths of the label value; brightness, pitch and segment number run as they are.
 * The same types drive label clamping, modifier-key step sizes, the right-click jump position and
 * the typed-value box, whose key() builds text and enter() turns it into a clamped slider value.
 */
#include "editing/parameters.h"

#include <algorithm>
#include <cmath>

#include "platform/numtext.h"
#include "session/time_value.h"

namespace lumivex::editing {
using platform::leadingNumber;
using platform::numberText;
using platform::roundHalfEvenToInt;

ParamType paramType(int p) {
    switch (p) {
        case kStartFreq1:
        case kStartFreq2:
        case kFinFreq1:
        case kFinFreq2:
            return ParamType::Frequency;
        case kStartBrite1:
        case kStartBrite2:
        case kFinBrite1:
        case kFinBrite2:
            return ParamType::Brightness;
        case kStartPitch:
        case kFinPitch:
            return ParamType::Pitch;
        case kTime:
            return ParamType::Time;
        default:
            return ParamType::SegNumber;
    }
}

bool isFinishSide(int p) {
    // The finish side runs from FinFreq1 to the segment time.
    return p >= 6 && p <= 11;
}

const char* paramName(int p) {
    static const char* names[kParamCount] = {
        "SegNum",   "StartFreq1", "StartBrite1", "StartFreq2", "StartBrite2", "StartPitch",
        "FinFreq1", "FinBrite1",  "FinFreq2",    "FinBrite2",  "FinPitch",    "SegTime"};
    return (p >= 0 && p < kParamCount) ? names[p] : "";
}

SliderSetup sliderSetup(int p) {
    switch (paramType(p)) {
        case ParamType::Frequency:
            return {5, 500, 10, 50, 50, 1500};
        case ParamType::Brightness:
            return {0, 15, 1, 1, 3, 1000};
        case ParamType::Pitch:
            return {40, 600, 10, 100, 30, 1750};
        case ParamType::Time:
            return {5, 12000, 5, 0, 600, 2300};
        case ParamType::SegNumber:
            break;
    }
    return {1, 1, 1, 1, 1, 1500};
}

int sliderValueFromLabel(int p, std::string_view label) {
    SliderSetup s = sliderSetup(p);
    long long v = 0;
    switch (paramType(p)) {
        case ParamType::Frequency:
            // The float product is rounded half to even: "12.3" gives 123.
            v = roundHalfEvenToInt(static_cast<float>(leadingNumber(label)) * 10.0f);
            break;
        case ParamType::Brightness:
        case ParamType::Pitch:
            v = roundHalfEvenToInt(leadingNumber(label));
            break;
        case ParamType::Time:
            v = roundHalfEvenToInt(session::textToTenths(label));
            break;
        case ParamType::SegNumber:
            // The segment number is only kept at least 1, not clamped to the slider range.
            return static_cast<int>(std::max(1LL, roundHalfEvenToInt(leadingNumber(label))));
    }
    // Out-of-range labels land on a slider bound: frequency "75" gives 750, clamped to 500.
    return static_cast<int>(std::clamp<long long>(v, s.min, s.max));
}

std::string labelFromSliderValue(int p, int value) {
    switch (paramType(p)) {
        case ParamType::Frequency:
            return numberText(value / 10.0);
        case ParamType::Time:
            return session::tenthsToText(value);
        default:
            return std::to_string(value);
    }
}

// Only the bounds are corrected, returned as fixed text such as "0.5" for "0.2"; a label in range
// comes back unchanged, and a time label without ':' becomes "0:10.0".
std::string correctLabel(int p, std::string_view label) {
    double v = leadingNumber(label);
    switch (paramType(p)) {
        case ParamType::Frequency:
            if (v > 50) return "50";
            if (v < 0.5) return "0.5";
            break;
        case ParamType::Brightness:
            if (v > 15) return "15";
            if (v < 0) return "0";
            break;
        case ParamType::Pitch:
            if (v > 600) return "600";
            if (v < 40) return "40";
            break;
        case ParamType::Time:
            if (label.find(':') == std::string_view::npos) return "0:10.0";
            break;
        case ParamType::SegNumber:
            break;
    }
    return std::string(label);
}

int applyModifierSteps(int p, bool shift, bool ctrl, SliderSteps& st) {
    // Frequency and time set both steps and brightness only the large one; pitch with Shift and
    // Ctrl changes the small step to 100 and leaves the large one, otherwise the large step
    // becomes 50 or 10. The large step is returned.
    auto both = [&](int v) { st.smallStep = st.largeStep = v; };
    switch (paramType(p)) {
        case ParamType::Frequency:
            both(shift && ctrl ? 10 : shift ? 100 : ctrl ? 1 : 10);
            break;
        case ParamType::Brightness:
            st.largeStep = shift && ctrl ? 1 : shift ? 3 : ctrl ? 5 : 1;
            break;
        case ParamType::Pitch:
            if (shift && ctrl)
                st.smallStep = 100;
            else
                st.largeStep = shift ? 50 : 10;
            break;
        case ParamType::Time:
            both(shift && ctrl ? 600 : shift ? 10 : ctrl ? 5 : 100);
            break;
        case ParamType::SegNumber:
            break;
    }
    return st.largeStep;
}

int rightClickJump(int min, int max, int widthTwips, int clickStep, double x) {
    // Clicks within 195 twips of the left edge or 215 of the right jump to the ends; between them
    // the value is linear and snapped to the nearest multiple of clickStep. Example: min 5, max
    // 500, width 5410, step 10, x 2695 gives 252.5, rounded to 252, snapped to 250.
    if (x < 195) return min;
    if (x > widthTwips - 215) return max;
    double span = widthTwips - 410;
    // A track too narrow for the margins would divide by zero or a negative span, so the minimum
    // is used.
    if (span <= 0) return min;
    long long v = roundHalfEvenToInt(min + (x - 195) * (max - min) / span);
    long long s = std::max(1, clickStep);
    long long snapped = (v / s) * s;
    if (2 * (v % s) >= s) snapped += s;
    return static_cast<int>(std::clamp<long long>(snapped, min, max));
}

namespace {
struct TypingLimits {
    double minDisplay;
    double maxDisplay;
    const char* maxText;
};
// Limits are in label units; the segment number's typed range is 1..500.
TypingLimits typingLimits(int p) {
    switch (paramType(p)) {
        case ParamType::Frequency:
            return {0.5, 50, "50"};
        case ParamType::Brightness:
            return {0, 15, "15"};
        case ParamType::Pitch:
            return {40, 600, "600"};
        case ParamType::Time:
            return {0.5, 1200, "1200"};
        case ParamType::SegNumber:
            break;
    }
    return {1, 500, "500"};
}
}  // namespace

// Digits, one decimal point (none for brightness) and backspace change the text; any other key
// leaves both text and box as they are.
void TypedValue::key(char c) {
    std::string next = text_;
    if (c == '\b') {
        if (!next.empty()) next.pop_back();
    } else if (c == '.') {
        if (paramType(param_) == ParamType::Brightness) return;
        if (next.find('.') != std::string::npos) return;
        next += c;
    } else if (c >= '0' && c <= '9') {
        next += c;
    } else {
        return;
    }
    TypingLimits lim = typingLimits(param_);
    // Text over the maximum becomes the maximum: typing 7, 0, 0 for pitch shows "600".
    if (leadingNumber(next) > lim.maxDisplay) next = lim.maxText;
    text_ = next;
    visible_ = true;
}

std::optional<int> TypedValue::enter() {
    if (text_.empty()) {
        visible_ = false;
        return std::nullopt;
    }
    TypingLimits lim = typingLimits(param_);
    // Values under the minimum rise to it, so frequency "0.2" becomes 0.5 and slider 5.
    double v = std::max(leadingNumber(text_), lim.minDisplay);
    long long slider = 0;
    switch (paramType(param_)) {
        case ParamType::Pitch:
            // Pitch is floored to a multiple of 10: "455" gives 450.
            slider = static_cast<long long>(std::floor(v / 10.0)) * 10;
            break;
        case ParamType::Frequency:
        case ParamType::Time:
            // Frequency and time go to tenths: time "90" gives 900.
            slider = roundHalfEvenToInt(static_cast<float>(v) * 10.0f);
            break;
        default:
            slider = roundHalfEvenToInt(v);
            break;
    }
    text_.clear();
    visible_ = false;
    SliderSetup s = sliderSetup(param_);
    if (paramType(param_) == ParamType::SegNumber) return static_cast<int>(std::max(1LL, slider));
    return static_cast<int>(std::clamp<long long>(slider, s.min, s.max));
}

}  // namespace lumivex::editing
