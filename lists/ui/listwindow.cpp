/*
 * Runs a list window inside the frame: it opens the list's file, builds the controls from a
 * layout, and ties table, locators, buttons, popup menu and toolbar to one list object reached
 * through ops_. The constructor opens the file; build() must follow before anything else is used,
 * as it sets ops_, table_ and popup_. Requests from buttons, menu, keys and toolbar meet in
 * edit(), openFilter() and applyFilter(), where formOpen_, filterWindow_ and closed_ keep an edit
 * form, the filter window and a closing list from getting in each other's way. closing() gives the
 * file back once, whether the close event or the destructor comes first.
 */
#include "lists/ui/listwindow.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <algorithm>

#include "base/messagerequest.h"
#include "lists/filterindex.h"
#include "lists/ui/listtoolwindow.h"
#include "widgets/dialogunits.h"
#include "widgets/mdichild.h"
#include "widgets/qtcp1251.h"
#include "widgets/qtplacement.h"
#include "widgets/tabsheet.h"
#include "widgets/windowresizer.h"

namespace dorv {
namespace {

// Sets the frame's navigation buttons for a list with or without rows.
void setListNavigation(NavigationBar* bar, bool hasRows) {
    if (!bar) return;
    struct Entry {
        int command;
        const char* tooltip;
        int enabled; // 1 always, 0 never, 2 while the list has rows
    };
    static const Entry table[] = {
        {CmdInsert, "Добавление новой записи", 1},     {CmdChange, "Редактирование записи", 2},
        {CmdDelete, "Удаление записи", 2},             {CmdLast, "Перейти к последней странице", 1},
        {CmdFirst, "Перейти к первой странице", 1},    {CmdPageDown, "Перейти к следующей странице", 1},
        {CmdPageUp, "Перейти к предыдущей странице", 1}, {CmdNext, "Перейти к следующей записи", 1},
        {CmdPrevious, "Перейти к предыдущей записи", 1}, {CmdFind, "Фильтр", 1},
        {CmdDitto, "Предыдущее значение", 0},          {CmdHelp, "Получить справку", 0},
        {CmdTotals, "", 0}, // a list that has totals enables it itself
        {CmdExport, "", 0}, // likewise the export
    };
    for (const auto& e : table)
        bar->setCommandState(e.command, e.enabled == 1 || (e.enabled == 2 && hasRows), QString::fromUtf8(e.tooltip));
}

} // namespace

// The procedure name is read through the member task_, because the parameter has been moved from
// by then.
ListWindowBase::ListWindowBase(Services& services, std::unique_ptr<Task> task, FileId file)
    : services_(services), task_(std::move(task)), file_(file), procedure_(task_->procedureName()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A constructor cannot delete its own object, so a failed opening leaves that to the event
    // loop. filesOpen_ is not set in that case, and closing() then skips CloseAfterUse() but still
    // leaves the procedure.
    if (services_.files->OpenForUse(*task_, file_) != ResultOk) {
        deleteLater();
        return;
    }
    filesOpen_ = true;
}

// Covers a window destroyed without a close event; after one, closed_ makes this call do nothing.
ListWindowBase::~ListWindowBase() { closing(); }

// The steps depend on each other: the list object needs the table, the popup needs the finished
// buttons and saved names, and the first page is read last, when the shown child window has given
// the table its height.
void ListWindowBase::build(const Layout& layout, const std::function<ListOps&(PageTableView*)>& makeList) {
    setFont(windowFont());
    // Opaque, in the face the child window gives it: a locator or button drawn again does not draw
    // the child window's frame and title behind it.
    setAutoFillBackground(true);
    // Dialog units are measured with the window's font, so setFont() has to come before.
    DialogUnits du(font());
    resize(du.size(layout.frame.width, layout.frame.height));
    auto* resizer = new WindowResizer(this);
    QWidget* previous = nullptr;
    std::vector<std::pair<QLabel*, std::string>> prompts;
    QLabel* waiting = nullptr; // a prompt without a named buddy takes the control after it
    std::map<std::string, QWidget*> byName;
    for (const ListControl& c : *layout.controls) {
        QWidget* w = nullptr;
        const QString text = QString::fromUtf8(c.text);
        switch (c.role) {
        case ListRole::Sheet: {
            sheet_ = new TabSheet(this);
            // The pages stay empty: the controls are children of the window, and tabChanged()
            // shows and hides them.
            for (const char* tab : layout.tabs) sheet_->addTab(new QWidget, QString::fromUtf8(tab));
            w = sheet_;
            break;
        }
        case ListRole::Prompt: {
            auto* l = new QLabel(text, this);
            // The named control may come later in the layout, so the pair is kept and joined after
            // the loop.
            if (*c.buddy) prompts.push_back({l, c.buddy});
            else waiting = l;
            w = l;
            break;
        }
        case ListRole::Locator: {
            auto* e = new QLineEdit(this);
            e->setMaxLength(static_cast<int>(ListOps::kLocatorLength));
            e->setValidator(new Cp1251Validator(services_.answerer, e));
            if (c.rightAligned) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            e->installEventFilter(this);
            w = e;
            break;
        }
        case ListRole::List:
            table_ = new PageTableView(this);
            table_->installEventFilter(this);
            w = table_;
            break;
        default: {
            auto* b = new QPushButton(text, this);
            b->setAutoDefault(false);
            if (*c.icon) b->setIcon(QIcon(QString::fromUtf8(c.icon)));
            // Copies, since the click comes after build() has returned, when c need not exist any
            // more.
            const ListRole role = c.role;
            const std::string name = c.name;
            connect(b, &QPushButton::clicked, this, [this, role, name] {
                switch (role) {
                case ListRole::Insert: return edit(InsertRequest);
                case ListRole::Change: return edit(ChangeRequest);
                case ListRole::Delete: return edit(DeleteRequest);
                case ListRole::Close:
                    if (sub_) sub_->close();
                    return;
                case ListRole::Own: return ownButton(name);
                case ListRole::Filter: return openFilter();
                case ListRole::Panel: return openTools();
                default: return;
                }
            });
            if (c.role == ListRole::Change || c.role == ListRole::Delete) needRows_.push_back(b);
            switch (c.role) {
            case ListRole::Insert: buttons_.add = b; break;
            case ListRole::Change: buttons_.change = b; break;
            case ListRole::Delete: buttons_.remove = b; break;
            case ListRole::Filter: buttons_.filter = b; break;
            case ListRole::Panel: buttons_.panel = b; break;
            default: break;
            }
            w = b;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(c.name));
        w->setGeometry(du.rect(c.at.x, c.at.y, c.at.width, c.at.height));
        if (*c.status) w->setStatusTip(QString::fromUtf8(c.status));
        if (!c.visible) w->hide();
        if (!c.enabled) w->setEnabled(false);
        if (c.tab >= 0) onTab_.push_back({w, c.tab});
        // A hidden control is left out of resizing and of the tab order, yet it can still be found
        // by name and pressed from code.
        if (c.visible) resizer->add(w, c.resize);
        byName[c.name] = w;
        if (waiting && c.role != ListRole::Prompt) {
            waiting->setBuddy(w);
            waiting = nullptr;
        }
        // Tab order as the controls are listed.
        if (previous && c.role != ListRole::Prompt && c.visible) setTabOrder(previous, w);
        if (c.role != ListRole::Prompt && c.visible) previous = w;
    }
    for (auto& [label, buddy] : prompts)
        if (auto it = byName.find(buddy); it != byName.end()) label->setBuddy(it->second);
    // Each name gets a place in locators_, null when no line edit carries it, so that the index
    // stays the number of the sort order. layout.kinds is read by the same index and must be as
    // long.
    for (std::size_t i = 0; i < layout.locators.size(); ++i) {
        auto it = byName.find(layout.locators[i]);
        auto* e = it == byName.end() ? nullptr : qobject_cast<QLineEdit*>(it->second);
        // A number locator takes only blanks and digits; how many digits fit is the picture's to say
        // when the entry is left.
        if (e && layout.kinds[i] == LocatorKind::Number)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]*")), e));
        locators_.push_back(e);
    }

    // makeList has to give the table a PageModel before it returns, as the widths are read from it
    // just below. The list object is kept by address, so it must live as long as the window uses
    // it.
    ops_ = &makeList(table_);
    std::vector<int> widths;
    for (const ColumnFormat& c : static_cast<PageModel*>(table_->model())->columns()) widths.push_back(du.x(c.width));
    table_->setColumnWidths(widths);
    // The callbacks are set before ops_->open(), so that the first page already updates the
    // buttons.
    ops_->onRefresh = [this] { updateButtons(); };
    ops_->onEdit = [this](ListEdit e) {
        edit(e == ListEdit::Insert ? InsertRequest : e == ListEdit::Change ? ChangeRequest : DeleteRequest);
    };
    ops_->onLocatorChanged = [this](const std::string& text) {
        // setText() does not raise textEdited, so showing a locator does not write it back through
        // the handler below.
        if (QLineEdit* e = locatorEntry(ops_->order())) e->setText(qs(text));
    };
    // The entry shows and edits the locator text: list keys go on from what it holds.
    for (std::size_t i = 0; i < locators_.size(); ++i)
        if (QLineEdit* e = locators_[i])
            connect(e, &QLineEdit::textEdited, this, [this, e, i] {
                // A text that cannot be turned into Windows-1251 leaves the locator as it was.
                ops_->locator(static_cast<int>(i)) = toCp1251(e->text()).value_or(ops_->locator(static_cast<int>(i)));
            });
    // Connected only now: adding the first tab to the sheet already changes the current index, and
    // tabChanged() needs ops_.
    if (sheet_) connect(sheet_, &QTabWidget::currentChanged, this, [this](int i) { tabChanged(i); });

    // Without a settings file (a bench) there is nowhere to keep saved filters, and no filter window.
    if (services_.ini) {
        // The shared index serves when there is one; otherwise the window reads its own from the
        // settings. Without settings saved_ stays null, and openFilter() and applySaved() do
        // nothing.
        FilterIndex* index = services_.filters;
        if (!index) {
            ownIndex_ = std::make_unique<FilterIndex>();
            ownIndex_->read(*services_.ini);
            index = ownIndex_.get();
        }
        saved_ = std::make_unique<SavedFilters>(*services_.ini, *index, procedure_);
    }
    popup_ = new ListPopup(
        buttons_, saved_ ? saved_->names() : std::vector<std::string>(), [this](const std::string& name) { applySaved(name); },
        [this] { applyFilter({}); }, this);
    std::vector<ListPopupItem> own;
    for (const OwnItem& item : ownItems_) {
        // Checked at the moment of acting as well, because the shortcut made below calls act
        // without asking enabled.
        auto act = [this, f = item.act, rows = item.needsRows] {
            if (idle() && (!rows || !ops_->empty())) f();
        };
        std::function<bool()> enabled;
        if (item.needsRows) enabled = [this] { return !ops_->empty(); };
        own.push_back({item.text, item.name, enabled, act});
        if (!item.key.isEmpty()) {
            auto* key = new QShortcut(item.key, this, act);
            // The key works only while the focus is inside this list, so two open lists may use
            // the same one.
            key->setContext(Qt::WidgetWithChildrenShortcut);
        }
    }
    popup_->setOwnItems(std::move(own));
    viewport_ = table_->viewport();
    // Mouse events arrive at the table's viewport and keys at the table itself, so both are
    // filtered.
    viewport_->installEventFilter(this);

    title_ = QString::fromUtf8(layout.frame.title);
    sub_ = addMdiChild(services_, this, layout.frame);
    subObject_ = sub_;
    sub_->installEventFilter(this);
    // The toolbar belongs to the frame and is shared, so the list sets it again when its window
    // becomes the active one.
    connect(services_.mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w && w == sub_) updateButtons();
    });
    sub_->show();
    restoreWindowPlacement(services_, QString::fromStdString(procedure_), sub_);

    // ListPresenter has order -1 until it is opened, so this call only sorts out which controls
    // show; open() then selects order 0 and reads the page.
    tabChanged(0);
    ops_->open();
    if (QLineEdit* e = locatorEntry(0)) e->setFocus(Qt::OtherFocusReason);
    else table_->setFocus(Qt::OtherFocusReason);
}

