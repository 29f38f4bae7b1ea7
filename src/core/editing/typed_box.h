#pragma once

#include <optional>
#include <string>

#include "editing/parameters.h"

namespace lumivex::editing {

// How the small value box beside a slider takes typed numbers, in the unit the
// label shows. The box never holds more than the maximum: a key that would go
// beyond it turns the text into the maximum's own text.
struct TypingRule {
    double min = 0;
    double max = 0;
    std::string maxText;
    bool allowPoint = true;  // whole-number values ignore the decimal point
};

class TypedBox {
  public:
    void reset(const TypingRule& rule) {
        rule_ = rule;
        text_.clear();
        visible_ = false;
    }
    // A digit, '.', or '\b' (Backspace); other keys are ignored here.
    void key(char c);
    void escape() {
        text_.clear();
        visible_ = false;
    }
    // Enter: the typed number, raised to the minimum; nothing when empty.
    // The box empties and hides either way.
    std::optional<double> enter();

    const std::string& text() const { return text_; }
    bool visible() const { return visible_; }
    const TypingRule& rule() const { return rule_; }

  private:
    TypingRule rule_;
    std::string text_;
    bool visible_ = false;
};

// A slider set up for one control of the special editors, with its value.
struct SpecialSlider {
    SliderSetup setup;
    int value = 0;
};

// Where a special editor stores: over the segment it was opened on, or as a
// new segment before the current one.
enum class StoreMode { Insert, Update };
const char* storeCaption(StoreMode mode);  // "Insert into Session Table" / "Update Session Table"

}  // namespace lumivex::editing
