#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editing/random_prefs.h"

namespace lumivex::editing {

// Texts of the window "Set Random Preferences".
namespace randomtexts {
inline constexpr std::string_view kTitle = "Set Random Preferences";
inline constexpr std::string_view kOptionsFrame = "Check options to be randomized";
inline constexpr std::string_view kEnable = "Enable";
inline constexpr std::string_view kOkay = "Okay";
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kJumpsToolTip =
    "clearing box will force the starting value of a sgment to follow the finish value of the "
    "previous segment.";
}  // namespace randomtexts

// Columns of the window (check box `chkEnblRnd` k; labels `lblRndParam` 2k for
// the maximum and 2k + 1 for the minimum). Columns 0-4 are the value pairs in
// file order; column 5 is the segment time.
enum RandomColumn : int {
    kRndFreq1 = 0,
    kRndBrite1 = 1,
    kRndFreq2 = 2,
    kRndBrite2 = 3,
    kRndPitch = 4,
    kRndTime = 5,
};
inline constexpr int kColumnCount = 6;
inline constexpr int kOptionCount = 6;

// Caption of option box i (`chkRndmOpts` i, bit 1 << i).
std::string_view randomOptionCaption(int index);

enum class ColumnType { Frequency, Brightness, Pitch, Time };
ColumnType columnType(int column);

// The two sliders (`sldrRnd` 0 for the maximum, 1 for the minimum) under a
// column: frequencies in tenths of Hz, brightness, pitch, time in tenths. A
// tick spacing of 0 means no ticks.
struct RandomSliderSetup {
    int min = 0;
    int max = 0;
    int tickEvery = 0;
};
RandomSliderSetup randomSliderSetup(int column);

// Label text of a slider value, and the slider value of a label (clamped).
std::string randomLabelFromSlider(int column, int value);
int randomSliderFromLabel(int column, std::string_view label);

// The state of the window between opening and "Okay": what each label shows,
// which columns are enabled, which options are ticked. The window shows it
// and forwards its events here; "Okay" writes `okay()` to the file.
class RandomPrefsForm {
  public:
    explicit RandomPrefsForm(const RandomPrefs& loaded);

    bool enabled(int column) const { return enabled_.at(column); }
    // "Enable" box k: enables or disables the two labels of its column.
    void setEnabled(int column, bool on);

    // Label i (0..11): maximum of column i / 2 when i is even, minimum when odd.
    const std::string& label(int index) const { return labels_.at(index); }
    const std::string& maxText(int column) const { return labels_.at(2 * column); }
    const std::string& minText(int column) const { return labels_.at(2 * column + 1); }

    // A click on a label of `column` shows both sliders there, set to the
    // column's range and to its maximum and minimum. A disabled column takes
    // no clicks.
    struct Sliders {
        RandomSliderSetup setup;
        int maxValue = 0;
        int minValue = 0;
    };
    std::optional<Sliders> selectColumn(int column);
    int selectedColumn() const { return selected_; }
    // Slider 0 (maximum) or 1 (minimum) moved: rewrites its label.
    void sliderMoved(int slider, int value);

    bool option(int index) const { return (options_ >> index) & 1; }
    void setOption(int index, bool on);
    std::uint8_t options() const { return options_; }

    // The record "Okay" stores: pairs from the labels (negated when their
    // column is disabled), the two time texts, the time mark, the options.
    RandomPrefs okay() const;

  private:
    RandomPrefs loaded_;
    std::array<bool, kColumnCount> enabled_{};
    std::array<std::string, 2 * kColumnCount> labels_{};
    std::uint8_t options_ = 0;
    int selected_ = -1;
};

}  // namespace lumivex::editing
