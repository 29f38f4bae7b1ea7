#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>

#include "platform/page_sink.h"
#include "platform/prompter.h"
#include "print/print_renderer.h"
#include "session/settings.h"

class QGuiApplication;

namespace lumivex::qt {

QFont toQFont(const session::PrintFont& font);
// The font as the system provides it: the family and size it substituted,
// with the fifth value carried over from `asked`.
session::PrintFont usedPrintFont(const session::PrintFont& asked);
// Whether the font family is installed.
bool fontFamilyInstalled(const std::string& family);

// A print job on a QPrinter the caller has set up: a real printer (native
// format, printer name) or a PDF file (PdfFormat, output file name). The
// printer's page layout gives the printable area; the font is the settings'
// printer font.
class QtPageSink : public platform::PageSink {
  public:
    QtPageSink(QPrinter& printer, const session::PrintFont& font);
    ~QtPageSink() override;

    bool begin() override;
    Size pageSize() const override;
    double textWidth(std::string_view text) const override;
    double textHeight(std::string_view text) const override;
    void setScale(double factor) override;
    bool drawText(double x, double y, std::string_view text) override;
    bool drawLine(double x1, double y1, double x2, double y2) override;
    bool newPage() override;
    bool end() override;
    void cancel() override;
    std::string errorText() const override { return error_; }
    // The font the printer took, once the job has begun (it may substitute
    // another family or size for the one asked).
    const session::PrintFont& usedFont() const { return used_; }

  private:
    bool isPdf() const;
    std::string beginError() const;

    QPrinter& printer_;
    session::PrintFont asked_;
    session::PrintFont used_;
    QPainter painter_;
    QFont font_;
    QFontMetricsF metrics_;
    double scale_ = 1;
    bool started_ = false;
    std::string error_;
};

// Prints a composed session on a set-up printer with the printer font; a
// failure is reported as "Printing Error" through the prompter.
print::RenderResult printOnPrinter(const print::Document& document, QPrinter& printer,
                                   const session::PrintFont& font, platform::Prompter& prompter);

// Fonts and printers need a GUI application object. A tool without one
// creates it for the length of a command; with no platform chosen it uses
// the off-screen one, as a print job needs no display.
class GuiForPrinting {
  public:
    GuiForPrinting();
    ~GuiForPrinting();
    GuiForPrinting(const GuiForPrinting&) = delete;
    GuiForPrinting& operator=(const GuiForPrinting&) = delete;
    // False when another kind of application object already runs.
    bool ok() const { return ok_; }

  private:
    int argc_ = 1;
    char name_[12] = "lumivex";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
    bool ok_ = true;
};

}  // namespace lumivex::qt
