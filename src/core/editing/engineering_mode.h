#pragma once

#include <string>

namespace lumivex::editing {

// The hidden engineering mode: letters typed on the main slider are collected
// and compared with a switch-on and a switch-off word.
class EngineeringKeys {
  public:
    enum class Change { None, SwitchOn, SwitchOff };
    Change key(char c);
    const std::string& buffer() const { return buffer_; }

    static constexpr const char* kOnCode = "TORVILE";
    static constexpr const char* kOffCode = "PLUME";

  private:
    std::string buffer_;
};

}  // namespace lumivex::editing
