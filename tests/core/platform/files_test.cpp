/*
 * Tests the atomic replacement and locking helpers in a temporary folder. writeAtomically and
 * ReplacementFile put new content in place through a scratch file. The checks cover links beside
 * and at the target, kept permissions, and a folder as target. They also check that failure or an
 * uncommitted version leaves the old content and no scratch file. The FileLock checks show that a
 * claim is tied to the file itself: it survives a rename but not a replacement.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_lock.h"
#include "test_support.h"

namespace lumivex::platform {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Everything in the folder apart from the names given: scratch files left behind.
std::vector<std::string> othersIn(const fs::path& dir, std::initializer_list<std::string> known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
}

TEST(ReplacementFile, NeverWritesThroughALinkPlacedBesideTheTarget) {
    TempDir dir;
    testing::writeText(dir / "victim.txt", "keep me");
    testing::writeText(dir / "A.LX2", "old");
    // Where the scratch file of the target used to go.
    fs::create_symlink(dir / "victim.txt", dir / "A.LX2.part");
    // The link at the old scratch name must not be followed: victim keeps its text, and the target
    // ends up a regular file.
    ASSERT_TRUE(writeAtomically(dir / "A.LX2", bytesOf("new")));
    EXPECT_EQ(testing::readText(dir / "victim.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir / "A.LX2"));
    EXPECT_EQ(testing::readText(dir / "A.LX2"), "new");
    // A.LX2.part may still be present; any other name would be a leftover scratch file.
    EXPECT_TRUE(othersIn(dir.path(), {"victim.txt", "A.LX2", "A.LX2.part"}).empty());
}

TEST(ReplacementFile, ATargetThatIsALinkIsReplacedWhereItPoints) {
    TempDir dir;
    fs::create_directories(dir / "store");
    testing::writeText(dir / "store" / "real.LX2", "old");
    fs::create_symlink(dir / "store" / "real.LX2", dir / "link.LX2");
    // Writing through link.LX2 updates the file it points to and leaves the link a link.
    ASSERT_TRUE(writeAtomically(dir / "link.LX2", bytesOf("new")));
    EXPECT_TRUE(fs::is_symlink(dir / "link.LX2"));
    EXPECT_EQ(testing::readText(dir / "store" / "real.LX2"), "new");
}

TEST(ReplacementFile, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir dir;
    // Each mode is set on a fresh old file and must be unchanged after the replacement.
    for (fs::perms p : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
        testing::writeText(dir / "s.LX2", "old");
        fs::permissions(dir / "s.LX2", p);
        ASSERT_TRUE(writeAtomically(dir / "s.LX2", bytesOf("new")));
        EXPECT_EQ(fs::status(dir / "s.LX2").permissions(), p) << static_cast<int>(p);
    }
}

TEST(ReplacementFile, AFailedWriteLeavesTheTargetAndNoScratchFile) {
    TempDir dir;
    testing::writeText(dir / "s.LX2", "old");
    std::string error;
    {
        testing::FileSizeLimit full(4);
        // A 100-byte write inside the scope of FileSizeLimit(4) must fail and fill error.
        EXPECT_FALSE(writeAtomically(dir / "s.LX2", std::vector<std::uint8_t>(100, 7), &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testing::readText(dir / "s.LX2"), "old");
    EXPECT_TRUE(othersIn(dir.path(), {"s.LX2"}).empty());

    // An uncommitted new version is dropped with its object.
    {
        // create starts a new version; without a commit it is discarded when next leaves scope.
        auto next = ReplacementFile::create(dir / "s.LX2");
        ASSERT_TRUE(next);
        ASSERT_TRUE(next->write(bytesOf("new").data(), 3));
    }
    EXPECT_EQ(testing::readText(dir / "s.LX2"), "old");
    EXPECT_TRUE(othersIn(dir.path(), {"s.LX2"}).empty());
}

TEST(ReplacementFile, RefusesAFolderAsTarget) {
    TempDir dir;
    fs::create_directories(dir / "s.LX2");
    std::string error;
    EXPECT_FALSE(writeAtomically(dir / "s.LX2", bytesOf("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "s.LX2"));
}

TEST(FileLock, OneHolderAtATimeAndTheClaimFollowsTheFile) {
    TempDir dir;
    testing::writeText(dir / "s.LX2", "x");
    FileLock first, second;
    ASSERT_EQ(first.acquire(dir / "s.LX2", 0), FileLock::Result::Locked);
    // A second holder waiting briefly gets Busy while first holds the claim.
    EXPECT_EQ(second.acquire(dir / "s.LX2", 0.05), FileLock::Result::Busy);
    EXPECT_TRUE(isLockedElsewhere(dir / "s.LX2", 0));

    // Renamed, it is still the same file and still claimed.
    fs::rename(dir / "s.LX2", dir / "t.LX2");
    EXPECT_TRUE(first.covers(dir / "t.LX2"));
    EXPECT_EQ(second.acquire(dir / "t.LX2", 0), FileLock::Result::Busy);

    // A new version put in place by someone else is a different file.
    ASSERT_TRUE(writeTextAtomically(dir / "t.LX2", "y"));
    EXPECT_FALSE(first.covers(dir / "t.LX2"));

    first.release();
    EXPECT_EQ(second.acquire(dir / "t.LX2", 0), FileLock::Result::Locked);
    // A missing path gives Failed rather than Busy and is not reported as locked.
    EXPECT_EQ(FileLock().acquire(dir / "missing", 0), FileLock::Result::Failed);
    EXPECT_FALSE(isLockedElsewhere(dir / "missing", 0));
    EXPECT_EQ(openElsewhereText("S.LX2"), "S.LX2 is open in another Lumivex program");
}

}  // namespace
}  // namespace lumivex::platform
