#pragma once
// The print preview "Просмотр отчёта": the print run hands it the laid-out pages and learns whether
// to print and which pages.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace dorv {

struct PageDisplayList;
struct Services;

// The laid-out pages as the preview sees them.
struct PreviewPages {
    int count = 0;
    QSizeF sheet; // the sheet in layout units (1/25 inch)
    // Paints page `index` (0-based) so that the sheet fills `target`, given in the painter's
    // device coordinates, white background included.
    std::function<void(QPainter& painter, int index, const QRectF& target)> paint;
};

struct PreviewOutcome {
    bool print = false;
    QString pagesToPrint; // the page list text as the user left it (see selectedPages)
};

// The laid-out pages as the preview paints them, each on a white sheet; pages must outlive the result.
PreviewPages previewPages(const std::vector<PageDisplayList>& pages);

// Shows the preview modal to the whole program and returns when it closes. With no pages nothing
// is shown and nothing is printed.
PreviewOutcome showPrintPreview(Services& services, QWidget* frame, const PreviewPages& pages);

} // namespace dorv
