#pragma once

#include <QPainter>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/safety_checks.h"
#include "editing/timeline_model.h"

namespace lumivex::qt {

// What the timeline shows besides the session: the current segment and the
// marked range (record numbers; 0 for none), the segment a drag is shaping,
// and the warnings of the safety checks.
struct TimelineMarks {
    int current = 0;
    int selStart = 0;
    int selFinish = 0;
    std::vector<editing::Warning> warnings;
};

// Paints the timeline into (0, 0, g.width, g.height) of `painter`: the time
// axis, the strip of special-segment markers and warning marks, and a lane
// per value with each segment's ramps. The window's view and the exported
// pictures are painted by this one function. Only what lies in view is drawn.
void paintTimeline(QPainter& painter, const editing::TimelineModel& model,
                   const editing::TimelineGeometry& g, const TimelineMarks& marks);

// The height an exported picture of `width` pixels is given.
int exportHeight(int width);

// Pictures of the whole session, written whole through the atomic file
// helper (a failure leaves any earlier file as it was). Need a
// QGuiApplication.
bool exportTimelineSvg(const std::filesystem::path& path, const editing::TimelineModel& model,
                       const TimelineMarks& marks, int width, const std::string& title,
                       std::string* error = nullptr);
bool exportTimelinePng(const std::filesystem::path& path, const editing::TimelineModel& model,
                       const TimelineMarks& marks, int width, std::string* error = nullptr);

}  // namespace lumivex::qt
