#pragma once
// The tool window "Действия списка": a small window owned by its list that repeats four of the
// list's buttons ("&Добавить", "&Изменить", "&Удалить", "&Фильтр") with their text and enabled
// state, live, and presses them when its own are pressed. It closes with its list.
#include <QWidget>

#include "lists/ui/listpopup.h"

namespace dorv {

class ListToolWindow : public QWidget {
public:
    ListToolWindow(const ListButtons& buttons, QWidget* owner);

    // The owner's tool window, raised when it is open already, else a new one shown.
    static ListToolWindow* open(const ListButtons& buttons, QWidget* owner);
};

} // namespace dorv
