#pragma once

#include <string>
#include <string_view>

namespace lumivex::platform {

// One print job as the core sees it: a stack of pages with a current font.
// Coordinates are in the sink's own units (printer dots, points...), with the
// origin at the top left corner of the printable area and y growing downwards.
// Text is UTF-8. A step that fails returns false; errorText() then holds the
// system's description of the failure and the job can only be cancelled.
class PageSink {
  public:
    struct Size {
        double width = 0;
        double height = 0;
    };

    virtual ~PageSink() = default;

    // Starts the job; false when the printer (or output file) cannot be used.
    virtual bool begin() = 0;
    // The printable area of a page, in unscaled units.
    virtual Size pageSize() const = 0;
    // Width and height of a text in the current font, in unscaled units.
    virtual double textWidth(std::string_view text) const = 0;
    virtual double textHeight(std::string_view text) const = 0;
    // Every later coordinate, and the current font, are multiplied by `factor`
    // when drawn; lets a table wider than the paper be shrunk to fit it.
    virtual void setScale(double factor) = 0;
    // Draws a text whose line box has its top left corner at (x, y).
    virtual bool drawText(double x, double y, std::string_view text) = 0;
    virtual bool drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual bool newPage() = 0;
    // Ends the job and hands it to the printer.
    virtual bool end() = 0;
    // Abandons the job; nothing (or nothing more) reaches the printer.
    virtual void cancel() = 0;
    virtual std::string errorText() const = 0;
};

}  // namespace lumivex::platform
