#pragma once
// The printer a print run uses and the sheet set on it: A4 portrait, drawn from the sheet's corner.
#include <QList>
#include <QPageSize>
#include <QString>
#include <memory>

class QPrinter;

namespace dorv {

// A4 when offered; else an A4-sized page of the user's own size when the printer takes one; else the
// offered size nearest A4.
QPageSize paperFor(const QList<QPageSize>& offered, bool customSizes);

// Sets the paper and portrait, whatever the printer's own settings.
void setUpSheet(QPrinter& printer);

struct PrinterChoice {
    QPrinter* printer = nullptr;      // nullptr: no printer, the page is laid out for the screen only
    std::unique_ptr<QPrinter> owned;  // the default printer, made for this run
    int errorCode = 0;                // a printer was named but cannot be opened
};

// The printer chosen in the frame, else the system's default printer. A chosen one that no longer
// exists gives the code of a printer not found.
PrinterChoice choosePrinter(QPrinter* chosen);
inline constexpr int kPrinterNotFound = 4107;

// How the user knows the printer: its queue, or the file a PDF goes to.
QString printerTitle(const QPrinter& printer);

} // namespace dorv
