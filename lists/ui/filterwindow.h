#pragma once
// The filter window "Фильтр": a table of conditions (field, operator, value) on a list's registered
// fields, and the tab "Записанные фильтры" to save, load and delete named filters. It only edits
// conditions; the list applies them when the window reports Apply or Clear.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "lists/listfilter.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace dorv {

class MessageAnswerer;
class SavedFilters;

class FilterWindow : public QDialog {
public:
    enum class Outcome { Cancel, Apply, Clear };
    struct Result {
        Outcome outcome = Outcome::Cancel;
        std::vector<FilterCondition> conditions; // for Apply; empty for Clear
        // The saved filter the applied conditions are, loaded or saved here and left unchanged;
        // empty for conditions of no name.
        std::string name;
    };

    // Nothing is owned; fields, saved and answerer must outlive the window. Messages name the
    // saved filters' family as their procedure.
    FilterWindow(const FilterFieldList& fields, SavedFilters& saved, MessageAnswerer& answerer,
                 std::vector<FilterCondition> current, Ymd today, QWidget* parent = nullptr);

    // Shows the window without a nested event loop; done runs once when it closes, in every way it
    // can close, and the window deletes itself afterwards.
    static FilterWindow* open(const FilterFieldList& fields, SavedFilters& saved, MessageAnswerer& answerer,
                              std::vector<FilterCondition> current, Ymd today, QWidget* parent,
                              std::function<void(const Result&)> done);

    const Result& result() const { return result_; }
    // The conditions the table holds now, rows without a field left out.
    std::vector<FilterCondition> tableConditions() const;

private:
    void addRow(const FilterCondition* c);
    void setConditions(const std::vector<FilterCondition>& conditions);
    void rowFieldChanged(int row);
    // False, with the message shown and the row's value focused, when a condition cannot apply.
    bool checkTable();
    void apply();
    void clearAll();
    void save();
    void load();
    void remove();
    void refreshNames();
    void nameChanged();
    void say(const QString& text);
    bool askYesNo(const QString& text);
    void chainFocus();

    const FilterFieldList& fields_;
    SavedFilters& saved_;
    MessageAnswerer& answerer_;
    Ymd today_;
    Result result_;
    std::string named_; // the saved filter last loaded or saved here, and its conditions
    std::vector<FilterCondition> namedConditions_;

    QTabWidget* tabs_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLineEdit* name_ = nullptr;
    QListWidget* names_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *clear_ = nullptr;
    QPushButton *save_ = nullptr, *load_ = nullptr, *remove_ = nullptr;
};

// A saved filter chosen from the popup's "Просмотр", ready to apply: nullopt, with a message
// already shown, when it has gone or holds a condition this list cannot apply (it is skipped whole,
// so no filter is ever applied looser than it was saved).
std::optional<std::vector<FilterCondition>> loadSavedFilter(SavedFilters& saved, const FilterFieldList& fields,
                                                            const std::string& name, Ymd today,
                                                            MessageAnswerer& answerer);

} // namespace dorv
