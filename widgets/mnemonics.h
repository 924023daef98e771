#pragma once
// Alt letters as on Windows: the active window's own controls take the letter first (in the frame,
// those of the active MDI child); the window's menu bar gets it only when no enabled, visible
// control has it. The letter is the one the key press itself carries, in the keyboard layout in
// effect for that press.
#include <memory>

class QApplication;
class QObject;

namespace dorv {

// The filter stays installed while the returned object lives.
[[nodiscard]] std::unique_ptr<QObject> installMnemonics(QApplication& app);

} // namespace dorv
