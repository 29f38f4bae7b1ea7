#pragma once

#include <iosfwd>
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
// point); a time may also be given as m:ss.s. A value below zero is typed as
// 0, so the box holds it at its lowest as it holds one too high at its
// highest. Nothing for a value that is not a number or a brightness with a
// fraction.
std::optional<std::string> typedDigits(int param, const std::string& value);

// Says on stderr that a value was changed to fit the device, as
// "StartFreq1 999 → 50, the highest"; nothing when it stands as given.
// `lowest` and `highest` are the texts of the range's ends, when known.
void reportFitted(std::ostream& err, const std::string& name, const std::string& asked,
                  const std::string& shown, const std::string& lowest = {},
                  const std::string& highest = {});
// The same for an editor parameter (1..11), whose ends are known.
void reportFittedParam(std::ostream& err, int param, const std::string& asked,
                       const std::string& shown);

}  // namespace lumivex::cli
