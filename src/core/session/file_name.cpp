/*
 * Applies the file-name rule: it checks that a typed path is full for the path style, gives the
 * name part the forced extension, refuses the reserved new-session name for Save As and renaming,
 * and returns the directory and the name joined. chosenPath builds the rule's input from the
 * dialog's folder and name, extensionOf gives the extension that a renamed file keeps, and
 * applyFileNameRule shows a refusal through the Prompter. The style is fixed at compile time, but
 * the functions that depend on it take it as an argument.
 */
#include "session/file_name.h"

#include "platform/numtext.h"

namespace lumivex::session {
using platform::Buttons;
using platform::Icon;
using platform::Message;

PathStyle hostPathStyle() {
#ifdef _WIN32
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

Message noDriveMessage(PathStyle style) {
    if (style == PathStyle::Windows) {
        return {"", {"Should have found a ':' at pos. # 3"}, Buttons::Ok, Icon::None};
    }
    // A path here starts at the root instead of at a drive letter.
    return {"", {"Should have found a '/' at pos. # 1"}, Buttons::Ok, Icon::None};
}

Message reservedSaveAsMessage() {
    return {"", {"Cannot Save As 'New.LX2'", "Use another name"}, Buttons::Ok, Icon::Information};
}

Message reservedRenameMessage() {
    return {"",
            {"Cannot use 'New.LX2' as the source or", "destination when renaming a session",
             "Select another session name."},
            Buttons::Ok,
            Icon::Information};
}

namespace {

bool isFullPath(std::string_view path, PathStyle style) {
    // On Windows the first ':' must be the second character, so C:\x passes while \\srv\share and
    // an empty path fail. On POSIX the path needs a leading '/'.
    if (style == PathStyle::Windows) return path.find(':') == 1;
    return !path.empty() && path.front() == '/';
}

// Windows accepts either slash. With no separator (a Windows path such as C:name) this returns
// npos, and sep + 1 in checkFileName wraps to 0, which gives an empty directory and the whole path
// as the name.
std::size_t lastSeparator(std::string_view path, PathStyle style) {
    return style == PathStyle::Windows ? path.find_last_of("\\/") : path.find_last_of('/');
}

std::string withExtension(std::string_view name, std::string_view ext) {
    // Precondition: name is not empty, which checkFileName checks before the call. With .LX2,
    // Tune.LX2 is kept whole, tune.old.txt becomes tune.LX2 (cut at its first dot), and tune
    // becomes tune.LX2 because find gives npos and substr keeps all of it.
    if (name.front() == '.' || ext.empty()) return std::string(name);
    if (name.size() > ext.size() && platform::iendsWith(name, ext)) return std::string(name);
    return std::string(name.substr(0, name.find('.'))) + std::string(ext);
}

}  // namespace

FileNameResult checkFileName(std::string_view fullPath, std::string_view forcedExtension,
                             NameCheck check, PathStyle style) {
    FileNameResult r;
    if (!isFullPath(fullPath, style)) {
        r.message = noDriveMessage(style);
        return r;
    }
    std::size_t sep = lastSeparator(fullPath, style);
    std::string_view dir = fullPath.substr(0, sep + 1);
    std::string_view name = fullPath.substr(sep + 1);
    // A path that ends in a separator has no name. It is refused without a message, so
    // applyFileNameRule shows nothing.
    if (name.empty()) return r;
    std::string fileName = withExtension(name, forcedExtension);
    // Save As refuses the reserved name whatever the extension. Renaming refuses it only when the
    // forced extension is .LX2. NameCheck::None lets it through, so deleteChoice checks for it
    // itself.
    if (isReservedSessionName(fileName)) {
        if (check == NameCheck::SaveAs) {
            r.message = reservedSaveAsMessage();
            return r;
        }
        if (check == NameCheck::RenameFile && platform::iequals(forcedExtension, ".LX2")) {
            r.message = reservedRenameMessage();
            return r;
        }
    }
    // dir keeps its trailing separator, so the two parts join without adding one.
    r.path = std::string(dir) + fileName;
    r.fileName = std::move(fileName);
    return r;
}

FileNameResult applyFileNameRule(platform::Prompter& prompter, std::string_view fullPath,
                                 std::string_view forcedExtension, NameCheck check,
                                 PathStyle style) {
    FileNameResult r = checkFileName(fullPath, forcedExtension, check, style);
    if (r.message) prompter.show(*r.message);
    return r;
}

std::string chosenPath(const std::filesystem::path& folder, std::string_view name,
                       PathStyle style) {
    std::string dir = folder.string();
    const char* seps = style == PathStyle::Windows ? "\\/" : "/";
    while (!dir.empty() && std::string_view(seps).find(dir.back()) != std::string_view::npos) {
        dir.pop_back();
    }
    dir += style == PathStyle::Windows ? '\\' : '/';
    return dir + std::string(name);
}

std::string extensionOf(std::string_view fileName) {
    std::size_t dot = fileName.rfind('.');
    // A dot at index 0 does not start an extension. For example, .cfg gives an empty string,
    // a.b.LX2 gives .LX2, and a name ending in a dot gives ".".
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(fileName.substr(dot));
}

bool isReservedSessionName(std::string_view fileName) {
    return platform::iequals(fileName, "NEW.LX2");
}

bool isReservedAlbumName(std::string_view fileName) {
    return platform::iequals(fileName, "NEW.LA2");
}

}  // namespace lumivex::session
