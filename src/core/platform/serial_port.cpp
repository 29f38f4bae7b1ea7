/*
 * Parses a port settings text such as "4800,N,8,1" into PortSettings, refusing any text outside
 * the accepted forms.
 */
#include "platform/serial_port.h"

#include <cctype>
#include <charconv>

namespace lumivex::platform {

std::optional<PortSettings> parsePortSettings(std::string_view text) {
    // Takes up to four comma-separated fields; fewer than four give no settings, and text after a
    // fourth comma is not examined.
    std::string_view parts[4];
    std::size_t n = 0;
    while (n < 4) {
        auto comma = text.find(',');
        parts[n++] = text.substr(0, comma);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (n != 4) return std::nullopt;
    auto number = [](std::string_view s) -> std::optional<int> {
        // A blank, a plus sign or trailing characters reject the field, and so does a value of 0
        // or below.
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || v <= 0) return std::nullopt;
        return v;
    };
    PortSettings s;
    auto baud = number(parts[0]);
    auto data = number(parts[2]);
    auto stop = number(parts[3]);
    if (!baud || !data || !stop || parts[1].size() != 1) return std::nullopt;
    s.baud = *baud;
    // Parity is one letter in either case: "e" becomes 'E'.
    s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
    s.dataBits = *data;
    s.stopBits = *stop;
    if (s.parity != 'N' && s.parity != 'E' && s.parity != 'O') return std::nullopt;
    // Data bits must be 5 to 8 and stop bits 1 or 2, zero having been refused already.
    if (s.dataBits < 5 || s.dataBits > 8 || s.stopBits > 2) return std::nullopt;
    return s;
}

}  // namespace lumivex::platform
