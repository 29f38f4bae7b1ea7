#pragma once
// Printing a session on a page: the arguments of print, and the one step
// that needs the printing libraries.

#include <optional>
#include <string>

#include "cli.h"

namespace lumivex::cli {

// Beyond this the printing system lays out nothing (an empty PDF).
inline constexpr double kMaxFontSize = 1000;

struct PrintArgs {
    std::string file;
    std::string pdf;
    std::string printer;
    bool text = false;
    std::optional<std::string> font;
    std::optional<double> size;
    bool bold = false;
    bool italic = false;
};

// Prints the session `p.file` on the printer or into the PDF file `p` names.
// In lumivex-cli this hands the whole command (`args`) to the print helper;
// the helper prints (print_qt.cpp).
int printOnPage(Context& ctx, const Args& args, const PrintArgs& p);

}  // namespace lumivex::cli
