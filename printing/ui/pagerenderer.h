#pragma once
// Draws a page display list on any painter device: the preview, a printer, a PDF, an image. Every
// coordinate goes through units x dpi / 25, separately across and down, rounded to a whole dot.
#include <QFont>
#include <QPointF>

#include "printing/pagedisplay.h"

class QPainter;
class QPrinter;

namespace dorv {

// The device as the page sees it. origin is where the device's (0, 0) lies on the sheet, in dots:
// a printer's printable area starts at its physical offset.
struct PageDevice {
    double dpiX = 96, dpiY = 96;
    QPointF origin;

    int x(double units) const;
    int y(double units) const;
};

PageDevice pageDeviceOf(const QPrinter& printer);

// "Arial" with an em of 1000 pixels, scaled down to the font's points when drawn, so no device's
// hinting or rounded pixel sizes move the text. Liberation Sans stands in where "Arial" itself is
// missing. Every size shares the one plain or bold face.
QFont printFont(PrintFont font);
inline constexpr double kPrintFontPoints = 10;
inline constexpr int kPrintFontEm = 1000;

class QtTextMeasurer : public TextMeasurer {
public:
    QtTextMeasurer();
    double width(std::string_view cp1251, PrintFont font) const override;
    double lineHeight(PrintFont font) const override;
    double averageCharWidth(PrintFont font) const override;

private:
    static double letterAverage(const QFont& f);
    QFont regular_, bold_;
    double regularAverage_, boldAverage_;
    const QFont& font(PrintFont f) const { return isBold(f) ? bold_ : regular_; }
};

void renderPage(QPainter& painter, const PageDisplayList& page, const PageDevice& device);

} // namespace dorv
