#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumivex::editing {

// Parameter labels of the segment editor: 0 the segment number, 1-5 the start
// values, 6-10 the finish values, 11 the time.
enum Param : int {
    kSegNumber = 0,
    kStartFreq1 = 1,
    kStartBrite1 = 2,
    kStartFreq2 = 3,
    kStartBrite2 = 4,
    kStartPitch = 5,
    kFinFreq1 = 6,
    kFinBrite1 = 7,
    kFinFreq2 = 8,
    kFinBrite2 = 9,
    kFinPitch = 10,
    kTime = 11,
};
inline constexpr int kParamCount = 12;

enum class ParamType { SegNumber, Frequency, Brightness, Pitch, Time };

ParamType paramType(int param);
bool isFinishSide(int param);      // 6..11
const char* paramName(int param);  // record field name: "StartFreq1", ..., "SegTime"

// The one slider's set-up for a parameter (values in tenths of Hz, brightness
// steps, pitch numbers or tenths of a second). A large step of 0 leaves the
// slider's large step as it was.
struct SliderSetup {
    int min = 0;
    int max = 0;
    int smallStep = 1;
    int largeStep = 0;
    int tickEvery = 1;
    int widthTwips = 1500;  // slider width used by the right-click jump
};
SliderSetup sliderSetup(int param);

// Label text -> slider value, clamped to the slider's bounds.
int sliderValueFromLabel(int param, std::string_view label);
// Slider value -> label text ("12.5", "8", "15", "0:15.0", "3:07.5").
std::string labelFromSliderValue(int param, int value);
// Label text as a label may show it: out-of-range values become the bound,
// a time without ':' becomes "0:10.0".
std::string correctLabel(int param, std::string_view label);

// Steps chosen by the modifier keys held at a mouse press on the slider.
struct SliderSteps {
    int smallStep = 1;
    int largeStep = 1;
};
// Changes `steps` as the modifiers ask and returns the click step (the large
// step after the change).
int applyModifierSteps(int param, bool shift, bool ctrl, SliderSteps& steps);

// Right-button release at x twips on a slider of the given width.
int rightClickJump(int min, int max, int widthTwips, int clickStep, double xTwips);

// The small value box beside the slider (typed values).
class TypedValue {
  public:
    explicit TypedValue(int param = kStartFreq1) : param_(param) {}
    void reset(int param) {
        param_ = param;
        text_.clear();
        visible_ = false;
    }
    // A digit, '.', or '\b' (Backspace). Other keys are ignored here.
    void key(char c);
    void escape() {
        text_.clear();
        visible_ = false;
    }
    // Enter: the slider value of the typed number (nothing when the box is empty).
    std::optional<int> enter();
    const std::string& text() const { return text_; }
    bool visible() const { return visible_; }

  private:
    int param_;
    std::string text_;
    bool visible_ = false;
};

}  // namespace lumivex::editing
