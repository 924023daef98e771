/*
 * Converts between dialog units and pixels, with rounding, from two base sizes measured once from
 * a font.
 */
#include "widgets/dialogunits.h"

#include <QFontMetrics>
#include <QString>

namespace dorv {

DialogUnits::DialogUnits(const QFont& font) {
    QFontMetrics fm(font);
    // The average width the dialog manager uses: the 52 Latin letters, rounded.
    int extent = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // extent / 26 is twice the average width, so adding 1 and halving rounds it: 330 gives 12,
    // then 6.
    baseWidth_ = (extent / 26 + 1) / 2;
    baseHeight_ = fm.height();
    // toUnitsX and toUnitsY divide by these.
    if (baseWidth_ < 1) baseWidth_ = 1;
    if (baseHeight_ < 1) baseHeight_ = 1;
}

int DialogUnits::x(int units) const { return (units * baseWidth_ + 2) / 4; }
int DialogUnits::y(int units) const { return (units * baseHeight_ + 4) / 8; }
int DialogUnits::toUnitsX(int pixels) const { return (pixels * 4 + baseWidth_ / 2) / baseWidth_; }
int DialogUnits::toUnitsY(int pixels) const { return (pixels * 8 + baseHeight_ / 2) / baseHeight_; }

QRect DialogUnits::rect(int ux, int uy, int width, int height) const {
    // Position and size are rounded apart: with a base width of 6, x(1) is 2 but x(2) is 3, so
    // adjoining rectangles can overlap by a pixel.
    return {x(ux), y(uy), x(width), y(height)};
}

QFont windowFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    return f;
}

} // namespace dorv
