#pragma once
// Windows-1251 <-> QString at the window boundary. Every text the core holds is Windows-1251.
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace dorv {

QString qs(std::string_view cp1251);

// nullopt when the text holds a character Windows-1251 cannot represent.
std::optional<std::string> toCp1251(const QString& text);

// The first character of text that Windows-1251 cannot hold; empty when all fit.
QString firstUnrepresentable(const QString& text);

} // namespace dorv
