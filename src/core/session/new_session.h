#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prompter.h"
#include "session/segment_record.h"

namespace lumivex::session {

// The number typed into "Open New Session": a whole number of segments
// 1..500 (halves to even), or the message that refuses it.
std::variant<int, platform::Message> checkNewSegmentCount(std::string_view typed);

// Writes a session of n copies of the template segment, numbered 1..n.
bool writeNewSession(const std::filesystem::path& path, const SegmentRecord& templ, int n,
                     std::string* error = nullptr);

}  // namespace lumivex::session
