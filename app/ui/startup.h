#pragma once
// The composition root: start-up, the frame, shutdown. main() only creates the QApplication.
#include <functional>
#include <string>

class QApplication;

namespace dorv {

class MainFrame;
class MessageAnswerer;

// Maps the font names the windows use onto installed fonts and makes the window font the default.
void installProgramFonts();

// What tests and benchmarks may put in place of the program's own parts.
struct ProgramHooks {
    // Runs once the frame has opened; the program is driven through it.
    std::function<void(MainFrame&)> onOpened;
    // Answers every message box of the run; null: the program's own boxes.
    MessageAnswerer* answerer = nullptr;
    // Whether the folder of the local files lies on a network file system; empty: ask the system.
    std::function<bool(const std::string& folder)> onNetworkDisk;
};

// Start-up in its order, then `Main` until the frame has closed, then shutdown. Runs in the current
// folder (the settings and data files live there). Returns the exit code, always 0. When the settings
// file names a store that cannot be used, the program says so and ends before the frame, writing
// nothing.
int runProgram(QApplication& app, const ProgramHooks& hooks);
int runProgram(QApplication& app, const std::function<void(MainFrame&)>& onOpened = {});

} // namespace dorv
