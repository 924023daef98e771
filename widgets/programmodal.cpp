/*
 * Each scope adds one to a count kept as a property of the frame, which stays disabled until it is
 * 0 again.
 */
#include "widgets/programmodal.h"

#include <QVariant>
#include <algorithm>

namespace dorv {
namespace {
const char* const kDepth = "dorvenkaModalDepth";

void setDepth(QWidget* frame, int depth) {
    frame->setProperty(kDepth, depth);
    frame->setEnabled(depth == 0);
}
} // namespace

// An unset property reads as 0.
int ProgramModal::depth(const QWidget* frame) { return frame ? frame->property(kDepth).toInt() : 0; }

ProgramModal::ProgramModal(QWidget* frame) : frame_(frame) {
    if (frame_) setDepth(frame_, depth(frame_) + 1);
}

ProgramModal::~ProgramModal() {
    if (frame_) setDepth(frame_, std::max(0, depth(frame_) - 1));
}

} // namespace dorv
