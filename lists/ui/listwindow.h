#pragma once
// One list window for every register, built from the register's description: the tabs of its sort
// orders with their locator entries, the list, the standard buttons and the register's own, the
// add/change/delete round trip through the register's form, the toolbar's commands, placement, and
// the filter over the list's columns with its saved filters, popup menu and tool window.
// The register writes only its description and its handlers.
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/fileaccess.h"
#include "data/recorddescription.h"
#include "data/task.h"
#include "lists/busyview.h"
#include "lists/filterfields.h"
#include "lists/formrun.h"
#include "lists/listdescription.h"
#include "lists/listfilter.h"
#include "lists/savedfilters.h"
#include "lists/ui/filterwindow.h"
#include "lists/ui/listpopup.h"
#include "lists/ui/listpresenter.h"
#include "widgets/dialogunits.h"
#include "widgets/navigation.h"
#include "widgets/services.h"

class QLineEdit;
class QTabWidget;

namespace dorv {

class FilterIndex;

// A form procedure as a list calls it: the task's record buffer is primed (insert) or freshly read
// (change, delete); done runs once, with the response and the saved record's position.
using FormProcedure = std::function<void(Services&, Task&, QWidget* caller, int request, std::function<void(FormResult)> done)>;

class ListWindowBase : public QWidget, public NavigationTarget {
public:
    ~ListWindowBase() override;

    void navigationCommand(int command) override;
    QMdiSubWindow* subWindow() const { return sub_; }
    PageTableView* table() const { return table_; }
    Task& task() { return *task_; }
    Services& services() { return services_; }
    bool formOpen() const { return formOpen_; }
    // A control of the description, by its name.
    template <typename W = QWidget>
    W* control(const char* name) const {
        return findChild<W*>(QString::fromLatin1(name));
    }

    // What "&Добавить", "&Изменить" and "&Удалить" do.
    void edit(int request);
    // The buttons and the frame's toolbar follow the list's rows.
    void updateButtons();

    // "&Фильтр": the filter window over the list's columns; the list takes no input while it is open.
    void openFilter();
    // "&Панель": the tool window "Действия списка".
    void openTools();
    // The list's filter from now on (none for no conditions), under the saved filter's name when it
    // is one; the title says a filter is on. False, with the message shown, when a condition cannot
    // apply, and the list keeps the filter it had.
    bool applyFilter(const std::vector<FilterCondition>& conditions, const std::string& name = {});
    const std::vector<FilterCondition>& filterConditions() const { return conditions_; }
    // Whether the list can start something of its own now: no form, no filter window open.
    bool idle() const { return !formOpen_ && !closed_ && !filterWindow_; }
    FilterWindow* filterWindow() const { return filterWindow_; }
    ListPopup* popup() const { return popup_; }
    // Null without a settings file to keep them in.
    SavedFilters* savedFilters() const { return saved_.get(); }

protected:
    ListWindowBase(Services& services, std::unique_ptr<Task> task, FileId file);
    // A register's own popup item; its key acts as choosing it does.
    struct OwnItem {
        QString text, name;
        QKeySequence key;
        bool needsRows = false;
        int command = 0; // the frame's toolbar command that acts as it does; 0 for none
        QString tip;     // that button's tooltip
        std::function<void()> act;
    };
    std::vector<OwnItem> ownItems_; // set before build()
    bool filesOpen() const { return filesOpen_; }

    struct Layout {
        WindowFrame frame;
        const std::vector<ListControl>* controls;
        std::vector<const char*> tabs;
        std::vector<const char*> locators; // per order, "" for none
        std::vector<LocatorKind> kinds;    // per order
    };
    // Builds the window around ops (made by the derived class once the table exists) and opens it.
    void build(const Layout& layout, const std::function<ListOps&(PageTableView*)>& makeList);

    // The record-specific half of edit(): read or prime, run the form, place the list afterwards.
    virtual void runEdit(int request) = 0;
    // A register's own button.
    virtual void ownButton(const std::string& name) = 0;
    // The record half of the filter: its fields, and putting the conditions on the list.
    virtual const FilterFieldList& filterFields() const = 0;
    virtual bool setPredicate(const std::vector<FilterCondition>& conditions, std::string* error) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void formEnded();

