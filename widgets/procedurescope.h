#pragma once
// Makes a procedure's name the one the error manager's messages carry while its window is open,
// and puts the previous name back when the window closes.
#include <string>

#include "data/errormanager.h"
#include "widgets/services.h"

namespace dorv {

class ProcedureScope {
public:
    ProcedureScope(Services& services, std::string name) : errors_(services.errors) {
        if (!errors_) return;
        previous_ = errors_->procedureName();
        errors_->setProcedureName(std::move(name));
    }
    ~ProcedureScope() { end(); }
    ProcedureScope(const ProcedureScope&) = delete;
    ProcedureScope& operator=(const ProcedureScope&) = delete;

    void end() {
        if (errors_) errors_->setProcedureName(previous_);
        errors_ = nullptr;
    }

private:
    ErrorManager* errors_;
    std::string previous_;
};

} // namespace dorv
