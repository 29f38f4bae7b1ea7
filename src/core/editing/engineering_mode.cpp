/*
 * Turns key presses into engineering-mode switch events by collecting accepted letters in a buffer
 * and matching it against the on and off words.
 */
#include "editing/engineering_mode.h"

#include <cctype>
#include <string_view>

namespace lumivex::editing {

EngineeringKeys::Change EngineeringKeys::key(char c) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string_view letters = "TORVILEPLUM";
    if (!std::isalpha(static_cast<unsigned char>(up)) ||
        letters.find(up) == std::string_view::npos) {
        buffer_.clear();
        return Change::None;
    }
    buffer_ += up;
    // The buffer is not a sliding window: an eighth letter empties it, so "TTORVILE" ends with an
    // empty buffer and no switch.
    if (buffer_.size() > 7) buffer_.clear();
    if (buffer_ == kOnCode) {
        buffer_.clear();
        return Change::SwitchOn;
    }
    if (buffer_ == kOffCode) {
        buffer_.clear();
        return Change::SwitchOff;
    }
    return Change::None;
}

}  // namespace lumivex::editing
