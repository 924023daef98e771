/*
 * Shows one page of a long keyed list in a table. The model holds just the texts of the page on
 * screen, while the view passes keys, clicks, the wheel and its own scroll bar to a handler rather
 * than selecting rows itself. The handler moves the page and answers through showPage() and
 * highlightRow(), with setThumb() and setPageBarVisible() for the bar. showPage() asks the model
 * how far the new page is shifted against the old one, scrolls the pixels by that much, then lets
 * setPage() announce the rows that could not be carried over.
 */
#include "lists/ui/listpresenter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace dorv {

Qt::Alignment qtAlign(Align a) {
    switch (a) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Right: return Qt::AlignRight;
    case Align::Centre: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

std::vector<ColumnFormat> columnFormats(const std::vector<ListColumn>& columns) {
    std::vector<ColumnFormat> out;
    for (const auto& c : columns)
        out.push_back({c.width, QString::fromUtf8(c.header), qtAlign(c.cellAlign), c.cellIndent, qtAlign(c.headerAlign),
                       c.headerIndent});
    return out;
}

PageModel::PageModel(std::vector<ColumnFormat> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

int PageModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int PageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant PageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& c = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // Cells lie row after row: with 3 columns, row 2 column 1 is cells_[2 * 3 + 1].
        return cells_[static_cast<std::size_t>(index.row()) * columns_.size() + static_cast<std::size_t>(index.column())];
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.cellAlign | Qt::AlignVCenter);
    case IndentRole: return c.cellIndent;
    default: return {};
    }
}

QVariant PageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
    const auto& c = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    // The header's indent is carried by leading blanks: the header view has no indent of its own.
    case Qt::DisplayRole:
        return c.headerAlign & Qt::AlignHCenter ? c.header : QString(c.headerIndent, QLatin1Char(' ')) + c.header;
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.headerAlign | Qt::AlignVCenter);
    default: return {};
    }
}

bool PageModel::sameRow(const std::vector<QString>& cells, int a, int b) const {
    const std::size_t n = columns_.size();
    return std::equal(cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(a) * n),
                      cells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(a + 1) * n),
                      cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(b) * n));
}

// Finds how the new page lies over the held one: a result s means new row i equals held row i + s
// wherever both exist. Held A B C D and new B C D E give 1, new Z A B C gives -1. Zero stands for
// an unchanged page as well as for pages that do not overlap or differ in length; nothing is
// scrolled then.
int PageModel::shiftTo(const std::vector<QString>& cells) const {
    if (columns_.empty() || cells.size() != cells_.size()) return 0;
    auto agrees = [&](int shift) {
        // Rows without a partner are left out: with 4 rows, shift 1 checks rows 0 to 2 and shift
        // -1 rows 1 to 3. As k stays below rows_, at least one pair is compared.
        for (int i = std::max(0, -shift); i < rows_ - std::max(0, shift); ++i)
            if (!sameRow(cells, i, i + shift)) return false;
        return true;
    };
    if (agrees(0)) return 0;
    // The nearest first: a key moves the page by a record or two far more often than by more.
    for (int k = 1; k < rows_; ++k) {
        if (agrees(k)) return k;
        if (agrees(-k)) return -k;
    }
    return 0;
}

// The shift must be what shiftTo() gave for these same cells, and the caller must have scrolled
// the viewport by it: carried rows are not announced, so they would keep the pixels of other
// records.
void PageModel::setPage(std::vector<QString> cells, int shift) {
    int now = columns_.empty() ? 0 : static_cast<int>(cells.size() / columns_.size());
    if (now != rows_ || now == 0) {
        beginResetModel();
        cells_ = std::move(cells);
        rows_ = now;
        endResetModel();
        return;
    }
    // Same number of rows: new contents, no reset of the view's state.
    std::vector<bool> changed(static_cast<std::size_t>(now));
    for (int i = 0; i < now; ++i) {
        // With shift 1 and 5 rows, rows 0 to 3 are carried and row 4 counts as changed; with shift
        // 0 none is carried and each row is compared by its texts.
        bool carried = shift != 0 && i + shift >= 0 && i + shift < now;
        changed[static_cast<std::size_t>(i)] = !carried && (shift != 0 || !sameRow(cells, i, i));
    }
    // Swapped in after the comparison, which needs the old texts, and before the signals, on which
    // views read the new ones.
    cells_ = std::move(cells);
    for (int i = 0; i < now;) {
        if (!changed[static_cast<std::size_t>(i)]) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < now && changed[static_cast<std::size_t>(last + 1)]) ++last;
        Q_EMIT dataChanged(index(i, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
        i = last + 1;
    }
}

// Makes a text fit one line. Breaks become blanks before the trimming, so that those at the end go
// too: "ab\r\n" gives "ab", and a text of blanks gives an empty one.
QString cellText(std::string text) {
    for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return qs(text);
}

// The style draws the item with its text taken out, so background and selection span the full
// cell; the text then goes on top, in a rectangle narrowed on both sides.
void IndentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QString text = opt.text;
    opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    // The indent counts quarters of unit_. Multiplying first keeps the rounding to one step:
    // indent 3 with unit_ 6 gives 18 / 4 = 4 pixels.
    int indent = index.data(PageModel::IndentRole).toInt() * unit_ / 4;
    QRect r = option.rect.adjusted(indent, 0, -indent, 0);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(r, static_cast<int>(opt.displayAlignment), text);
    painter->restore();
}

