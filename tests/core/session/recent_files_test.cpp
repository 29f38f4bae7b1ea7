/*
 * Checks RecentFiles, which keeps session paths newest first in a file of its own in the program
 * folder; a second RecentFiles built on the same folder reads back what the first one saved.
 */
#include "session/recent_files.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace lumivex::session {
namespace {
namespace fs = std::filesystem;

TEST(RecentFiles, KeepsTheLastEightNewestFirstOnceEachAcrossStarts) {
    testing::TempDir dir;
    platform::AppFolder folder(dir.path());
    RecentFiles recent(folder);
    EXPECT_TRUE(recent.paths().empty());
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(recent.add(dir / ("s" + std::to_string(i) + ".LX2")));
    // After ten adds the list runs from s10 down to s3; moving s5 to the front still leaves eight,
    // so s3 stays.
    ASSERT_TRUE(recent.add(dir / "s5.LX2"));  // opened again: first, not twice
    std::vector<fs::path> expected = {dir / "s5.LX2", dir / "s10.LX2", dir / "s9.LX2",
                                      dir / "s8.LX2", dir / "s7.LX2",  dir / "s6.LX2",
                                      dir / "s4.LX2", dir / "s3.LX2"};
    EXPECT_EQ(recent.paths(), expected);

    ASSERT_TRUE(recent.remove(dir / "s9.LX2"));
    expected.erase(expected.begin() + 2);
    // A fresh RecentFiles on the same folder shows that the removal was written out, not only held
    // in memory.
    EXPECT_EQ(RecentFiles(folder).paths(), expected);
    // Kept in a file of its own; the settings file is never written.
    EXPECT_TRUE(fs::exists(dir / "RecentSessions.txt"));
    EXPECT_FALSE(fs::exists(dir / "Lumivex.In2"));
}

TEST(RecentFiles, PathsAreKeptWholeAndADamagedListIsReadAsFarAsItGoes) {
    testing::TempDir dir;
    platform::AppFolder folder(dir.path());
    const fs::path cwd = fs::current_path();
    // The path is added while the temp folder is the working directory, yet it is stored whole, so
    // it still names that file after the switch back.
    fs::current_path(dir.path());
    RecentFiles recent(folder);
    recent.add("rel.LX2");
    fs::current_path(cwd);
    EXPECT_EQ(recent.paths(), std::vector<fs::path>{dir / "rel.LX2"});

    // Blank lines, CRLF endings and a repeated path are skipped, while a space inside a name is
    // kept.
    testing::writeText(dir / "RecentSessions.txt",
                       "/a/x.LX2\r\n\n/a/x.LX2\n/b/y LX2.LX2\n/c/z.LX2");
    EXPECT_EQ(RecentFiles(folder).paths(),
              (std::vector<fs::path>{"/a/x.LX2", "/b/y LX2.LX2", "/c/z.LX2"}));
}

}  // namespace
}  // namespace lumivex::session
