#pragma once

#include <optional>
#include <string>

#include "editing/supplemental.h"
#include "editing/typed_box.h"
#include "session/settings.h"
#include "session/table_ops.h"

namespace lumivex::editing {

// The "Supplimental Lumivex Controls" editor without its widgets: the six
// values with their check boxes, mono mode, the value the slider edits and the
// typed-value box. Values shown persist from one opening to the next.
class SupplementalEditor {
  public:
    // Starts from the defaults and check states of the settings.
    explicit SupplementalEditor(const session::Settings& settings = {});

    // Opened from the table on a Supplemental Command segment, the editor
    // loads it and updates it; otherwise it inserts and the values shown stay.
    StoreMode open(const session::SegmentTable& table, StoreMode requested);
    StoreMode mode() const { return mode_; }
    const char* storeCaption() const { return editing::storeCaption(mode_); }
    std::optional<int> segment() const { return segment_; }
    int returnTo() const { return returnTo_; }

    void load(const session::SegmentRecord& record) { controls_ = ssControlsOf(record); }
    const SsControls& controls() const { return controls_; }
    const std::string& label(int index) const { return controls_.labels[index]; }
    bool checked(int index) const { return controls_.checked[index]; }
    // An unchecked value's label is disabled: it can be neither selected nor coded.
    void setChecked(int index, bool on);
    void setMono(bool on) { controls_.mono = on; }
    // Sets a label as a command would (the text is kept as given).
    void setLabel(int index, std::string text);

    // Selecting a checked value's label: a value beyond a bound becomes the
    // bound, and the slider is set from the label.
    std::optional<SpecialSlider> select(int index);
    int selected() const { return selected_; }  // -1: none
    void sliderMoved(int value);
    TypedBox& typed() { return typed_; }
    std::optional<int> enterTyped();

    SsBlock block() const { return buildSsBlock(controls_); }
    session::SegmentRecord record(int n = 1) const { return ssRecord(controls_, n); }

    // Button 0: update in place when something differs, or insert through the
    // table rules.
    session::Outcome store(session::TableHost& host);

    // Button 1 "Send to Lumivex": the block to send; the editor stays open.
    struct Send {
        SsBlock block;
        bool storeAsDefault = false;  // "Update default sttings" ticked
    };
    Send send() const { return {block(), updateDefault}; }
    bool updateDefault = false;  // chkUpDateSpcl

    // At shut-down the values and check states shown become the defaults.
    void writeTo(session::Settings& settings) const { storeSpecials(controls_, settings); }

  private:
    SsControls controls_;
    StoreMode mode_ = StoreMode::Insert;
    std::optional<int> segment_;
    int returnTo_ = 1;
    int selected_ = -1;
    TypedBox typed_;
};

// Captions of the panel's own controls.
namespace ss_captions {
inline constexpr const char* kTitle = "Supplimental Lumivex Controls";
inline constexpr const char* kSend = "Send to Lumivex";                  // cmdSpclValus 1
inline constexpr const char* kCancel = "Cancel";                         // cmdSpclValus 2
inline constexpr const char* kMono = "Allow Mono-color mode";            // chkMonoClrOK
inline constexpr const char* kUpdateDefault = "Update default sttings";  // chkUpDateSpcl
inline constexpr const char* kRatioToolTip = "Set the ratio of the base binaral beat frequencies";
}  // namespace ss_captions

SliderSetup specialSlider(int index);
// Label text -> slider value (clamped) and back.
int specialSliderValue(int index, const std::string& label);
std::string specialLabel(int index, int sliderValue);

}  // namespace lumivex::editing
