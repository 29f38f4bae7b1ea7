/*
 * Lays out a composed Document on a PageSink and reports how the job went. render begins the job
 * and builds a throwaway Paginator only to measure the widest table, which sets the scale. A
 * second Paginator then walks the sections, tracking the pen height `y_` on the current page and
 * starting new pages as lines run out. Every sink call feeds one ok flag, so the first failure
 * stops all later drawing and the job is cancelled.
 */
#include "print/print_renderer.h"

#include <algorithm>
#include <array>

namespace lumivex::print {
namespace {
using platform::PageSink;

// Line spacing beyond the height of the font, as a share of that height.
constexpr double kLineGap = 0.2;
// Space between the page head and the first table, and between two tables,
// in lines.
constexpr double kAfterPageHead = 1.0;
constexpr double kBetweenSections = 0.5;

// An empty field also counts as blank, so it draws nothing but still takes its column.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

class Paginator {
  public:
    Paginator(const Document& doc, PageSink& sink, double pageHeight)
        : doc_(doc), sink_(sink), pageHeight_(pageHeight) {
        // With a font height of 10: step_ 12 per line, and lift_ 1 centres each text in its 2
        // units of gap.
        step_ = sink.textHeight("X") * (1 + kLineGap);
        lift_ = sink.textHeight("X") * kLineGap / 2;
        // Layouts are pushed in enum order, so layout() can index by the enum's value.
        for (Table t : {Table::Regular, Table::Biofeedback, Table::Supplemental})
            layouts_.emplace_back(t, sink);
    }

    double widestTable() const {
        double w = 0;
        for (const auto& l : layouts_)
            w = std::max(w, l.width());
        return w;
    }

    bool run() {
        startPage();
        for (const auto& section : doc_.sections)
            printSection(section);
        return ok_;
    }
    int pages() const { return pages_; }

  private:
    const ColumnLayout& layout(Table t) const { return layouts_[static_cast<std::size_t>(t)]; }
    bool fits(std::size_t lines) const {
        return y_ + static_cast<double>(lines) * step_ <= pageHeight_;
    }
    // Once false, ok_ stays false and later drawing is skipped.
    void check(bool stepOk) { ok_ = ok_ && stepOk; }

    void startPage() {
        // The first page is opened by the sink's begin, so only later pages call newPage.
        if (pages_ > 0) check(ok_ && sink_.newPage());
        ++pages_;
        y_ = 0;
        drawFields(doc_.pageHead, layout(Table::Regular));
        y_ += step_ * kAfterPageHead;
        pageTop_ = y_;
    }

    void drawFields(const Fields& fields, const ColumnLayout& cols) {
        for (std::size_t k = 0; k < fields.size() && ok_; ++k)
            if (!blank(fields[k])) check(sink_.drawText(cols.left(k), y_ + lift_, fields[k]));
        y_ += step_;
    }

    void drawRules(const Section& s, double top) {
        const ColumnLayout& cols = layout(s.table);
        // Vertical rules run from where the section (or its part on this page) began down to the
        // current line.
        for (int g : groupStarts(s.table)) {
            const double x = cols.ruleX(static_cast<std::size_t>(g));
            if (ok_) check(sink_.drawLine(x, top, x, y_));
        }
    }

    void underline(const Section& s) {
        const ColumnLayout& cols = layout(s.table);
        auto groups = groupStarts(s.table);
        // The underline runs from the first group's rule to the last group's rule.
        const double x1 = cols.ruleX(static_cast<std::size_t>(groups.front()));
        const double x2 = cols.ruleX(static_cast<std::size_t>(groups.back()));
        if (ok_) check(sink_.drawLine(x1, y_, x2, y_));
    }

    void drawLine(const Section& s, std::size_t i) {
        drawFields(s.lines[i].fields, layout(s.table));
        // Only the last head line before a body line gets the underline.
        const bool headEnds = s.lines[i].head && i + 1 < s.lines.size() && !s.lines[i + 1].head;
        if (headEnds) underline(s);
    }

