// Start-up time and peak memory of the program against a bare QMainWindow in a minimal program of
// its own (startup_barewindow), measured in one run. Each start is a fresh process in a fresh folder;
// the kinds alternate. Three moments of the program are taken, each in time and memory alike: the
// installed program itself from its start to the frame's first paint (DORVENKA_EXIT_AFTER_PAINT ends
// it there), against the bare window with one menu title in the program's font, started and ended
// the same way; and, in-process, the frame on the screen (before its splash exists) and the splash on
// the screen over it.
//   startup_guibench [rounds]      prints the figures and the ratios (goal: at most 1.2 both)
// Without a display it runs on the offscreen platform.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/ui/frame.h"
#include "app/ui/startup.h"
#include "startupprobe.h"

namespace {

int runProgram(char** argv) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    ShownProbe probe("shown");
    app.installEventFilter(&probe);
    return dorv::runProgram(app, [](dorv::MainFrame& frame) {
        // The frame has started its splash; once that has been shown, the second moment.
        QTimer::singleShot(0, &frame, [&frame] {
            reportMoment("splash");
            frame.close();
        });
    });
}

struct Moment {
    double ms = 0;
    double kib = 0;
};

// Runs exe with one argument (may be empty) in a fresh folder. Each moment it reports is timed from
// the fork, with the peak memory the child saw then. Asked for no moment, it runs until it ends after
// its first paint (DORVENKA_EXIT_AFTER_PAINT); "painted" is then its end, with its peak resident size.
std::map<std::string, Moment> start(const std::string& exe, const char* arg, const std::vector<std::string>& moments = {}) {
    const bool untilPainted = moments.empty();
    char folder[] = "/tmp/dorvenka-bench-XXXXXX";
    if (!mkdtemp(folder)) std::exit(2);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::exit(2);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder) != 0) _exit(2);
        // The platform's chatter would drown the figures; a failed start shows in the exit status.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(untilPainted ? quiet : pipeFds[1], STDOUT_FILENO);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(pipeFds[0]);
        if (untilPainted) setenv("DORVENKA_EXIT_AFTER_PAINT", "1", 1);
        if (*arg) execl(exe.c_str(), exe.c_str(), arg, static_cast<char*>(nullptr));
        else execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(2);
    }
    close(pipeFds[1]);
    std::map<std::string, Moment> got;
    std::string pending;
    char buffer[256];
    ssize_t n;
    while (got.size() < moments.size() && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            const std::string line = pending.substr(0, nl);
            const std::size_t space = line.find(' ');
            if (space != std::string::npos) got[line.substr(0, space)] = {ms, std::atof(line.c_str() + space + 1)};
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (untilPainted)
        got["painted"] = {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count(),
                          static_cast<double>(usage.ru_maxrss)};
    if (got.size() < moments.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s: start failed (status %d)\n", exe.c_str(), arg, status);
        std::exit(1);
    }
    std::string cleanup = std::string("rm -rf '") + folder + "'";
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder);
    return got;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians of one moment over the rounds.
struct Series {
    std::vector<double> ms, kib;
    void add(const Moment& m) {
        ms.push_back(m.ms);
        kib.push_back(m.kib);
    }
    double time() const { return median(ms); }
    double memory() const { return median(kib); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0) return runProgram(argv);

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 1);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 2;
    self[len] = '\0';
    const std::string program = self;
    const std::string bare = program.substr(0, program.rfind('/') + 1) + "startup_barewindow";

    const std::vector<std::string> shown{"shown"}, both{"shown", "splash"};
    start(bare, "", shown); // warms the file cache for both
    start(program, "--program", both);
    start(DORVENKA_PROGRAM, "");
    Series plain, text, font, frame, splash, fontPainted, programPainted;
    std::vector<double> timeRatios, memoryRatios; // pair by pair
    for (int i = 0; i < rounds; ++i) {
        const Moment bareOne = start(bare, "--font")["painted"], ours = start(DORVENKA_PROGRAM, "")["painted"];
        fontPainted.add(bareOne);
        programPainted.add(ours);
        timeRatios.push_back(ours.ms / bareOne.ms);
        memoryRatios.push_back(ours.kib / bareOne.kib);
        plain.add(start(bare, "", shown)["shown"]);
        text.add(start(bare, "--text", shown)["shown"]);
        font.add(start(bare, "--font", shown)["shown"]);
        auto p = start(program, "--program", both);
        frame.add(p["shown"]);
        splash.add(p["splash"]);
    }
    const auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.2f (%.2f-%.2f)", v[v.size() / 2], v.front(), v.back());
        return std::string(figures);
    };
    std::printf("from the process's start to its main window's first paint; medians, ratios pair by pair: "
                "median (min-max)\n");
    std::printf("bare window, a menu title in the program's font: %7.1f ms %8.0f KiB\n", fontPainted.time(),
                fontPainted.memory());
    std::printf("the program, its frame:                          %7.1f ms %8.0f KiB  ratio time %s, memory %s "
                "(goal <= 1.20 both)\n",
                programPainted.time(), programPainted.memory(), spread(timeRatios).c_str(),
                spread(memoryRatios).c_str());
    const double tb = plain.time(), mb = plain.memory();
    std::printf("platform %s, %d rounds, medians; bare = a QMainWindow in a program of its own\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default", rounds);
    std::printf("bare window:             %7.1f ms %8.0f KiB\n", tb, mb);
    std::printf("  with one menu title:   %7.1f ms %8.0f KiB\n", text.time(), text.memory());
    std::printf("  in the program's font: %7.1f ms %8.0f KiB\n", font.time(), font.memory());
    std::printf("program, frame shown:    %7.1f ms %8.0f KiB  ratio time %.2f, memory %.2f (goal <= 1.50)\n",
                frame.time(), frame.memory(), frame.time() / tb, frame.memory() / mb);
    std::printf("program, splash shown:   %7.1f ms %8.0f KiB  ratio time %.2f, memory %.2f\n", splash.time(),
                splash.memory(), splash.time() / tb, splash.memory() / mb);
    return 0;
}
