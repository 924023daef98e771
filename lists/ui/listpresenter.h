#pragma once
// The list of a list window: one page of rows over a keyed view shown in a table, its own vertical
// scroll bar (a thumb over the key, not over rows), the keys, the locators and the toolbar's state.
// Written once for every list window, generic over the record type.
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/collation.h"
#include "base/cp1251.h"
#include "data/picture.h"
#include "lists/listdescription.h"
#include "lists/listlocator.h"
#include "lists/listpager.h"
#include "lists/ui/columnformat.h"
#include "lists/ui/indentdelegate.h"
#include "lists/ui/listops.h"
#include "lists/ui/pagemodel.h"
#include "lists/ui/pagetableview.h"
#include "lists/ui/sortorder.h"

namespace dorv {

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
        o.locator = o.kept = o.rule.shown(typed, key);
        if (o.locator != typed && onLocatorChanged) onLocatorChanged(o.locator);
        pager_.locate(key);
        refresh();
        return Located::Positioned;
    }

    void pageMove(PageMove move) override {
        pager_.move(move);
        clearLocator();
        refresh();
    }

    void editAsked(ListEdit edit) override {
        if (edit == ListEdit::Insert || !pager_.empty())
            if (onEdit) onEdit(edit);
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
        if (!o.rule.readTyped(next, key)) {
            // A text on its way to one the picture reads is shown, the list staying where it is;
            // one no further digit mends (a fifth digit of a payee number) is refused.
            if (!o.rule.mayGrow(next)) return;
            o.locator = next;
            if (onLocatorChanged) onLocatorChanged(o.locator);
            return;
        }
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
        view_->showPage(pageCells());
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

    // The page's texts; a record shown before, unchanged, keeps the texts it had: a move by a record
    // formats one row, not the page.
    std::vector<QString> pageCells() {
        const auto& rows = pager_.rows();
        const std::size_t n = pictures_.size();
        std::vector<QString> cells;
        cells.reserve(rows.size() * n);
        std::size_t next = 0; // where the previous row was found: the next one likely follows it
        for (const auto& row : rows) {
            std::size_t found = shown_.size();
            for (std::size_t k = 0; k < shown_.size() && found == shown_.size(); ++k) {
                const std::size_t j = (next + k) % shown_.size();
                if (shown_[j].position == row.position) found = j;
            }
            if (found < shown_.size() && shown_[found].record == row.record) {
                for (std::size_t c = 0; c < n; ++c) cells.push_back(model_->text(static_cast<int>(found), static_cast<int>(c)));
                next = found + 1;
                continue;
            }
            for (const auto& [picture, field] : pictures_) cells.push_back(cellText(picture.display(row.record.fieldText(field))));
        }
        shown_ = rows;
        return cells;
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
    std::vector<PageRow<Record>> shown_; // the rows of the page shown last, whose texts the model holds
    std::vector<SortOrder<Record>> orders_;
    int current_ = -1;
    ListPager<Record> pager_;
};

} // namespace dorv
