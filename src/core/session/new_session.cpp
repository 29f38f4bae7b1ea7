/*
 * Checks the segment count typed for a new session and writes the new session file.
 * checkNewSegmentCount turns the text into a count or a refusal message, and writeNewSession
 * numbers that many copies of a template and hands them to saveRecords.
 */
#include "session/new_session.h"

#include <vector>

#include "platform/numtext.h"
#include "session/session_file.h"

namespace lumivex::session {
using platform::Buttons;
using platform::Icon;
using platform::Message;

std::variant<int, Message> checkNewSegmentCount(std::string_view typed) {
    double v = platform::leadingNumber(typed);
    // The value is refused before rounding, so 0.4 gets this message and is not rounded to 0.
    if (v < 1) {
        return Message{
            "Create New Session",
            {"You must insert at least one segment in the sesson.", "Please enter another value."},
            Buttons::Ok,
            Icon::None};
    }
    if (v > kMaxSegments) {
        return Message{"Create New Session",
                       {"The maximum number of segments allowed", "in a session is 500.",
                        "Please enter another value."},
                       Buttons::Ok,
                       Icon::None};
    }
    // Halves round to even, so 2.5 gives 2 and 3.5 gives 4; the clamp that follows keeps the
    // result at least 1, whatever the rounding returns.
    long long n = platform::roundHalfEvenToInt(v);
    if (n < 1) n = 1;
    return static_cast<int>(n);
}

bool writeNewSession(const std::filesystem::path& path, const SegmentRecord& templ, int n,
                     std::string* error) {
    std::vector<SegmentRecord> records(static_cast<std::size_t>(n), templ);
    // Every copy keeps the template's fields; only SegNum differs, running 1..n in file order.
    for (int i = 0; i < n; ++i)
        records[i].SegNum = static_cast<std::int16_t>(i + 1);
    return saveRecords(path, records, error);
}

}  // namespace lumivex::session
