// Start-up time to the frame shown and peak memory of the program, against a bare QMainWindow
// program, measured in one run. Each start is a fresh process; the two kinds alternate.
//   startup_guibench [rounds]      prints the figures and the ratios (goal: at most 1.5 both)
// Without a display it runs on the offscreen platform.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/ui/frame.h"
#include "app/ui/startup.h"

namespace {

// The child tells the parent the moment its window is on the screen.
void reportShown() {
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
}

// "Shown": the main window's first show has been handled and the event loop runs again. The same
// moment for both programs, before the frame goes on to start its splash.
class ShownWatch : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Show && qobject_cast<QMainWindow*>(watched)) {
            reported_ = true;
            QTimer::singleShot(0, [] { reportShown(); });
        }
        return false;
    }

  private:
    bool reported_ = false;
};

// withText: one menu title, so the font set-up that any window with text pays is in the figure too;
// programFont: that title in the program's own font, the font set-up of the program alone.
int runBare(int argc, char** argv, bool withText, bool programFont = false) {
    QApplication app(argc, argv);
    ShownWatch watch;
    app.installEventFilter(&watch);
    if (programFont) dorv::installProgramFonts();
    QMainWindow window;
    if (withText) window.menuBar()->addMenu(QStringLiteral("&Файл"));
    window.resize(641, 465);
    window.show();
    QTimer::singleShot(0, &window, [&] { window.close(); });
    return app.exec();
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    ShownWatch watch;
    app.installEventFilter(&watch);
    return dorv::runProgram(app, [](dorv::MainFrame& frame) { frame.close(); });
}

struct Sample {
    double ms = 0;
    long peakKb = 0;
};

// Starts this program in the given mode inside a fresh folder; times it up to "shown".
Sample start(const char* self, const char* mode) {
    char folder[] = "/tmp/dorvenka-bench-XXXXXX";
    if (!mkdtemp(folder)) std::exit(2);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(2);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder) != 0) _exit(2);
        dup2(pipeFds[1], STDOUT_FILENO);
        // The platform's chatter would drown the figures; a failed start shows in the exit status.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(pipeFds[0]);
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(2);
    }
    close(pipeFds[1]);
    Sample s;
    std::string got;
    char buffer[64];
    ssize_t n;
    while (got.find("shown\n") == std::string::npos && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(n));
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.peakKb = usage.ru_maxrss;
    if (got.find("shown\n") == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s start failed (status %d)\n", mode, status);
        std::exit(1);
    }
    std::string cleanup = std::string("rm -rf '") + folder + "'";
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return runBare(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--bare-text") == 0) return runBare(argc, argv, true);
    if (argc > 1 && std::strcmp(argv[1], "--bare-font") == 0) return runBare(argc, argv, true, true);
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0) return runProgram(argc, argv);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 1);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 2;
    self[len] = '\0';

    start(self, "--bare"); // warms the file cache for both
    start(self, "--program");
    std::vector<double> bareMs, programMs, bareKb, programKb, textMs, fontMs;
    for (int i = 0; i < rounds; ++i) {
        Sample b = start(self, "--bare");
        Sample t = start(self, "--bare-text");
        Sample f = start(self, "--bare-font");
        Sample p = start(self, "--program");
        fontMs.push_back(f.ms);
        textMs.push_back(t.ms);
        bareMs.push_back(b.ms);
        programMs.push_back(p.ms);
        bareKb.push_back(static_cast<double>(b.peakKb));
        programKb.push_back(static_cast<double>(p.peakKb));
    }
    const double tb = median(bareMs), tp = median(programMs);
    const double mb = median(bareKb), mp = median(programKb);
    std::printf("platform %s, %d rounds, medians\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default", rounds);
    std::printf("start-up to shown: bare %.1f ms, program %.1f ms, ratio %.2f (goal <= 1.50)\n", tb, tp,
                tp / tb);
    std::printf("  (a bare window with one menu title, for reference: %.1f ms, ratio %.2f)\n", median(textMs),
                tp / median(textMs));
    std::printf("  (the same in the program's font: %.1f ms, ratio to bare %.2f, program to it %.2f)\n",
                median(fontMs), median(fontMs) / tb, tp / median(fontMs));
    std::printf("peak memory:       bare %.0f KiB, program %.0f KiB, ratio %.2f (goal <= 1.50)\n", mb, mp,
                mp / mb);
    return 0;
}
