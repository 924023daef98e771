#pragma once
// The list of a list window: one page of rows over a keyed view shown in a table, its own vertical
// scroll bar (a thumb over the key, not over rows), the keys, the locators and the toolbar's state.
// Written once for every list window; ListPresenter is generic over the record type.
#include <QAbstractTableModel>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/collation.h"
#include "base/cp1251.h"
#include "data/picture.h"
#include "lists/listdescription.h"
#include "lists/listlocator.h"
#include "lists/listpager.h"
#include "widgets/navigation.h"
#include "widgets/qtcp1251.h"

namespace dorv {

enum class ListAction { Up, Down, PageUp, PageDown, Home, End, Insert, Change, Delete };

// What the table view reports to its manager.
class ListHandler {
public:
    virtual ~ListHandler() = default;
    virtual void listAction(ListAction action) = 0;
    virtual void rowClicked(int row) = 0;
    // Backspace (text empty, backspace true), Space or a character key for the locator.
    virtual void locatorKey(const QString& text, bool backspace) = 0;
    virtual void thumbMoved(int percent) = 0;
    virtual void pageSizeChanged(int rows) = 0;
};

struct ColumnFormat {
    int width = 0; // dialog units
    QString header;
    Qt::Alignment cellAlign = Qt::AlignLeft;
    int cellIndent = 0; // dialog units
    Qt::Alignment headerAlign = Qt::AlignLeft;
    int headerIndent = 0;
};

Qt::Alignment qtAlign(Align a);
std::vector<ColumnFormat> columnFormats(const std::vector<ListColumn>& columns);

// The page as a table of texts already formatted by the column pictures, made once per refresh:
// a repaint only looks them up.
class PageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PageModel(std::vector<ColumnFormat> columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const std::vector<ColumnFormat>& columns() const { return columns_; }
    // How far the rows shown now moved in a new page of the same height (new row i is old row
    // i + shift), when every row both pages hold agrees; 0 when none moved or they do not agree.
    int shiftTo(const std::vector<QString>& cells) const;
    // cells row by row, columns() of them to a row. Only rows whose texts changed are repainted;
    // with a shift, the rows it carries are taken as already on the screen.
    void setPage(std::vector<QString> cells, int shift = 0);

    static constexpr int IndentRole = Qt::UserRole + 1;

private:
    // Row a of cells equals row b of the page held now.
    bool sameRow(const std::vector<QString>& cells, int a, int b) const;

    std::vector<ColumnFormat> columns_;
    std::vector<QString> cells_;
    int rows_ = 0;
};

// Draws a cell's text inside its justification indent.
class IndentDelegate : public QStyledItemDelegate {
public:
    IndentDelegate(int unitPixels, QObject* parent) : QStyledItemDelegate(parent), unit_(unitPixels) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int unit_;
};

class PageTableView : public QTableView {
    Q_OBJECT
public:
    explicit PageTableView(QWidget* parent);
    void setHandler(ListHandler* handler) { handler_ = handler; }
    QScrollBar* pageBar() const { return pageBar_; }
    // Rows that fit the viewport completely.
    int visibleRows() const;
    void setPageBarVisible(bool visible);
    void setThumb(int percent);
    // A new page for the model: the rows it keeps are moved on the screen, as a table scrolls, and
    // only the others are drawn again.
    void showPage(std::vector<QString> cells);
    void highlightRow(int row);
    // The view never scrolls vertically: the page is exactly what it shows.
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;

private:
    void placePageBar();
    ListHandler* handler_ = nullptr;
    QScrollBar* pageBar_;
    bool settingThumb_ = false;
    int lastRows_ = -1;
};

// A picture's text as a cell shows it: on one line, without the blanks that pad it on the right
// (they show nothing and would only be laid out).
QString cellText(std::string text);

// Sets the frame's navigation buttons for a list with or without rows.
void setListNavigation(NavigationBar* bar, bool hasRows);

// What a list window asks of its list, whatever the record.
class ListOps : public ListHandler {
public:
    static constexpr std::size_t kLocatorLength = 40;
    enum class Located { Positioned, Nothing, Rejected };

