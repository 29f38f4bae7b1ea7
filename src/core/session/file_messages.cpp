/*
 * Builds each question and message of the file commands as a platform::Message: a title (empty for
 * most), its lines in order, the buttons, an icon and, for two questions, an answer as a fifth
 * field. The functions keep no state; each call returns a new value.
 */
#include "session/file_messages.h"

#include "platform/file_lock.h"

namespace lumivex::session::messages {
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::Message;

// The one Yes, No and Cancel question here, and one of the few that takes its title from the
// caller instead of leaving it empty.
Message saveChanges(const std::string& title) {
    return {title, {"Save changes to current file?"}, Buttons::YesNoCancel, Icon::Question};
}

Message invalidFilename() {
    return {"", {"Invalid filename"}, Buttons::OkCancel, Icon::None};
}

// The system's text comes first, then the hint to create a new session.
Message missingOnOpen(const std::string& systemText) {
    return {
        "", {systemText, "Use 'New File' to create a new session"}, Buttons::Ok, Icon::Information};
}

Message systemError(const std::string& systemText) {
    return {"", {systemText}, Buttons::Ok, Icon::Exclamation};
}

// The line itself comes from platform::openElsewhereText with the file's name; this adds only the
// title, the button and the icon.
Message openElsewhere(const std::string& fileName) {
    return {"File in use", {platform::openElsewhereText(fileName)}, Buttons::Ok, Icon::Exclamation};
}

// Yes or No: the second line asks whether to save under another name, the Save As that
// ensureWritable offers.
Message cannotWrite(const std::string& fileName) {
    return {"File is read-only",
            {fileName + " cannot be written.", "Save it under another name?"},
            Buttons::YesNo,
            Icon::Exclamation};
}

Message notASessionFile(const std::string& fileName) {
    return {"Open File",
            {"'" + fileName + "' is not a session file.", "Session files end in \".LX2\"."},
            Buttons::Ok,
            Icon::Exclamation};
}

// Like reallyDelete, this passes Answer::No after the icon; renameChoice keeps the dialog open on
// any answer other than Yes.
Message overwrite() {
    return {"",
            {"File already exists !", "Do you wish to overwrite it?"},
            Buttons::YesNo,
            Icon::Question,
            Answer::No};
}

// Shown by renameChoice when the selected file is not on disk; selectedFileEmpty covers a selected
// name that trims to nothing.
Message selectedSessionMissing() {
    return {"", {"'Selected Sessionfile' name does not exist"}, Buttons::Ok, Icon::None};
}

Message selectedFileEmpty() {
    return {"", {"'Selected file' name does not exist"}, Buttons::Ok, Icon::None};
}

Message renameAsNotAcceptable() {
    return {"", {"'Rename As' file name not acceptable"}, Buttons::Ok, Icon::None};
}

Message renameAsOpen() {
    return {"", {"'Rename As' file already open"}, Buttons::Ok, Icon::None};
}

// A file renamed onto itself would be deleted after copying it over itself.
Message renameOntoItself() {
    return {"",
            {"'Rename As' file is the selected file", "Type a different name."},
            Buttons::Ok,
            Icon::Information};
}

// Shown by deleteChoice when the chosen name is the reserved new-session name, before the
// file-name rule runs.
Message cannotDeleteNew() {
    return {"",
            {"Cannot Delete 'New.LX2'", "Select another session name."},
            Buttons::Ok,
            Icon::Information};
}

Message reallyDelete() {
    return {"",
            {"Do you really want to delete this file?"},
            Buttons::YesNo,
            Icon::Question,
            Answer::No};
}

// The helper's path is given a line of its own, so the user sees where it was looked for.
Message unpackerMissing(const std::string& program) {
    return {"Unzip Factory Sessions",
            {"The factory session unpacker is not installed.", "It was looked for as:", program,
             "No factory sessions were unpacked."},
            Buttons::Ok,
            Icon::Information};
}

Message unpackerFailed(const std::string& systemText) {
    return {"Unzip Factory Sessions",
            {"The factory session unpacker could not be started:", systemText,
             "No factory sessions were unpacked."},
            Buttons::Ok,
            Icon::Exclamation};
}

}  // namespace lumivex::session::messages
