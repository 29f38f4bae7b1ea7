#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumivex::platform {

// The modes of the file manager window. The action button's caption names the
// mode and selects what the button does; the session-file modes come first,
// the album, upload, conversion and sound-table modes share the same window.
enum class ChooserMode {
    Open,
    SaveAs,
    RenameFile,
    DeleteFile,
    OpenAlbum,
    OpenNewAlbum,
    SetNewPath,
    SendToUtility,
    MakeIncFile,
    ConvertToBinary,
    UploadCode,
    ConvertToLx2,
    SaveTableAs,
    OpenTable,
    SendSoundData,
};

// The action button's caption of a mode ("Open", "Save As", "Rename File"...).
std::string_view actionCaption(ChooserMode mode);
// The mode a caption selects; none for a caption of no mode.
std::optional<ChooserMode> modeForCaption(std::string_view caption);

// How the window that opens the dialog sets it up.
struct ChooserSetup {
    ChooserMode mode = ChooserMode::Open;
    std::string title;
    std::string caption;           // the action button's caption; empty: actionCaption(mode)
    std::string pattern;           // file list filter, several joined by ';' ("*.LX2;*.lmx")
    std::filesystem::path folder;  // the folder shown first
    // The name box's text; none leaves what the box held when the dialog was
    // last closed.
    std::optional<std::string> name;
    bool showRename = false;  // the rename box (Rename File)

    std::string effectiveCaption() const;
};

// What the dialog shows at the moment its action button is pressed.
struct ChooserChoice {
    std::filesystem::path folder;
    std::string name;    // the name box
    std::string rename;  // the rename box
    // The sound files listed to send (Send Sound Data), in list order.
    std::vector<std::filesystem::path> sendList = {};
    bool operator==(const ChooserChoice&) const = default;
};

// The action handler's answer to the dialog. Some actions finish the dialog,
// others (Rename File, Delete File, a refused name) keep it open so the user
// can go on from where they were.
struct ChooserReply {
    enum class Next {
        StayOpen,   // keep the dialog open for another press
        Done,       // the action is complete: close the dialog
        Cancelled,  // the user gave up inside the action: close as if cancelled
    };
    Next next = Next::Done;
    bool refreshList = false;           // the folder's files changed: list them again
    bool focusName = false;             // put the focus back in the name box (and select its text)
    std::optional<std::string> name;    // new text for the name box
    std::optional<std::string> rename;  // new text for the rename box

    static ChooserReply done() { return {}; }
    static ChooserReply stayOpen(bool focusName = false) {
        ChooserReply r;
        r.next = Next::StayOpen;
        r.focusName = focusName;
        return r;
    }
    static ChooserReply cancelled() {
        ChooserReply r;
        r.next = Next::Cancelled;
        return r;
    }
    bool operator==(const ChooserReply&) const = default;
};

// Runs on every press of the action button (also Enter in the name or rename
// box, or a double-click on a file where the mode says so).
using ChooserAction = std::function<ChooserReply(const ChooserChoice&)>;

struct ChooserResult {
    bool done = false;   // closed by a reply of Done; false: cancelled or closed
    ChooserChoice last;  // the folder and boxes as the dialog closed
};

// The file manager window used as a modal dialog. `run` shows it with `setup`
// and returns when it closes: after a Done or Cancelled reply, or when the user
// closes it otherwise. The handler may show message boxes over the dialog.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual ChooserResult run(const ChooserSetup& setup, const ChooserAction& onAction) = 0;
};

}  // namespace lumivex::platform
