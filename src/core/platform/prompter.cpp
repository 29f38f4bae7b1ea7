/*
 * Implements the plain parts of a message box: joining its lines and choosing the answer for a box
 * closed without a choice.
 */
#include "platform/prompter.h"

namespace lumivex::platform {

std::string Message::text() const {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

Answer safeAnswer(Buttons buttons) {
    // Ok boxes answer Ok, boxes with Cancel answer Cancel, Yes/No answers No; a value outside the
    // enum also gets Cancel.
    switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::YesNoCancel:
            return Answer::Cancel;
    }
    return Answer::Cancel;
}

}  // namespace lumivex::platform