    virtual int order() const = 0;
    virtual void setOrder(int order) = 0;
    virtual bool empty() const = 0;
    // The locator text of an order; the window's entry edits it.
    virtual std::string& locator(int order) = 0;
    // A locator entry left with Enter or Tab. On Rejected the locator has its last value again.
    virtual Located locateText(const std::string& text) = 0;
    virtual void open() = 0;
    virtual void reread() = 0;

    // Called on every refresh, for the buttons and the toolbar.
    std::function<void()> onRefresh;
    // Insert, change and delete from keys, double click and commands.
    std::function<void(ListAction)> onEdit;
    // The locator text of the current order changed (the entry shows it).
    std::function<void(const std::string&)> onLocatorChanged;
};

// One sort order of a list: its view, its thumb, and how its locator text sets the key.
template <typename Record>
struct SortOrder {
    std::unique_ptr<KeyedView<Record>> view;
    ThumbMapping<Record> thumb;
    Locator<Record> rule;
    std::string locator; // Windows-1251, at most 40 characters
    std::string kept;    // the text the list was last positioned by
    // The same key without the filter, for the thumb's range; may be null.
    std::unique_ptr<KeyedView<Record>> bounds;
};

template <typename Record>
class ListPresenter : public ListOps {
public:
    ListPresenter(PageTableView* view, const std::vector<ListColumn>& columns, const LongDateMask* longDate, int unitPixels)
        : view_(view) {
        for (const auto& c : columns) pictures_.push_back({*Picture::parse(c.picture, longDate), c.field});
        model_ = new PageModel(columnFormats(columns), view);
        view_->setModel(model_);
        view_->setItemDelegate(new IndentDelegate(unitPixels, view));
        view_->setHandler(this);
    }

    void addOrder(SortOrder<Record> order) { orders_.push_back(std::move(order)); }
    int order() const override { return current_; }
    bool empty() const override { return pager_.empty(); }
    ListPager<Record>& pager() { return pager_; }
    const Record* highlighted() const { return pager_.current() ? &pager_.current()->record : nullptr; }
    std::string& locator(int order) override { return orders_[static_cast<std::size_t>(order)].locator; }

    // Opening: the first order from its first record, the page as high as the list.
    void open() override {
        select(0, false);
        pager_.setPageSize(view_->visibleRows());
        pager_.home();
        refresh();
    }

    // A tab switch: the highlighted record stays at its screen row in the new order.
    void setOrder(int order) override {
        if (order == current_) return;
        select(order, true);
    }

    Located locateText(const std::string& text) override {
        auto& o = orders_[static_cast<std::size_t>(current_)];
        std::string typed = text.substr(0, kLocatorLength);
        Record key;
        switch (o.rule.read(typed, key)) {
        case Locator<Record>::Read::Nothing: o.locator = typed; return Located::Nothing;
        case Locator<Record>::Read::Rejected:
            // The picture refuses the text: nothing is searched, the locator keeps its value.
            o.locator = o.kept;
            if (onLocatorChanged) onLocatorChanged(o.locator);
            return Located::Rejected;
        case Locator<Record>::Read::Positions: break;
        }
        o.locator = o.kept = typed;
        pager_.locate(key);
        refresh();
        return Located::Positioned;
    }

    void listAction(ListAction action) override {
        switch (action) {
        case ListAction::Up: pager_.up(); break;
        case ListAction::Down: pager_.down(); break;
        case ListAction::PageUp: pager_.pageUp(); break;
        case ListAction::PageDown: pager_.pageDown(); break;
        case ListAction::Home: pager_.home(); break;
        case ListAction::End: pager_.end(); break;
        case ListAction::Insert:
        case ListAction::Change:
        case ListAction::Delete:
            if (action == ListAction::Insert || !pager_.empty())
                if (onEdit) onEdit(action);
            return;
        }
        clearLocator();
        refresh();
    }

