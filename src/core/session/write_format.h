#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumivex::session {

// The classic sequential "write" text format: texts in double quotes, numbers
// in plain decimal with a point, truth values as #TRUE#/#FALSE#, values of one
// statement separated by commas, each statement ending with CR LF.
struct Quoted {
    std::string text;
};
struct WriteValue {
    enum class Type { Text, Number, Truth } type;
    std::string text;
    double number = 0;
    bool truth = false;
    WriteValue(Quoted q) : type(Type::Text), text(std::move(q.text)) {}
    WriteValue(double d) : type(Type::Number), number(d) {}
    WriteValue(bool b) : type(Type::Truth), truth(b) {}
};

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
