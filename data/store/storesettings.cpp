/*
 * Turns the [Store] section of the ini file into a driver choice and, for PostgreSQL, a libpq
 * connection string; a refused setting is reported as text in problem.
 */
#include "data/store/storesettings.h"

#include <algorithm>

#include "base/collation.h"
#include "base/cp1251.h"
#include "base/inifile.h"

namespace dorv {

// Quotes and backslashes are escaped so the value cannot end early: a'b becomes 'a\'b'.
std::string conninfoValue(std::string_view utf8) {
    std::string out = "'";
    for (char c : utf8) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

StoreSettings readStoreSettings(const IniFile& ini) {
    StoreSettings s;
    const std::string driver = upper1251(ini.read("Store", "Driver"));
    if (driver.empty() || driver == "SQLITE") return s;
    if (driver != "POSTGRESQL") {
        s.driver = StoreSettings::Driver::Unknown;
        s.problem = cp1251("В разделе [Store] файла Dorvenka.ini указан неизвестный драйвер \"") +
                    ini.read("Store", "Driver") + cp1251("\". Допустимы Driver=PostgreSQL или пустое значение.");
        return s;
    }
    s.driver = StoreSettings::Driver::PostgreSQL;
    static constexpr std::pair<const char*, const char*> kKeys[] = {
        {"Service", "service"}, {"Host", "host"}, {"Port", "port"}, {"Database", "dbname"}, {"User", "user"}};
    for (const auto& [key, parameter] : kKeys) {
        const std::string value = ini.read("Store", key);
        // A key left out lets libpq fall back on its own default.
        if (value.empty()) continue;
        // The length and digit tests must precede std::stoi, which throws on non-numbers and
        // overflow; 65536 passes them and fails the range.
        if (std::string_view(key) == "Port" &&
            (value.size() > 5 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
             std::stoi(value) < 1 || std::stoi(value) > 65535)) {
            // The driver stays PostgreSQL and later keys are still gathered, so only problem tells
            // of the refusal.
            s.problem = cp1251("В разделе [Store] файла Dorvenka.ini неверный номер порта \"") + value +
                        cp1251("\": нужно число от 1 до 65535.");
            continue;
        }
        if (!s.conninfo.empty()) s.conninfo += ' ';
        s.conninfo += std::string(parameter) + "=" + conninfoValue(toUtf8(value));
    }
    return s;
}

} // namespace dorv
