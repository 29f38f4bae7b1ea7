#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "album/album.h"
#include "album/code_upload.h"
#include "album/session_image.h"
#include "platform/file_chooser.h"

namespace lumivex::album {

// The file manager window as the upload commands see it: the chooser, plus
// the parts of the window an upload reads or shows. The window keeps the
// album list (its frame edits it) and the target area (its two send buttons
// set it); the commands decide what happens with them.
class UploadDialog : public platform::FileChooser {
  public:
    // Whether the dialog is open now: no command opens it a second time.
    virtual bool dialogShown() const = 0;
    // The folder the dialog shows, kept from one use to the next.
    virtual std::filesystem::path dialogFolder() const = 0;
    // The mode the action button's caption names now.
    virtual std::optional<platform::ChooserMode> mode() const = 0;

    // The line under the lists telling what the last action did; an empty
    // text hides it.
    virtual void setStatus(const std::string& text) = 0;

    // The album of this use of the dialog; none when the window has no
    // album services.
    virtual Album* album() = 0;
    // "Open Album" / "Open (New) Album" with the name box's text: loads the
    // album, asking the user about sessions that cannot be found, and shows
    // it.
    virtual LoadResult openAlbum(std::string_view nameBox) = 0;
    // The album was opened for upload: the caption becomes "Send to Utility
    // Area" (with "Send to Primary Area" beside it) or, with the include-file
    // flag, "Make .INC file"; the file list shows sessions.
    virtual void showAlbumForUpload(bool includeFile) = 0;
    // Shows the album's list, names and sizes as they are now.
    virtual void refreshAlbum() = 0;
    // Once the dialog shows, the album named in its name box is opened as a
    // double-click on it would.
    virtual void openNamedAlbumWhenShown() = 0;
    // "Send to Primary Area" goes away once a send starts.
    virtual void hideSendPrimary() = 0;
    // The area the press of the send button names: Utility for the action
    // button, Primary for "Send to Primary Area", none for a press from the
    // keyboard (which sends where the last send went).
    virtual std::optional<Area> pressedArea() const = 0;
    // Where the last send went (Utility when the dialog opens).
    virtual Area uploadTarget() const = 0;
    virtual void setUploadTarget(Area area) = 0;

    // The sections the code upload's check boxes ask for.
    virtual CodeBoxes codeBoxes() const = 0;

    // Whether the user closed the window while an action ran inside it.
    virtual bool closedByUser() const = 0;
};

}  // namespace lumivex::album
