#pragma once

#include <string>

#include "platform/prompter.h"

namespace lumivex::session::messages {

// The questions and messages of the file commands, word for word as the
// program has always shown them.
platform::Message saveChanges(const std::string& title);
platform::Message invalidFilename();
platform::Message missingOnOpen(const std::string& systemText);
platform::Message systemError(const std::string& systemText);
platform::Message overwrite();
platform::Message selectedSessionMissing();
platform::Message selectedFileEmpty();
platform::Message renameAsNotAcceptable();
platform::Message renameAsOpen();
platform::Message renameOntoItself();
platform::Message cannotDeleteNew();
platform::Message reallyDelete();
platform::Message unpackerMissing(const std::string& program);
platform::Message unpackerFailed(const std::string& systemText);
// A file named outside the dialog (the command line, a file manager) that is
// not a session file by its extension: it is never opened, since Open writes
// every record back.
platform::Message notASessionFile(const std::string& fileName);
// A session that another program (a window or a command) is changing.
platform::Message openElsewhere(const std::string& fileName);
// The first change of a session this user may not write.
platform::Message cannotWrite(const std::string& fileName);

}  // namespace lumivex::session::messages
