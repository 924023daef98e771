/*
 * Runs a PreviewWindow until it closes, or returns a default outcome when there is nothing to
 * paint.
 */
#include "printing/ui/printpreview.h"

#include "printing/ui/previewwindow.h"

namespace dorv {

PreviewOutcome showPrintPreview(Services& services, QWidget* frame, const PreviewPages& pages) {
    if (pages.count <= 0 || !pages.paint) return {};
    PreviewWindow window(services, frame, pages);
    return window.run();
}

} // namespace dorv
