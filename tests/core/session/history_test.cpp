#include "session/history.h"

#include <gtest/gtest.h>

#include <functional>

#include "session/segment_table.h"
#include "session/session_file.h"
#include "session/table_ops.h"
#include "test_support.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder.dir());
        std::vector<SegmentRecord> recs;
        for (int i = 1; i <= 5; ++i) {
            recs.push_back(testing::regular(static_cast<float>(i)));
            recs.back().SegNum = static_cast<std::int16_t>(i);
        }
        saveRecords(file, recs);
        ASSERT_EQ(table.open(file), SegmentTable::OpenResult::Ok);
        // As Open leaves it: every record prepared.
        PrepareContext ctx;
        ctx.softStartRequest = true;
        ASSERT_TRUE(table.prepareAll(ctx));
        table.selectOnly(1);
        history.reset(table);
    }
    std::vector<std::uint8_t> bytes() const { return testing::readBytes(file); }
    // Changes segment n's first frequency as the editor's store does.
    void edit(int n, float f1) {
        auto r = *table.read(n);
        r.StartFreq1 = f1;
        table.store(n, r);
    }

    testing::TempDir dir;
    platform::AppFolder folder{dir.path() / "app"};
    fs::path file = dir / "s.LX2";
    SegmentTable table;
    testing::ScriptedPrompter prompter;
    TableHost host{table, folder, prompter};
    History history;
};

// Every kind of change, each made a step; undo walks back through the exact
// bytes of every earlier state, redo forward again.
TEST_F(HistoryTest, UndoAndRedoWalkThroughEveryStateByteForByte) {
    struct Action {
        const char* label;
        std::function<void()> run;
    };
    const std::vector<Action> actions = {
        {"Change Segment", [&] { edit(3, 12.5f); }},
        {"Insert Segment",
         [&] {
             table.selectOnly(2);
             ASSERT_EQ(insertSegment(host), Outcome::Done);
         }},
        {"Delete Segment",
         [&] {
             table.selectOnly(5);
             prompter.answer(Answer::Yes);
             ASSERT_EQ(deleteSegment(host), Outcome::Done);
         }},
        {"Cut",
         [&] {
             table.setCurrent(1);
             table.setMarks(1, 2);
             prompter.answer(Answer::Yes);
             ASSERT_EQ(cutMarked(host), Outcome::Done);
         }},
        {"Paste",
         [&] {
             table.selectOnly(table.count());
             ASSERT_EQ(paste(host), Outcome::Done);
         }},
        {"Change Segment", [&] { edit(1, 30.0f); }},
        {"Change Segment", [&] { edit(table.count(), 2.5f); }},
    };
    std::vector<std::vector<std::uint8_t>> states{bytes()};
    for (const Action& a : actions) {
        a.run();
        ASSERT_TRUE(history.checkpoint(table, a.label)) << a.label;
        states.push_back(bytes());
        ASSERT_NE(states.back(), states[states.size() - 2]) << a.label;
    }
    for (std::size_t i = actions.size(); i-- > 0;) {
        EXPECT_EQ(history.undoLabel(), actions[i].label);
        table.clearDirty();
        ASSERT_TRUE(history.undo(table));
        EXPECT_EQ(bytes(), states[i]) << "after undoing " << actions[i].label;
        EXPECT_EQ(table.count(), static_cast<int>(states[i].size() / kRecordSize));
        EXPECT_TRUE(table.dirty());
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo(table));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(history.redoLabel(), actions[i].label);
        ASSERT_TRUE(history.redo(table));
        EXPECT_EQ(bytes(), states[i + 1]) << "after redoing " << actions[i].label;
    }
    EXPECT_FALSE(history.canRedo());
    // Back once more: the steps hold what they did after a full round.
    ASSERT_TRUE(history.undo(table));
    ASSERT_TRUE(history.undo(table));
    EXPECT_EQ(bytes(), states[actions.size() - 2]);
}

