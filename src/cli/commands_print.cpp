// Session print: the composed lines as text, or the printed table on a
// printer or in a PDF file.
#include <ostream>

#include "cli.h"
#include "options.h"
#include "print/print_layout.h"
#include "print_page.h"
#include "session/segment_table.h"

namespace lumivex::cli {
namespace {

// Reads the arguments; an empty optional after a usage error was reported.
std::optional<PrintArgs> parsePrintArgs(Context& ctx, const Args& args, const Command& cmd,
                                        int& rc) {
    // The trailing 1 goes with the positional FILE that is read back below as the first of
    // o.arguments().
    Options o(Options::Stray::Unexpected, 1);
    o.flag("--text").flag("--bold").flag("--italic");
    o.value("--pdf").value("--printer").value("--font");
    // Beyond this the printing system lays out nothing (an empty PDF).
    o.value("--size", [](const std::string& v) {
        // A size passes only when it parses as a number above 0 and not above kMaxFontSize. The
        // empty string returned marks it accepted, and any other text becomes the reason reported
        // as a usage error.
        auto n = parseNumber(v);
        return n && *n > 0 && *n <= kMaxFontSize
                   ? std::string()
                   : "--size takes a point size above 0 and at most " +
                         std::to_string(int(kMaxFontSize)) + ", not '" + v + "'";
    });
    // On a parse failure rc takes the usage error's exit code, and the empty optional tells the
    // caller to return it.
    if (std::string why; !o.parse(args, why)) {
        rc = usageError(ctx, cmd, why);
        return std::nullopt;
    }
    PrintArgs p;
    if (!o.arguments().empty()) p.file = o.arguments()[0];
    p.pdf = o.get("--pdf");
    p.printer = o.get("--printer");
    p.text = o.has("--text");
    if (o.has("--font")) p.font = o.get("--font");
    if (o.has("--size")) p.size = parseNumber(o.get("--size"));
    p.bold = o.has("--bold");
    p.italic = o.has("--italic");
    // Each chosen output counts one, so exactly one is required. For example, --text with --pdf
    // counts 2 and is refused, and so is a FILE with no output at all.
    const int outputs = int(p.text) + int(!p.pdf.empty()) + int(!p.printer.empty());
    if (p.file.empty() || outputs != 1) {
        rc = usageError(ctx, cmd, "FILE and one of --text, --pdf OUT, --printer NAME are required");
        return std::nullopt;
    }
    return p;
}

int runPrint(Context& ctx, const Args& args, const Command& cmd) {
    // kUsage is only a starting value: parsePrintArgs sets rc on every path that returns an empty
    // optional.
    int rc = kUsage;
    auto p = parsePrintArgs(ctx, args, cmd, rc);
    if (!p) return rc;
    // A PDF or printer output is handed whole to printOnPage, which also gets the raw arguments.
    // Only --text is composed here.
    if (!p->text) return printOnPage(ctx, args, *p);

    session::SegmentTable table;
    if (int code = openSession(ctx, p->file, table)) return code;
    auto doc = print::composeSession(table);
    // The session is closed as soon as it is composed. A composition that yields nothing is
    // reported as an unreadable file.
    table.close();
    if (!doc) {
        ctx.err << p->file << ": cannot be read\n";
        return kBadFile;
    }
    // With --text, each composed line of the document goes to stdout on a line of its own.
    for (const auto& line : print::documentLines(*doc))
        ctx.out << line << "\n";
    return kOk;
}

}  // namespace

void registerPrintCommands(Registry& registry) {
    registry.add(
        {"print",
         "print FILE.LX2 (--text | --pdf OUT.pdf | --printer NAME) [--font NAME] "
         "[--size N] [--bold] [--italic]",
         "Prints the session as a table: a page head with the name and total time, one row\n"
         "per regular segment, a block per Biofeedback control segment and a row per\n"
         "Supplemental Command segment, each table under its own head lines.\n\n"
         "  --text           write the composed lines to stdout, fields separated by ','\n"
         "  --pdf OUT.pdf    print into a PDF file (landscape)\n"
         "  --printer NAME   print on the named printer\n"
         "  --font NAME, --size N, --bold, --italic\n"
         "                   the printer font; by default the one kept in the settings\n"
         "                   file of the program's folder. A font that is not installed\n"
         "                   is refused (exit 3).\n\n"
         "A print that fails reports \"Printing Error\" and exits 2; a PDF cut short is removed.\n",
         runPrint});
}

}  // namespace lumivex::cli
