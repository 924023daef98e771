#pragma once
// Shared by the start-up benchmark's programs: tells the parent process, through standard output,
// the moment a main window is on the screen and the peak memory at that moment.
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// The peak resident size so far (VmHWM), KiB.
inline long peakKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

inline void reportMoment(const char* what) {
    std::printf("%s %ld\n", what, peakKib());
    std::fflush(stdout);
}

// "Shown": the main window's first show has been handled and the event loop runs again.
class ShownProbe : public QObject {
  public:
    explicit ShownProbe(const char* what) : what_(what) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Show && qobject_cast<QMainWindow*>(watched)) {
            reported_ = true;
            QTimer::singleShot(0, [this] { reportMoment(what_); });
        }
        return false;
    }

  private:
    const char* what_;
    bool reported_ = false;
};
