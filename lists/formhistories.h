#pragma once
// The history copy of each form procedure for the whole run: the record of its last OK, kept by
// the procedure's name. Start-up owns the one store; a form takes its copy by its own name.
#include <any>
#include <map>
#include <stdexcept>
#include <string>

namespace dorv {

class FormHistories {
public:
    // The copy of a procedure, an empty record until its first OK. One procedure, one record type.
    template <typename Record>
    Record& of(const std::string& procedure) {
        std::any& slot = copies_[procedure];
        if (!slot.has_value()) slot.emplace<Record>();
        auto* copy = std::any_cast<Record>(&slot);
        if (!copy) throw std::logic_error("form history of " + procedure + " holds another record type");
        return *copy;
    }

private:
    // A map's values stay where they are: a form may hold its copy while others are added.
    std::map<std::string, std::any> copies_;
};

} // namespace dorv
