/*
 * Writes an order's sum into SUMMAPROP, in figures or in words, and explains why a sum is refused.
 * The figures come from the lenient readSum, while the words and the refusal rest on the strict
 * readAmount, so a text can have figures and still be refused.
 */
#include "registers/orders/ordersum.h"

#include "base/cp1251.h"
#include "base/decimal.h"
#include "base/money.h"
#include "data/numberpicture.h"

namespace dorv {

std::string sumInFigures(std::string_view sumText) {
    // A constant picture: parsing it cannot fail.
    const NumberPicture picture = *NumberPicture::parse("@N13.2");
    return picture.format(readSum(sumText));
}

void writeSumInFigures(DorvenkiRecord& order) { order.SUMMAPROP = sumInFigures(order.SUMMA.raw()); }

std::string sumRefusalTitle() { return cp1251("Неверная сумма"); }

std::string sumRefusal(std::string_view sumText) {
    switch (readAmount(sumText).fault) {
    case AmountFault::None: return {};
    case AmountFault::Empty: return cp1251("Сумма не указана. Введите её цифрами, например 1500,50.");
    case AmountFault::BadCharacter:
        return cp1251("В сумме могут быть только цифры и одна запятая или точка перед копейками, без пробелов "
                      "и букв, например 1500,50.");
    case AmountFault::Negative: return cp1251("Сумма не может быть отрицательной.");
    case AmountFault::TooManyDecimals: return cp1251("После запятой в сумме не больше двух цифр: копейки.");
    case AmountFault::TooLarge: return cp1251("В сумме не больше 13 цифр до запятой.");
    }
    // Reached only by a fault outside the cases above, which then counts as no refusal.
    return {};
}

std::string writeSumInWords(DorvenkiRecord& order) {
    // This check comes first, so the reading below is known to hold a valid amount.
    if (std::string why = sumRefusal(order.SUMMA.raw()); !why.empty()) return why;
    const std::int64_t kopecks = readAmount(order.SUMMA.raw()).kopecks;
    // A separate limit, since an order may be saved with 13 digits before the comma but words stop
    // at 12: 1000000000000 passes the check above and is turned away here.
    if (kopecks > kMaxInWords) return cp1251("Сумма больше 999 999 999 999,99 рублей прописью не пишется.");
    order.SUMMAPROP = cp1251(sumInWords(kopecks));
    return {};
}

} // namespace dorv
