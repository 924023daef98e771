#pragma once
// The table of a list: exactly one page, never scrolled, with its own vertical bar whose thumb
// stands over the key, not over rows. What the user does goes to a ListHandler.
#include <QString>
#include <QTableView>
#include <vector>

#include "lists/ui/listhandler.h"
#include "lists/ui/pagescrollbar.h"

namespace dorv {

class PageTableView : public QTableView {
    Q_OBJECT
public:
    explicit PageTableView(QWidget* parent);
    void setHandler(ListHandler* handler) { handler_ = handler; }
    PageScrollBar* pageBar() const { return pageBar_; }
    // Rows that fit the viewport completely.
    int visibleRows() const;
    void setPageBarVisible(bool visible);
    void setThumb(int percent);
    // A new page for the model: the rows it keeps are moved on the screen, as a table scrolls, and
    // only the others are drawn again.
    void showPage(std::vector<QString> cells);
    void highlightRow(int row);
    // The columns' widths in pixels, as the window opens.
    void setColumnWidths(const std::vector<int>& widths);
    void setModel(QAbstractItemModel* model) override;
    // The view never scrolls vertically: the page is exactly what it shows.
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    void placePageBar();
    ListHandler* handler_ = nullptr;
    PageScrollBar* pageBar_;
    int lastRows_ = -1;
};

} // namespace dorv