    Services& services_;
    std::unique_ptr<Task> task_;
    FileId file_;
    bool formOpen_ = false;
    bool closed_ = false;

private:
    void tabChanged(int index);
    void closing();
    QLineEdit* locatorEntry(int order) const;
    void filterClosed(const FilterWindow::Result& result);
    void applySaved(const std::string& name);
    void say(const std::string& text);
    void showTitle();

    ListOps* ops_ = nullptr;
    QPointer<QMdiSubWindow> sub_;
    QObject* subObject_ = nullptr; // for comparisons in the filter while the window is destroyed
    QTabWidget* sheet_ = nullptr;
    PageTableView* table_ = nullptr;
    QObject* viewport_ = nullptr; // the table's, whose mouse events the filter sees
    std::string procedure_;
    std::vector<QLineEdit*> locators_;
    std::vector<std::pair<QWidget*, int>> onTab_; // controls shown on one tab only
    std::vector<QWidget*> needRows_;              // "&Изменить", "&Удалить"
    bool filesOpen_ = false;

    ListButtons buttons_;
    ListPopup* popup_ = nullptr;
    QPointer<FilterWindow> filterWindow_;
    std::unique_ptr<FilterIndex> ownIndex_; // when start-up hands over none
    std::unique_ptr<SavedFilters> saved_;
    std::vector<FilterCondition> conditions_;
    std::string filterName_; // of the saved filter in force, Windows-1251
    QString title_;
};

template <typename Record>
class ListWindow;

template <typename Record>
struct ListItem {
    const char* text = ""; // "&" before its Alt letter
    const char* name = ""; // object name of its popup action
    QKeySequence key;      // empty for none
    bool needsRows = false; // disabled while the list is empty
    int command = 0;         // the frame's toolbar command that acts as it does; 0 for none
    const char* tip = "";    // that button's tooltip
    std::function<void(ListWindow<Record>&)> act;
};

template <typename Record>
struct ListHandlers {
    FormProcedure form;
    // The register's own buttons (ListRole::Own), by control name.
    std::map<std::string, std::function<void(ListWindow<Record>&)>> buttons;
    // The register's own popup items, after "&Удалить".
    std::vector<ListItem<Record>> items;
};

template <typename Record>
class ListWindow : public ListWindowBase {
public:
    // Opens the files and the window; when the files cannot be opened the window goes again at once.
    ListWindow(Services& services, const ListDescription<Record>& d, ListHandlers<Record> handlers)
        : ListWindowBase(services, std::make_unique<Task>(d.frame.procedure), d.file), handlers_(std::move(handlers)) {
        if (!filesOpen()) return;
        Layout layout{d.frame, &d.controls, {}, {}, {}};
        for (const auto& o : d.orders) {
            layout.tabs.push_back(o.tab);
            layout.locators.push_back(o.locatorControl);
            layout.kinds.push_back(o.locator);
        }
        addFilterColumns(filter_, d.columns, services_.longDate);
        for (const ListItem<Record>& item : handlers_.items)
            ownItems_.push_back({QString::fromUtf8(item.text), QString::fromLatin1(item.name), item.key, item.needsRows,
                                 item.command, QString::fromUtf8(item.tip), [this, act = item.act] {
                                     if (act) act(*this);
                                 }});
        build(layout, [&](PageTableView* table) -> ListOps& {
            DialogUnits du(font());
            list_ = std::make_unique<ListPresenter<Record>>(table, d.columns, services_.longDate, du.baseWidth());
            for (const auto& o : d.orders)
                list_->addOrder({std::make_unique<BusyWhileFiltered<Record>>(RecordTraits<Record>::view(*services_.files, *task_, o.key),
                                                                             services_.busy),
                                 o.thumb, Locator<Record>(o.locator, o.locatorPicture, o.locatorField, services_.longDate),
                                 {}, {}, RecordTraits<Record>::view(*services_.files, *task_, o.key)});
            return *list_;
        });
    }

