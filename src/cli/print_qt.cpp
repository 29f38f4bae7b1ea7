// Printing on a page with Qt: the print helper's part of print.
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <ostream>

#include "platform/files.h"
#include "platform/numtext.h"
#include "print/print_layout.h"
#include "print/print_renderer.h"
#include "print_page.h"
#include "qt_page_sink.h"
#include "session/segment_table.h"
#include "session/settings.h"

namespace lumivex::cli {
namespace {

// The printer font of the settings file, or the program's default without one.
session::PrintFont settingsFont(Context& ctx) {
    // Any read failure gives the default font without parsing; otherwise only the font member of
    // the parsed settings is kept.
    auto bytes = platform::readAll(ctx.folder.file(platform::names::kSettings));
    if (!bytes) return session::PrintFont{};
    return session::parseSettings(std::string(bytes->begin(), bytes->end()), session::PrintFont{})
        .font;
}

// The settings font is looked up first, then the command's options override it. The printer is
// checked, QPrinter is set up, and the document is rendered through the sink. Every failure
// returns kBadFile, except an uninstalled font, which returns kRefused.
int printOnQt(Context& ctx, const PrintArgs& p, const print::Document& doc) {
    qt::GuiForPrinting gui;
    if (!gui.ok()) {
        ctx.err << "print: cannot start the printing system\n";
        return kBadFile;
    }
    session::PrintFont font = settingsFont(ctx);
    if (p.font) {
        // An uninstalled family is refused with the prompter's message before any page is laid
        // out.
        if (!qt::fontFamilyInstalled(*p.font)) {
            ctx.prompter.show(print::fontRefusedMessage(*p.font));
            return kRefused;
        }
        font.name = *p.font;
    }
    if (p.size) font.size = *p.size;
    // Bold and italic are ORed in, so the options can switch them on but never off.
    font.bold = font.bold || p.bold;
    font.italic = font.italic || p.italic;

    // An empty name skips the check; an empty name with no PDF leaves the printer name empty.
    if (!p.printer.empty() &&
        QPrinterInfo::printerInfo(QString::fromStdString(p.printer)).isNull()) {
        ctx.err << "--printer " << p.printer << ": no such printer\n";
        return kBadFile;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A PDF name wins over a printer name when both are given.
    if (!p.pdf.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(p.pdf));
    } else {
        printer.setPrinterName(QString::fromStdString(p.printer));
    }
    // The session table is wide: across the page it needs the least shrinking.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);

    qt::QtPageSink sink(printer, font);
    print::RenderResult result = print::printDocument(doc, sink, ctx.prompter);
    if (!result.ok) return kBadFile;
    // The summary reports the font the sink says it used, not the one requested.
    const session::PrintFont& used = sink.usedFont();
    ctx.out << (p.pdf.empty() ? p.printer : p.pdf) << ": "
            << platform::countOf(result.pages, "page") << ", font " << used.name << " " << used.size
            << (used.bold ? " bold" : "") << (used.italic ? " italic" : "") << "\n";
    return kOk;
}

}  // namespace

int printOnPage(Context& ctx, const Args&, const PrintArgs& p) {
    // Replacing the PDF is confirmed before the session is read, so a No costs no work.
    if (!p.pdf.empty()) {
        if (int code = confirmReplace(ctx, p.pdf)) return code;
    }
    session::SegmentTable table;
    if (int code = openSession(ctx, p.file, table)) return code;
    auto doc = print::composeSession(table);
    // The table closes before the result is checked, so it is closed on both paths and before the
    // printing system starts.
    table.close();
    if (!doc) {
        ctx.err << p.file << ": cannot be read\n";
        return kBadFile;
    }
    return printOnQt(ctx, p, *doc);
}

}  // namespace lumivex::cli
