#pragma once
// Dialog units: across, a quarter of the font's average character width; down, an eighth of its height.
#include <QFont>
#include <QRect>

namespace dorv {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const; // horizontal units to pixels
    int y(int units) const; // vertical units to pixels
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }
    int toUnitsX(int pixels) const;
    int toUnitsY(int pixels) const;

    int baseWidth() const { return baseWidth_; }
    int baseHeight() const { return baseHeight_; }

private:
    int baseWidth_;
    int baseHeight_;
};

// "MS Sans Serif" 8 pt, the font of every window of the program.
QFont windowFont();

} // namespace dorv
