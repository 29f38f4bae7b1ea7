#include "print_command.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

#include "app_context.h"
#include "platform/prompter.h"
#include "print/print_layout.h"
#include "print/print_renderer.h"
#include "qt_page_sink.h"
#include "session/segment_table.h"

namespace lumivex::ui {
namespace {

// The wait cursor while the job is drawn, put back before any message.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore() {
        if (active_) QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }

  private:
    bool active_ = true;
};

}  // namespace

bool choosePrinterByDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    // The whole session is always printed.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

PrinterChooser pdfFileChooser(const QString& path) {
    return [path](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
}

PrintOutcome printSession(const session::SegmentTable& table, const session::PrintFont& font,
                          platform::Prompter& prompter, QWidget* parent,
                          const PrinterChooser& choose) {
    if (!table.isOpen()) return PrintOutcome::NoSession;
    // A session that cannot be read is reported before anyone picks a printer.
    auto document = print::composeSession(table);
    if (!document) {
        prompter.show(print::printingErrorMessage("The session file could not be read."));
        return PrintOutcome::Failed;
    }

    QPrinter printer(QPrinter::HighResolution);
    // The session table is wide: across the page it needs the least shrinking.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    // Names the job in the printer queue and the file the dialog offers.
    printer.setDocName(QFileInfo(QString::fromStdString(table.fileName())).completeBaseName());
    // A PDF goes beside the session under its name unless the user picks
    // another; a real printer stays the dialog's first choice.
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QFileInfo session(QString::fromStdString(table.workingPath().string()));
    printer.setOutputFileName(session.absolutePath() + '/' + session.completeBaseName() + ".pdf");
    printer.setOutputFormat(format);
    if (!choose(printer, parent)) return PrintOutcome::Cancelled;

    WaitCursor wait;
    qt::QtPageSink sink(printer, font);
    const print::RenderResult result = print::render(*document, sink);
    wait.restore();
    if (!result.ok) {
        prompter.show(print::printingErrorMessage(result.error));
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

PrintOutcome printSession(AppContext& app, QWidget* parent, const PrinterChooser& choose) {
    return printSession(app.table, app.settings.font, app.prompter(), parent, choose);
}

}  // namespace lumivex::ui
