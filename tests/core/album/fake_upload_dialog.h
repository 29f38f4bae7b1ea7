#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "album/upload_dialog.h"
#include "album_fixture.h"
#include "fake_file_chooser.h"

namespace lumivex::testing {

// The file manager window as the upload commands see it. The presses come
// from the fake chooser's script; the window's own part is played here: each
// visit starts a fresh album, opening one switches the mode to the send (or
// include) mode, and the user may close the window while an action runs
// (`closeWindow`), which ends the visit like the real window.
class FakeUploadDialog : public album::UploadDialog {
  public:
    FakeUploadDialog(platform::AppFolder appFolder, platform::Prompter& prompter)
        : appFolder_(std::move(appFolder)), prompter_(prompter) {}

    platform::ChooserResult run(const platform::ChooserSetup& setup,
                                const platform::ChooserAction& onAction) override {
        mode_ = setup.mode;
        if (namedOpen_) {
            mode_ = platform::ChooserMode::OpenAlbum;
            namedOpen_ = false;
        }
        album_ = std::make_unique<album::Album>(appFolder_, prompter_);
        host.folder = setup.folder;
        closed_ = false;
        shown_ = true;
        platform::ChooserResult result =
            chooser.run(setup, [&](const platform::ChooserChoice& choice) {
                if (choice.folder != host.folder) host.folder = choice.folder;
                pressed_ = std::nullopt;
                if (!areas.empty()) {
                    pressed_ = areas.front();
                    areas.pop_front();
                }
                platform::ChooserReply reply = onAction(choice);
                // A window closed while the action ran ends as a cancel.
                if (closed_) reply = platform::ChooserReply::cancelled();
                return reply;
            });
        shown_ = false;
        return result;
    }

    bool dialogShown() const override { return shown_; }
    std::filesystem::path dialogFolder() const override { return folder; }
    std::optional<platform::ChooserMode> mode() const override { return mode_; }
    void setStatus(const std::string& text) override {
        status = text;
        if (!text.empty()) statuses.push_back(text);
    }
    album::Album* album() override { return album_.get(); }
    album::LoadResult openAlbum(std::string_view nameBox) override {
        return album_->open(nameBox, host);
    }
    void showAlbumForUpload(bool includeFile) override {
        mode_ =
            includeFile ? platform::ChooserMode::MakeIncFile : platform::ChooserMode::SendToUtility;
        sendPrimaryShown = !includeFile;
        target = album::Area::Utility;
    }
    void refreshAlbum() override { ++refreshes; }
    void openNamedAlbumWhenShown() override { namedOpen_ = true; }
    void hideSendPrimary() override { sendPrimaryShown = false; }
    std::optional<album::Area> pressedArea() const override { return pressed_; }
    album::Area uploadTarget() const override { return target; }
    void setUploadTarget(album::Area area) override { target = area; }
    album::CodeBoxes codeBoxes() const override { return boxes; }
    bool closedByUser() const override { return closed_; }

    // The user closes the window; `onClosing` is the window's hook (the
    // link's stop flag).
    void closeWindow() {
        closed_ = true;
        if (onClosing) onClosing();
    }
    std::function<void()> onClosing;

    FakeFileChooser chooser;
    FakeAlbumHost host;
    std::filesystem::path folder;  // the folder the window showed last
    // The area each press names, in order (none: a press from the keyboard);
    // presses beyond the list name none.
    std::deque<std::optional<album::Area>> areas;
    album::Area target = album::Area::Utility;  // where the last send went
    album::CodeBoxes boxes;
    std::string status;                 // the status line now
    std::vector<std::string> statuses;  // every text it showed
    bool sendPrimaryShown = false;
    int refreshes = 0;

  private:
    platform::AppFolder appFolder_;
    platform::Prompter& prompter_;
    std::unique_ptr<album::Album> album_;
    std::optional<platform::ChooserMode> mode_;
    std::optional<album::Area> pressed_;
    bool namedOpen_ = false;
    bool closed_ = false;
    bool shown_ = false;
};

}  // namespace lumivex::testing
