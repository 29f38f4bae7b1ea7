/*
 * Renders composed Documents onto a RecordingPageSink, which records every text, ruled line, page,
 * scale and cancel. The tests check positions, page breaks and failures. ColumnLayout sizes the
 * columns from each table's sample texts, and each line's fields are drawn at their columns' left
 * edges on a shared y. Ruled lines mark the column groups, and each page repeats the page head and
 * table heads. printDocument wraps render and reports a failing sink step through the prompter.
 */
#include "print/print_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "print_fixture.h"
#include "recording_page_sink.h"
#include "test_support.h"

namespace lumivex::print {
namespace {
using testing::RecordingPageSink;
using Text = RecordingPageSink::Text;

// True for an empty string or one of only spaces; such fields draw no text.
bool blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

std::vector<session::SegmentRecord> regulars(int count) {
    std::vector<session::SegmentRecord> r(static_cast<std::size_t>(count),
                                          session::defaultRecord());
    for (int i = 0; i < count; ++i)
        r[static_cast<std::size_t>(i)].SegNum = std::int16_t(i + 1);
    return r;
}

TEST(PrintRenderer, EveryFieldStartsAtTheLeftEdgeOfItsColumn) {
    Document doc = composeSession(testing::mixedSession(), "Demo.LX2");
    RecordingPageSink sink;
    ASSERT_TRUE(render(doc, sink).ok);
    EXPECT_EQ(sink.pages, 1);
    EXPECT_TRUE(sink.ended);

    // Texts come out line by line, field by field; blank fields draw nothing.
    std::size_t next = 0;
    double lastY = -1;
    // Walks sink.texts in order. Each nonblank field must be the next text, at its column's left
    // edge, on one y shared with its line and below the previous line.
    auto expectLine = [&](const Fields& fields, Table table) {
        ColumnLayout cols(table, sink);
        double y = -1;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (blank(fields[k])) continue;
            ASSERT_LT(next, sink.texts.size());
            const Text& t = sink.texts[next++];
            EXPECT_EQ(t.text, fields[k]);
            EXPECT_DOUBLE_EQ(t.x, cols.left(k)) << fields[k];
            if (y < 0) y = t.y;
            EXPECT_DOUBLE_EQ(t.y, y) << fields[k];
        }
        EXPECT_GT(y, lastY);
        lastY = y;
    };
    expectLine(doc.pageHead, Table::Regular);
    for (const auto& s : doc.sections)
        for (const auto& line : s.lines)
            expectLine(line.fields, s.table);
    EXPECT_EQ(next, sink.texts.size());

    // Widths come from the samples: 10 units a character and a gap of one blank.
    ColumnLayout regular(Table::Regular, sink);
    // Column 0 is at 0, and each column adds its widest sample plus one blank: 20+10, 40+10 and
    // 80+10 make 170 for column 3, with column 1 at 30.
    EXPECT_DOUBLE_EQ(regular.left(3), 170);   // "Xl", "888.", "88:88.8l"
    EXPECT_DOUBLE_EQ(regular.left(18), 930);  // Pitch Strt
    ColumnLayout bf(Table::Biofeedback, sink);
    EXPECT_DOUBLE_EQ(bf.left(6), 430);  // after one group of four
}

TEST(PrintRenderer, RuledLinesSeparateTheColumnGroups) {
    RecordingPageSink sink;
    ASSERT_TRUE(render(composeSession(regulars(2), "R.LX2"), sink).ok);
    // Heads start one line below the page head; three heads and two rows.
    std::vector<double> verticals;
    std::vector<RecordingPageSink::Rule> horizontals;
    for (const auto& r : sink.rules) {
        if (r.x1 == r.x2) {
            verticals.push_back(r.x1);
            // Verticals run from the top of the heads at 48, 24 units a line, over three heads and
            // two rows, to 168.
            EXPECT_DOUBLE_EQ(r.y1, 48);
            EXPECT_DOUBLE_EQ(r.y2, 48 + 5 * 24);
        } else {
            horizontals.push_back(r);
        }
    }
    EXPECT_EQ(verticals, (std::vector<double>{25, 165, 405, 645, 925, 1025, 1345, 1385}));
    ASSERT_EQ(horizontals.size(), 1u);
    // The only horizontal rule sits under the three heads at 120 and spans the outer verticals.
    EXPECT_DOUBLE_EQ(horizontals[0].y1, 48 + 3 * 24);
    EXPECT_DOUBLE_EQ(horizontals[0].x1, 25);
    EXPECT_DOUBLE_EQ(horizontals[0].x2, 1385);
}

TEST(PrintRenderer, PageBreaksRepeatThePageHeadAndTheTableHeads) {
    RecordingPageSink sink;
    sink.size = {2000, 400};  // room for the page head and 14 lines
    RenderResult result = render(composeSession(regulars(100), "Long.LX2"), sink);
    ASSERT_TRUE(result.ok);
    // Each page holds the page head, three heads and 11 rows, so 100 rows need 9 full pages and
    // one more: 10 pages.
    EXPECT_EQ(result.pages, 10);
    EXPECT_EQ(sink.pages, 10);

    std::vector<std::string> numbers;
    for (int page = 1; page <= sink.pages; ++page) {
        auto texts = sink.onPage(page);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text, "Name:") << page;
        EXPECT_DOUBLE_EQ(texts[0].y, 2) << page;
        int heads = 0;
        for (const auto& t : texts) {
            // A text's bottom, 20 below its y, must fit on the page.
            EXPECT_LE(t.y + 20, 400) << page << " " << t.text;
            if (t.text == "No.") ++heads;
            // Segment numbers share x 30 with "Name:", "Segment" and "No.", which are left out;
            // what remains must read 1 to 100 across the pages.
            if (t.x == 30 && t.text != "Name:" && t.text != "Segment" && t.text != "No.")
                numbers.push_back(t.text);
        }
        EXPECT_EQ(heads, 1) << page;
        // Each page's ruled lines stay within the lines printed on it.
        for (const auto& r : sink.rules) {
            if (r.page != page) continue;
            EXPECT_LE(std::max(r.y1, r.y2), 400);
        }
    }
    ASSERT_EQ(numbers.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)], std::to_string(i + 1));
}

