/*
 * Builds the long-date mask from two patterns of the locale; when the short one does not convert,
 * the order is taken from an empty pattern.
 */
#include "widgets/systemdate.h"

#include "base/cp1251.h"

namespace dorv {

LongDateMask systemLongDateMask(const LocaleTexts& texts, const QLocale& locale) {
    auto pattern = fromUtf8(locale.dateFormat(QLocale::LongFormat).toStdString());
    auto shortPattern = fromUtf8(locale.dateFormat(QLocale::ShortFormat).toStdString());
    DateOrder order = dateOrderOf(shortPattern.value_or(std::string()));
    return LongDateMask(pattern.value_or(std::string()), order, texts);
}

} // namespace dorv
