#include "lists/ui/pagetableview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "lists/ui/indentdelegate.h"
#include "lists/ui/pagekeys.h"
#include "lists/ui/pagemodel.h"

namespace dorv {
namespace {

// Qt measures a header's sections in bold, for the section it would highlight, and so loads a bold
// face and its glyphs for a font nothing here paints: no section is ever highlighted. The page's
// headers are one line each, with no icon, font or size of their own, so one line of the font they
// are drawn in gives their height.
class PageHeader : public QHeaderView {
public:
    explicit PageHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override {
        ensurePolished();
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.text = QStringLiteral("X");
        return {length(), style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height()};
    }
};

} // namespace

PageTableView::PageTableView(QWidget* parent) : QTableView(parent), pageBar_(new PageScrollBar(this)) {
    setHorizontalHeader(new PageHeader(this));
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
    setAutoScroll(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    pageBar_->hide();
    // The arrows move by a record, the trough by a page, the thumb to a place in the key.
    connect(pageBar_, &QScrollBar::sliderMoved, this, [this](int v) {
        if (handler_) handler_->thumbMoved(v);
    });
    connect(pageBar_, &PageScrollBar::moveAsked, this, [this](PageMove move) {
        if (handler_) handler_->pageMove(move);
    });
}

int PageTableView::visibleRows() const {
    int h = viewport()->height();
    int rh = verticalHeader()->defaultSectionSize();
    return std::max(1, h / std::max(1, rh));
}

void PageTableView::setPageBarVisible(bool visible) {
    if (visible == !pageBar_->isHidden()) return;
    pageBar_->setVisible(visible);
    placePageBar();
}

void PageTableView::setThumb(int percent) { pageBar_->setThumb(percent); }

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
        if (!selected.isEmpty())
            for (int row : {selected.front().row(), selected.front().row() - shift})
                if (row >= 0 && row < rows) viewport()->update(0, row * rh, w, rh);
        viewport()->update(0, rows * rh, w, viewport()->height() - rows * rh);
    }
    page->setPage(std::move(cells), shift);
}

void PageTableView::highlightRow(int row) {
    if (row < 0 || !model() || row >= model()->rowCount()) {
        clearSelection();
        return;
    }
    QModelIndex idx = model()->index(row, 0);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PageTableView::setColumnWidths(const std::vector<int>& widths) {
    {
        // Each width told to the table would lay it out again from a timer, after the first paint,
        // and paint it all a second time: laid out once here instead.
        const QSignalBlocker quiet(horizontalHeader());
        for (std::size_t c = 0; c < widths.size(); ++c) horizontalHeader()->resizeSection(static_cast<int>(c), widths[c]);
    }
    updateGeometries();
    viewport()->update();
}

void PageTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // The header shares the table's selection otherwise, and a new highlighted row repaints it whole.
    if (model) horizontalHeader()->setSelectionModel(new QItemSelectionModel(model, horizontalHeader()));
}

// What the table's own paint draws for a page, without its cost per cell: nothing shows behind an
// unselected cell but the viewport's base, the highlighted row's background is one fill, and only the
// current cell, which carries the focus frame, goes through the delegate.
void PageTableView::paintEvent(QPaintEvent* event) {
    auto* page = qobject_cast<PageModel*>(model());
    const int rows = page ? page->rowCount() : 0;
    const int columns = page ? page->columnCount() : 0;
    auto* delegate = dynamic_cast<IndentDelegate*>(itemDelegate());
    if (!delegate) return QTableView::paintEvent(event);
    if (rows == 0 || columns == 0) return;
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    QPainter painter(viewport());
    const int rh = verticalHeader()->defaultSectionSize();
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const int left = columnViewportPosition(0);
    const int right = columnViewportPosition(columns - 1) + columnWidth(columns - 1);
    QItemSelectionModel* selection = selectionModel();
    // Each row and cell drawn once, however many pieces the update has (text drawn twice over the
    // same base would come out bolder); the painter keeps it all inside them.
    std::vector<bool> touched(static_cast<std::size_t>(rows));
    for (const QRect& piece : event->region())
        for (int r = std::max(0, piece.top() / rh); r <= std::min(rows - 1, piece.bottom() / rh); ++r)
            touched[static_cast<std::size_t>(r)] = true;
    const QRect area = event->rect();
    for (int r = 0; r < rows; ++r) {
        if (!touched[static_cast<std::size_t>(r)]) continue;
        QStyleOptionViewItem opt = base;
        const QModelIndex start = page->index(r, 0);
        if (selection && selection->isSelected(start)) opt.state |= QStyle::State_Selected;
        if (opt.state & QStyle::State_Enabled) opt.palette.setCurrentColorGroup(QPalette::Normal);
        if (opt.state & QStyle::State_Selected) {
            opt.rect = QRect(left, r * rh, right - left, rh);
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
            style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &painter, this);
        }
        const QColor pen = opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        for (int c = 0; c < columns; ++c) {
            const int x = columnViewportPosition(c), w = columnWidth(c);
            if (x + w <= area.left() || x > area.right()) continue;
            const QModelIndex cell = c == 0 ? start : page->index(r, c);
            opt.rect = QRect(x, r * rh, w, rh);
            if (focus && cell == current) {
                QStyleOptionViewItem withFocus = opt;
                withFocus.state |= QStyle::State_HasFocus;
                delegate->paint(&painter, withFocus, cell);
                continue;
            }
            const ColumnFormat& f = page->columns()[static_cast<std::size_t>(c)];
            const int indent = delegate->pixels(f.cellIndent);
            painter.setPen(pen);
            painter.setFont(opt.font);
            painter.drawText(opt.rect.adjusted(indent, 0, -indent, 0), static_cast<int>(f.cellAlign | Qt::AlignVCenter),
                             page->text(r, c));
        }
    }
}

void PageTableView::updateGeometries() {
    QTableView::updateGeometries(); // sets the header's margins, and ours back to nothing
    placePageBar();
}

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

void PageTableView::keyPressEvent(QKeyEvent* event) {
    if (!handler_) return QTableView::keyPressEvent(event);
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (auto move = pageMoveForKey(event->key())) return handler_->pageMove(*move);
    switch (event->key()) {
    case Qt::Key_Insert: return handler_->editAsked(ListEdit::Insert);
    case Qt::Key_Delete: return handler_->editAsked(ListEdit::Delete);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier) return handler_->editAsked(ListEdit::Change);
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
        handler_->editAsked(ListEdit::Change);
    }
}

void PageTableView::wheelEvent(QWheelEvent* event) {
    if (!handler_) return;
    const WheelMoves wheel = wheelMoves(event);
    for (int i = 0; i < wheel.count; ++i) handler_->pageMove(wheel.move);
    event->accept();
}

} // namespace dorv

#include "moc_pagetableview.cpp"