TEST(PrintRenderer, ABiofeedbackBlockIsNeverSplitOverTwoPages) {
    auto mixed = testing::mixedSession();
    std::vector<session::SegmentRecord> records = regulars(9);
    records.push_back(mixed[1]);
    records.push_back(mixed[2]);
    records.push_back(mixed[5]);
    Document doc = composeSession(records, "B.LX2");
    // Heights step by 7 so the page break lands at many places around the block.
    for (double height = 200; height < 700; height += 7) {
        RecordingPageSink sink;
        sink.size = {2000, height};
        ASSERT_TRUE(render(doc, sink).ok);
        std::map<std::string, int> pageOf;
        for (const auto& t : sink.texts) {
            // A text printed more than once keeps only its last page; the texts checked below
            // occur once, in the block.
            pageOf[t.text] = t.page;
            EXPECT_LE(t.y + 20, height);
        }
        EXPECT_EQ(pageOf["Channel #1 Frequency"], pageOf["BiofeedBack Segment"]) << height;
        // "10 F" is on the block's last line, so equal pages put the whole block on one page.
        EXPECT_EQ(pageOf["Channel #1 Frequency"], pageOf["10 F"]) << height;
    }
}

TEST(PrintRenderer, ATableWiderThanThePaperIsShrunkToFit) {
    RecordingPageSink sink;
    sink.size = {735, 1000};  // the widest table (Biofeedback) is 1470 wide
    ASSERT_TRUE(render(composeSession(testing::mixedSession(), "W.LX2"), sink).ok);
    ASSERT_EQ(sink.scales.size(), 1u);
    // 735 is half of 1470, so one scale of 0.5 is applied, and texts keep unscaled coordinates.
    EXPECT_DOUBLE_EQ(sink.scales[0], 0.5);
    double right = 0;
    for (const auto& t : sink.texts)
        right = std::max(right, t.x + sink.textWidth(t.text));
    EXPECT_LE(right, 1470 + 10);  // a head text may reach into the closing gap

    RecordingPageSink wide;
    ASSERT_TRUE(render(composeSession(testing::mixedSession(), "W.LX2"), wide).ok);
    // At the default size nothing is scaled.
    EXPECT_TRUE(wide.scales.empty());
}

TEST(PrintRenderer, AFailingStepCancelsTheJobAndSaysSo) {
    struct Case {
        const char* name;
        bool failBegin;
        int failAtDraw;
        bool failEnd;
    };
    // failAtDraw is the zero-based index of the draw that fails, and -1 means no draw fails.
    const Case cases[] = {{"begin", true, -1, false},
                          {"first text", false, 0, false},
                          {"later text", false, 40, false},
                          {"end", false, -1, true}};
    Document doc = composeSession(testing::mixedSession(), "F.LX2");
    for (const auto& c : cases) {
        RecordingPageSink sink;
        sink.failBegin = c.failBegin;
        sink.failAtDraw = c.failAtDraw;
        sink.failEnd = c.failEnd;
        testing::ScriptedPrompter prompter;
        EXPECT_FALSE(printDocument(doc, sink, prompter).ok) << c.name;
        EXPECT_TRUE(sink.cancelled) << c.name;
        EXPECT_FALSE(sink.ended) << c.name;
        ASSERT_EQ(prompter.shown().size(), 1u) << c.name;
        // Every failing step gives the same single "Printing Error" prompt.
        EXPECT_EQ(prompter.last().title, "Printing Error");
        EXPECT_EQ(prompter.last().lines, std::vector<std::string>{"The printer is out of paper."});
        if (c.failAtDraw >= 0) {
            // The draws recorded equal the failing index, so neither the failing draw nor any
            // later one is recorded.
            EXPECT_EQ(sink.texts.size() + sink.rules.size(), std::size_t(c.failAtDraw)) << c.name;
        }
    }

    RecordingPageSink fine;
    testing::ScriptedPrompter quiet;
    EXPECT_TRUE(printDocument(doc, fine, quiet).ok);
    EXPECT_TRUE(quiet.shown().empty());
    // A job that succeeds shows no prompt and is not cancelled.
    EXPECT_FALSE(fine.cancelled);
}

TEST(PrintRenderer, FontRefusedMessageText) {
    auto m = fontRefusedMessage("Nope Sans");
    // The name sits in angle brackets, and the two sentences are split by CR LF.
    EXPECT_EQ(m.text(), "Font name <Nope Sans> can not be used\r\nPlease select another.");
}

}  // namespace
}  // namespace lumivex::print