PageTableView::PageTableView(QWidget* parent) : QTableView(parent), pageBar_(new QScrollBar(Qt::Vertical, this)) {
    // Opaque: a repaint of the list need not paint the sheet and the window behind it.
    setAutoFillBackground(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    // Otherwise making a cell of column 0 current, as highlightRow() does, would scroll the table
    // sideways back to it.
    setAutoScroll(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Rows share one fixed height; visibleRows() and showPage() compute pixels from it.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    pageBar_->setRange(0, 100);
    pageBar_->setPageStep(10);
    pageBar_->hide();
    // The arrows move by a record, the trough by a page, the thumb to a place in the key.
    connect(pageBar_, &QScrollBar::sliderMoved, this, [this](int v) {
        // Setting the value during a drag raises sliderMoved again; settingThumb_ keeps that from
        // reaching the handler as another move.
        if (!settingThumb_ && handler_) handler_->thumbMoved(v);
    });
    connect(pageBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        if (!handler_) return;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: handler_->listAction(ListAction::Down); break;
        case QAbstractSlider::SliderSingleStepSub: handler_->listAction(ListAction::Up); break;
        case QAbstractSlider::SliderPageStepAdd: handler_->listAction(ListAction::PageDown); break;
        case QAbstractSlider::SliderPageStepSub: handler_->listAction(ListAction::PageUp); break;
        case QAbstractSlider::SliderToMinimum: handler_->listAction(ListAction::Home); break;
        case QAbstractSlider::SliderToMaximum: handler_->listAction(ListAction::End); break;
        default: return;
        }
        // The bar would apply its own step after this signal; the thumb the list set stays.
        pageBar_->setSliderPosition(pageBar_->value());
    });
}

// Whole rows that fit, at least one even while the viewport has no height: 205 pixels at 20 a row
// give 10.
int PageTableView::visibleRows() const {
    int h = viewport()->height();
    int rh = verticalHeader()->defaultSectionSize();
    return std::max(1, h / std::max(1, rh));
}

void PageTableView::setPageBarVisible(bool visible) {
    // isHidden() tells the state asked for; isVisible() would also be false as long as the window
    // itself is not shown.
    if (visible == !pageBar_->isHidden()) return;
    pageBar_->setVisible(visible);
    placePageBar();
}

void PageTableView::setThumb(int percent) {
    settingThumb_ = true;
    pageBar_->setValue(percent);
    settingThumb_ = false;
}

void PageTableView::showPage(std::vector<QString> cells) {
    auto* page = qobject_cast<PageModel*>(model());
    if (!page) return;
    int shift = page->shiftTo(cells);
    if (shift != 0) {
        const int rh = verticalHeader()->defaultSectionSize();
        const int rows = page->rowCount();
        const int w = viewport()->width();
        viewport()->scroll(0, -shift * rh);
        // The highlight's pixels moved with its row, and the row it stays on got another's pixels;
        // below the last row the strip stays blank.
        const QModelIndexList selected = selectionModel()->selectedRows();
        // With shift 1 and the highlight on row 5, rows 5 and 4 are painted again.
        if (!selected.isEmpty())
            for (int row : {selected.front().row(), selected.front().row() - shift})
                if (row >= 0 && row < rows) viewport()->update(0, row * rh, w, rh);
        viewport()->update(0, rows * rh, w, viewport()->height() - rows * rh);
    }
    page->setPage(std::move(cells), shift);
}

