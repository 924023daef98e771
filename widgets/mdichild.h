#pragma once
// An MDI child of the frame for a window procedure: system menu, maximise box, sizing border, its
// title and help topic; it goes when closed.
#include "base/windowdescription.h"

class QMdiSubWindow;
class QWidget;

namespace dorv {

struct Services;

QMdiSubWindow* addMdiChild(Services& services, QWidget* contents, const WindowFrame& frame);

} // namespace dorv
