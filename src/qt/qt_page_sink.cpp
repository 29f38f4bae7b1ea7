/*
 * Prints through a QPainter onto a QPrinter the caller has set up, either a real printer or a PDF
 * file, behind the PageSink interface. begin() first looks for known reasons the job cannot start.
 * It then opens the painter and records the font the printer really took; the drawing calls fail
 * until the painter is active. newPage() restores the font and scale, end() and cancel() finish or
 * abandon the job, and each failure leaves its text in error_. GuiForPrinting supplies the GUI
 * application object that fonts and printers need when none exists yet.
 */
#include "qt_page_sink.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPrinterInfo>

#include "print/print_renderer.h"

namespace lumivex::qt {
namespace {

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Starts from a copy of `asked`, so any field not read back keeps its asked value; the size is
// rounded to tenths, so 9.96 gives round(99.6) / 10 = 10.0.
session::PrintFont fromFontInfo(const QFontInfo& info, const session::PrintFont& asked) {
    session::PrintFont used = asked;
    used.name = info.family().toStdString();
    // Printer resolutions leave hundredths of a point behind.
    used.size = std::round(info.pointSizeF() * 10) / 10;
    used.bold = info.bold();
    used.italic = info.italic();
    return used;
}

}  // namespace

QFont toQFont(const session::PrintFont& font) {
    QFont f(QString::fromStdString(font.name));
    // A size of zero or less falls back to 10 points.
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // Each field prints exactly as composed: no ligatures ("Off" stays three
    // letters for anyone who copies or searches the printed text).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

session::PrintFont usedPrintFont(const session::PrintFont& asked) {
    return fromFontInfo(QFontInfo(toQFont(asked)), asked);
}

bool fontFamilyInstalled(const std::string& family) {
    return QFontDatabase::hasFamily(QString::fromStdString(family));
}

// metrics_ is first measured for the printer device, so text can be measured before begin();
// begin() measures again with the font the painter actually set.
QtPageSink::QtPageSink(QPrinter& printer, const session::PrintFont& font)
    : printer_(printer), asked_(font), font_(toQFont(font)), metrics_(font_, &printer) {}

QtPageSink::~QtPageSink() {
    if (painter_.isActive()) painter_.end();
}

bool QtPageSink::isPdf() const {
    return printer_.outputFormat() == QPrinter::PdfFormat;
}

// QPainter does not say why a printer would not start; for a file the
// system's own description of the failure is at hand, so the file is tried
// first, without harming what it may already hold.
std::string QtPageSink::beginError() const {
    if (isPdf()) {
        const QString path = printer_.outputFileName();
        if (path.isEmpty()) return "No output file was given.";
        // Remembers whether the file already existed, so the probe removes only a file that it
        // created itself.
        const bool existed = QFileInfo::exists(path);
        QFile probe(path);
        if (!probe.open(QIODevice::Append))
            return "Cannot write " + path.toStdString() + ": " + probe.errorString().toStdString();
        probe.close();
        if (!existed) QFile::remove(path);
        return {};
    }
    if (QPrinterInfo::availablePrinters().isEmpty()) return "No printer is installed.";
    if (!printer_.isValid())
        return "The printer \"" + printer_.printerName().toStdString() + "\" cannot be used.";
    return {};
}

bool QtPageSink::begin() {
    error_ = beginError();
    if (!error_.empty()) return false;
    if (!painter_.begin(&printer_)) {
        error_ = "The print job could not be started.";
        return false;
    }
    started_ = true;
    painter_.setFont(font_);
    // Measured again from the painter's font on the printer, because the printer may have
    // substituted another family or size.
    metrics_ = QFontMetricsF(painter_.font(), painter_.device());
    used_ = fromFontInfo(painter_.fontInfo(), asked_);
    painter_.setPen(QPen(Qt::black, 0));  // hairlines: one printer dot wide
    return true;
}

platform::PageSink::Size QtPageSink::pageSize() const {
    // The printable area in printer dots at the printer's own resolution.
    const QRect area = printer_.pageLayout().paintRectPixels(printer_.resolution());
    return {static_cast<double>(area.width()), static_cast<double>(area.height())};
}

double QtPageSink::textWidth(std::string_view text) const {
    return metrics_.horizontalAdvance(qtext(text));
}

double QtPageSink::textHeight(std::string_view) const {
    return metrics_.height();
}

void QtPageSink::setScale(double factor) {
    scale_ = factor;
    if (painter_.isActive()) {
        // Resetting first makes repeated calls replace the scale rather than multiply it; while no
        // painter is active, the factor is only stored, for newPage() to apply.
        painter_.resetTransform();
        painter_.scale(scale_, scale_);
    }
}

bool QtPageSink::drawText(double x, double y, std::string_view text) {
    if (!painter_.isActive()) return false;
    // QPainter draws text from its baseline, so adding the ascent makes y the top of the line.
    painter_.drawText(QPointF(x, y + metrics_.ascent()), qtext(text));
    return true;
}

bool QtPageSink::drawLine(double x1, double y1, double x2, double y2) {
    if (!painter_.isActive()) return false;
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    return true;
}

bool QtPageSink::newPage() {
    if (!printer_.newPage()) {
        error_ = "The printer could not start a new page.";
        return false;
    }
    // Keep the page's drawing state whatever the print engine does with it.
    painter_.setFont(font_);
    setScale(scale_);
    return true;
}

bool QtPageSink::end() {
    if (!painter_.end()) {
        error_ = "The print job could not be finished.";
        return false;
    }
    if (printer_.printerState() == QPrinter::Error) {
        error_ = "The printer reported an error.";
        return false;
    }
    // started_ is cleared only on success, so after a failed end() a cancel() still aborts or
    // removes the output.
    started_ = false;
    return true;
}

void QtPageSink::cancel() {
    if (!started_) return;  // nothing was sent, no file was touched
    started_ = false;
    // For a real printer the job is aborted before the painter is ended.
    if (!isPdf()) printer_.abort();
    if (painter_.isActive()) painter_.end();
    // A half-written file is of no use to anyone.
    if (isPdf() && !printer_.outputFileName().isEmpty()) QFile::remove(printer_.outputFileName());
}

print::RenderResult printOnPrinter(const print::Document& document, QPrinter& printer,
                                   const session::PrintFont& font, platform::Prompter& prompter) {
    QtPageSink sink(printer, font);
    return print::printDocument(document, sink, prompter);
}

GuiForPrinting::GuiForPrinting() {
    // An existing application object is reused; ok_ turns false when that object is not a
    // QGuiApplication.
    if (QCoreApplication::instance()) {
        ok_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        return;
    }
    // Only when no platform was chosen; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc_ and argv_ are members because QGuiApplication needs its arguments to stay valid for as
    // long as it lives.
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

GuiForPrinting::~GuiForPrinting() = default;

}  // namespace lumivex::qt
