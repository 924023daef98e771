#pragma once
// What the preview shows and which of its commands apply: the current page, the pages shown in the
// cells, the zoom. The window only binds its controls to this.
#include <QString>
#include <array>
#include <optional>

namespace dorv {

// A zoom is a row of the zoom table or a custom percentage; the two fitted rows are negative.
constexpr int ZoomFitHeight = -2;
constexpr int ZoomFitWidth = -1;

struct ZoomRow {
    int value;
    const char* menuText;   // UTF-8
    const char* statusText; // UTF-8
};

inline constexpr std::array<ZoomRow, 7> kZoomRows{{
    {ZoomFitHeight, "По высоте", "По высоте страницы"},
    {ZoomFitWidth, "По ширине", "По ширине страницы"},
    {50, "Масштаб 50%", "Масштаб 50%"},
    {75, "Масштаб 75%", "Масштаб 75%"},
    {100, "Масштаб 100%", "Масштаб 100%"},
    {200, "Масштаб 200%", "Масштаб 200%"},
    {300, "Масштаб 300%", "Масштаб 300%"},
}};

// Larger custom zooms are held here: beyond it a page is many metres wide on the screen.
constexpr int kMaxCustomZoom = 1000;

// The zoom a text typed into the zoom list asks for: a row's menu text is that row, anything else
// is read as a whole number whose absolute value is the percentage; nullopt when that comes to 0.
std::optional<int> zoomFromText(const QString& text);

class PreviewState {
public:
    explicit PreviewState(int pageCount) : pageCount_(pageCount) {}

    int pageCount() const { return pageCount_; }
    int currentPage() const { return current_; }
    int firstShown() const { return first_; }
    int lastShown() const { return first_ + shownCount() - 1; }
    int across() const { return across_; }
    int down() const { return down_; }
    int zoom() const { return zoom_; }
    bool inCells() const { return zoom_ == ZoomFitHeight; }
    // Pages on the screen at once: the cells in "По высоте", else the current page alone.
    int shownCount() const { return inCells() ? across_ * down_ : 1; }

    // Makes page the current one; the shown pages stay when it is among them, else it leads them,
    // pulled back so the cells stay filled near the end.
    void goToPage(int page);
    // Counts that would show pages past the end, from the first one shown, are shrunk.
    void setAcross(int across);
    void setDown(int down);
    // The display window's counts (their product within the pages); the pages start afresh at 1.
    void startGrid(int across, int down);
    void setZoom(int zoom);

    bool canPrevious() const { return current_ > 1; }
    bool canNext() const { return current_ < pageCount_; }
    bool severalPages() const { return pageCount_ > 1; }
    // The across and down spin boxes and "&Изменить экран".
    bool gridEditable() const { return inCells() && severalPages(); }

    QString pageStatus() const; // status zone 2
    QString zoomStatus() const; // status zone 3

private:
    void shrinkToFit(int& changed, int& other);

    int pageCount_;
    int current_ = 1;
    int first_ = 1;
    int across_ = 1;
    int down_ = 1;
    int zoom_ = ZoomFitHeight;
};

QString zoomMenuText(int zoom); // a row's menu text, or "150%" for a custom zoom

} // namespace dorv
