#include "registers/orders/ordersum.h"

#include "base/decimal.h"
#include "data/numberpicture.h"

namespace dorv {

std::string sumInFigures(std::string_view sumText) {
    // A constant picture: parsing it cannot fail.
    const NumberPicture picture = *NumberPicture::parse("@N13.2");
    return picture.format(readSum(sumText));
}

void writeSumInFigures(DorvenkiRecord& order) { order.SUMMAPROP = sumInFigures(order.SUMMA.raw()); }

} // namespace dorv
