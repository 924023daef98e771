#pragma once
// The preview's grey client area: the pages shown in their cells, or the current page at its zoom
// with scroll bars.
#include <QAbstractScrollArea>
#include <optional>
#include <utility>
#include <vector>

#include "printing/ui/printpreview.h"

namespace dorv {

class PreviewState;

// A point on a page: which page (1-based) and where, as fractions of the sheet's width and height.
struct PagePoint {
    int page = 0;
    QPointF at;
};

class PreviewCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    PreviewCanvas(const PreviewPages& pages, const PreviewState& state, QWidget* parent);

    // The state changed: lay the pages out again and repaint.
    void relayout();
    // Scrolls so that the point of the current page lies under viewportPos, as near as the
    // scroll bars allow.
    void keepInView(QPointF at, QPoint viewportPos);

    // Where page (1-based) lies in the viewport; empty when it is not shown.
    QRect pageRect(int page) const;
    std::optional<PagePoint> pageAt(QPoint viewportPos) const;

Q_SIGNALS:
    void pageClicked(PagePoint point, QPoint viewportPos);
    void zoomMenuRequested(PagePoint point, QPoint viewportPos, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setPolicies(Qt::ScrollBarPolicy across, Qt::ScrollBarPolicy down);
    QSize zoomedPageSize() const; // the current page's size outside the cells
    QRect cellPageRect(int cell) const;
    std::pair<int, int> shownRange() const; // first and last page on the screen

    const PreviewPages& pages_;
    const PreviewState& state_;
    int gapX_;
    int gapY_;
    std::vector<std::pair<int, QRect>> shown_; // the pages last laid out and their places
    bool layingOut_ = false;
};

} // namespace dorv