// A row outside the page clears the selection. Otherwise the row becomes the current one too, from
// which ListWindowBase::eventFilter() takes the place for a popup asked for by key.
void PageTableView::highlightRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount()) {
        clearSelection();
        return;
    }
    QModelIndex idx = model()->index(row, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PageTableView::updateGeometries() {
    QTableView::updateGeometries(); // sets the header's margins, and ours back to nothing
    placePageBar();
}

// Keeps a right margin as wide as the bar, none while it is hidden, and lays the bar there from
// the header's top down. The margin is set only when it differs, since setting it lays the table
// out again and leads back here.
void PageTableView::placePageBar() {
    int w = pageBar_->isHidden() ? 0 : pageBar_->sizeHint().width();
    QMargins m = viewportMargins();
    if (m.right() != w) setViewportMargins(m.left(), m.top(), w, m.bottom());
    QRect vp = viewport()->geometry();
    pageBar_->setGeometry(vp.right() + 1, vp.top() - horizontalHeader()->height(), w,
                          vp.height() + horizontalHeader()->height());
}

void PageTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placePageBar();
    int rows = visibleRows();
    if (rows != lastRows_) {
        lastRows_ = rows;
        if (handler_) handler_->pageSizeChanged(rows);
    }
}

// The moves, Insert, Delete and Backspace go to the handler whatever the modifiers; Enter needs
// Ctrl alone. What is neither these nor a locator character is ignored, which hands it on to the
// parent widget.
void PageTableView::keyPressEvent(QKeyEvent* event) {
    if (!handler_) return QTableView::keyPressEvent(event);
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Up: return handler_->listAction(ListAction::Up);
    case Qt::Key_Down: return handler_->listAction(ListAction::Down);
    case Qt::Key_PageUp: return handler_->listAction(ListAction::PageUp);
    case Qt::Key_PageDown: return handler_->listAction(ListAction::PageDown);
    case Qt::Key_Home: return handler_->listAction(ListAction::Home);
    case Qt::Key_End: return handler_->listAction(ListAction::End);
    case Qt::Key_Insert: return handler_->listAction(ListAction::Insert);
    case Qt::Key_Delete: return handler_->listAction(ListAction::Delete);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier) return handler_->listAction(ListAction::Change);
        break;
    case Qt::Key_Backspace: return handler_->locatorKey({}, true);
    case Qt::Key_Left:
    case Qt::Key_Right: return QTableView::keyPressEvent(event);
    default: break;
    }
    QString text = event->text();
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return event->ignore();
    if (text.size() == 1 && text.at(0).isPrint()) return handler_->locatorKey(text, false);
    event->ignore();
}

// The base class is not called, so the table does not select by itself; the handler moves the
// highlight. rowAt() gives -1 below the last row, and a click there only takes the focus.
void PageTableView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && handler_ && event->button() == Qt::LeftButton) handler_->rowClicked(row);
}

void PageTableView::mouseReleaseEvent(QMouseEvent* event) {
    // The right button picks the row under the pointer (the popup menu comes with the filter).
    int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && handler_ && event->button() == Qt::RightButton) handler_->rowClicked(row);
}

void PageTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && handler_ && event->button() == Qt::LeftButton) {
        handler_->rowClicked(row);
        handler_->listAction(ListAction::Change);
    }
}

void PageTableView::wheelEvent(QWheelEvent* event) {
    if (!handler_) return;
    // Qt counts a wheel notch as 120: a delta of 240 gives two moves up, -120 one down.
    int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(steps); ++i) handler_->listAction(steps > 0 ? ListAction::Up : ListAction::Down);
    event->accept();
}

// Of these commands just change and delete depend on rows; insert, filter and the moves stay
// enabled on an empty list.
void setListNavigation(NavigationBar* bar, bool hasRows) {
    if (!bar) return;
    struct Entry {
        int command;
        const char* tooltip;
        int enabled; // 1 always, 0 never, 2 while the list has rows
    };
    static const Entry table[] = {
        {CmdInsert, "Добавление новой записи", 1},     {CmdChange, "Редактирование записи", 2},
        {CmdDelete, "Удаление записи", 2},             {CmdLast, "Перейти к последней странице", 1},
        {CmdFirst, "Перейти к первой странице", 1},    {CmdPageDown, "Перейти к следующей странице", 1},
        {CmdPageUp, "Перейти к предыдущей странице", 1}, {CmdNext, "Перейти к следующей записи", 1},
        {CmdPrevious, "Перейти к предыдущей записи", 1}, {CmdFind, "Фильтр", 1},
        {CmdDitto, "Предыдущее значение", 0},          {CmdHelp, "Получить справку", 0},
    };
    for (const auto& e : table)
        bar->setCommandState(e.command, e.enabled == 1 || (e.enabled == 2 && hasRows), QString::fromUtf8(e.tooltip));
}

} // namespace dorv

#include "moc_listpresenter.cpp"
