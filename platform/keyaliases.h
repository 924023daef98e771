#pragma once
// Ctrl+Insert copies, Shift+Insert pastes, Shift+Delete cuts, in every window of the program: an
// application-wide filter swallows the stroke (press and release) and gives the focus widget the
// Ctrl+C, Ctrl+V or Ctrl+X stroke instead, so no list or form sees Insert or Delete for them.
class QApplication;

namespace dorv {

void installKeyAliases(QApplication& app);

} // namespace dorv
