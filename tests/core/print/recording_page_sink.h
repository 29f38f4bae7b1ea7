#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/page_sink.h"

namespace lumivex::testing {

// A print job on paper of fixed size with a monospaced font: every character
// is `charWidth` wide and `charHeight` high. Records what is drawn, page by
// page, and can be told to fail at a given step.
class RecordingPageSink : public platform::PageSink {
  public:
    struct Text {
        int page;
        double x, y;
        std::string text;
    };
    struct Rule {
        int page;
        double x1, y1, x2, y2;
    };

    Size size{2000, 1000};
    double charWidth = 10;
    double charHeight = 20;
    // Steps that fail: begin, the n-th draw (text or line, counted from 0), end.
    bool failBegin = false;
    int failAtDraw = -1;
    bool failEnd = false;
    std::string error = "The printer is out of paper.";

    std::vector<Text> texts;
    std::vector<Rule> rules;
    std::vector<double> scales;
    int pages = 0;
    bool ended = false;
    bool cancelled = false;

    bool begin() override {
        if (failBegin) return false;
        pages = 1;
        return true;
    }
    Size pageSize() const override { return size; }
    double textWidth(std::string_view text) const override {
        return charWidth * static_cast<double>(text.size());
    }
    double textHeight(std::string_view) const override { return charHeight; }
    void setScale(double factor) override { scales.push_back(factor); }
    bool drawText(double x, double y, std::string_view text) override {
        if (draws_++ == failAtDraw) return false;
        texts.push_back({pages, x, y, std::string(text)});
        return true;
    }
    bool drawLine(double x1, double y1, double x2, double y2) override {
        if (draws_++ == failAtDraw) return false;
        rules.push_back({pages, x1, y1, x2, y2});
        return true;
    }
    bool newPage() override {
        ++pages;
        return true;
    }
    bool end() override {
        if (failEnd) return false;
        ended = true;
        return true;
    }
    void cancel() override { cancelled = true; }
    std::string errorText() const override { return error; }

    // The texts drawn on one page, in drawing order.
    std::vector<Text> onPage(int page) const {
        std::vector<Text> out;
        for (const auto& t : texts)
            if (t.page == page) out.push_back(t);
        return out;
    }

  private:
    int draws_ = 0;
};

}  // namespace lumivex::testing
