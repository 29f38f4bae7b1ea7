// timeline: the session over its playing time, as an SVG or PNG picture.
#include "cli.h"
#include "options.h"
#include "timeline_page.h"

namespace lumivex::cli {
namespace {

// Reads one FILE, exactly one of --svg or --png, and an optional --width, then hands them to
// paintTimelineFile; the user gets a usage error for a bad width, an unknown option, a second
// FILE, or anything other than exactly one output.
int runTimeline(Context& ctx, const Args& args, const Command& cmd) {
    Options o(Options::Stray::Unexpected, 1);
    o.value("--svg").value("--png");
    // The check returns an empty string to accept a value and a message to refuse it: "1600"
    // passes, while "150" or "wide" stops parse with the message.
    o.value("--width", [](const std::string& v) {
        auto n = parseInt(v);
        return n && *n >= 200 && *n <= kMaxTimelineWidth
                   ? std::string()
                   : "--width takes a number of pixels from 200 to " +
                         std::to_string(kMaxTimelineWidth) + ", not '" + v + "'";
    });
    if (std::string why; !o.parse(args, why)) return usageError(ctx, cmd, why);
    TimelineArgs t;
    if (!o.arguments().empty()) t.file = o.arguments()[0];
    t.svg = o.get("--svg");
    t.png = o.get("--png");
    // parse has already run the check on the value get returns, so parseInt yields a number here.
    if (o.has("--width")) t.width = *parseInt(o.get("--width"));
    // Counts the outputs given: --svg a.svg --png b.png makes 2 and neither makes 0, and both are
    // refused.
    if (t.file.empty() || int(!t.svg.empty()) + int(!t.png.empty()) != 1)
        return usageError(ctx, cmd, "FILE and one of --svg OUT, --png OUT are required");
    return paintTimelineFile(ctx, args, t);
}

}  // namespace

void registerTimelineCommands(Registry& registry) {
    registry.add({"timeline", "timeline FILE.LX2 (--svg OUT.svg | --png OUT.png) [--width N]",
                  "Paints the session's timeline as the window shows it: a lane each for the\n"
                  "Channel 1 and 2 frequencies and brightness and the pitch, each segment's\n"
                  "ramps over the time the device plays it, Biofeedback and Supplemental\n"
                  "segments as markers, and a mark on each segment with a warning of the\n"
                  "safety checks (with the limits kept in the program's settings).\n\n"
                  "  --svg OUT.svg   an SVG picture\n"
                  "  --png OUT.png   a PNG picture\n"
                  "  --width N       the picture's width in pixels, 200..20000 (1600)\n\n"
                  "An existing OUT is replaced only when the question is answered Yes (--yes);\n"
                  "otherwise nothing is written (exit 3).\n",
                  runTimeline});
}

}  // namespace lumivex::cli
