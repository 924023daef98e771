// The page on real devices: the font that stands for "Arial", how many lines the wrapped values
// keep with it, and the same positions in inches whatever the device's resolution.
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "base/cp1251.h"
#include "printing/orderlayout.h"
#include "printing/ui/pagerenderer.h"

using namespace dorv;

namespace {

// Fills in just enough for the positions checked below. There is no date mask and PL_DATA is left
// unset. The measurer comes from the caller, so the layout uses real font widths.
PageDisplayList samplePage(const TextMeasurer& m) {
    DorvenkiRecord order;
    order.PL_ID = 42;
    order.SUMMA = "1234.56";
    order.VID_PLATEZA = cp1251("электронно");
    DataFileRecord payee;
    payee.NAME = cp1251("ООО Ромашка");
    PayerDetails payer;
    payer.INN = "5001";
    return OrderLayout(m, nullptr).page(order, payee, payer);
}

// Draws the page on an image of the size the sheet has at the given resolution. The two axes have
// their own resolution, as on printers with unequal dots. The one added dot makes up for the
// fraction that int() cuts off.
QImage render(const PageDisplayList& page, double dpiX, double dpiY) {
    QImage img(int(kSheetWidth * dpiX / kUnitsPerInch + 1), int(kSheetHeight * dpiY / kUnitsPerInch + 1), QImage::Format_Grayscale8);
    // An image stores whole dots per metre, so the value is rounded: 300 dpi is 11811.02 and
    // becomes 11811.
    img.setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
    // A new QImage holds undefined pixels. Without the fill, the search for dark pixels would find
    // ink that was never drawn.
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, page, PageDevice{dpiX, dpiY, {}});
    return img;
}

// The edge pixels of smoothed glyphs are grey; they count as ink from just over half black.
bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The ink inside a rectangle given in inches, in inches.
QRectF inkInches(const QImage& img, double dpiX, double dpiY, QRectF inches) {
    int x0 = int(inches.left() * dpiX), x1 = std::min(img.width(), int(inches.right() * dpiX));
    int y0 = int(inches.top() * dpiY), y1 = std::min(img.height(), int(inches.bottom() * dpiY));
    // The bounds start inside out, so the first dark pixel sets all four. If there is no ink they
    // stay so, and the result has its right edge left of its left one, which no expected place
    // matches.
    int l = x1, r = x0, t = y1, b = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (dark(img, x, y)) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    // A pixel covers the space up to the next one, hence the + 1: a line one dot thick gets a
    // height of one dot and not 0.
    return QRectF(QPointF(l / dpiX, t / dpiY), QPointF((r + 1) / dpiX, (b + 1) / dpiY));
}

} // namespace

class PageRendererTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arialIsMetricCompatible() {
        for (PrintFont f : {PrintFont::Regular, PrintFont::Bold}) {
            // QFontInfo tells the font the system really picked, while the QFont itself would just
            // repeat the name asked for.
            QString family = QFontInfo(printFont(f)).family();
            QVERIFY2(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"), qPrintable(family));
        }
    }

    void wrappedValuesKeepTheirLineCounts() {
        QtTextMeasurer m;
        std::string many;
        // Nine short lines are more than the tallest box holds, so the number kept depends on the
        // height of the font's lines and not on wrapping.
        for (int i = 0; i < 9; ++i) many += "x\n";
        DorvenkiRecord order;
        order.SUMMAPROP = many;
        order.NAZN_PL = many;
        DataFileRecord payee;
        payee.BANK = many;
        payee.NAME = many;
        PayerDetails payer;
        payer.Name = many;
        payer.Bank = many;
        PageDisplayList page = OrderLayout(m, nullptr).page(order, payee, payer);
        struct Box {
            double top;
            int lines;
        } boxes[] = {{10, 2}, {51, 2}, {65, 3}, {28, 5}, {85, 5}, {115, 5}};
        // Each kept line is a text of its own, "x" without its line end, and carries the box of
        // its value. Boxes 20 and 23 high both keep five lines, which holds only for a line height
        // above 23/6 = 3.83 and up to 4 units.
        for (const Box& b : boxes) {
            int n = 0;
            for (const PageItem& item : page.items)
                if (auto* t = std::get_if<PageText>(&item); t && t->box.y == kDetailOrigin.y + b.top && t->text == "x") ++n;
            QCOMPARE(n, b.lines);
        }
    }

