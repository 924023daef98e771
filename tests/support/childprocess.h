#pragma once
// A helper program of the tests (a *_child binary) in a process of its own, its standard output read
// line by line. Killed when the object goes while it still runs.
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dorv::test {

class ChildProcess {
public:
    ChildProcess(const std::string& program, std::vector<std::string> args) {
        const std::string path = std::string(DORVENKA_TEST_BIN_DIR) + "/" + program;
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~ChildProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out_) fclose(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // One line without its newline; empty when the child's output ended.
    std::string readLine() {
        char buf[256];
        if (!out_ || !fgets(buf, sizeof buf, out_)) return {};
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // The status waitpid gives: 0 for a normal exit with code 0.
    int wait() {
        int status = -1;
        if (pid > 0) waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

    pid_t pid = -1;

private:
    FILE* out_ = nullptr;
};

} // namespace dorv::test
