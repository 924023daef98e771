#include "printing/ui/printpreview.h"

namespace dorv {

// Placeholder until the preview window lands: shows nothing and prints nothing.
PreviewOutcome showPrintPreview(Services&, QWidget*, const PreviewPages&) {
    return {};
}

} // namespace dorv
