// A session this user may not write: it opens to be read, and its first
// change offers Save As instead of writing half of it.
#include "file_commands_fixture.h"
#include "session/table_ops.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;
using platform::Answer;

struct ReadOnlySession : FileCommandsTest {
    void SetUp() override {
        FileCommandsTest::SetUp();
        testing::writePattern(doc("Locked.LX2"), "R R R");
        saved = testing::readBytes(doc("Locked.LX2"));
        unwritable = std::make_unique<testing::UnwritableFile>(doc("Locked.LX2"));
        ASSERT_TRUE(unwritable->works()) << "the test cannot make a file unwritable here";
        chooser.visit({{"Locked.LX2"}});
        ASSERT_EQ(cmds.open(), Outcome::Done);
        ASSERT_TRUE(table.readOnly());
        prompter.clear();
    }
    void TearDown() override { unwritable.reset(); }

    std::vector<std::uint8_t> saved;
    std::unique_ptr<testing::UnwritableFile> unwritable;
};

TEST_F(ReadOnlySession, OpensAndRefusesEveryChangeWithoutTouchingTheFile) {
    EXPECT_EQ(table.count(), 3);
    SegmentRecord r = *table.read(2);
    r.StartPitch = 999;
    EXPECT_FALSE(table.store(2, r));
    TableHost host{table, folder, prompter};
    table.selectOnly(2);
    prompter.answer(Answer::Yes);
    EXPECT_NE(deleteSegment(host), Outcome::Done);
    table.selectOnly(1);
    EXPECT_NE(insertSegment(host), Outcome::Done);
    EXPECT_EQ(testing::readBytes(doc("Locked.LX2")), saved);
    EXPECT_EQ(table.count(), 3);
}

TEST_F(ReadOnlySession, TheFirstChangeOffersSaveAs) {
    // No: nothing changes and nothing is written.
    prompter.answer(Answer::No);
    EXPECT_FALSE(cmds.ensureWritable());
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.last().title, "File is read-only");
    EXPECT_EQ(prompter.last().lines, (std::vector<std::string>{"Locked.LX2 cannot be written.",
                                                               "Save it under another name?"}));
    EXPECT_TRUE(table.readOnly());

    // Save goes the same way; Yes and a name make a copy that takes the changes.
    prompter.answer(Answer::Yes);
    chooser.visit({{"Mine.LX2"}});
    EXPECT_EQ(cmds.save(), Outcome::Done);
    EXPECT_EQ(table.workingPath(), doc("Mine.LX2"));
    EXPECT_FALSE(table.readOnly());
    edit(2, 444);
    EXPECT_EQ(pitchIn(doc("Mine.LX2"), 2), 444);
    EXPECT_EQ(testing::readBytes(doc("Locked.LX2")), saved);
    EXPECT_TRUE(cmds.ensureWritable());
}

}  // namespace
}  // namespace lumivex::session
