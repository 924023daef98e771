#pragma once
// The popup menu of a list window. Its items stand for the list's own buttons: each shows its
// button's text and enabled state and acts by pressing it. Between them, while saved filters exist,
// the submenu "Просмотр" with their names and "&Очистить". Texts of names are Windows-1251.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>


namespace dorv {

// Keeps a menu item or a button in step with a source button: text and enabled state, the
// enabled state live. Triggering the target presses the source.
class ButtonMirror : public QObject {
public:
    ButtonMirror(QAbstractButton* source, QAction* target);
    ButtonMirror(QAbstractButton* source, QAbstractButton* target);
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractButton> source_;
    // For telling events apart only: comparing through source_ would cast a button being destroyed.
    const QObject* sourceObject_;
    QPointer<QAction> action_;
    QPointer<QAbstractButton> button_;
};

// The list's buttons the menu stands for.
struct ListButtons {
    QAbstractButton* add = nullptr;    // "&Добавить"
    QAbstractButton* change = nullptr; // "&Изменить"
    QAbstractButton* remove = nullptr; // "&Удалить"
    QAbstractButton* filter = nullptr; // "&Фильтр"
    QAbstractButton* panel = nullptr;  // "&Панель", never visible
};

// A register's own item, after the edit items: it acts through its own function, not a button.
struct ListPopupItem {
    QString text;
    QString name;                  // object name of its action
    std::function<bool()> enabled; // asked each time the menu opens
    std::function<void()> act;
};

class ListPopup : public QObject {
public:
    // savedAtOpening: the names saved when the window opened; they decide where "Просмотр" stands.
    ListPopup(ListButtons buttons, std::vector<std::string> savedAtOpening,
              std::function<void(const std::string& name)> applySaved, std::function<void()> clearFilter,
              QWidget* parent);
    ~ListPopup() override;

    // After the filter window has closed: the saved names as they are now.
    void setSavedNames(std::vector<std::string> names);
    void setOwnItems(std::vector<ListPopupItem> items);
    QMenu* menu() const { return menu_.data(); }
    void popup(const QPoint& globalPos);

private:
    void rebuild();

    ListButtons buttons_;
    bool viewInMiddle_;
    std::vector<std::string> names_;
    std::function<void(const std::string&)> applySaved_;
    std::function<void()> clearFilter_;
    std::vector<QPointer<ButtonMirror>> mirrors_;
    std::vector<ListPopupItem> own_;
    std::vector<QPointer<QAction>> ownActions_; // same index as own_
    QPointer<QMenu> menu_; // parented to the list's widget, which may go first
};

} // namespace dorv
