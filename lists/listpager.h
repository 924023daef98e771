#pragma once
// One page of a list over a keyed view: as many rows as the list shows, never the whole file.
// Moving inside the page reads nothing; moving past its edges reads only the records that come in.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixedstring.h"
#include "data/store/keyedview.h"

namespace dorv {

// Thumb positions (0..100) of a value between the lowest and the highest in the key.
int numericThumb(std::int64_t value, std::int64_t lo, std::int64_t hi);
std::int64_t numericAt(int percent, std::int64_t lo, std::int64_t hi);
// The same by letters, without regard to case; alphabeticAt gives a name prefix.
int alphabeticThumb(std::string_view name, std::string_view first, std::string_view last);
std::string alphabeticAt(int percent, std::string_view first, std::string_view last);

// How the scroll bar's thumb maps onto one sort order, both ways.
template <typename Record>
struct ThumbMapping {
    std::function<int(const Record& value, const Record& lo, const Record& hi)> position;
    std::function<Record(int percent, const Record& lo, const Record& hi)> keyAt;
};

template <typename Record, typename Number>
ThumbMapping<Record> linearThumb(Number Record::*field) {
    return {[field](const Record& v, const Record& lo, const Record& hi) {
                return numericThumb(static_cast<std::int64_t>(v.*field), static_cast<std::int64_t>(lo.*field),
                                    static_cast<std::int64_t>(hi.*field));
            },
            [field](int p, const Record& lo, const Record& hi) {
                Record r;
                r.*field = static_cast<Number>(numericAt(p, static_cast<std::int64_t>(lo.*field),
                                                         static_cast<std::int64_t>(hi.*field)));
                return r;
            }};
}

template <typename Record, std::size_t N>
ThumbMapping<Record> letterThumb(FixedString<N> Record::*field) {
    return {[field](const Record& v, const Record& lo, const Record& hi) {
                return alphabeticThumb((v.*field).text(), (lo.*field).text(), (hi.*field).text());
            },
            [field](int p, const Record& lo, const Record& hi) {
                Record r;
                r.*field = alphabeticAt(p, (lo.*field).text(), (hi.*field).text());
                return r;
            }};
}

// What the keys, the wheel and the scroll bar ask of a page: a record, a page, either end.
enum class PageMove { Up, Down, PageUp, PageDown, Home, End };

template <typename Record>
class ListPager {
public:
    using Row = PageRow<Record>;
    using Filter = typename KeyedView<Record>::Filter;

    // The views are not owned; setting them reads nothing. The thumb's range comes from boundsView,
    // the same key without the filter, when there is one: through a sparse filter the first and the
    // last record could take a scan of the whole key.
    void setView(KeyedView<Record>* view, ThumbMapping<Record> thumb, KeyedView<Record>* boundsView = nullptr) {
        view_ = view;
        boundsView_ = boundsView ? boundsView : view;
        thumb_ = std::move(thumb);
        bounds_.reset();
    }
    KeyedView<Record>* view() const { return view_; }

    // A new height: the page is filled again around the highlighted record, which keeps its row
    // as far as records follow it.
    void setPageSize(int rows) {
        rows = std::max(rows, 1);
        if (rows == pageSize_) return;
        pageSize_ = rows;
        if (rows_.empty()) {
            if (view_) home();
            return;
        }
        Row anchor = rows_[static_cast<std::size_t>(highlight_)];
        fillAround(anchor, std::min(highlight_, pageSize_ - 1));
    }
    int pageSize() const { return pageSize_; }

    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }
    int highlight() const { return highlight_; } // -1 while the page is empty
    const Row* current() const { return rows_.empty() ? nullptr : &rows_[static_cast<std::size_t>(highlight_)]; }
    // At least as many records as rows (the vertical scroll bar is shown), wherever the page stands.
    bool full() const { return enoughRecords_; }

    // A row of the page clicked with the mouse.
    void select(int row) {
        if (row >= 0 && row < static_cast<int>(rows_.size())) highlight_ = row;
    }

    void home() { setRows(view_->first(pageSize_), 0); }
    void end() {
        auto rows = view_->last(pageSize_);
        int last = static_cast<int>(rows.size()) - 1;
        setRows(std::move(rows), last);
    }

    void down() {
        if (rows_.empty()) return;
        if (highlight_ + 1 < static_cast<int>(rows_.size())) {
            ++highlight_;
            return;
        }
        auto next = view_->after(rows_.back(), 1);
        if (next.empty()) return;
        if (pageFull()) rows_.erase(rows_.begin());
        rows_.push_back(std::move(next.front()));
        highlight_ = static_cast<int>(rows_.size()) - 1;
        if (pageFull()) enoughRecords_ = true;
    }

