/*
 * Converts between Windows-1251 and QString by way of UTF-8, passing lengths explicitly so that a
 * zero byte does not end the text.
 */
#include "platform/text.h"

#include "data/cp1251.h"

namespace dorv {

QString qs(std::string_view cp1251) {
    std::string utf8 = toUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> toCp1251(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString firstUnrepresentable(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    // The string_view argument selects the core's overload; a QString would call this function
    // again.
    std::string bad = dorv::firstUnrepresentable(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return QString::fromUtf8(bad.data(), static_cast<qsizetype>(bad.size()));
}

} // namespace dorv
