#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editing/bf_block.h"
#include "editing/typed_box.h"
#include "session/settings.h"
#include "session/table_ops.h"

namespace lumivex::editing {

// The Biofeedback editor without its widgets: the controls, the control the
// sliders edit, the typed-value box, and the last block sent to the device,
// which a new segment starts from. The panel only wires widgets to it.
class BfEditor {
  public:
    explicit BfEditor(const BfBlock& lastSent = session::kDefaultBfBlock);

    // Opens on the table's current segment: starts from the last block sent,
    // then loads the current segment when it is either record of a
    // well-formed pair. Update mode needs such a pair; without one the editor
    // inserts. Returns the mode in effect.
    StoreMode open(const session::SegmentTable& table, StoreMode requested);
    StoreMode mode() const { return mode_; }
    const char* storeCaption() const { return editing::storeCaption(mode_); }
    // The first record of the pair being updated (Update mode only).
    std::optional<int> segment() const { return segment_; }
    // The segment that was current at open; the table returns to it.
    int returnTo() const { return returnTo_; }

    // Loads a block, keeping the cross-fade values shown.
    void load(const BfBlock& block);
    const BfControls& controls() const { return controls_; }

    // Label texts.
    std::string valueText(int column, bool finish) const;
    std::string sensorText(int column) const { return sensorName(controls_.sensor[column]); }
    std::string sensText(int input) const {
        return editing::sensText(input, controls_.sens[input]);
    }

    // The list under a sensor label offers codes 0..4; the HB sensors are
    // kept when a block names them but not offered.
    static std::vector<int> sensorChoices() { return {kSensorNone, kEdr1, kEdr2, kTemp1, kTemp2}; }
    void chooseSensor(int column, int code);

    // Selecting a start or finish label, or a sensitivity: sets up the slider
    // (a value beyond a bound becomes the bound) and the typed-value box.
    std::optional<SpecialSlider> selectValue(int column, bool finish);
    std::optional<SpecialSlider> selectSensitivity(int input);
    struct Selection {
        enum class What { None, Value, Sensitivity } what = What::None;
        int index = 0;  // column or sensitivity input
        bool finish = false;
    };
    const Selection& selected() const { return selected_; }

    // The slider moved (or Home/End): the selected control follows.
    void sliderMoved(int value);
    TypedBox& typed() { return typed_; }
    // Enter in the typed-value box: the new slider value, already applied.
    std::optional<int> enterTyped();

    void setExtra(int extra, bool on);
    void setSoundTable(int table);

    // The block of the controls as they stand, and its two records.
    BfBlock block() const { return buildBfBlock(controls_); }
    std::array<session::SegmentRecord, 2> records(int n = 1) const { return bfRecords(block(), n); }

    // "Insert into Session Table" / "Update Session Table". An update writes
    // each record only when it differs; an insertion goes through the table
    // rules (which may refuse with their messages).
    session::Outcome store(session::TableHost& host);

    // "Send to Lumivex": the block to send, which becomes the last block sent.
    struct Send {
        BfBlock block;
        bool storeAsDefault = false;  // "Update default settings" ticked
    };
    Send send();
    const BfBlock& lastSent() const { return lastSent_; }
    bool updateDefault = false;  // chkUpBFSeg

    // At shut-down the last block sent is what a new segment starts from next time.
    void writeTo(session::Settings& settings) const { settings.bfBlock = lastSent_; }

  private:
    BfControls controls_;
    BfBlock lastSent_;
    StoreMode mode_ = StoreMode::Insert;
    std::optional<int> segment_;
    int returnTo_ = 1;
    Selection selected_;
    TypedBox typed_;
};

// Captions of the panel's own controls.
namespace bf_captions {
inline constexpr const char* kSend = "Send to Lumivex";                   // cmdSend2Lum
inline constexpr const char* kUpdateDefault = "Update default settings";  // chkUpBFSeg
inline constexpr const char* kAdditional = "Click here to adjust additional controls";
inline constexpr const char* kOkay = "Okay";
}  // namespace bf_captions

// Slider set-up of a column's values and of the sensitivities.
SliderSetup bfValueSlider(int column);
SliderSetup bfSensitivitySlider();
std::string bfValueText(int column, int value);

}  // namespace lumivex::editing
