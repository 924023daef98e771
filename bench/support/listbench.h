#pragma once
// What the list benches share: keys timed with the repaint they cause, painted as the event loop
// paints them, and the two views that the list window is measured against, showing the same cells in
// the list's place, at its size, in its font, with its headers, column widths and row height: a bare
// table over a model, and the floor, a scroll area that paints prepared texts once per key.
#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "app/ui/frame.h"
#include "lists/ui/pagetableview.h"

namespace dorv::bench {

// What a list bench takes from its command line: [large size [runs per figure [rounds of both sizes]]].
struct ListBenchArgs {
    int large = 1000000;
    // Fewer runs for a profiler, which counts instructions and needs no best of many.
    int runs = 31;
    // Rounds of both sizes in turn (1 000, large, 1 000, large...), so neither takes Qt's first-use costs.
    int rounds = 2;
};

inline ListBenchArgs listBenchArgs(int argc, char** argv) {
    ListBenchArgs a;
    if (argc > 1) a.large = std::atoi(argv[1]);
    if (argc > 2) a.runs = std::max(1, std::atoi(argv[2]));
    if (argc > 3) a.rounds = std::max(1, std::atoi(argv[3]));
    return a;
}

// Measures the small and the large size in turn, rounds times, and keeps the best of each.
template <typename Measure, typename Best>
auto inTurns(int rounds, Measure measureSmall, Measure measureLarge, Best best) {
    auto small = measureSmall();
    auto large = measureLarge();
    for (int r = 1; r < rounds; ++r) {
        small = best(small, measureSmall());
        large = best(large, measureLarge());
    }
    return std::pair{small, large};
}

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's own frame, shown at a list bench's size without its splash: the list sets the
// frame's toolbar on every refresh, as in the program.
inline void showFrame(MainFrame& frame) {
    frame.resize(1200, 900);
    frame.show();
    settle();
    if (frame.splash()) frame.splash()->close();
}

// The fastest of several runs of f, each after an untimed setup: the cost itself, least disturbed by
// the machine's other load.
inline double bestMs(int runs, const std::function<void()>& setup, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        setup();
        auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    return *std::min_element(t.begin(), t.end());
}
inline double bestMs(int runs, const std::function<void()>& f) {
    return bestMs(runs, [] {}, f);
}

// Everything the last key left to paint, painted as the event loop would: posted updates, and the
// layouts and updates that those post in turn.
inline void paintPending() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A key as the user presses it, and the repaint it causes, all inside the timed region.
inline void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    paintPending();
}

struct Keys {
    double pageDowns = 0, downs = 0, end = 0, home = 0;
};
// The better of two rounds, key by key: a round run first pays Qt's first-use costs.
inline Keys best(const Keys& a, const Keys& b) {
    return {std::min(a.pageDowns, b.pageDowns), std::min(a.downs, b.downs), std::min(a.end, b.end),
            std::min(a.home, b.home)};
}

// Every timed key moves the highlight or the page, on both sides and at every size: 100 x Page Down as
// twice 50 from the top (1 000 records hold about 60 pages), 100 x Down from the top (down the first
// page, then a record at a time), End from the top, Home from the end.
inline Keys timeKeys(int runs, QWidget* target) {
    Keys k;
    auto home = [&] { key(target, Qt::Key_Home); };
    auto end = [&] { key(target, Qt::Key_End); };
    k.pageDowns = 2 * bestMs(runs, home, [&] {
        for (int i = 0; i < 50; ++i) key(target, Qt::Key_PageDown);
    });
    k.downs = bestMs(runs, home, [&] {
        for (int i = 0; i < 100; ++i) key(target, Qt::Key_Down);
    });
    k.end = bestMs(runs, home, end);
    k.home = bestMs(runs, end, home);
    return k;
}
// Apart, so that a profiler can take either side alone.
[[gnu::noipa]] inline Keys timeListKeys(int runs, QWidget* target) { return timeKeys(runs, target); }
[[gnu::noipa]] inline Keys timeBareKeys(int runs, QWidget* target) { return timeKeys(runs, target); }
[[gnu::noipa]] inline Keys timeFloorKeys(int runs, QWidget* target) { return timeKeys(runs, target); }

// The best a plain table can do: the same texts and headers, already in memory.
class BareModel : public QAbstractTableModel {
public:
    BareModel(std::vector<QString> cells, std::vector<QString> headers)
        : cells_(std::move(cells)), headers_(std::move(headers)), columns_(static_cast<int>(headers_.size())) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(cells_.size()) / columns_; }
    int columnCount(const QModelIndex& = {}) const override { return columns_; }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return cells_[static_cast<std::size_t>(i.row() * columns_ + i.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return headers_[static_cast<std::size_t>(section)];
    }

private:
    std::vector<QString> cells_;
    std::vector<QString> headers_;
    int columns_;
};