// Null for an order without an entry and for -1, the order before opening; callers test it.
QLineEdit* ListWindowBase::locatorEntry(int order) const {
    if (order < 0 || order >= static_cast<int>(locators_.size())) return nullptr;
    return locators_[static_cast<std::size_t>(order)];
}

void ListWindowBase::tabChanged(int index) {
    // Controls given no tab are not in onTab_ and so stay as they are on each tab.
    for (auto& [w, tab] : onTab_) w->setVisible(tab == index);
    if (ops_->order() >= 0) ops_->setOrder(index);
    // The controls lie on top of the sheet, not on its pages.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != sheet_) w->raise();
}

void ListWindowBase::updateButtons() {
    bool rows = !ops_->empty();
    for (QWidget* b : needRows_) b->setEnabled(rows);
    // A list in the background may refresh too; without this test it would overwrite the toolbar
    // state of the active window. Its own buttons are updated before the test.
    if (sub_ && services_.mdi && services_.mdi->activeSubWindow() != sub_) return;
    // This switches totals and export off, so the window's own items have to set their commands
    // after it.
    setListNavigation(services_.navigation, rows);
    if (services_.navigation)
        for (const OwnItem& item : ownItems_)
            if (item.command) services_.navigation->setCommandState(item.command, !item.needsRows || rows, item.tip);
}

