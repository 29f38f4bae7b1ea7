#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/page_sink.h"
#include "platform/prompter.h"
#include "print/print_layout.h"

namespace lumivex::print {

// Left edges of a table's columns in the sink's current font: each column is
// as wide as its sample text plus a small gap. Fields past the last sample
// (head texts that run on to the right) take further columns as wide as the
// last one.
class ColumnLayout {
  public:
    ColumnLayout(Table table, const platform::PageSink& sink);
    double left(std::size_t column) const;
    // Where the ruled line before a column stands: halfway into the gap.
    double ruleX(std::size_t column) const { return left(column) - gap_ / 2; }
    // From the left edge of the first column to the right edge of the last.
    double width() const { return left_.back() - gap_; }

  private:
    std::vector<double> left_;  // one more than there are samples
    double lastWidth_ = 0;
    double gap_ = 0;
};

struct RenderResult {
    bool ok = true;
    int pages = 0;
    std::string error;  // the sink's description of a failure
};

// Prints the document on the sink, page by page: the page head at the top of
// every page, each section under its own columns with ruled lines between the
// column groups, and a section that goes on over a page break repeats its
// head lines. A table wider than the printable area is shrunk to fit it. A
// failing step cancels the job.
RenderResult render(const Document& document, platform::PageSink& sink);

// The message that reports a failed print job.
platform::Message printingErrorMessage(const std::string& description);
// The message of the printer set-up when a chosen font cannot be used.
platform::Message fontRefusedMessage(std::string_view fontName);

// Renders and, on failure, tells the user through `prompter`.
RenderResult printDocument(const Document& document, platform::PageSink& sink,
                           platform::Prompter& prompter);

}  // namespace lumivex::print