    void up() {
        if (rows_.empty()) return;
        if (highlight_ > 0) {
            --highlight_;
            return;
        }
        auto prev = view_->before(rows_.front(), 1);
        if (prev.empty()) return;
        if (pageFull()) rows_.pop_back();
        rows_.insert(rows_.begin(), std::move(prev.front()));
        highlight_ = 0;
        if (pageFull()) enoughRecords_ = true;
    }

    // The highlighted record moves on by a page; the page follows as far as records remain.
    void pageDown() {
        if (rows_.empty()) return;
        auto next = view_->after(rows_.back(), pageSize_);
        int got = static_cast<int>(next.size());
        int size = static_cast<int>(rows_.size());
        int drop = std::max(0, size + got - pageSize_);
        rows_.erase(rows_.begin(), rows_.begin() + drop);
        for (auto& r : next) rows_.push_back(std::move(r));
        highlight_ = std::min(highlight_ + pageSize_ - drop, static_cast<int>(rows_.size()) - 1);
        if (pageFull()) enoughRecords_ = true;
    }

    void pageUp() {
        if (rows_.empty()) return;
        auto prev = view_->before(rows_.front(), pageSize_);
        int got = static_cast<int>(prev.size());
        int size = static_cast<int>(rows_.size());
        int drop = std::max(0, size + got - pageSize_);
        rows_.erase(rows_.end() - drop, rows_.end());
        rows_.insert(rows_.begin(), std::make_move_iterator(prev.begin()), std::make_move_iterator(prev.end()));
        highlight_ = std::max(highlight_ + got - pageSize_, 0);
        if (pageFull()) enoughRecords_ = true;
    }

    void move(PageMove m) {
        switch (m) {
        case PageMove::Up: return up();
        case PageMove::Down: return down();
        case PageMove::PageUp: return pageUp();
        case PageMove::PageDown: return pageDown();
        case PageMove::Home: return home();
        case PageMove::End: return end();
        }
    }

    // Fills the page so that anchor stands at screenRow, as far as enough records precede it; the
    // rows below it are those that follow it. When too few follow, the page ends at the last record
    // and the rows it lacks come from above, rather than blank rows under the records.
    void fillAround(const Row& anchorRow, int screenRow) {
        screenRow = std::clamp(screenRow, 0, pageSize_ - 1);
        std::vector<Row> rows = view_->before(anchorRow, screenRow);
        // A key that leaves the record out (an order without a payee in the payee order) does not
        // show it: the record that follows its place stands there instead.
        auto previous = rows.empty() ? view_->before(anchorRow, 1) : std::vector<Row>{rows.back()};
        auto next = previous.empty() ? view_->first(1) : view_->after(previous.back(), 1);
        if (next.empty() || next.front().position != anchorRow.position) {
            if (next.empty()) return end();
            rows = view_->before(next.front(), screenRow);
        }
        const Row anchor = std::move(next.front());
        int at = static_cast<int>(rows.size());
        rows.push_back(anchor);
        int room = pageSize_ - static_cast<int>(rows.size());
        if (room > 0) {
            auto after = view_->after(anchor, room);
            for (auto& r : after) rows.push_back(std::move(r));
        }
        at += fillFromAbove(rows);
        setRows(std::move(rows), at);
    }

    // The first record whose key is >= keyValue (the last record when none is), at the highlight's row.
    void locate(const Record& keyValue) {
        const int row = std::clamp(highlight_, 0, pageSize_ - 1);
        // What is found lies in the key, so the rows from it on are the page below it, read at once:
        // on a key of many duplicates every read costs a descent or two of the index.
        const int below = pageSize_ - row;
        std::vector<Row> rows = view_->from(keyValue, below);
        if (rows.empty()) {
            auto last = view_->last(1);
            if (last.empty()) {
                setRows({}, -1);
                return;
            }
            fillAround(last.front(), row);
            return;
        }
        if (view_->failed() && !rows_.empty()) return;
        int at = 0;
        if (row > 0) {
            const bool keyGoesOn = static_cast<int>(rows.size()) == below;
            auto above = view_->before(rows.front(), row);
            at = static_cast<int>(above.size());
            // Fewer above than the row: the page starts at the first record and takes more below.
            const Row lastBelow = rows.back();
            rows.insert(rows.begin(), std::make_move_iterator(above.begin()), std::make_move_iterator(above.end()));
            if (at < row && keyGoesOn)
                for (auto& r : view_->after(lastBelow, row - at)) rows.push_back(std::move(r));
        }
        at += fillFromAbove(rows);
        setRows(std::move(rows), at);
    }

    // Read again around the highlighted record (after a cancelled form); when it has gone, the
    // record after its place takes over.
    void refresh() {
        if (rows_.empty()) {
            home();
            return;
        }
        Row old = rows_[static_cast<std::size_t>(highlight_)];
        auto now = reread(old.position);
        if (now) {
            fillAround(*now, highlight_);
        } else {
            afterDelete(old);
        }
    }

