/*
 * Wraps laid-out pages in a paint callback and runs the preview window over them. A ready-made
 * window is used when one is spare, otherwise one is built on the spot; either way it gets its
 * pages before it runs.
 */
#include "printing/ui/printpreview.h"

#include <QPainter>

#include "printing/pagedisplay.h"
#include "printing/ui/pagerenderer.h"
#include "printing/ui/previewspare.h"
#include "printing/ui/previewwindow.h"
#include "widgets/services.h"

namespace dorv {

PreviewPages previewPages(const std::vector<PageDisplayList>& pages) {
    PreviewPages p;
    p.count = static_cast<int>(pages.size());
    p.sheet = QSizeF(kSheetWidth, kSheetHeight);
    p.paint = [&pages](QPainter& painter, int index, const QRectF& target) {
        painter.fillRect(target, Qt::white);
        // The resolution stretches the sheet to the target: a target twice as wide as kSheetWidth
        // gives twice kUnitsPerInch across.
        PageDevice device{target.width() * kUnitsPerInch / kSheetWidth, target.height() * kUnitsPerInch / kSheetHeight,
                          -target.topLeft()};
        renderPage(painter, pages[static_cast<std::size_t>(index)], device);
    };
    return p;
}

PreviewOutcome showPrintPreview(Services& services, QWidget* frame, const PreviewPages& pages) {
    if (pages.count <= 0 || !pages.paint) return {};
    std::unique_ptr<PreviewWindow> window = services.previewSpare ? services.previewSpare->take(frame) : nullptr;
    if (!window) window = std::make_unique<PreviewWindow>(services, frame);
    window->setPages(pages);
    const PreviewOutcome outcome = window->run();
    // The used window is destroyed before the next spare is asked for.
    window.reset();
    if (services.previewSpare) services.previewSpare->prepareWhenIdle();
    return outcome;
}

} // namespace dorv
