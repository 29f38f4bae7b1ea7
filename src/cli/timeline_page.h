#pragma once
// The timeline as a picture: the arguments of `timeline`, and the one step
// that needs the toolkit's painting.

#include <string>

#include "cli.h"

namespace lumivex::cli {

// The widest picture the command paints.
inline constexpr int kMaxTimelineWidth = 20000;

struct TimelineArgs {
    std::string file;
    std::string svg;
    std::string png;
    int width = 1600;
};

// Paints the session `t.file` into the picture `t` names. In lumivex-cli this
// hands the whole command (`args`) to the print helper; the helper paints
// (timeline_qt.cpp).
int paintTimelineFile(Context& ctx, const Args& args, const TimelineArgs& t);

}  // namespace lumivex::cli
