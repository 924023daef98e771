#pragma once
// The composition root: start-up, the frame, shutdown. main() only creates the QApplication.
#include <functional>

class QApplication;

namespace dorv {

class MainFrame;

// Maps the font names the windows use onto installed fonts and makes the window font the default.
void installProgramFonts();

// Start-up in its order, then `Main` until the frame has closed, then shutdown. Runs in the current
// folder (the settings and data files live there). onOpened runs once the frame has opened; tests and
// benchmarks drive the program through it. Returns the exit code, always 0.
int runProgram(QApplication& app, const std::function<void(MainFrame&)>& onOpened = {});

} // namespace dorv