    ListPresenter<Record>& list() { return *list_; }
    // A new record that starts as the highlighted one: copy puts into the primed record (its new
    // number reserved) what it takes over; then the form runs as for "&Добавить".
    void insertCopy(const std::function<void(Record& primed, const Record& highlighted)>& copy) {
        if (!idle() || !list_->pager().current()) return;
        const PageRow<Record> highlighted = *list_->pager().current();
        Record& buffer = bufferOf<Record>(*task_);
        auto& files = *services_.files;
        if (files.ReadForChange(*task_, file_, highlighted.position) != ResultOk) return giveUp();
        const Record from = buffer;
        if (files.PrepareNew(*task_, file_) != ResultOk) return giveUp();
        copy(buffer, from);
        openForm(InsertRequest, highlighted);
    }
    // The rows the list shows now, as a filter (an empty one when all).
    FieldFilter<Record> currentFilter() const {
        return filter_.predicate(filterConditions(), ymdFromDate(today())).value_or(FieldFilter<Record>());
    }
    // The highlighted record, read again into the task's buffer (own buttons such as printing).
    Record& readHighlighted() {
        Record& buffer = bufferOf<Record>(*task_);
        buffer.clear();
        if (const auto* row = list_->pager().current())
            if (services_.files->ReadForChange(*task_, file_, row->position) != ResultOk) buffer.clear();
        return buffer;
    }

protected:
    void runEdit(int request) override {
        auto& pager = list_->pager();
        std::optional<PageRow<Record>> highlighted;
        if (pager.current()) highlighted = *pager.current();
        if (!highlighted && request != InsertRequest) return;
        auto& files = *services_.files;
        // A new record starts cleared, so an insert need not re-read (nor report) the highlighted one.
        if (request != InsertRequest && files.ReadForChange(*task_, file_, highlighted->position) != ResultOk)
            return giveUp();
        if (request == InsertRequest && files.PrepareNew(*task_, file_) != ResultOk) return giveUp();
        openForm(request, highlighted);
    }

    void ownButton(const std::string& name) override {
        auto it = handlers_.buttons.find(name);
        if (it != handlers_.buttons.end()) it->second(*this);
    }

    const FilterFieldList& filterFields() const override { return filter_; }
    bool setPredicate(const std::vector<FilterCondition>& conditions, std::string* error) override {
        auto predicate = filter_.predicate(conditions, ymdFromDate(today()), error);
        if (!predicate) return false;
        list_->setFilter(*predicate);
        return true;
    }

private:
    // No form when the record cannot be had: the list is shown afresh, as after a cancelled form.
    void giveUp() {
        list_->reread();
        table()->setFocus(Qt::OtherFocusReason);
    }
    void openForm(int request, const std::optional<PageRow<Record>>& highlighted) {
        formOpen_ = true;
        // Not a QPointer: while the window is being destroyed it still holds the half-gone object.
        std::weak_ptr<int> alive = life_;
        handlers_.form(services_, *task_, this, request, [this, alive, request, highlighted](FormResult r) {
            if (!alive.expired()) placeAfterForm(request, r, highlighted);
        });
    }
    void placeAfterForm(int request, const FormResult& r, const std::optional<PageRow<Record>>& highlighted) {
        formEnded();
        if (closed_) return;
        if (r.response == ResponseCompleted && request == DeleteRequest && highlighted) list_->afterDelete(*highlighted);
        else if (r.response == ResponseCompleted && r.position != 0) list_->afterSave(r.position);
        else list_->reread();
        table()->setFocus(Qt::OtherFocusReason);
    }

    ListHandlers<Record> handlers_;
    ListFilter<Record> filter_;
    std::unique_ptr<ListPresenter<Record>> list_;
    std::shared_ptr<int> life_ = std::make_shared<int>(); // last: the first to go
};

// A new list window in a task of its own, as an MDI child of services.mdi.
template <typename Record>
ListWindow<Record>* openListWindow(Services& services, const ListDescription<Record>& d, ListHandlers<Record> handlers) {
    return new ListWindow<Record>(services, d, std::move(handlers));
}

} // namespace dorv
