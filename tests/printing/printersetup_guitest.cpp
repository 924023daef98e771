// The sheet set on the printer: A4 where it can be had, else the nearest, always portrait.
#include <QPrinter>
#include <QTest>

#include "printing/ui/printersetup.h"

using namespace dorv;

class PrinterSetupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paperNearestA4() {
        const QPageSize a4(QPageSize::A4), letter(QPageSize::Letter), a3(QPageSize::A3), a5(QPageSize::A5), legal(QPageSize::Legal);
        // ExactMatch keeps the sheet wider than tall. A match that ignored orientation could turn
        // it into plain A4, and the last row would then repeat the first.
        const QPageSize a4Landscape(QSizeF(297, 210), QPageSize::Millimeter, QStringLiteral("wide"), QPageSize::ExactMatch);
        struct Case {
            const char* name;
            QList<QPageSize> offered;
            bool custom;
            QSizeF wantMm;
        } cases[] = {
            {"A4 offered", {letter, a4}, false, {210, 297}},
            {"custom size taken", {letter, a3}, true, {210, 297}},
            {"nearest: Letter", {a3, letter, a5}, false, letter.size(QPageSize::Millimeter)},
            {"nearest: Legal over A3", {a3, legal}, false, legal.size(QPageSize::Millimeter)},
            {"a landscape sheet counts as portrait", {a3, a4Landscape}, false, {297, 210}},
        };
        for (const Case& c : cases) {
            QSizeF got = paperFor(c.offered, c.custom).size(QPageSize::Millimeter);
            // Half a millimetre of slack covers sizes rounded to whole points, about 0.35 mm each.
            // In the Legal row, 216 x 356 misses A4 by 6 and 59 mm, A3 by 87 and 123, so Legal
            // wins.
            QVERIFY2(std::abs(got.width() - c.wantMm.width()) < 0.5 && std::abs(got.height() - c.wantMm.height()) < 0.5, c.name);
        }
    }

    void sheetIsA4PortraitFromItsCorner() {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        // Starts from the wrong size and orientation, so the checks below can't pass on the
        // printer's defaults: setUpSheet has to change both.
        pdf.setPageSize(QPageSize(QPageSize::Letter));
        pdf.setPageOrientation(QPageLayout::Landscape);
        setUpSheet(pdf);
        QCOMPARE(pdf.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(pdf.pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(pdf.fullPage());
    }
};

QTEST_MAIN(PrinterSetupTest)
#include "printersetup_guitest.moc"