// The common gate for edit requests: buttons, list keys and toolbar end here, and a request is
// dropped while a form or the filter window is open or the list has closed.
void ListWindowBase::edit(int request) {
    if (formOpen_ || closed_ || filterWindow_) return;
    runEdit(request);
}

void ListWindowBase::openFilter() {
    // Asking again while the window is open brings it to the front instead of opening a second
    // one.
    if (filterWindow_) {
        filterWindow_->raise();
        filterWindow_->activateWindow();
        return;
    }
    if (formOpen_ || closed_ || !saved_) return;
    // Parented beside the list, not to it: the disabled list would disable it too.
    QWidget* parent = sub_ ? static_cast<QWidget*>(sub_) : this;
    // filterClosed() enables the list again, so it has to be called however the filter window
    // ends.
    setEnabled(false);
    filterWindow_ = FilterWindow::open(filterFields(), *saved_, *services_.answerer, conditions_, ymdFromDate(today()),
                                       parent, [this](const FilterWindow::Result& r) { filterClosed(r); });
}

void ListWindowBase::filterClosed(const FilterWindow::Result& result) {
    // Comes first, since a disabled table could not take the focus at the end.
    setEnabled(true);
    // closing() sets closed_ before it rejects the filter window, so a result arriving then
    // touches neither the popup nor the list.
    if (closed_) return;
    // Saving and deleting happen in the window whatever its outcome.
    const std::vector<std::string> names = saved_->names();
    popup_->setSavedNames(names);
    if (!filterName_.empty() && std::find(names.begin(), names.end(), filterName_) == names.end()) {
        // Only the name goes; the conditions stay in force, and the title falls back from "—
        // фильтр «A»" to "— фильтр".
        filterName_.clear(); // deleted in the window
        showTitle();
    }
    // An outcome other than Apply or Clear leaves the conditions as they are.
    if (result.outcome == FilterWindow::Outcome::Apply)
        // The conditions in force, applied again unchanged, keep their name.
        applyFilter(result.conditions, result.name.empty() && result.conditions == conditions_ ? filterName_ : result.name);
    else if (result.outcome == FilterWindow::Outcome::Clear)
        applyFilter({});
    table_->setFocus(Qt::OtherFocusReason);
}

