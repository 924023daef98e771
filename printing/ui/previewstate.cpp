#include "printing/ui/previewstate.h"

#include <algorithm>

namespace dorv {

std::optional<int> zoomFromText(const QString& text) {
    for (const ZoomRow& row : kZoomRows)
        if (text == QString::fromUtf8(row.menuText)) return row.value;
    // Read as the whole-number pictures read: leading blanks, a sign, then digits up to the first
    // other character ("150%" is 150).
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) ++i;
    long long value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min<long long>(value * 10 + (text.at(i).unicode() - '0'), kMaxCustomZoom);
    if (value == 0) return std::nullopt;
    return static_cast<int>(value);
}

QString zoomMenuText(int zoom) {
    for (const ZoomRow& row : kZoomRows)
        if (row.value == zoom) return QString::fromUtf8(row.menuText);
    return QString::number(zoom) + QLatin1Char('%');
}

void PreviewState::goToPage(int page) {
    current_ = std::clamp(page, 1, std::max(pageCount_, 1));
    if (!inCells()) return; // the cells are led again when they are shown
    const int shown = shownCount();
    // A lead left over from another zoom may no longer fill the cells.
    if (current_ >= first_ && current_ < first_ + shown && first_ + shown - 1 <= pageCount_) return;
    first_ = std::max(1, std::min(current_, pageCount_ - shown + 1));
}

void PreviewState::shrinkToFit(int& changed, int& other) {
    while (changed > 1 && first_ + changed * other - 1 > pageCount_) --changed;
    while (other > 1 && first_ + changed * other - 1 > pageCount_) --other;
    goToPage(current_); // fewer cells may leave the current page out of sight
}

void PreviewState::setAcross(int across) {
    across_ = std::clamp(across, 1, 10);
    shrinkToFit(across_, down_);
}

void PreviewState::setDown(int down) {
    down_ = std::clamp(down, 1, 10);
    shrinkToFit(down_, across_);
}

void PreviewState::startGrid(int across, int down) {
    across_ = across;
    down_ = down;
    current_ = first_ = 1;
}

void PreviewState::setZoom(int zoom) {
    zoom_ = zoom;
    goToPage(current_);
}

QString PreviewState::pageStatus() const {
    const QString of = QStringLiteral(" из ") + QString::number(pageCount_);
    if (inCells() && shownCount() > 1)
        return QStringLiteral("Стр. %1-%2").arg(first_).arg(std::min(lastShown(), pageCount_)) + of;
    return QStringLiteral("Стр. ") + QString::number(current_) + of;
}

QString PreviewState::zoomStatus() const {
    for (const ZoomRow& row : kZoomRows)
        if (row.value == zoom_) return QString::fromUtf8(row.menuText);
    return QStringLiteral("Масштаб: %1%").arg(zoom_);
}

} // namespace dorv
