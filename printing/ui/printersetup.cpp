/*
 * Finds a printer and fixes the sheet on it. choosePrinter comes first, then setUpSheet, which
 * consults paperFor only for a native printer, because other output has no device list to ask. A
 * printer passed in stays the caller's, while a default one is owned by the returned PrinterChoice
 * and lives as long as it does.
 */
#include "printing/ui/printersetup.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace dorv {

QPageSize paperFor(const QList<QPageSize>& offered, bool customSizes) {
    const QPageSize a4(QPageSize::A4);
    for (const QPageSize& s : offered)
        if (s.id() == QPageSize::A4) return s;
    if (customSizes || offered.isEmpty()) return QPageSize(a4.size(QPageSize::Millimeter), QPageSize::Millimeter, QStringLiteral("A4"));
    auto distance = [&](const QPageSize& s) {
        QSizeF m = s.size(QPageSize::Millimeter), want = a4.size(QPageSize::Millimeter);
        // A sheet offered landscape counts as its portrait self.
        if (m.width() > m.height()) m.transpose();
        // Adds both differences in millimetres: Letter, 215.9 by 279.4, lies 5.9 + 17.6 = 23.5
        // from A4's 210 by 297.
        return std::abs(m.width() - want.width()) + std::abs(m.height() - want.height());
    };
    QPageSize best = offered.front();
    // Strictly less, so of two equally near sizes the one offered first stays.
    for (const QPageSize& s : offered)
        if (distance(s) < distance(best)) best = s;
    return best;
}

void setUpSheet(QPrinter& printer) {
    QPageSize paper(QPageSize::A4);
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPrinterInfo info(printer);
        paper = paperFor(info.supportedPageSizes(), info.supportsCustomPageSizes());
    }
    printer.setPageSize(paper);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
}

PrinterChoice choosePrinter(QPrinter* chosen) {
    PrinterChoice c;
    if (chosen) {
        // The lookup by name applies to native printers only; a PDF printer has no queue to find.
        if (chosen->outputFormat() == QPrinter::NativeFormat &&
            (!chosen->isValid() || QPrinterInfo::printerInfo(chosen->printerName()).isNull())) {
            c.errorCode = kPrinterNotFound;
            return c;
        }
        c.printer = chosen;
        return c;
    }
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A queue set up without a default: the system prints on the first one, and so do we.
    if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty()) info = QPrinterInfo::availablePrinters().front();
    if (info.isNull()) return c;
    c.owned = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Stays valid when c is returned, as moving the unique_ptr does not move the printer.
    c.printer = c.owned.get();
    return c;
}

QString printerTitle(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName();
    return printer.printerName();
}

} // namespace dorv