// Puts conditions in force, an empty set meaning no filter. When setPredicate() refuses them the
// user is told why, and conditions_, filterName_ and the title keep describing the filter still at
// work.
bool ListWindowBase::applyFilter(const std::vector<FilterCondition>& conditions, const std::string& name) {
    std::string error;
    if (!setPredicate(conditions, &error)) {
        say(error);
        return false;
    }
    conditions_ = conditions;
    filterName_ = conditions.empty() ? std::string() : name;
    showTitle();
    return true;
}

// Built from title_ each time, so repeated calls do not pile up endings: "Счета" with the filter
// "A" gives "Счета — фильтр «A»".
void ListWindowBase::showTitle() {
    if (!sub_) return;
    QString title = title_;
    if (!conditions_.empty()) title += QStringLiteral(" — фильтр");
    if (!filterName_.empty()) title += QStringLiteral(" «%1»").arg(qs(filterName_));
    sub_->setWindowTitle(title);
}

void ListWindowBase::applySaved(const std::string& name) {
    if (!saved_ || formOpen_ || filterWindow_ || closed_) return;
    // When loading gives no conditions, the filter in force stays.
    if (auto conditions = loadSavedFilter(*saved_, filterFields(), name, ymdFromDate(today()), *services_.answerer))
        applyFilter(*conditions, name);
}

// Only closed_ is tested: the tool window's buttons press the list's own, and edit() and
// openFilter() do the refusing.
void ListWindowBase::openTools() {
    if (!closed_) ListToolWindow::open(buttons_, this);
}

void ListWindowBase::say(const std::string& text) {
    MessageBoxRequest box;
    box.title = cp1251("Фильтр");
    box.text = text;
    box.procedure = procedure_;
    services_.answerer->ask(box);
}

// Must be called when a form is done: while formOpen_ is set, edits, the filter window, saved
// filters and the toolbar's moves are refused.
void ListWindowBase::formEnded() { formOpen_ = false; }