    // The highlighted row was deleted: the row that followed it is highlighted at the same row, or
    // the new last record when it was the last.
    void afterDelete(const Row& deleted) {
        int row = std::max(highlight_, 0);
        auto next = view_->after(deleted, 1);
        if (!next.empty()) {
            fillAround(next.front(), row);
            return;
        }
        auto prev = view_->before(deleted, 1);
        if (prev.empty()) {
            setRows({}, -1);
            return;
        }
        fillAround(prev.front(), row);
    }

    // A record was just saved at position: it is highlighted where the highlight was. One the filter
    // leaves out is not shown: the list is read again around the highlight, and when that was the
    // saved record, its neighbour takes over as after a delete.
    void afterSave(std::int64_t position) {
        auto saved = reread(position);
        if (!saved) {
            refresh();
            return;
        }
        fillAround(*saved, std::max(highlight_, 0));
    }

    // The thumb of the highlighted record; 0 while the page is empty.
    int thumb() {
        if (rows_.empty() || !thumb_.position || !readBounds()) return 0;
        return thumb_.position(current()->record, bounds_->first, bounds_->second);
    }

    // The thumb dragged to percent: the ends go home and end, anything else to the key value there.
    void thumbTo(int percent) {
        if (percent <= 1) {
            home();
            return;
        }
        if (percent >= 100) {
            end();
            return;
        }
        if (!thumb_.keyAt || !readBounds()) {
            home();
            return;
        }
        Record key = thumb_.keyAt(percent, bounds_->first, bounds_->second);
        auto found = view_->from(key, 1);
        if (found.empty()) {
            end();
            return;
        }
        fillAround(found.front(), 0);
    }

    // Forget the page (the list's rows are discarded before a refill).
    void clear() { setRows({}, -1); }

    // The filter the views now apply (the caller sets it on them): the page is filled afresh from the
    // highlighted record's place, that record first when it passes, else the first that follows it;
    // when none follows, the last page.
    void setFilter(Filter filter) {
        filter_ = std::move(filter);
        if (rows_.empty()) return home();
        const Row place = rows_[static_cast<std::size_t>(highlight_)];
        auto now = reread(place.position);
        std::vector<Row> rows;
        if (now) rows.push_back(std::move(*now));
        for (auto& r : view_->after(place, pageSize_ - static_cast<int>(rows.size()))) rows.push_back(std::move(r));
        if (rows.empty()) return end();
        const int at = fillFromAbove(rows);
        setRows(std::move(rows), at);
    }
    bool filtered() const { return static_cast<bool>(filter_); }

    // The record at position as the list may show it: nullopt when it has gone or the filter now
    // leaves it out.
    std::optional<Row> reread(std::int64_t position) {
        auto row = view_->reread(position);
        if (row && filter_ && !filter_(row->record)) row.reset();
        return row;
    }

private:
    bool pageFull() const { return static_cast<int>(rows_.size()) >= pageSize_; }

    // Puts the records before a short page in front of it, as many as it lacks; how many came.
    int fillFromAbove(std::vector<Row>& rows) {
        const int lack = pageSize_ - static_cast<int>(rows.size());
        if (lack <= 0 || rows.empty()) return 0;
        auto above = view_->before(rows.front(), lack);
        rows.insert(rows.begin(), std::make_move_iterator(above.begin()), std::make_move_iterator(above.end()));
        return static_cast<int>(above.size());
    }

    // The lowest and highest record of the key, read again whenever the page is filled afresh;
    // moving by rows or pages keeps them.
    bool readBounds() {
        if (!bounds_) {
            auto lo = boundsView_->first(1);
            auto hi = boundsView_->last(1);
            if (lo.empty() || hi.empty()) return false;
            bounds_.emplace(std::move(lo.front().record), std::move(hi.front().record));
        }
        return true;
    }

    void setRows(std::vector<Row> rows, int highlight) {
        // A read that failed has shown its message: the page the user had stays, rather than look empty.
        if (view_->failed() && !rows_.empty()) return;
        rows_ = std::move(rows);
        highlight_ = rows_.empty() ? -1 : std::clamp(highlight, 0, static_cast<int>(rows_.size()) - 1);
        bounds_.reset();
        countRecords();
    }

    // A page is filled from above when it would end short, so a short page holds every record.
    void countRecords() { enoughRecords_ = static_cast<int>(rows_.size()) >= pageSize_; }

    KeyedView<Record>* view_ = nullptr;
    KeyedView<Record>* boundsView_ = nullptr;
    ThumbMapping<Record> thumb_;
    Filter filter_;
    std::vector<Row> rows_;
    int highlight_ = -1;
    int pageSize_ = 1;
    bool enoughRecords_ = false;
    std::optional<std::pair<Record, Record>> bounds_;
};

} // namespace dorv