// The floor of a list key: the visible rows painted once per key, in the list's font, row height
// and column widths, from texts already prepared as the list shows them; a header, a scroll bar, no
// model, no delegate, no selection model.
class FloorView : public QAbstractScrollArea {
public:
    FloorView(std::vector<QString> cells, std::vector<QString> headers, std::vector<int> widths, int rowHeight,
              int headerHeight, int shownRows)
        : cells_(std::move(cells)), headers_(std::move(headers)), widths_(std::move(widths)), rowHeight_(rowHeight),
          headerHeight_(headerHeight), shownRows_(shownRows),
          columns_(static_cast<int>(headers_.size())), rows_(static_cast<int>(cells_.size()) / columns_) {
        setFocusPolicy(Qt::StrongFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        header_ = new Header(this);
    }
    int rows() const { return rows_; }
    // As many rows as the list shows, whatever else would fit.
    int pageRows() const { return std::max(1, std::min(shownRows_, viewport()->height() / rowHeight_)); }
    // A row highlighted at the top of the page, as a seek shows it.
    void showAtTop(int row) { place(row, row); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int page = pageRows();
        switch (e->key()) {
        case Qt::Key_Down:
            place(current_ + 1, current_ + 1 >= top_ + page ? top_ + 1 : top_);
            break;
        case Qt::Key_PageDown: place(current_ + page, top_ + page); break;
        case Qt::Key_End: place(rows_ - 1, rows_ - page); break;
        case Qt::Key_Home: place(0, 0); break;
        default: QAbstractScrollArea::keyPressEvent(e);
        }
    }
    // The scroll bar follows the keys; place() alone decides what is painted again.
    void scrollContentsBy(int, int) override {}
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        const int h = headerHeight_;
        setViewportMargins(0, h, 0, 0);
        header_->setGeometry(viewport()->x(), viewport()->y() - h, viewport()->width(), h);
        // The thumb in percent, as the list's page bar shows it.
        verticalScrollBar()->setRange(0, 100);
    }
    // Only the rows the update asked for.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(viewport());
        p.setFont(font());
        const QPalette& pal = palette();
        const int page = std::min(pageRows(), rows_ - top_);
        const int first = std::max(0, e->rect().top() / rowHeight_);
        const int last = std::min(page - 1, e->rect().bottom() / rowHeight_);
        for (int r = first; r <= last; ++r) {
            const int row = top_ + r;
            const bool on = row == current_;
            QRect line(0, r * rowHeight_, viewport()->width(), rowHeight_);
            p.fillRect(line, on ? pal.highlight() : pal.base());
            p.setPen(on ? pal.highlightedText().color() : pal.text().color());
            int x = 0;
            for (int c = 0; c < columns_; ++c) {
                const int w = widths_[static_cast<std::size_t>(c)];
                p.drawText(QRect(x + 3, line.y(), w - 6, rowHeight_), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           cells_[static_cast<std::size_t>(row * columns_ + c)]);
                x += w;
            }
        }
        // Only whole rows, as the list shows: the rest of the height stays blank.
        p.fillRect(QRect(0, page * rowHeight_, viewport()->width(), viewport()->height()), pal.base());
    }

private:
    class Header : public QWidget {
    public:
        explicit Header(FloorView* v) : QWidget(v), view_(v) {}

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            int x = 0;
            for (int c = 0; c < view_->columns_; ++c) {
                QStyleOptionHeader o;
                o.initFrom(this);
                o.rect = QRect(x, 0, view_->widths_[static_cast<std::size_t>(c)], height());
                o.text = view_->headers_[static_cast<std::size_t>(c)];
                style()->drawControl(QStyle::CE_Header, &o, &p, this);
                x += o.rect.width();
            }
        }

    private:
        FloorView* view_;
    };
    // As little painted as the move needs: the two highlight rows, and after a short scroll the rows
    // scrolled in; the whole page only when most of it changes.
    void place(int current, int top) {
        const int oldCurrent = current_, oldTop = top_;
        current_ = std::clamp(current, 0, rows_ - 1);
        top_ = std::clamp(top, 0, std::max(0, rows_ - pageRows()));
        const int span = std::max(1, rows_ - pageRows());
        verticalScrollBar()->setValue(static_cast<int>(100LL * top_ / span));
        const int shift = top_ - oldTop;
        if (std::abs(shift) >= pageRows()) {
            viewport()->update();
            return;
        }
        if (shift != 0) viewport()->scroll(0, -shift * rowHeight_);
        updateRow(oldCurrent);
        updateRow(current_);
    }
    void updateRow(int row) {
        const int r = row - top_;
        if (r >= 0 && r < pageRows()) viewport()->update(0, r * rowHeight_, viewport()->width(), rowHeight_);
    }
    std::vector<QString> cells_;
    std::vector<QString> headers_;
    std::vector<int> widths_;
    int rowHeight_;
    int headerHeight_;
    int shownRows_;
    int columns_;
    int rows_;
    int current_ = 0, top_ = 0;
    Header* header_;
};

