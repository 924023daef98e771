/*
 * Measures text for the layout and draws finished pages with the same 1000-pixel fonts, so that a
 * width found while laying out holds at another resolution. renderPage sets up the painter and
 * passes the display list's items in order to DrawItem, which turns units into dots through
 * PageDevice and scales text from the big em down to its points. QtTextMeasurer uses the same
 * em-to-unit factor without a painter.
 */
#include "printing/ui/pagerenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "widgets/qtcp1251.h"

namespace dorv {
namespace {

// Layout units per pixel of the 1000-pixel em, at the font's size.
constexpr double unitsPerEmPixel(PrintFont f) { return printFontPoints(f) / 72.0 * kUnitsPerInch / kPrintFontEm; }
constexpr double kUnitsPerEmPixel = unitsPerEmPixel(PrintFont::Regular);

// Per thousand: a to z; the blank takes the remaining 166.
constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                    56, 56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2};

// Visitor over PageItem, one overload for each kind. The fonts and their ascents are made once per
// page, not for each text.
struct DrawItem {
    QPainter& p;
    const PageDevice& d;
    QFont regular = printFont(PrintFont::Regular), bold = printFont(PrintFont::Bold);
    double regularAscent = QFontMetricsF(regular).ascent(), boldAscent = QFontMetricsF(bold).ascent();

    QRect rect(const LayoutRect& r) const {
        // Both edges are rounded and the size is their difference, so neighbours that share an
        // edge in units share it in dots. At 96 dpi, x 10 and width 10 give edges 38.4 and 76.8,
        // so 38 and 77: 39 dots, where the width rounded alone gives 38.
        int x1 = d.x(r.x), y1 = d.y(r.y);
        return {x1, y1, d.x(r.right()) - x1, d.y(r.bottom()) - y1};
    }
    void operator()(const PageLine& l) const { p.drawLine(d.x(l.x1), d.y(l.y1), d.x(l.x2), d.y(l.y2)); }
    void operator()(const PageBox& b) const { p.drawRect(rect(b.rect)); }
    void operator()(const PageText& t) const {
        p.save();
        if (t.clipped) p.setClipRect(rect(t.box), Qt::IntersectClip);
        if (t.opaque) p.fillRect(rect(t.box), Qt::white);
        p.translate(d.x(t.x), d.y(t.y));
        const double perPixel = unitsPerEmPixel(t.font);
        // At 9 points and 600 dpi this is 24 dots per unit times 0.003125 units per pixel, 0.075,
        // which makes the 1000-pixel em 75 dots.
        p.scale(d.dpiX / kUnitsPerInch * perPixel, d.dpiY / kUnitsPerInch * perPixel);
        const bool bolder = isBold(t.font);
        p.setFont(bolder ? bold : regular);
        // drawText wants the baseline while t.y is the glyphs' top; the ascent is in em pixels
        // because the scale is already set.
        p.drawText(QPointF(0, bolder ? boldAscent : regularAscent), qs(t.text));
        p.restore();
    }
};

} // namespace

int PageDevice::x(double units) const { return static_cast<int>(std::lround(units * dpiX / kUnitsPerInch - origin.x())); }
int PageDevice::y(double units) const { return static_cast<int>(std::lround(units * dpiY / kUnitsPerInch - origin.y())); }

PageDevice pageDeviceOf(const QPrinter& printer) {
    PageDevice d{double(printer.logicalDpiX()), double(printer.logicalDpiY()), {}};
    // On a full page the device starts at the sheet's corner and origin stays (0, 0).
    if (!printer.fullPage()) {
        QRectF paper = printer.paperRect(QPrinter::DevicePixel), page = printer.pageRect(QPrinter::DevicePixel);
        d.origin = page.topLeft() - paper.topLeft();
    }
    return d;
}

QFont printFont(PrintFont font) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(kPrintFontEm);
    f.setBold(isBold(font));
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QtTextMeasurer::QtTextMeasurer()
    : regular_(printFont(PrintFont::Regular)), bold_(printFont(PrintFont::Bold)), regularAverage_(letterAverage(regular_)),
      boldAverage_(letterAverage(bold_)) {}

double QtTextMeasurer::width(std::string_view cp1251, PrintFont f) const {
    return QFontMetricsF(font(f)).horizontalAdvance(qs(cp1251)) * unitsPerEmPixel(f);
}

double QtTextMeasurer::lineHeight(PrintFont f) const { return QFontMetricsF(font(f)).height() * unitsPerEmPixel(f); }

double QtTextMeasurer::averageCharWidth(PrintFont f) const {
    return (isBold(f) ? boldAverage_ : regularAverage_) * printFontPoints(f) / kPrintFontPoints;
}

// The font's own average counts every glyph, Cyrillic and symbols too, and comes out a third wider
// than the average that printers have always used: lower-case letters and the blank, weighted by
// how often they occur in English text.
double QtTextMeasurer::letterAverage(const QFont& f) {
    QFontMetricsF fm(f);
    double sum = 166 * fm.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i) sum += kLetterWeights[i] * fm.horizontalAdvance(QLatin1Char(char('a' + i)));
    // The letter weights add up to 834 and the blank's 166 makes 1000, so this is a weighted mean,
    // in units at 10 points; averageCharWidth scales it to other sizes.
    return sum / 1000 * kUnitsPerEmPixel;
}

void renderPage(QPainter& painter, const PageDisplayList& page, const PageDevice& device) {
    painter.save();
    painter.setPen(QPen(Qt::black, 0)); // one device dot, whatever the resolution
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    DrawItem draw{painter, device};
    for (const PageItem& item : page.items) std::visit(draw, item);
    painter.restore();
}

} // namespace dorv