    void rowClicked(int row) override {
        pager_.select(row);
        refresh();
    }

    void locatorKey(const QString& text, bool backspace) override {
        auto& o = orders_[static_cast<std::size_t>(current_)];
        std::string next = o.locator;
        if (backspace) {
            if (!next.empty()) next.pop_back();
        } else {
            // The program's own case pairs: Unicode upper case may leave Windows-1251 (µ, ƒ).
            auto bytes = fromUtf8(text.toStdString());
            if (!bytes || next.size() + bytes->size() > kLocatorLength) return;
            next += upper1251(*bytes);
        }
        Record key;
        if (!o.rule.readTyped(next, key)) return;
        o.locator = o.kept = next;
        if (onLocatorChanged) onLocatorChanged(o.locator);
        pager_.locate(key);
        refresh();
    }

    void thumbMoved(int percent) override {
        pager_.thumbTo(percent);
        clearLocator();
        refresh();
    }

    void pageSizeChanged(int rows) override {
        if (rows == pager_.pageSize()) return;
        pager_.setPageSize(rows);
        refresh();
    }

    // The filter on every sort order; the page filled afresh from the highlighted record's place.
    void setFilter(const typename KeyedView<Record>::Filter& filter) {
        for (auto& o : orders_) o.view->setFilter(filter);
        clearLocator();
        pager_.setFilter(filter);
        refresh();
    }

    // Re-reads around the highlighted record (a cancelled form, or simply to see others' changes).
    void reread() override {
        pager_.refresh();
        refresh();
    }
    void afterDelete(const PageRow<Record>& deleted) {
        pager_.afterDelete(deleted);
        refresh();
    }
    void afterSave(std::int64_t position) {
        pager_.afterSave(position);
        refresh();
    }

    // Shows the page: rows, highlight, the scroll bar while the key holds a page, its thumb.
    void refresh() {
        std::vector<QString> cells;
        cells.reserve(pager_.rows().size() * pictures_.size());
        for (const auto& row : pager_.rows())
            for (const auto& [picture, field] : pictures_) {
                cells.push_back(cellText(picture.display(row.record.fieldText(field))));
            }
        view_->showPage(std::move(cells));
        view_->highlightRow(pager_.highlight());
        bool full = !pager_.empty() && pager_.full();
        view_->setPageBarVisible(full);
        if (full) view_->setThumb(pager_.thumb());
        if (onRefresh) onRefresh();
    }

private:
    void select(int order, bool keepHighlight) {
        std::optional<PageRow<Record>> anchor;
        int row = pager_.highlight();
        if (keepHighlight && pager_.current()) anchor = *pager_.current();
        current_ = order;
        auto& o = orders_[static_cast<std::size_t>(order)];
        o.locator.clear();
        o.kept.clear();
        if (onLocatorChanged) onLocatorChanged(o.locator);
        pager_.setView(o.view.get(), o.thumb, o.bounds.get());
        if (!keepHighlight) return;
        if (anchor) {
            // Changed meanwhile so that the filter leaves it out: its neighbour in the new order.
            if (auto now = pager_.reread(anchor->position)) pager_.fillAround(*now, row);
            else pager_.afterDelete(*anchor);
        } else {
            pager_.home();
        }
        refresh();
    }

    void clearLocator() {
        auto& o = orders_[static_cast<std::size_t>(current_)];
        o.kept.clear();
        if (o.locator.empty()) return;
        o.locator.clear();
        if (onLocatorChanged) onLocatorChanged(o.locator);
    }

    PageTableView* view_;
    PageModel* model_;
    std::vector<std::pair<Picture, int>> pictures_;
    std::vector<SortOrder<Record>> orders_;
    int current_ = -1;
    ListPager<Record> pager_;
};

} // namespace dorv
