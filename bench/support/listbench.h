#pragma once
// What the list benches share: keys timed with the repaint they cause, painted as the event loop
// paints them, and the two views that the list window is measured against, showing the same cells in
// the list's place, at its size, in its font, with its headers, column widths and row height: a bare
// table over a model, and the floor, a scroll area that paints prepared texts once per key.
#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/frame.h"
#include "lists/listdescription.h"
#include "lists/ui/pagemodel.h"
#include "lists/ui/pagetableview.h"
#include "widgets/dialogunits.h"

namespace dorv::bench {

// What a list bench takes from its command line: [large size [runs per figure [rounds of both sizes
// [folder for the pictures of the list beside the floor]]]].
struct ListBenchArgs {
    int large = 1000000;
    // Fewer runs for a profiler, which counts instructions and needs no best of many.
    int runs = 31;
    // Rounds of both sizes in turn (1 000, large, 1 000, large...), so neither takes Qt's first-use costs.
    int rounds = 2;
    std::string shots;
};

inline ListBenchArgs listBenchArgs(int argc, char** argv) {
    ListBenchArgs a;
    if (argc > 1) a.large = std::atoi(argv[1]);
    if (argc > 2) a.runs = std::max(1, std::atoi(argv[2]));
    if (argc > 3) a.rounds = std::max(1, std::atoi(argv[3]));
    if (argc > 4) a.shots = argv[4];
    return a;
}

// The list and the floor drawn side by side into one picture, to see that they show the same.
inline void saveSideBySide(QWidget* list, QWidget* floor, const std::string& path) {
    const QPixmap a = list->grab(), b = floor->grab();
    QImage both(a.width() + b.width() + 8, std::max(a.height(), b.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter p(&both);
    p.drawPixmap(0, 0, a);
    p.drawPixmap(a.width() + 8, 0, b);
    p.end();
    both.save(QString::fromStdString(path));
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
        if (setup) setup();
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
    // The floor's 100 x Down reading each row that scrolls in from the file (0 where not timed).
    double downsReading = 0;
};
// The better of two rounds, key by key: a round run first pays Qt's first-use costs.
inline Keys best(const Keys& a, const Keys& b) {
    return {std::min(a.pageDowns, b.pageDowns), std::min(a.downs, b.downs), std::min(a.end, b.end),
            std::min(a.home, b.home), std::min(a.downsReading, b.downsReading)};
}

// What is timed, each in a function of its own for each side, so that callgrind counts every figure
// apart (run with --dump-after='*measure*' for a profile per size and round): the inclusive cost of
// timed<Side::List, Part::PageDowns> against timed<Side::Floor, Part::PageDowns>, and so on.
enum class Side { List, Bare, Floor };
enum class Part { PageDowns, Downs, End, Home, Seek, DateSeek, Open, DownsReading };
template <Side S, Part P>
[[gnu::noipa]] void timed(const std::function<void()>& f) {
    f();
}
template <Side S, Part P>
double bestOf(int runs, const std::function<void()>& setup, const std::function<void()>& f) {
    return bestMs(runs, setup, [&] { timed<S, P>(f); });
}

// Every timed key moves the highlight or the page, on both sides and at every size: 100 x Page Down as
// twice 50 from the top (1 000 records hold about 60 pages), 100 x Down from the top (down the first
// page, then a record at a time), End from the top, Home from the end.
inline void hundredDowns(QWidget* target) {
    for (int i = 0; i < 100; ++i) key(target, Qt::Key_Down);
}
template <Side S>
Keys timeKeys(int runs, QWidget* target) {
    Keys k;
    auto home = [&] { key(target, Qt::Key_Home); };
    auto end = [&] { key(target, Qt::Key_End); };
    k.pageDowns = 2 * bestOf<S, Part::PageDowns>(runs, home, [&] {
        for (int i = 0; i < 50; ++i) key(target, Qt::Key_PageDown);
    });
    k.downs = bestOf<S, Part::Downs>(runs, home, [&] { hundredDowns(target); });
    k.end = bestOf<S, Part::End>(runs, home, end);
    k.home = bestOf<S, Part::Home>(runs, end, home);
    return k;
}
inline Keys timeListKeys(int runs, QWidget* target) { return timeKeys<Side::List>(runs, target); }
inline Keys timeBareKeys(int runs, QWidget* target) { return timeKeys<Side::Bare>(runs, target); }
inline Keys timeFloorKeys(int runs, QWidget* target) { return timeKeys<Side::Floor>(runs, target); }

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

// A column as the list shows it: header text and its alignment, the cells' alignment and indent.
struct FloorColumn {
    QString header;
    int headerAlign = Qt::AlignLeft;
    int cellAlign = Qt::AlignLeft;
    int cellIndent = 0; // pixels on either side
    int width = 0;
};

// The floor of a list key: the visible rows painted once per key, in the list's font, row height,
// columns and alignments, from texts already prepared as the list shows them; a header, both scroll
// bars, no model, no delegate, no selection model. Its thumb stands over as many records as the
// list's key holds, so that it moves when the list's does (the rows it has are only those the keys
// reach).
class FloorView : public QAbstractScrollArea {
public:
    FloorView(std::vector<QString> cells, std::vector<FloorColumn> columns, int rowHeight, int headerHeight,
              int shownRows, std::int64_t records)
        : cells_(std::move(cells)), columnsOf_(std::move(columns)), rowHeight_(rowHeight),
          headerHeight_(headerHeight), shownRows_(shownRows), columns_(static_cast<int>(columnsOf_.size())),
          rows_(static_cast<int>(cells_.size()) / columns_), records_(std::max<std::int64_t>(records, rows_)) {
        setFocusPolicy(Qt::StrongFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        header_ = new Header(this);
    }
    int rows() const { return rows_; }
    // As many rows as the list shows, whatever else would fit.
    int pageRows() const { return std::max(1, std::min(shownRows_, viewport()->height() / rowHeight_)); }
    // A row highlighted at the top of the page, as a seek shows it; the thumb at percent when given
    // (where the list's stands over the record it found), else where the row's place puts it.
    void showAtTop(int row, std::optional<int> thumb = {}) { place(row, row, thumb); }
    // Called for each row a short scroll brings in, before it is painted; none when empty.
    void setRowRead(std::function<void(int row)> read) { rowRead_ = std::move(read); }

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
        int total = 0;
        for (const FloorColumn& c : columnsOf_) total += c.width;
        horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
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
                const FloorColumn& col = columnsOf_[static_cast<std::size_t>(c)];
                p.drawText(QRect(x + col.cellIndent, line.y(), col.width - 2 * col.cellIndent, rowHeight_),
                           col.cellAlign | Qt::AlignVCenter | Qt::TextSingleLine,
                           cells_[static_cast<std::size_t>(row * columns_ + c)]);
                x += col.width;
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
            for (const FloorColumn& c : view_->columnsOf_) {
                QStyleOptionHeader o;
                o.initFrom(this);
                o.rect = QRect(x, 0, c.width, height());
                o.text = c.header;
                o.textAlignment = static_cast<Qt::Alignment>(c.headerAlign) | Qt::AlignVCenter;
                style()->drawControl(QStyle::CE_Header, &o, &p, this);
                x += o.rect.width();
            }
        }

    private:
        FloorView* view_;
    };
    // As little painted as the move needs: the two highlight rows, and after a short scroll the rows
    // scrolled in; the whole page only when most of it changes.
    void place(int current, int top, std::optional<int> thumb = {}) {
        const int oldCurrent = current_, oldTop = top_;
        current_ = std::clamp(current, 0, rows_ - 1);
        top_ = std::clamp(top, 0, std::max(0, rows_ - pageRows()));
        // The top row's place among the key's records: the end of the rows is the end of the key.
        const std::int64_t span = std::max<std::int64_t>(1, records_ - pageRows());
        const std::int64_t place = top_ >= rows_ - pageRows() ? span : top_;
        verticalScrollBar()->setValue(thumb ? *thumb : static_cast<int>(100 * place / span));
        const int shift = top_ - oldTop;
        if (std::abs(shift) >= pageRows()) {
            viewport()->update();
            return;
        }
        if (shift != 0) viewport()->scroll(0, -shift * rowHeight_);
        if (rowRead_)
            for (int r = shift > 0 ? top_ + pageRows() - shift : top_; r < (shift > 0 ? top_ + pageRows() : top_ - shift); ++r)
                rowRead_(r);
        updateRow(oldCurrent);
        updateRow(current_);
    }
    void updateRow(int row) {
        const int r = row - top_;
        if (r >= 0 && r < pageRows()) viewport()->update(0, r * rowHeight_, viewport()->width(), rowHeight_);
    }
    std::vector<QString> cells_;
    std::vector<FloorColumn> columnsOf_;
    int rowHeight_;
    int headerHeight_;
    int shownRows_;
    int columns_;
    int rows_;
    std::int64_t records_;
    int current_ = 0, top_ = 0;
    Header* header_;
    std::function<void(int)> rowRead_;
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
// What the floor copies of a list's table: its size, font, rows and columns; kept in a file for a
// process that shows the floor without ever opening the list.
struct FloorShape {
    QSize size;
    QFont font;
    int rowHeight = 0, headerHeight = 0, rows = 0;
    std::vector<FloorColumn> columns;
};

inline FloorShape shapeOf(PageTableView* table) {
    FloorShape f{table->size(), table->font(), table->verticalHeader()->defaultSectionSize(),
                 table->horizontalHeader()->height(), table->visibleRows(), {}};
    const QAbstractItemModel* m = table->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndex cell = m->index(0, c);
        f.columns.push_back({m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                             m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                             m->data(cell, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
                             m->data(cell, PageModel::IndentRole).toInt() * DialogUnits(table->font()).baseWidth() / 4,
                             table->columnWidth(c)});
    }
    return f;
}

inline void writeShape(const FloorShape& f, const std::string& path) {
    QFile out(QString::fromStdString(path));
    if (!out.open(QIODevice::WriteOnly)) return;
    QDataStream d(&out);
    d << f.size << f.font << f.rowHeight << f.headerHeight << f.rows << static_cast<int>(f.columns.size());
    for (const FloorColumn& c : f.columns) d << c.header << c.headerAlign << c.cellAlign << c.cellIndent << c.width;
}

inline std::optional<FloorShape> readShape(const std::string& path) {
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    QDataStream d(&in);
    FloorShape f;
    int columns = 0;
    d >> f.size >> f.font >> f.rowHeight >> f.headerHeight >> f.rows >> columns;
    for (int i = 0; i < columns; ++i) {
        FloorColumn c;
        d >> c.header >> c.headerAlign >> c.cellAlign >> c.cellIndent >> c.width;
        f.columns.push_back(c);
    }
    if (d.status() != QDataStream::Ok) return std::nullopt;
    return f;
}

// The floor over cells in an MDI child of mdi, at the table's size, its viewport at at (in the area's
// coordinates) when given; records: how many the list's key holds.
inline FloorView* showFloor(QMdiArea* mdi, const FloorShape& shape, std::vector<QString> cells, std::int64_t records,
                            std::optional<QPoint> at = {}) {
    auto* floor = new FloorView(std::move(cells), shape.columns, shape.rowHeight, shape.headerHeight, shape.rows, records);
    floor->setFont(shape.font);
    QMdiSubWindow* holder = mdi->addSubWindow(floor);
    holder->show();
    holder->resize(holder->size() - floor->size() + shape.size);
    if (at) holder->move(*at - floor->mapTo(holder, QPoint()));
    floor->setFocus();
    return floor;
}

// The floor of a list window's first opening: the same window the user waits for, made of plain
// widgets — the list window's title, tabs, prompts, entries and buttons where its description puts
// them, in its font — with the floor view in the list's place.
inline FloorView* showFloorWindow(QMdiArea* mdi, const FloorShape& shape, std::vector<QString> cells,
                                  std::int64_t records, const WindowFrame& frame,
                                  const std::vector<ListControl>& controls, const std::vector<QString>& tabs) {
    auto* window = new QWidget;
    window->setFont(shape.font);
    window->setAutoFillBackground(true);
    const DialogUnits du(shape.font);
    const QSize size = du.size(frame.width, frame.height);
    QTabWidget* sheet = nullptr;
    FloorView* floor = nullptr;
    // A prompt's Alt letter shows underlined only with a buddy: its named one, or the control after it.
    std::vector<std::pair<QLabel*, std::string>> prompts;
    std::map<std::string, QWidget*> byName;
    QLabel* waiting = nullptr;
    for (const ListControl& c : controls) {
        QWidget* w = nullptr;
        const QString text = QString::fromUtf8(c.text);
        switch (c.role) {
        case ListRole::Sheet:
            w = sheet = new QTabWidget(window);
            for (const QString& tab : tabs) sheet->addTab(new QWidget, tab);
            break;
        case ListRole::Prompt: {
            auto* l = new QLabel(text, window);
            if (*c.buddy) prompts.push_back({l, c.buddy});
            else waiting = l;
            w = l;
            break;
        }
        case ListRole::Locator: w = new QLineEdit(window); break;
        case ListRole::List:
            w = floor = new FloorView(std::move(cells), shape.columns, shape.rowHeight, shape.headerHeight, shape.rows,
                                      records);
            floor->setParent(window);
            break;
        default: {
            auto* b = new QPushButton(text, window);
            if (*c.icon) b->setIcon(QIcon(QString::fromUtf8(c.icon)));
            w = b;
        }
        }
        w->setGeometry(du.rect(c.at.x, c.at.y, c.at.width, c.at.height));
        w->setVisible(c.visible && c.tab <= 0);
        if (!c.enabled) w->setEnabled(false);
        if (w != sheet) w->raise();
        byName[c.name] = w;
        if (waiting && c.role != ListRole::Prompt) {
            waiting->setBuddy(w);
            waiting = nullptr;
        }
    }
    for (auto& [label, buddy] : prompts)
        if (auto it = byName.find(buddy); it != byName.end()) label->setBuddy(it->second);
    QMdiSubWindow* holder = mdi->addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    holder->setWindowTitle(QString::fromUtf8(frame.title));
    holder->show();
    holder->resize(holder->size() - window->size() + size);
    if (floor) floor->setFocus();
    return floor;
}

// What a seek shows on the floor: the row highlighted at the top, the thumb at percent if given.
inline void showAtTop(FloorView* floor, int row, std::optional<int> thumb = {}) {
    floor->showAtTop(row, thumb);
    paintPending();
}

// Where a bench saves its picture of the list beside the floor: nowhere without a folder.
inline std::string shotPath(const std::string& folder, const char* list, int count) {
    return folder.empty() ? std::string() : folder + "/" + list + "-" + std::to_string(count) + ".png";
}

// The keys on the floor, then whatever else the caller times on it. records: how many the list's key
// holds. shot: where to save the list beside the floor, if anywhere. rowRead, if any: read a row from
// the file, as the list reads each record a move brings in; 100 x Down is then timed a second time with it.
inline Keys timeFloorView(int runs, PageTableView* table, QMdiSubWindow* listWindow, std::vector<QString> cells,
                          std::int64_t records, const std::function<void(FloorView*)>& alsoTime,
                          const std::string& shot = {}, const std::function<void(int row)>& rowRead = {}) {
    FloorView* floor = showFloor(listWindow->mdiArea(), shapeOf(table), std::move(cells), records,
                                 listWindow->pos() + table->mapTo(listWindow, QPoint()));
    QMdiSubWindow* holder = static_cast<QMdiSubWindow*>(floor->parentWidget());
    settle();
    if (floor->size() != table->size() || floor->pageRows() != table->visibleRows())
        std::fprintf(stderr, "floor %dx%d, %d rows; list %dx%d, %d rows\n", floor->width(), floor->height(),
                     floor->pageRows(), table->width(), table->height(), table->visibleRows());
    settle();
    if (!shot.empty()) {
        key(table, Qt::Key_Home);
        saveSideBySide(table, floor, shot);
    }
    Keys k = timeFloorKeys(runs, floor);
    if (rowRead) {
        floor->setRowRead(rowRead);
        k.downsReading = bestOf<Side::Floor, Part::DownsReading>(runs, [&] { key(floor, Qt::Key_Home); },
                                                                 [&] { hundredDowns(floor); });
        floor->setRowRead({});
    }
    if (alsoTime) alsoTime(floor);
    delete holder;
    settle();
    return k;
}

// The same, and in *seek what a seek shows there: the middle row at the top, from the top.
inline Keys timeFloorView(int runs, PageTableView* table, QMdiSubWindow* listWindow, std::vector<QString> cells,
                          std::int64_t records, double* seek, const std::string& shot = {}) {
    return timeFloorView(
        runs, table, listWindow, std::move(cells), records,
        [&](FloorView* floor) {
            *seek = bestOf<Side::Floor, Part::Seek>(
                runs, [&] { key(floor, Qt::Key_Home); }, [&] { showAtTop(floor, floor->rows() / 2); });
        },
        shot);
}


} // namespace dorv::bench
