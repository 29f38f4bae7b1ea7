#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prompter.h"

namespace lumivex::session {

// How a full path is recognised: a drive letter path ("C:\...") on Windows, an
// absolute path on POSIX systems.
enum class PathStyle { Windows, Posix };
PathStyle hostPathStyle();

// The reserved-name refusal a dialog mode adds to the rule.
enum class NameCheck { None, SaveAs, RenameFile };

struct FileNameResult {
    std::string path;      // directory + name with the forced extension; empty: no result
    std::string fileName;  // the name part of `path`
    // The message the rule shows when it refuses the path (not for an empty name).
    std::optional<platform::Message> message;
    bool ok() const { return !path.empty(); }
};

// The file-name rule applied before every save, open, rename and upload. The
// name part gets the forced extension (".LX2", ".LA2", ".lts", ".snd"): a name
// that already ends in it (any case) is kept whole, any other is cut at its
// first "." first; a name starting with "." and an empty forced extension
// leave the name as typed.
FileNameResult checkFileName(std::string_view fullPath, std::string_view forcedExtension,
                             NameCheck check = NameCheck::None, PathStyle style = hostPathStyle());
// The same, showing the rule's message when it refuses.
FileNameResult applyFileNameRule(platform::Prompter& prompter, std::string_view fullPath,
                                 std::string_view forcedExtension,
                                 NameCheck check = NameCheck::None,
                                 PathStyle style = hostPathStyle());

// The path of the dialog's choice: the folder shown (without a trailing
// separator), a separator and the name typed.
std::string chosenPath(const std::filesystem::path& folder, std::string_view name,
                       PathStyle style = hostPathStyle());

// The extension of a file name, from its last "." ("" when there is none or
// the only "." starts the name).
std::string extensionOf(std::string_view fileName);

// "New.LX2" stands for the unsaved new session and "New.LA2" for the unsaved
// new album; neither may be saved, renamed or deleted under that name.
bool isReservedSessionName(std::string_view fileName);
bool isReservedAlbumName(std::string_view fileName);

// Messages of the rule.
platform::Message noDriveMessage(PathStyle style);
platform::Message reservedSaveAsMessage();
platform::Message reservedRenameMessage();

}  // namespace lumivex::session
