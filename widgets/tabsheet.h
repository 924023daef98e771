#pragma once
// A tab widget whose tab row is drawn from a picture while it looks the same. A list's locator lies
// over the bottom of the tab row, and whenever the entry is drawn again (each key typed, a seek that
// leaves it) Qt draws everything beneath it first, the whole row of tabs among it.
#include <QTabWidget>

namespace dorv {

class TabSheet : public QTabWidget {
public:
    explicit TabSheet(QWidget* parent = nullptr);

private:
    class Row;
};

} // namespace dorv
