// Painting the timeline with Qt: the print helper's part of timeline.
#include <ostream>

#include "editing/own_settings.h"
#include "editing/safety_checks.h"
#include "editing/timeline_model.h"
#include "platform/numtext.h"
#include "qt_page_sink.h"
#include "session/segment_table.h"
#include "timeline_page.h"
#include "timeline_painter.h"

namespace lumivex::cli {

// The SVG name wins over the PNG name, and the replace question comes before the session is
// opened. The records are read and the table closed before the painting system starts.
int paintTimelineFile(Context& ctx, const Args&, const TimelineArgs& t) {
    const std::string& out = t.svg.empty() ? t.png : t.svg;
    if (int code = confirmReplace(ctx, out)) return code;
    session::SegmentTable table;
    if (int code = openSession(ctx, t.file, table)) return code;
    auto records = table.readAll();
    table.close();
    if (!records) {
        ctx.err << t.file << ": cannot be read\n";
        return kBadFile;
    }
    qt::GuiForPrinting gui;
    if (!gui.ok()) {
        ctx.err << "timeline: cannot start the painting system\n";
        return kBadFile;
    }
    editing::TimelineModel model;
    model.build(*records);
    qt::TimelineMarks marks;
    // Warnings come from checking the records against the limits of the program's own settings
    // file.
    marks.warnings =
        editing::checkSession(*records, editing::loadOwnSettings(ctx.folder.dir()).limits);
    std::string error;
    const std::string title = std::filesystem::path(t.file).filename().string();
    // Only the SVG export gets the session's file name as its title.
    const bool ok = t.svg.empty()
                        ? qt::exportTimelinePng(out, model, marks, t.width, &error)
                        : qt::exportTimelineSvg(out, model, marks, t.width, title, &error);
    if (!ok) {
        ctx.err << out << ": " << error << "\n";
        return kBadFile;
    }
    const std::size_t segments = model.items().size();  // a Biofeedback pair is one
    // The height is computed from the width by exportHeight, not read back from the written
    // picture.
    ctx.out << out << ": " << t.width << " x " << qt::exportHeight(t.width) << ", "
            << platform::countOf(segments, "segment") << ", "
            << platform::countOf(marks.warnings.size(), "warning") << "\n";
    return kOk;
}

}  // namespace lumivex::cli