// A plain table whose Home and End go to the first and last row, as the list's do; its own go along
// the row (or, with Ctrl, to the last cell), which would scroll it sideways.
class BareView : public QTableView {
protected:
    // Only whole rows, as the list shows: the rest of the height stays blank.
    void updateGeometries() override {
        QTableView::updateGeometries();
        QMargins m = viewportMargins();
        int blank = (viewport()->height() + m.bottom()) % verticalHeader()->defaultSectionSize();
        if (m.bottom() != blank) setViewportMargins(m.left(), m.top(), m.right(), blank);
    }
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action != MoveHome && action != MoveEnd) return QTableView::moveCursor(action, modifiers);
        return model()->index(action == MoveHome ? 0 : model()->rowCount() - 1, currentIndex().column());
    }
};

// A bare table over model, put in an MDI child of the list's frame exactly over the list's table, so
// both paint through the same window and neither is cut off by the frame's edge. Deleting the child
// deletes the view; the model must outlive it.
inline QMdiSubWindow* placeBareView(PageTableView* table, QMdiSubWindow* listWindow, BareModel& model) {
    auto* bare = new BareView;
    bare->setFont(table->font());
    bare->setModel(&model);
    bare->setShowGrid(false);
    bare->setWordWrap(false);
    // Texts cut at the cell's edge as in the list, not shortened with an ellipsis.
    bare->setTextElideMode(Qt::ElideNone);
    bare->horizontalHeader()->setHighlightSections(false);
    bare->setSelectionBehavior(QAbstractItemView::SelectRows);
    bare->setSelectionMode(QAbstractItemView::SingleSelection);
    bare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bare->verticalHeader()->hide();
    bare->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    bare->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
    for (int c = 0; c < model.columnCount(); ++c) bare->setColumnWidth(c, table->columnWidth(c));
    QMdiSubWindow* holder = listWindow->mdiArea()->addSubWindow(bare);
    holder->show();
    holder->resize(holder->size() - bare->size() + table->size());
    holder->move(listWindow->pos() + table->mapTo(listWindow, QPoint()) - bare->mapTo(holder, QPoint()));
    settle();
    if (bare->size() != table->size())
        std::fprintf(stderr, "bare view %dx%d, list %dx%d\n", bare->width(), bare->height(), table->width(),
                     table->height());
    bare->setFocus();
    bare->setCurrentIndex(model.index(0, 0));
    return holder;
}

inline BareModel bareModel(PageTableView* table, std::vector<QString> cells) {
    std::vector<QString> headers;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        headers.push_back(table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return BareModel(std::move(cells), std::move(headers));
}

// The keys on a bare table of cells (row by row, as many to a row as the list has columns) over the
// list's table; then whatever else the caller times on the same view.
inline Keys timeBareView(int runs, PageTableView* table, QMdiSubWindow* listWindow, std::vector<QString> cells,
                         const std::function<void(QTableView*)>& alsoTime = {}) {
    BareModel model = bareModel(table, std::move(cells));
    QMdiSubWindow* holder = placeBareView(table, listWindow, model);
    auto* bare = static_cast<QTableView*>(holder->widget());
    Keys k = timeBareKeys(runs, bare);
    if (alsoTime) alsoTime(bare);
    delete holder; // before the model goes
    settle();
    return k;
}

// What a seek shows, done on a bare table that already knows the row: the row highlighted at the top.
inline void showAtTop(QTableView* bare, int row) {
    QModelIndex target = bare->model()->index(row, 0);
    bare->setCurrentIndex(target);
    bare->scrollTo(target, QAbstractItemView::PositionAtTop);
    paintPending();
}

// The keys on the floor view over the same cells, placed over the list's table at its size; then
// whatever else the caller times on it.
inline Keys timeFloorView(int runs, PageTableView* table, QMdiSubWindow* listWindow, std::vector<QString> cells,
                          const std::function<void(FloorView*)>& alsoTime = {}) {
    std::vector<QString> headers;
    std::vector<int> widths;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        headers.push_back(table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        widths.push_back(table->columnWidth(c));
    }
    auto* floor = new FloorView(std::move(cells), std::move(headers), std::move(widths),
                                table->verticalHeader()->defaultSectionSize(), table->horizontalHeader()->height(),
                                table->visibleRows());
    floor->setFont(table->font());
    QMdiSubWindow* holder = listWindow->mdiArea()->addSubWindow(floor);
    holder->show();
    holder->resize(holder->size() - floor->size() + table->size());
    holder->move(listWindow->pos() + table->mapTo(listWindow, QPoint()) - floor->mapTo(holder, QPoint()));
    settle();
    if (floor->size() != table->size() || floor->pageRows() != table->visibleRows())
        std::fprintf(stderr, "floor %dx%d, %d rows; list %dx%d, %d rows\n", floor->width(), floor->height(),
                     floor->pageRows(), table->width(), table->height(), table->visibleRows());
    floor->setFocus();
    settle();
    Keys k = timeFloorKeys(runs, floor);
    if (alsoTime) alsoTime(floor);
    delete holder;
    settle();
    return k;
}

// What a seek shows on the floor: the row highlighted at the top.
inline void showAtTop(FloorView* floor, int row) {
    floor->showAtTop(row);
    paintPending();
}

} // namespace dorv::bench
