#pragma once

#include <optional>
#include <string>

namespace lumivex::cli {

// Names the commands give the editor's option boxes and parameters.
struct BoxName {
    const char* name;
    int box;
};
inline constexpr int kBoxNameCount = 15;
extern const BoxName kBoxNames[kBoxNameCount];

// The option box of a name ("sync", "lf.soft_on", ...), or -1.
int boxByName(const std::string& name);
// The parameter (1..11) of a record field name ("StartFreq1" ... "SegTime"), any case, or -1.
int paramByName(const std::string& name);

// A value in display units as the typed-value box takes it (digits and one
// point); a time may also be given as m:ss.s. Nothing for a value that is not
// a number, is negative, or is a brightness with a fraction.
std::optional<std::string> typedDigits(int param, const std::string& value);

}  // namespace lumivex::cli
