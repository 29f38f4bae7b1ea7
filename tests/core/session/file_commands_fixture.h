#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_file_chooser.h"
#include "platform/app_folder.h"
#include "session/file_commands.h"
#include "session/segment_table.h"
#include "session/session_file.h"
#include "session/startup.h"
#include "test_support.h"

namespace lumivex::session {

// An application folder with its template, a documents folder the dialog
// starts in, and the file commands over scripted hosts.
struct FileCommandsTest : ::testing::Test {
    testing::TempDir root;
    std::filesystem::path appDir = root / "app";
    std::filesystem::path docs = root / "docs";
    platform::AppFolder folder{root / "app"};
    testing::ScriptedPrompter prompter;
    testing::FakeFileChooser chooser;
    testing::FakeLauncher launcher;
    SegmentTable table;
    FileCommands cmds{table, folder, prompter, chooser, launcher};

    void SetUp() override {
        std::filesystem::create_directories(appDir);
        std::filesystem::create_directories(docs);
        writeTemplate(folder);
        cmds.setSessionFolder(docs);
    }

    std::filesystem::path doc(const std::string& name) const { return docs / name; }
    std::filesystem::path app(const std::string& name) const { return appDir / name; }

    // Writes docs/NAME from a pattern and opens it through the dialog.
    void openNamed(const std::string& name, const std::string& pattern = "R R R") {
        testing::writePattern(doc(name), pattern);
        chooser.visit({{name}});
        ASSERT_EQ(cmds.open(), Outcome::Done);
        ASSERT_EQ(table.workingPath(), doc(name));
        prompter.clear();
    }

    // Changes segment n the way the editor does, setting the dirty flag.
    void edit(int n, std::int16_t pitch) {
        SegmentRecord r = *table.read(n);
        r.StartPitch = pitch;
        ASSERT_TRUE(table.store(n, r));
    }

    std::int16_t pitchIn(const std::filesystem::path& path, int n = 1) const {
        auto records = loadRecords(path);
        return records && static_cast<int>(records->size()) >= n ? records->at(n - 1).StartPitch
                                                                 : std::int16_t(-1);
    }

    std::string lastText() const { return prompter.shown().empty() ? "" : prompter.last().text(); }
};

}  // namespace lumivex::session