TEST_F(HistoryTest, StepsAreMadeOnlyOfChangesAndANewChangeEndsRedo) {
    EXPECT_FALSE(history.checkpoint(table, "Nothing"));
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undoLabel(), "");

    // Many stores before one checkpoint (a slider drag) are one step.
    for (float f : {9.0f, 10.0f, 11.0f, 12.0f})
        edit(2, f);
    const auto afterDrag = bytes();
    ASSERT_TRUE(history.checkpoint(table, "Change Segment"));
    edit(4, 20.0f);
    ASSERT_TRUE(history.checkpoint(table, "Global Values"));
    EXPECT_EQ(history.stepCount(), 2u);

    ASSERT_TRUE(history.undo(table));
    EXPECT_EQ(bytes(), afterDrag);
    EXPECT_EQ(history.redoLabel(), "Global Values");
    edit(5, 1.0f);
    ASSERT_TRUE(history.checkpoint(table, "Change Segment"));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.stepCount(), 2u);
}

TEST_F(HistoryTest, AChangeNotYetAStepIsUndoneFirst) {
    const auto before = bytes();
    edit(3, 40.0f);  // a drag still under way when Undo is pressed
    ASSERT_TRUE(history.undo(table, nullptr, nullptr, "Change Segment"));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(history.redoLabel(), "Change Segment");
    ASSERT_TRUE(history.redo(table));
    EXPECT_EQ(table.read(3)->StartFreq1, 40.0f);
}

TEST_F(HistoryTest, UndoShowsTheChangedSegments) {
    struct Case {
        const char* what;
        std::function<void()> run;
        History::Changed shown;
    };
    const std::vector<Case> cases = {
        {"one segment", [&] { edit(4, 17.0f); }, {4, 4}},
        {"a range",
         [&] {
             edit(2, 17.0f);
             edit(3, 17.0f);
         },
         {2, 3}},
        // Undoing an insert before the last segment removes it: the segment
        // now in its place is shown.
        {"insert",
         [&] {
             table.selectOnly(5);
             ASSERT_EQ(insertSegment(host), Outcome::Done);
         },
         {5, 5}},
        // The segment before it became the last and changed with it.
        {"delete of the last",
         [&] {
             table.selectOnly(5);
             prompter.answer(Answer::Yes);
             ASSERT_EQ(deleteSegment(host), Outcome::Done);
         },
         {4, 5}},
    };
    for (const Case& c : cases) {
        c.run();
        ASSERT_TRUE(history.checkpoint(table, c.what)) << c.what;
        table.selectOnly(1);
        History::Changed shown;
        ASSERT_TRUE(history.undo(table, &shown)) << c.what;
        EXPECT_EQ(shown.first, c.shown.first) << c.what;
        EXPECT_EQ(shown.last, c.shown.last) << c.what;
        EXPECT_EQ(table.current(), c.shown.first) << c.what;
        EXPECT_EQ(table.selStart(), c.shown.first) << c.what;
        EXPECT_EQ(table.selFinish(), c.shown.last) << c.what;
    }
}

// A step that cannot be written leaves the session and the history as they
// were, so it can be tried again.
TEST_F(HistoryTest, AStepThatCannotBeWrittenChangesNothing) {
    table.selectOnly(2);
    prompter.answer(Answer::Yes);
    ASSERT_EQ(deleteSegment(host), Outcome::Done);
    ASSERT_TRUE(history.checkpoint(table, "Delete Segment"));
    const auto afterDelete = bytes();
    {
        // The whole table must be put in place again, one record longer than
        // any file may now grow.
        testing::FileSizeLimit limit(afterDelete.size());
        std::string error;
        EXPECT_FALSE(history.undo(table, nullptr, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(bytes(), afterDelete);
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(history.undo(table));
    EXPECT_EQ(table.count(), 5);
}

TEST_F(HistoryTest, ResetAndClearStartAgain) {
    edit(1, 20.0f);
    history.checkpoint(table, "Change Segment");
    history.reset(table);
    EXPECT_FALSE(history.canUndo());
    edit(1, 21.0f);
    EXPECT_TRUE(history.checkpoint(table, "Change Segment"));
    history.clear();
    EXPECT_FALSE(history.canUndo());
    edit(1, 22.0f);
    EXPECT_FALSE(history.checkpoint(table, "Change Segment"));  // no history until reset
    // A rewrite that is not an edit is taken as it is, without a step.
    history.reset(table);
    edit(2, 5.5f);
    history.rebase(table);
    EXPECT_FALSE(history.checkpoint(table, "Change Segment"));
    EXPECT_FALSE(history.canUndo());
}

}  // namespace
}  // namespace lumivex::session
