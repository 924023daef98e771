/*
 * Shows pages either as a grid of cells or one at a time at a zoom with scroll bars. pageRect
 * works out a page's place from the state, the viewport's size and the bars, and painting, hit
 * testing and scrolling to a point go through it, so they agree on where a page lies. The canvas
 * only reads the state: whoever changes it calls relayout, which sets the bars first, then
 * compares the new places with shown_ to repaint as little as it can. Clicks on a page leave as
 * signals.
 */
#include "printing/ui/previewcanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QRegion>
#include <algorithm>

#include "printing/ui/previewstate.h"
#include "widgets/dialogunits.h"

namespace dorv {

namespace {
const QColor kBackground(128, 128, 128);
constexpr double kUnitsPerInch = 25.0;
} // namespace

PreviewCanvas::PreviewCanvas(const PreviewPages& pages, const PreviewState& state, QWidget* parent)
    : QAbstractScrollArea(parent), pages_(pages), state_(state) {
    setObjectName(QStringLiteral("pages"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus); // PgDn and the arrows work after a click on the pages
    DialogUnits du(parent ? parent->font() : font());
    gapX_ = du.x(3);
    gapY_ = du.y(3);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, kBackground);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(false); // paintEvent fills it
    // Tells Qt that each repainted pixel gets drawn, so paintEvent has to cover whatever the pages
    // leave free.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PreviewCanvas::zoomedPageSize() const {
    const QSizeF sheet = pages_.sheet;
    if (sheet.isEmpty()) return {};
    if (state_.zoom() == ZoomFitWidth) {
        const int w = std::max(1, viewport()->width() - 2 * gapX_);
        return {w, std::max(1, qRound(w * sheet.height() / sheet.width()))};
    }
    // The sheet is in 1/25 inch and the zoom in percent: 206.7 units at 96 dpi are 794 pixels at
    // 100 and 397 at 50.
    const double scale = state_.zoom() / 100.0 / kUnitsPerInch;
    return {std::max(1, qRound(sheet.width() * scale * logicalDpiX())),
            std::max(1, qRound(sheet.height() * scale * logicalDpiY()))};
}

QRect PreviewCanvas::cellPageRect(int cell) const {
    const int across = state_.across(), down = state_.down();
    // One gap before each cell and one after the last. A viewport 1000 wide with gaps of 10 and 3
    // across gives (1000 - 40) / 3 = 320, and cell 4, in column 1 of row 1, starts at 10 + 330 =
    // 340.
    const int cellW = std::max(1, (viewport()->width() - gapX_ * (across + 1)) / across);
    const int cellH = std::max(1, (viewport()->height() - gapY_ * (down + 1)) / down);
    const QSizeF sheet = pages_.sheet.isEmpty() ? QSizeF(1, 1) : pages_.sheet;
    // The tighter direction decides, which keeps the sheet's proportions; cutting the sizes to
    // whole pixels below keeps the page inside its cell.
    const double scale = std::min(cellW / sheet.width(), cellH / sheet.height());
    const int w = std::max(1, int(sheet.width() * scale)), h = std::max(1, int(sheet.height() * scale));
    const int x = gapX_ + (cell % across) * (cellW + gapX_) + (cellW - w) / 2;
    const int y = gapY_ + (cell / across) * (cellH + gapY_) + (cellH - h) / 2;
    return {x, y, w, h};
}

QRect PreviewCanvas::pageRect(int page) const {
    if (page < 1 || page > pages_.count) return {};
    if (state_.inCells()) {
        if (page < state_.firstShown() || page > state_.lastShown()) return {};
        return cellPageRect(page - state_.firstShown());
    }
    if (page != state_.currentPage()) return {};
    const QSize size = zoomedPageSize();
    // Smaller than the window: centred; larger: scrolled.
    const int x = std::max(gapX_, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int y = std::max(gapY_, (viewport()->height() - size.height()) / 2) - verticalScrollBar()->value();
    return {QPoint(x, y), size};
}

std::optional<PagePoint> PreviewCanvas::pageAt(QPoint viewportPos) const {
    const auto [first, last] = shownRange();
    for (int page = first; page <= last; ++page) {
        const QRect r = pageRect(page);
        // A click in a gap matches no page. In a page 200 wide at x 40, a click at 90 gives 50 /
        // 200 = 0.25.
        if (r.contains(viewportPos))
            return PagePoint{page, {double(viewportPos.x() - r.x()) / r.width(), double(viewportPos.y() - r.y()) / r.height()}};
    }
    return std::nullopt;
}

void PreviewCanvas::setPolicies(Qt::ScrollBarPolicy across, Qt::ScrollBarPolicy down) {
    // Setting a policy lays the bars out again even when it is the one they have.
    if (horizontalScrollBarPolicy() != across) setHorizontalScrollBarPolicy(across);
    if (verticalScrollBarPolicy() != down) setVerticalScrollBarPolicy(down);
}

void PreviewCanvas::relayout() {
    const bool cells = state_.inCells();
    // Fitted to the width the page always runs taller than the window: a bar that came and went
    // would change the width it is fitted to.
    const bool fitWidth = !cells && state_.zoom() == ZoomFitWidth;
    // A bar shown or hidden resizes the viewport at once, and the sizes below are read after
    // that: the resize need not lay the pages out in the middle as well.
    layingOut_ = true;
    setPolicies(cells || fitWidth ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded,
                cells ? Qt::ScrollBarAlwaysOff : fitWidth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    layingOut_ = false;
    if (cells) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        const QSize size = zoomedPageSize();
        const QSize view = viewport()->size();
        horizontalScrollBar()->setPageStep(view.width());
        horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
        // The page with a gap on both sides, less the window: 794 + 20 - 500 = 314 with gaps of
        // 10. Scrolled all the way, the page's right edge stands at 490, a gap short of the
        // window's.
        horizontalScrollBar()->setRange(0, fitWidth ? 0 : std::max(0, size.width() + 2 * gapX_ - view.width()));
        verticalScrollBar()->setPageStep(view.height());
        verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
        verticalScrollBar()->setRange(0, std::max(0, size.height() + 2 * gapY_ - view.height()));
    }
    // Another page in the same place repaints that place alone: the grey around it stays.
    std::vector<std::pair<int, QRect>> shown;
    // Read after the ranges: a smaller range may pull a bar's value back, which moves the pages
    // and, through scrollContentsBy, empties shown_.
    const auto [first, last] = shownRange();
    for (int page = first; page <= last; ++page) shown.emplace_back(page, pageRect(page));
    const bool samePlaces = shown.size() == shown_.size() &&
                            std::equal(shown.begin(), shown.end(), shown_.begin(),
                                       [](const auto& a, const auto& b) { return a.second == b.second; });
    if (!samePlaces) viewport()->update();
    else
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i].first != shown_[i].first) viewport()->update(shown[i].second);
    shown_ = std::move(shown);
}

