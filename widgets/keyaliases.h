#pragma once
// Ctrl+Insert copies, Shift+Insert pastes, Shift+Delete cuts, in every window of the program: an
// application-wide filter swallows the stroke (press and release) and gives the focus widget the
// Ctrl+C, Ctrl+V or Ctrl+X stroke instead, so no list or form sees Insert or Delete for them.
#include <memory>

class QApplication;
class QObject;

namespace dorv {

// The filter stays installed while the returned object lives.
[[nodiscard]] std::unique_ptr<QObject> installKeyAliases(QApplication& app);

} // namespace dorv