    void printSection(const Section& s) {
        // The section gap is left out at the top of a page.
        if (y_ > pageTop_) y_ += step_ * kBetweenSections;
        // A kept-together block needs all its lines on one page. Otherwise it needs its heads plus
        // one body line, so heads are never left alone at a page foot. With headCount 2, that is 3
        // lines.
        const std::size_t firstLines =
            s.keepTogether ? s.lines.size()
                           : std::min(s.lines.size(), static_cast<std::size_t>(s.headCount) + 1);
        // Not breaking at the top of a page keeps a section taller than a page from opening
        // endless blank pages.
        if (!fits(firstLines) && y_ > pageTop_) startPage();
        double top = y_;
        for (std::size_t i = 0; i < s.lines.size() && ok_; ++i) {
            if (!fits(1) && y_ > pageTop_) {
                drawRules(s, top);
                startPage();
                top = y_;
                // The heads are repeated only once they have been passed, and never for a
                // kept-together block.
                if (!s.keepTogether && i >= static_cast<std::size_t>(s.headCount))
                    for (std::size_t h = 0; h < static_cast<std::size_t>(s.headCount); ++h)
                        drawLine(s, h);
            }
            drawLine(s, i);
        }
        drawRules(s, top);
    }

    const Document& doc_;
    PageSink& sink_;
    std::vector<ColumnLayout> layouts_;
    double pageHeight_;
    double step_ = 0;
    double lift_ = 0;
    double y_ = 0;
    double pageTop_ = 0;
    int pages_ = 0;
    bool ok_ = true;
};

}  // namespace

// Samples 30 and 50 wide with a gap of 4 give left edges 0, 34 and 88.
ColumnLayout::ColumnLayout(Table table, const PageSink& sink) {
    gap_ = sink.textWidth(" ");
    left_.push_back(0);
    for (std::string_view sample : columnSamples(table)) {
        lastWidth_ = sink.textWidth(sample);
        left_.push_back(left_.back() + lastWidth_ + gap_);
    }
}

double ColumnLayout::left(std::size_t column) const {
    if (column < left_.size()) return left_[column];
    // Continuing that example, column 3 is at 88 + 1 × (50 + 4) = 142.
    return left_.back() + static_cast<double>(column - left_.size() + 1) * (lastWidth_ + gap_);
}

RenderResult render(const Document& document, PageSink& sink) {
    RenderResult result;
    if (!sink.begin()) {
        result.ok = false;
        result.error = sink.errorText();
        sink.cancel();
        return result;
    }
    const PageSink::Size page = sink.pageSize();
    double scale = 1;
    {
        Paginator probe(document, sink, page.height);
        const double widest = probe.widestTable();
        // A page 600 wide and a widest table of 800 give a scale of 0.75.
        if (widest > page.width && page.width > 0) scale = page.width / widest;
    }
    if (scale != 1) sink.setScale(scale);
    // Dividing the height by the scale keeps pagination in unscaled units.
    Paginator paginator(document, sink, page.height / scale);
    // If run fails, end is skipped and the job is cancelled.
    result.ok = paginator.run() && sink.end();
    result.pages = paginator.pages();
    if (!result.ok) {
        result.error = sink.errorText();
        sink.cancel();
    }
    return result;
}

platform::Message printingErrorMessage(const std::string& description) {
    return {"Printing Error", {description}, platform::Buttons::Ok, platform::Icon::Exclamation};
}

platform::Message fontRefusedMessage(std::string_view fontName) {
    return {"Print Setup",
            {"Font name <" + std::string(fontName) + "> can not be used", "Please select another."},
            platform::Buttons::Ok,
            platform::Icon::Exclamation};
}

RenderResult printDocument(const Document& document, platform::PageSink& sink,
                           platform::Prompter& prompter) {
    RenderResult result = render(document, sink);
    if (!result.ok) prompter.show(printingErrorMessage(result.error));
    return result;
}

}  // namespace lumivex::print
