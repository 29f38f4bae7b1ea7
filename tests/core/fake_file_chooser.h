#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/launcher.h"

namespace lumivex::testing {

// Plays the file manager window from a script. Each visit of the dialog takes
// the next scripted list of presses of the action button; when the presses run
// out with the dialog still open, the user closes it (cancel). Like the real
// window, the name box keeps its text between visits unless the set-up gives
// one, and replies of the action handler update the boxes.
class FakeFileChooser : public platform::FileChooser {
  public:
    struct Press {
        std::string name;
        std::string rename = {};
        std::optional<std::filesystem::path> folder = {};  // none: the folder shown
        std::vector<std::filesystem::path> sendList = {};  // the send list (Send Sound Data)
    };

    void visit(std::vector<Press> presses) { visits_.push_back(std::move(presses)); }
    void cancelNext() { visits_.emplace_back(); }

    platform::ChooserResult run(const platform::ChooserSetup& setup,
                                const platform::ChooserAction& onAction) override {
        setups.push_back(setup);
        if (setup.name) nameBox = *setup.name;
        platform::ChooserChoice choice{setup.folder, nameBox, renameBox};
        std::vector<Press> presses;
        if (!visits_.empty()) {
            presses = std::move(visits_.front());
            visits_.pop_front();
        }
        platform::ChooserResult result;
        for (const Press& p : presses) {
            if (p.folder) choice.folder = *p.folder;
            choice.name = p.name;
            choice.rename = p.rename;
            choice.sendList = p.sendList;
            platform::ChooserReply reply = onAction(choice);
            replies.push_back(reply);
            if (reply.name) choice.name = *reply.name;
            if (reply.rename) choice.rename = *reply.rename;
            if (reply.next == platform::ChooserReply::Next::Done) {
                result.done = true;
                break;
            }
            if (reply.next == platform::ChooserReply::Next::Cancelled) break;
        }
        nameBox = choice.name;
        renameBox = choice.rename;
        result.last = choice;
        return result;
    }

    std::size_t pendingVisits() const { return visits_.size(); }

    std::vector<platform::ChooserSetup> setups;   // every visit's set-up, in order
    std::vector<platform::ChooserReply> replies;  // every reply of the action handler
    std::string nameBox;
    std::string renameBox;

  private:
    std::deque<std::vector<Press>> visits_;
};

// Records the programs started instead of starting them.
class FakeLauncher : public platform::Launcher {
  public:
    bool startDetached(const std::filesystem::path& program,
                       const std::filesystem::path& workingDir, std::string* error) override {
        started.push_back({program, workingDir});
        if (!fail.empty() && error) *error = fail;
        return fail.empty();
    }
    struct Start {
        std::filesystem::path program;
        std::filesystem::path workingDir;
    };
    std::vector<Start> started;
    std::string fail;  // non-empty: starting fails with this text
};

}  // namespace lumivex::testing
