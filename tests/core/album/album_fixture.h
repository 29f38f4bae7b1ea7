#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "album/album.h"
#include "test_support.h"

namespace lumivex::testing {

// The file manager window as an album load sees it: a folder shown, the
// "use selected path" box, and scripted answers to missing sessions. An
// answer may move the folder first, as the user does before "Set New Path".
class FakeAlbumHost : public album::AlbumHost {
  public:
    struct Step {
        album::Resolution choice;
        std::filesystem::path moveTo = {};
    };
    std::filesystem::path folderShown() const override { return folder; }
    bool useAsDefault() const override { return useDefault; }
    album::Resolution resolveMissing(const album::MissingSession& missing) override {
        asked.push_back(missing);
        if (script.empty()) return album::Resolution::Cancel;
        Step s = script.front();
        script.pop_front();
        if (!s.moveTo.empty()) folder = s.moveTo;
        return s.choice;
    }
    void resolvingEnded() override { ++ended; }

    std::filesystem::path folder;
    bool useDefault = false;
    std::deque<Step> script;
    std::vector<album::MissingSession> asked;
    int ended = 0;
};

// A folder for the program's own files, one for the user's, and a prompter.
struct AlbumRig {
    TempDir dir;
    std::filesystem::path app = dir / "app";
    std::filesystem::path user = dir / "user";
    ScriptedPrompter prompter;
    FakeAlbumHost host;
    album::Album album{platform::AppFolder(app), prompter};

    AlbumRig() {
        std::filesystem::create_directories(app);
        std::filesystem::create_directories(user);
        host.folder = user;
    }
    // A session of `records` default records in the user's folder.
    std::string session(const std::string& name, int records = 1,
                        const std::filesystem::path& in = {}) {
        std::filesystem::path folder = in.empty() ? user : in;
        std::string pattern;
        for (int i = 0; i < records; ++i)
            pattern += "R ";
        writePattern(folder / name, pattern);
        return (folder / name).string();
    }
};

}  // namespace lumivex::testing
