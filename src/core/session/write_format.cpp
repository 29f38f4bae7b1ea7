/*
 * Writes and reads the quoted, comma-separated statement format. writeStatement turns typed values
 * into one CR LF line, and readValues splits a file back into plain strings regardless of lines.
 * valueNumber and valueTruth then interpret each string.
 */
#include "session/write_format.h"

#include "platform/numtext.h"

namespace lumivex::session {

std::string writeStatement(const std::vector<WriteValue>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) line += ',';
        const WriteValue& v = values[i];
        switch (v.type) {
            case WriteValue::Type::Text:
                line += '"' + v.text + '"';
                break;
            case WriteValue::Type::Number:
                line += platform::numberText(v.number, 15);
                break;
            case WriteValue::Type::Truth:
                line += v.truth ? "#TRUE#" : "#FALSE#";
                break;
        }
    }
    return line + "\r\n";
}

std::vector<std::string> readValues(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Skip blanks and empty lines before a value.
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // A line end reached before any value starts is consumed here, so blank lines add nothing,
        // while "a,,b" still gives an empty middle value.
        if (i < n && (text[i] == '\r' || text[i] == '\n')) {
            ++i;
            continue;
        }
        if (i >= n) break;
        std::string value;
        if (text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"' && text[i] != '\r' && text[i] != '\n')
                value += text[i++];
            if (i < n && text[i] == '"') ++i;
            // Anything after the closing quote up to the next separator is dropped, so "ab"x gives
            // ab.
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                ++i;
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                value += text[i++];
            // Only unquoted values are trimmed; spaces inside quotes are kept.
            value = platform::trim(value);
        }
        out.push_back(value);
        if (i < n && text[i] == ',') ++i;
    }
    return out;
}

double valueNumber(std::string_view value) {
    std::string t = platform::trim(value);
    // #TRUE# reads as -1, so valueTruth of "-1" agrees with it.
    if (platform::iequals(t, "#TRUE#")) return -1;
    if (platform::iequals(t, "#FALSE#")) return 0;
    return platform::leadingNumber(t);
}

bool valueTruth(std::string_view value) {
    std::string t = platform::trim(value);
    if (platform::iequals(t, "#TRUE#") || platform::iequals(t, "True")) return true;
    if (platform::iequals(t, "#FALSE#") || platform::iequals(t, "False")) return false;
    return platform::leadingNumber(t) != 0.0;
}

}  // namespace lumivex::session
