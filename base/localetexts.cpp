/*
 * Turns a built-in table of Russian settings into the texts that the lookups return. Each pair
 * goes through cp1251 and then install, which picks the destination by key: comma lists are cut
 * into fixed arrays, and MSG keys go into the map errors_ by number. The two error lookups read
 * that map and fall back on entries 81 and 90, so the table has to be installed before they can
 * give those texts.
 */
#include "base/localetexts.h"

#include <charconv>
#include <vector>

#include "base/cp1251.h"

namespace dorv {
namespace {

// The items are views into s, so they last only as long as the text behind it. Empty items are
// kept to hold the places of the others: "a,,b" gives three items, and an empty s gives one empty
// item.
std::vector<std::string_view> splitCommas(std::string_view s) {
    std::vector<std::string_view> items;
    for (;;) {
        auto comma = s.find(',');
        items.push_back(s.substr(0, comma));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return items;
}

template <std::size_t N>
void installList(std::array<std::string, N>& target, std::string_view value, std::size_t maxLength) {
    // Items beyond N are dropped, and with fewer than N the remaining entries of target keep what
    // they had. maxLength counts bytes, which equals letters only because the value is already
    // Windows-1251.
    auto items = splitCommas(value);
    for (std::size_t i = 0; i < N && i < items.size(); ++i)
        target[i] = std::string(items[i].substr(0, maxLength));
}

struct Setting {
    const char* key;
    const char* value; // UTF-8 here, installed as Windows-1251
};

constexpr Setting kStandard[] = {
    {"CHARSET", "WINDOWS"},
    {"MON", "Янв,Фев,Мар,Апр,Май,Июн,Июл,Авг,Сен,Окт,Ноя,Дек"},
    {"MONTH", "января,февраля,марта,апреля,мая,июня,июля,августа,сентября,октября,ноября,декабря"},
    {"BUTTON", "&OK,&Да,&Нет,Пре&рвать,&Повторить,&Игнорировать,&Отменить,&Справка"},
    {"COLSEQ", "WINDOWS"},
    {"CASE", "WINDOWS"},
    {"AMPM", "УТ,ВЧ"},
    {"MSG2", "Файл не найден"},
    {"MSG3", "Путь не найден"},
    {"MSG4", "Слишком много открытых файлов"},
    {"MSG5", "Нет доступа"},
    {"MSG7", "Память повреждена"},
    {"MSG8", "Недостаточно памяти"},
    {"MSG30", "Запись в очереди не найдена"},
    {"MSG32", "Файл уже заблокирован"},
    {"MSG33", "Запись не доступна"},
    {"MSG35", "Запись не найдена"},
    {"MSG36", "Поврежденный файл данных"},
    {"MSG37", "Файл не был открыт"},
    {"MSG38", "Поврежденный ключевой файл"},
    {"MSG40", "Недопустимое повторение ключа"},
    {"MSG43", "Запись уже захвачена"},
    {"MSG45", "Некорректное имя файла"},
    {"MSG46", "Необходимо перестроить ключ"},
    {"MSG47", "Неверная структура файла"},
    {"MSG48", "Невозможно открыть файл транзакций"},
    {"MSG52", "Файл уже открыт"},
    {"MSG53", "Поврежденный заголовок dBase файла"},
    {"MSG54", "Файл не имеет атрибута CREATE"},
    {"MSG56", "Транзакция уже активна"},
    {"MSG57", "Поврежденный MEMO-файл"},
    {"MSG63", "Необходим монопольный доступ к файлу"},
    {"MSG64", "Нарушение совместного доступа"},
    {"MSG65", "Ошибка отката транзакции"},
    {"MSG73", "Отсутствует MEMO-файл"},
    {"MSG75", "Неверное описание типа поля"},
    {"MSG76", "Неверный параметр сортировки"},
    {"MSG77", "Индекс недоступен"},
    {"MSG78", "Вызов функции с неверным количеством параметров"},
    {"MSG79", "Тип данных не поддерживается драйвером баз данных"},
    {"MSG80", "Функция не поддерживается драйвером баз данных"},
    {"MSG81", "Неизвестная ошибка драйвера баз данных"},
    {"MSG88", "Длина ключа(индекса) превышает 245"},
    {"MSG89", "Запись была изменена другим пользователем"},
    {"MSG90", "Ошибка драйвера баз данных"},
    {"MSG800", "Неверное выражение"},
    {"MSG801", "Не найдена переменная"},
};

} // namespace

void LocaleTexts::installStandard() {
    // The conversion must come before install cuts the lists: in UTF-8 a Cyrillic letter takes two
    // bytes, so the limit of 3 for "MON" would split "Янв" in the middle of its second letter.
    for (const auto& s : kStandard) install(s.key, cp1251(s.value));
}

void LocaleTexts::install(std::string_view key, std::string_view value) {
    if (key == "MON") {
        installList(mon_, value, 3);
    } else if (key == "MONTH") {
        installList(month_, value, 12);
    } else if (key == "BUTTON") {
        installList(buttons_, value, std::string_view::npos);
    } else if (key == "AMPM") {
        installList(ampm_, value, 2);
    } else if (key.substr(0, 3) == "MSG" && key.size() > 3) {
        int number = 0;
        auto digits = key.substr(3);
        // The number must use up all the digits: "MSG12x" is ignored, as is a number too large for
        // an int, while "MSG05" lands on the same entry as "MSG5".
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec == std::errc() && end == digits.data() + digits.size()) errors_[number] = std::string(value);
    }
    // CHARSET, COLSEQ and CASE name the only character handling this program has (Windows-1251).
}

std::string LocaleTexts::errorText(int number) const {
    // Replaced before the search, so 0 gives the plain text of 81 without a number behind it.
    if (number == 0) number = 81;
    auto it = errors_.find(number);
    if (it != errors_.end()) return it->second;
    // With the standard table, 999 gives the text of 81 and " : 999". If 81 is not installed
    // either, only " : 999" is left.
    auto unknown = errors_.find(81);
    return (unknown != errors_.end() ? unknown->second : std::string()) + " : " + std::to_string(number);
}

std::string LocaleTexts::driverErrorText(std::string_view driverCode) const {
    auto it = errors_.find(90);
    return (it != errors_.end() ? it->second : std::string()) + " : " + std::string(driverCode);
}

} // namespace dorv
