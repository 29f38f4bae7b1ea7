#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/segment_record.h"

namespace lumivex::session {
class SegmentTable;
}

namespace lumivex::print {

// The printed session is a list of lines, each a list of fields; field k of a
// line is printed at the left edge of column k of its table. The fields are
// kept apart all the way to the page, so a comma in a session name never moves
// the fields after it.
using Fields = std::vector<std::string>;

// The three tables share a page but each has its own columns.
enum class Table { Regular, Biofeedback, Supplemental };

// Sample texts whose printed widths, in the current font, give the widths of a
// table's columns, in column order.
std::span<const std::string_view> columnSamples(Table table);
// Columns that start a new group of columns; a ruled line stands before each.
std::span<const int> groupStarts(Table table);

// "y" for a set flag, "_" for a clear one.
std::string flagCell(bool set);

// The line as one text, fields separated by ",".
std::string joinFields(const Fields& fields);
Fields splitFields(std::string_view line);

Fields pageHead(std::string_view sessionName, std::string_view totalTime);
Fields regularRow(const session::SegmentRecord& record);
Fields supplementalRow(const session::SegmentRecord& record);

struct Line {
    Fields fields;
    bool head = false;
};

// Lines printed under one column layout. The head lines at its start are
// printed again at the top of a page when the section goes on there.
struct Section {
    Table table = Table::Regular;
    std::vector<Line> lines;
    int headCount = 0;
    // A Biofeedback block is never split over two pages.
    bool keepTogether = false;
};

std::vector<Line> regularHeads();
std::vector<Line> supplementalHeads();
// The six lines of a Biofeedback control segment; `second` is the pair's
// second record, or nothing when a damaged file left the first one alone.
Section biofeedbackBlock(const session::SegmentRecord& first, const session::SegmentRecord* second);

struct Document {
    Fields pageHead;
    std::vector<Section> sections;
};

// The session in print order. `sessionName` is the name the main window shows.
Document composeSession(const std::vector<session::SegmentRecord>& records,
                        std::string_view sessionName);
// The open session, read from its working file; nothing when it cannot be read.
std::optional<Document> composeSession(const session::SegmentTable& table);

// Every composed line in print order (the page head once, at the top).
std::vector<std::string> documentLines(const Document& document);

}  // namespace lumivex::print
