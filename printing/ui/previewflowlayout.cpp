/*
 * Breaks the items into rows by their size hints. The same routine measures and places, so the
 * height reported for a width is the height the rows take. The layout owns its items until takeAt
 * hands one over.
 */
#include "printing/ui/previewflowlayout.h"

#include <algorithm>

namespace dorv {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

// takeAt returns null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

QLayoutItem* FlowLayout::takeAt(int i) {
    if (i < 0 || i >= count()) return nullptr;
    QLayoutItem* item = items_[std::size_t(i)];
    items_.erase(items_.begin() + i);
    return item;
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // Wide enough for the widest item alone; the rest can wrap.
    for (QLayoutItem* item : items_) size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    std::vector<QLayoutItem*> row;
    int rowWidth = 0, rowHeight = 0;
    // A row is placed once complete, since centring needs its tallest item: 20 high in a row of 30
    // moves down 5.
    auto endRow = [&] {
        int x = area.x();
        for (QLayoutItem* item : row) {
            const QSize s = item->sizeHint();
            if (apply) item->setGeometry(QRect(QPoint(x, y + (rowHeight - s.height()) / 2), s));
            x += s.width() + spacing();
        }
        y += rowHeight + spacing();
        row.clear();
        rowWidth = rowHeight = 0;
    };
    for (QLayoutItem* item : items_) {
        const QSize s = item->sizeHint();
        // In 100 pixels, 60 + 4 + 40 wraps. An item too wide for the area still gets a row.
        if (!row.empty() && rowWidth + spacing() + s.width() > area.width()) endRow();
        rowWidth += (row.empty() ? 0 : spacing()) + s.width();
        rowHeight = std::max(rowHeight, s.height());
        row.push_back(item);
    }
    if (!row.empty()) endRow();
    // Takes back the spacing endRow added after the last row.
    return y - spacing() - rect.y() + contentsMargins().bottom();
}

} // namespace dorv
