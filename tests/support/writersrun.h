#pragma once
// Writer processes (store_child write, see support/writers.h) on one place, one per mix, and the files
// checked afterwards: for the concurrency tests and the several-writers bench.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/childprocess.h"
#include "tests/support/writers.h"

namespace dorv::test {

struct WritersRun {
    int fatalEnds = 0, otherEnds = 0, boxes = 0;
    std::map<std::string, int> titles; // the boxes the writers met, by title
    WritersCheck check;
};

// address: "sqlite:<folder>" or "pg:<conninfo>"; files: a file access layer of this process on it.
// The logs go to the current folder.
inline WritersRun runWriters(const std::string& address, FileAccess& files, const std::vector<std::string>& mixes, int ms) {
    {
        // Laid out first: only the writing is contended.
        Task t{"BrowseDorvenki"};
        files.OpenForUse(t, FileId::Dorvenki);
        files.OpenForUse(t, FileId::DataFile);
        files.CloseAfterUse(t, FileId::DataFile);
        files.CloseAfterUse(t, FileId::Dorvenki);
    }
    WritersRun run;
    std::vector<std::unique_ptr<ChildProcess>> writers;
    std::vector<std::string> logs;
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        logs.push_back(std::filesystem::current_path().string() + "/writer" + std::to_string(i) + ".log");
        writers.push_back(std::make_unique<ChildProcess>(
            "store_child", std::vector<std::string>{"write", address, mixes[i], std::to_string(ms), std::to_string(i + 1), logs.back()}));
    }
    for (auto& w : writers) {
        const std::string counts = w->readLine();
        if (counts.find("boxes=") != std::string::npos) run.boxes += std::atoi(counts.substr(counts.find("boxes=") + 6).c_str());
        for (std::string line = w->readLine(); !line.empty() && line != "end"; line = w->readLine())
            run.titles[line.substr(line.find(' ') + 1)] += std::atoi(line.c_str());
        const int status = w->wait();
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ++run.fatalEnds;
        else if (status != 0) ++run.otherEnds;
    }
    run.check = checkWriters(files, logs);
    return run;
}

inline void printFigures(const std::string& store, const char* what, const WritersRun& run, double seconds = 0) {
    std::string titles;
    for (auto& [title, n] : run.titles) titles += (titles.empty() ? "" : ", ") + title + " " + std::to_string(n);
    std::printf("[ figures  ] %s, %s: %d writes%s, %d orders, %d payees; %d orphans, %d duplicates, %d lost updates, "
                "%d fatal ends, %d other ends; boxes %d: %s\n",
                store.c_str(), what, run.check.writes,
                seconds > 0 ? (" (" + std::to_string(static_cast<int>(run.check.writes / seconds)) + "/s)").c_str() : "",
                run.check.orders, run.check.payees, run.check.orphans, run.check.duplicates, run.check.lostUpdates,
                run.fatalEnds, run.otherEnds, run.boxes, titles.c_str());
}

} // namespace dorv::test
