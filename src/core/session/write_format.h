#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumivex::session {

// The classic sequential "write" text format: texts in double quotes, numbers
// in plain decimal with a point, truth values as #TRUE#/#FALSE#, values of one
// statement separated by commas, each statement ending with CR LF.
struct Quoted {
    std::string text;
};
using WriteValue = std::variant<Quoted, double, bool>;

std::string writeStatement(const std::vector<WriteValue>& values);

// Reads the file value by value: a comma or a line end (CR LF, LF or CR) ends
// a value, and the split into lines does not matter. Quotes are removed; a
// quoted value may hold commas. Blank values between separators are kept as
// empty values, blank lines are skipped.
std::vector<std::string> readValues(std::string_view text);

// Interpretations of a read value.
double valueNumber(std::string_view value);  // leading number, 0 when none
bool valueTruth(std::string_view value);     // #TRUE#, True, -1 or any non-zero number

}  // namespace lumivex::session
