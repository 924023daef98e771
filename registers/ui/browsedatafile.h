#pragma once
// The payee list window "Получатели платежей".
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "data/records.h"
#include "platform/listmanager.h"
#include "platform/navigation.h"

class QLineEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace dorv {

struct Services;
class Task;

// Opens a new copy of the list in a new task, as an MDI child of services.mdi.
void BrowseDataFile(Services& services);

// The window's contents (the MDI child's widget); names of its controls as the tests find them:
// "sheet", "numberLocator", "nameLocator", "list", "filter", "insert", "change", "delete", "panel",
// "select", "close".
class BrowseDataFileWindow : public QWidget, public NavigationTarget {
public:
    BrowseDataFileWindow(Services& services, std::unique_ptr<Task> task);
    ~BrowseDataFileWindow() override;

    void navigationCommand(int command) override;
    QMdiSubWindow* subWindow() const { return sub_; }
    ListManager<DataFileRecord>& list() { return *list_; }
    PageTableView* table() const { return table_; }
    Task& task() { return *task_; }
    bool formOpen() const { return formOpen_; }

    // Adding, changing, deleting through the payee form (what the buttons do).
    void edit(int request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void tabChanged(int index);
    void updateButtons();
    void closing();

    Services& services_;
    std::unique_ptr<Task> task_;
    QPointer<QMdiSubWindow> sub_;
    QTabWidget* sheet_ = nullptr;
    QLabel* numberPrompt_ = nullptr;
    QLineEdit* numberLocator_ = nullptr;
    QLabel* namePrompt_ = nullptr;
    QLineEdit* nameLocator_ = nullptr;
    PageTableView* table_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* delete_ = nullptr;
    std::unique_ptr<ListManager<DataFileRecord>> list_;
    bool formOpen_ = false;
    bool closed_ = false;
    bool filesOpen_ = false;
};

} // namespace dorv