    void samePlacesInInchesAtEveryResolution() {
        QtTextMeasurer m;
        PageDisplayList page = samplePage(m);
        // The last pair has unequal axes, so a renderer that mixed up the two scales would put
        // things in other places.
        struct Res {
            double x, y;
        } resolutions[] = {{300, 300}, {600, 600}, {300, 600}};
        // The line above the signatures (sheet 19..199 at y 174) and the box of "0401060" (171, 36, 19 x 6).
        std::vector<QRectF> signatureLine, codeBox, codeText, sum;
        for (Res r : resolutions) {
            QImage img = render(page, r.x, r.y);
            // The search areas are in inches, at 25 layout units to the inch. This one reaches
            // just 0.4 units above and below the line, to keep other ink out.
            signatureLine.push_back(inkInches(img, r.x, r.y, QRectF(0.5, 173.6 / 25, 7.8, 0.8 / 25)));
            // Half a unit wider than the box on each side, so the frame itself is measured. The
            // next area lies half a unit inside the frame and sees the digits alone.
            codeBox.push_back(inkInches(img, r.x, r.y, QRectF(170.5 / 25, 35.5 / 25, 20.0 / 25, 7.0 / 25)));
            codeText.push_back(inkInches(img, r.x, r.y, QRectF(171.5 / 25, 36.5 / 25, 18.0 / 25, 5.0 / 25)));
            sum.push_back(inkInches(img, r.x, r.y, QRectF(137.5 / 25, 58.5 / 25, 46.0 / 25, 4.0 / 25)));
        }
        auto near = [](const QRectF& a, const QRectF& b, double tol) {
            return std::abs(a.left() - b.left()) <= tol && std::abs(a.top() - b.top()) <= tol &&
                   std::abs(a.right() - b.right()) <= tol && std::abs(a.bottom() - b.bottom()) <= tol;
        };
        // One dot of the coarsest resolution, the finest step in which the places can agree.
        const double dot = 1.0 / 300;
        // The line is 180 units long, plus the thickness of the pen, which adds one dot to its
        // length and height.
        QVERIFY(near(signatureLine[0], QRectF(QPointF(19.0 / 25, 174.0 / 25), QSizeF(180.0 / 25 + dot, dot)), dot));
        QVERIFY(near(codeBox[0], QRectF(QPointF(171.0 / 25, 36.0 / 25), QSizeF(19.0 / 25 + dot, 6.0 / 25 + dot)), dot));
        for (std::size_t i = 1; i < std::size(resolutions); ++i) {
            QVERIFY2(near(signatureLine[i], signatureLine[0], dot), qPrintable(QString::number(i)));
            QVERIFY2(near(codeBox[i], codeBox[0], dot), qPrintable(QString::number(i)));
            // Text edges also move with the antialiasing of the glyphs: two dots.
            QVERIFY2(near(codeText[i], codeText[0], 2 * dot), qPrintable(QString::number(i)));
            QVERIFY2(near(sum[i], sum[0], 2 * dot), qPrintable(QString::number(i)));
        }
        // The sum ends 12 units inside its box, at x 172.
        QVERIFY(std::abs(sum[0].right() - 172.0 / 25) < 0.5 / 25);
    }

    // Items are painted in list order, so the text has to come after the line it covers. At 100
    // dpi a unit is 4 dots.
    void opaqueTextCoversWhatWasDrawnBefore() {
        PageDisplayList page;
        page.items.push_back(PageLine{10, 12, 40, 12});
        // Even an empty text paints its background here; leaving out blank values is the layout's
        // work. The box spans x 20 to 30, so the line from 10 to 40 must still show at 15 and 35
        // and be gone at 25.
        page.items.push_back(PageText{"", PrintFont::Bold, PrintAlign::Left, {20, 10, 10, 4}, 20, 10, true, true});
        QImage img = render(page, 100, 100);
        QVERIFY(dark(img, 15 * 4, 12 * 4));
        QVERIFY(!dark(img, 25 * 4, 12 * 4));
        QVERIFY(dark(img, 35 * 4, 12 * 4));
    }
};

QTEST_MAIN(PageRendererTest)
#include "pagerenderer_guitest.moc"
