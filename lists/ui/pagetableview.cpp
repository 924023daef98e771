#include "lists/ui/pagetableview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "lists/ui/pagekeys.h"
#include "lists/ui/pagemodel.h"

namespace dorv {

PageTableView::PageTableView(QWidget* parent) : QTableView(parent), pageBar_(new PageScrollBar(this)) {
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
