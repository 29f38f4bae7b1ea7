// lumivex-cli's part of timeline: the print helper paints.
#include "helpers.h"
#include "timeline_page.h"

namespace lumivex::cli {

int paintTimelineFile(Context& ctx, const Args& args, const TimelineArgs&) {
    return runHelper(ctx, kPrintHelper, "timeline", args);
}

}  // namespace lumivex::cli
