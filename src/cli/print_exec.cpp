// lumivex-cli's part of print on a page: the print helper does it.
#include "helpers.h"
#include "print_page.h"

namespace lumivex::cli {

int printOnPage(Context& ctx, const Args& args, const PrintArgs&) {
    return runHelper(ctx, kPrintHelper, "print", args);
}

}  // namespace lumivex::cli
