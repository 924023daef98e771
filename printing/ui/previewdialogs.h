#pragma once
// The preview's three small windows. Each blocks until it closes and returns what the user chose.
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace dorv {

struct Services;

// "MS Sans Serif" 10 pt: the preview window and its display window.
QFont previewFont();

// "Переход на указанную страницу отчёта": the page typed, or nothing when cancelled.
std::optional<int> askPageJump(QWidget* preview, int currentPage, int pageCount);

struct PageGrid {
    int across = 1;
    int down = 1;
};

// "Изменение отображения отчёта на экране": counts whose product does not exceed pageCount, or
// nothing when the window was closed without "OK".
std::optional<PageGrid> askPageGrid(QWidget* preview, PageGrid current, int pageCount);

// "Страницы для печати": the pages-to-print text as the user left it. Keeps its place in the
// settings file.
QString askPagesToPrint(Services& services, QWidget* preview, const QString& text, int pageCount);

// "1-" and the number of pages: every page.
QString allPagesText(int pageCount);

} // namespace dorv
