/*
 * Builds a list's context menu out of the window's buttons, the caller's own items and the saved
 * names. A ButtonMirror copies a button's text and enabled state to an action or another button
 * and turns its triggering into a click on the source, so the button's own handler does the work.
 * New names or own items rebuild the whole menu; popup() brings texts and states up to date just
 * before showing it.
 */
#include "lists/ui/listpopup.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <algorithm>

#include "base/collation.h"
#include "widgets/qtcp1251.h"

namespace dorv {

// Being a child of the target, the mirror goes when the target does, and the event filter and
// connection go with it.
ButtonMirror::ButtonMirror(QAbstractButton* source, QAction* target) : QObject(target), source_(source), sourceObject_(source), action_(target) {
    source->installEventFilter(this);
    connect(target, &QAction::triggered, this, [this] {
        if (source_) source_->click();
    });
    refresh();
}

ButtonMirror::ButtonMirror(QAbstractButton* source, QAbstractButton* target)
    : QObject(target), source_(source), sourceObject_(source), button_(target) {
    source->installEventFilter(this);
    connect(target, &QAbstractButton::clicked, this, [this] {
        if (source_) source_->click();
    });
    refresh();
}

void ButtonMirror::refresh() {
    if (!source_) return;
    // Visibility does not count: "&Панель" is never visible and still acts.
    const bool enabled = source_->isEnabled();
    if (action_) {
        action_->setText(source_->text());
        action_->setEnabled(enabled);
    }
    if (button_) {
        button_->setText(source_->text());
        button_->setEnabled(enabled);
    }
}

// Only a change of the enabled state is acted on here; a changed text waits for the next
// refresh(). Returning false lets the button have the event as usual.
bool ButtonMirror::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && watched == sourceObject_) refresh();
    return false;
}

// viewInMiddle_ is settled once: a list opened without saved names keeps the submenu at the end
// even when names are added later.
ListPopup::ListPopup(ListButtons buttons, std::vector<std::string> savedAtOpening,
                     std::function<void(const std::string&)> applySaved, std::function<void()> clearFilter,
                     QWidget* parent)
    : QObject(parent), buttons_(buttons), viewInMiddle_(!savedAtOpening.empty()), applySaved_(std::move(applySaved)),
      clearFilter_(std::move(clearFilter)), menu_(new QMenu(parent)) {
    menu_->setObjectName(QStringLiteral("listPopup"));
    names_ = std::move(savedAtOpening);
    rebuild();
}

// The menu is a child of parent, not of this object, so it has to be deleted here.
ListPopup::~ListPopup() { delete menu_.data(); }

void ListPopup::setSavedNames(std::vector<std::string> names) {
    names_ = std::move(names);
    rebuild();
}

void ListPopup::setOwnItems(std::vector<ListPopupItem> items) {
    own_ = std::move(items);
    rebuild();
}

void ListPopup::popup(const QPoint& globalPos) {
    // Texts and states as the buttons have them now.
    for (const QPointer<ButtonMirror>& m : mirrors_)
        if (m) m->refresh();
    // ownActions_ and own_ share an index because rebuild() fills one from the other; an item
    // without an enabled function stays as created.
    for (std::size_t i = 0; i < ownActions_.size(); ++i)
        if (ownActions_[i] && own_[i].enabled) ownActions_[i]->setEnabled(own_[i].enabled());
    menu_->popup(globalPos);
}

void ListPopup::rebuild() {
    menu_->clear();
    mirrors_.clear();
    for (QObject* child : menu_->children())
        if (qobject_cast<QMenu*>(child)) delete child;
    auto item = [this](QAbstractButton* button) {
        if (!button) return;
        auto* a = menu_->addAction(button->text());
        mirrors_.emplace_back(new ButtonMirror(button, a));
    };
    auto view = [this] {
        if (names_.empty()) return;
        menu_->addSeparator();
        QMenu* sub = menu_->addMenu(QStringLiteral("Просмотр"));
        sub->setObjectName(QStringLiteral("view"));
        std::vector<std::string> sorted = names_;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const std::string& a, const std::string& b) { return compare1251(a, b) < 0; });
        // Each handler holds its own copy of the name, as sorted is gone when the menu is used.
        for (const std::string& name : sorted)
            connect(sub->addAction(qs(name)), &QAction::triggered, this, [this, name] {
                if (applySaved_) applySaved_(name);
            });
        sub->addSeparator();
        connect(sub->addAction(QStringLiteral("&Очистить")), &QAction::triggered, this, [this] {
            if (clearFilter_) clearFilter_();
        });
    };
    item(buttons_.add);
    item(buttons_.change);
    item(buttons_.remove);
    ownActions_.clear();
    if (!own_.empty()) menu_->addSeparator();
    for (const ListPopupItem& own : own_) {
        QAction* a = menu_->addAction(own.text);
        a->setObjectName(own.name);
        connect(a, &QAction::triggered, this, [act = own.act] {
            if (act) act();
        });
        ownActions_.emplace_back(a);
    }
    if (viewInMiddle_) view();
    menu_->addSeparator();
    item(buttons_.filter);
    menu_->addSeparator();
    item(buttons_.panel);
    if (!viewInMiddle_) view();
}

} // namespace dorv
