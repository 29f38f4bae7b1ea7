#pragma once

namespace lumivex::session {

// How a command or an operation on the open session ended.
enum class Outcome {
    Done,       // it did its work: the session or its files changed
    Cancelled,  // the user said no or cancelled a dialog, or there was nothing to do
    Refused,    // a rule or a missing precondition said no (its message was shown);
                // file, marks and dirty flag are as they were
    Failed,     // a file could not be read or written (the user was told); the
                // working file is as it was
};

}  // namespace lumivex::session
