#pragma once
// A task is what a window started by the frame works in: its own record buffers and the name of the
// procedure whose code runs. Forms and the print run use their caller's task.
#include <string>
#include <vector>

#include "data/records.h"

namespace dorv {

class Task {
public:
    explicit Task(std::string procedureName) { enterProcedure(std::move(procedureName)); }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    DorvenkiRecord DOR;
    DataFileRecord DTF;

    // A called procedure (a form, the print run) makes its name current until it ends.
    void enterProcedure(std::string name) { procedures_.push_back(std::move(name)); }
    void leaveProcedure() {
        if (!procedures_.empty()) procedures_.pop_back();
    }
    // Empty when no procedure of the task runs.
    std::string procedureName() const { return procedures_.empty() ? std::string() : procedures_.back(); }

private:
    std::vector<std::string> procedures_;
};

} // namespace dorv
