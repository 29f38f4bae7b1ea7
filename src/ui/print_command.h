#pragma once

#include <QString>
#include <functional>

#include "session/settings.h"

class QPrinter;
class QWidget;

namespace lumivex::platform {
class Prompter;
}
namespace lumivex::session {
class SegmentTable;
}

namespace lumivex::ui {

struct AppContext;

// Sets up the printer of a print job: which printer or file, and anything
// else the user may change. False when the user called the job off.
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;

// The system's print dialog: a printer, or a PDF file through its
// output-file choice.
bool choosePrinterByDialog(QPrinter& printer, QWidget* parent);

// Prints into the PDF file `path` without asking anyone.
PrinterChooser pdfFileChooser(const QString& path);

enum class PrintOutcome {
    Printed,
    Cancelled,  // the user closed the dialog
    NoSession,  // nothing is open: nothing happens
    Failed,     // "Printing Error" was shown
};

// "Print": the open session as a table, in `font`, on the printer that
// `choose` sets up. A failure is shown as "Printing Error" through `prompter`
// and the job is cancelled (a PDF cut short is removed).
PrintOutcome printSession(const session::SegmentTable& table, const session::PrintFont& font,
                          platform::Prompter& prompter, QWidget* parent,
                          const PrinterChooser& choose = choosePrinterByDialog);

// The same for the program's open session, in the settings' printer font.
PrintOutcome printSession(AppContext& app, QWidget* parent,
                          const PrinterChooser& choose = choosePrinterByDialog);

}  // namespace lumivex::ui