std::pair<int, int> PreviewCanvas::shownRange() const {
    if (!state_.inCells()) return {state_.currentPage(), state_.currentPage()};
    // The last cells may lie past the end: cells for pages 5 to 8 of a 6-page report give 5 to 6.
    return {state_.firstShown(), std::min(state_.lastShown(), pages_.count)};
}

void PreviewCanvas::keepInView(QPointF at, QPoint viewportPos) {
    const QRect r = pageRect(state_.currentPage());
    if (r.isEmpty()) return;
    // pageRect has the scrolling taken off; adding it back gives the page's place at value 0. A
    // page 800 wide at 10, its middle wanted under x 100, needs 10 + 400 - 100 = 310. The bars cut
    // this to their range, so after a zoom relayout has to run first.
    const QPoint unscrolled = r.topLeft() + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    horizontalScrollBar()->setValue(unscrolled.x() + qRound(at.x() * r.width()) - viewportPos.x());
    verticalScrollBar()->setValue(unscrolled.y() + qRound(at.y() * r.height()) - viewportPos.y());
}

void PreviewCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const auto [first, last] = shownRange();
    // Grey only around the pages: each page paints its own sheet.
    QRegion grey = event->region();
    if (pages_.paint)
        for (int page = first; page <= last; ++page) grey -= pageRect(page);
    for (const QRect& r : grey) painter.fillRect(r, kBackground);
    if (!pages_.paint) return;
    for (int page = first; page <= last; ++page) {
        const QRect r = pageRect(page);
        const QRect visible = r & event->rect();
        if (visible.isEmpty()) continue;
        painter.save();
        painter.setClipRect(visible);
        // Pages count from 1 here and from 0 in the paint function, which gets the whole page's
        // rectangle even when only part is visible.
        pages_.paint(painter, page - 1, QRectF(r));
        painter.restore();
    }
}

void PreviewCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (!layingOut_) relayout();
}

// An empty shown_ matches no new places, so the next relayout repaints the whole viewport.
void PreviewCanvas::scrollContentsBy(int, int) {
    viewport()->update();
    shown_.clear(); // the places moved
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const std::optional<PagePoint> hit = pageAt(pos);
    // Clicks on the grey go to the base class; on a page, buttons other than left and right are
    // accepted without a signal.
    if (!hit) return QAbstractScrollArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT pageClicked(*hit, pos);
    else if (event->button() == Qt::RightButton)
        Q_EMIT zoomMenuRequested(*hit, pos, event->globalPosition().toPoint());
    event->accept();
}

} // namespace dorv