void ListWindowBase::navigationCommand(int command) {
    // Handled before the guards, so that the command can still raise a filter window already open.
    if (command == CmdFind) return openFilter();
    // Own items come before the common commands. An item with command 0 has no toolbar button,
    // hence the test that command is not 0.
    for (const OwnItem& item : ownItems_)
        if (command && item.command == command) {
            if (idle() && (!item.needsRows || !ops_->empty())) item.act();
            return;
        }
    // The moves below have no guard of their own, unlike edit(), so the page would otherwise shift
    // under an open form.
    if (formOpen_ || filterWindow_) return;
    bool rows = !ops_->empty();
    switch (command) {
    case CmdInsert: return edit(InsertRequest);
    case CmdChange: return rows ? edit(ChangeRequest) : void();
    case CmdDelete: return rows ? edit(DeleteRequest) : void();
    case CmdLast: return ops_->pageMove(PageMove::End);
    case CmdFirst: return ops_->pageMove(PageMove::Home);
    case CmdPageDown: return ops_->pageMove(PageMove::PageDown);
    case CmdPageUp: return ops_->pageMove(PageMove::PageUp);
    case CmdNext: return ops_->pageMove(PageMove::Down);
    case CmdPrevious: return ops_->pageMove(PageMove::Up);
    default: return; // ditto and help do nothing in a list
    }
}

bool ListWindowBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == subObject_ && event->type() == QEvent::Close) {
        // A form still open has refused the close before this filter runs.
        if (!closed_) saveWindowPlacement(services_, QString::fromStdString(procedure_), sub_);
        // Has to follow the saving, which happens only while closed_ is false; a second close
        // event then neither saves nor closes again. Returning false lets the close go on.
        closing();
        return false;
    }
    if (watched == table_ && event->type() == QEvent::FocusIn) {
        updateButtons();
        return false;
    }
    // Filters see the events of a disabled list too (a form or the filter window is open).
    // The right button picks the row under the pointer, then the popup opens there.
    if (watched == viewport_ && isEnabled() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        int row = table_->rowAt(mouse->position().toPoint().y());
        // Below the last row the highlight stays where it was, and the popup opens all the same.
        if (row >= 0) ops_->rowClicked(row);
        popup_->popup(mouse->globalPosition().toPoint());
        // Taken here, so PageTableView::mouseReleaseEvent() does not pick the row a second time.
        return true;
    }
    // The menu key and Shift+F10 reach the focus widget, the table: the popup opens at the
    // highlighted row. Some platforms turn the menu key into a context-menu event as well.
    if (watched == table_ && isEnabled()) {
        bool menuKey = false;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Other modifiers, such as the keypad's, do not count.
            const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            menuKey = (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
                      (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
        } else if (event->type() == QEvent::ContextMenu) {
            menuKey = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        }
        if (!menuKey) return false;
        // One press may arrive both as a key and as a context-menu event; the second finds the
        // menu visible and is only swallowed.
        if (!popup_->menu()->isVisible()) {
            // Without a current row the index gives -1, which is taken as row 0.
            int row = std::max(0, table_->selectionModel()->currentIndex().row());
            popup_->popup(table_->viewport()->mapToGlobal(table_->visualRect(table_->model()->index(row, 0)).center()));
        }
        return true;
    }
    auto* entry = qobject_cast<QLineEdit*>(watched);
    if (entry && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab counts only without modifiers, so Shift+Tab goes back without a search.
        bool leave = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                     (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier);
        if (!leave) return false;
        // A text that does not fit Windows-1251 is looked up as an empty one. When there is
        // nothing to search for, false is returned below and the key does its usual work.
        auto located = ops_->locateText(toCp1251(entry->text()).value_or(std::string()));
        if (located == ListOps::Located::Positioned) {
            table_->setFocus(Qt::TabFocusReason);
            return true;
        }
        // A text the picture refuses keeps the focus here, showing the locator's last value.
        return located == ListOps::Located::Rejected;
    }
    return false;
}

// Undoes the constructor, once. closed_ is set first because rejecting the filter window may call
// back into filterClosed(); that window goes before the file is given back, and the procedure is
// left last.
void ListWindowBase::closing() {
    if (closed_) return;
    closed_ = true;
    if (filterWindow_) filterWindow_->reject();
    if (filesOpen_) services_.files->CloseAfterUse(*task_, file_);
    filesOpen_ = false;
    task_->leaveProcedure();
}

} // namespace dorv
