/*
 * Checks the budget fields of a payment one by one against short code lists and digit patterns,
 * answering with an empty string or a warning text. The warning functions strip the blanks first
 * and let an empty value pass. They share only constant data, so they can be called in any order.
 * The codes with Russian letters are written here in UTF-8 and go through cp1251 before they are
 * compared with a value.
 */
#include "data/budgetvalues.h"

#include <array>

#include "base/cp1251.h"
#include "base/dates.h"
#include "data/valuetext.h"

namespace dorv {
namespace {

// The length must match exactly, so a longer run of digits fails as well.
bool digits(std::string_view s, std::size_t count) { return s.size() == count && allAsciiDigits(s); }
// Does no checking: the caller must have made sure of two digits. "07" gives 7.
int number(std::string_view twoDigits) { return (twoDigits[0] - '0') * 10 + (twoDigits[1] - '0'); }

// Short meanings as the accountant knows them, not the rules' whole wording.
constexpr std::array<PayerStatus, 20> kStatuses{{
    {"01", "налогоплательщик, плательщик сборов и взносов"},
    {"02", "налоговый агент"},
    {"03", "организация почтовой связи"},
    {"04", "налоговый орган"},
    {"05", "служба судебных приставов"},
    {"06", "участник ВЭД — юридическое лицо"},
    {"07", "таможенный орган"},
    {"08", "юрлицо, ИП: иные платежи в бюджет"},
    {"13", "физическое лицо — клиент банка"},
    {"15", "банк: платежи физлиц по реестру"},
    {"16", "участник ВЭД — физическое лицо"},
    {"17", "участник ВЭД — индивидуальный предприниматель"},
    {"19", "удержание из заработка должника"},
    {"20", "банк: платеж физлица"},
    {"23", "орган контроля за уплатой взносов"},
    {"24", "физлицо: взносы и иные платежи"},
    {"27", "банк: возврат средств в бюджет"},
    {"28", "получатель международного почтового отправления"},
    {"29", "политическая партия, кандидат"},
    {"30", "иностранная организация"},
}};

// A date as ДД.ММ.ГГГГ that exists.
bool isDottedDate(std::string_view s) {
    // Length and dots are tested first, so the substr offsets below stay inside the text.
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return false;
    if (!digits(s.substr(0, 2), 2) || !digits(s.substr(3, 2), 2) || !digits(s.substr(6), 4)) return false;
    // Cannot throw, since four digits are already certain.
    const int year = std::stoi(std::string(s.substr(6)));
    // Turns down well-formed dates that do not exist, such as 31.02.2024.
    return isValidYmd({year, number(s.substr(3, 2)), number(s.substr(0, 2))});
}

} // namespace

// The span points into a constant array that lives as long as the program.
std::span<const PayerStatus> payerStatuses() { return kStatuses; }

// An account shorter than two characters simply compares unequal; what follows the 03 is not
// looked at.
bool isTreasuryAccount(std::string_view account) { return withoutBlanks(account).substr(0, 2) == "03"; }

std::string statusWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty()) return {};
    for (const PayerStatus& st : kStatuses)
        if (s == st.code) return {};
    return "статуса 101 нет в перечне";
}

std::string kbkWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty() || s == "0" || digits(s, 20)) return {};
    return "КБК должен состоять из 20 цифр (или 0)";
}

std::string oktmoWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty() || s == "0" || digits(s, 8) || digits(s, 11)) return {};
    return "ОКТМО должен состоять из 8 или 11 цифр (или 0)";
}

std::string basisWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty() || s == "0") return {};
    for (const char* basis : {"ТП", "ЗД", "ТР", "РС", "ОТ", "РТ", "ПБ", "ИН", "ТЛ"})
        if (s == cp1251(basis)) return {};
    return "основание 106: ТП, ЗД, ТР, РС, ОТ, РТ, ПБ, ИН, ТЛ или 0";
}

std::string periodWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    // Eight digits pass whatever they are; no list of codes is consulted.
    if (s.empty() || s == "0" || digits(s, 8) || isDottedDate(s)) return {};
    // МС.01–12, КВ.01–04, ПЛ.01–02, ГД.00, then the year.
    struct Span {
        const char* kind;
        int low, high;
    };
    // In Windows-1251 a Cyrillic letter is one byte, so МС.01.2024 is ten bytes with dots at 2 and
    // 5, the same shape as a dotted date.
    if (s.size() == 10 && s[2] == '.' && s[5] == '.' && digits(s.substr(3, 2), 2) &&
        digits(s.substr(6), 4)) {
        const int n = number(s.substr(3, 2));
        // КВ.03.2024 passes because 3 lies within 1 to 4; КВ.05.2024 fits no row and gets the
        // warning. The year may be any four digits.
        for (Span p : {Span{"МС", 1, 12}, Span{"КВ", 1, 4}, Span{"ПЛ", 1, 2}, Span{"ГД", 0, 0}})
            if (s.substr(0, 2) == cp1251(p.kind) && n >= p.low && n <= p.high) return {};
    }
    return "период 107: МС.01.2024, КВ.01.2024, ПЛ.01.2024, ГД.00.2024, дата, код таможни или 0";
}

std::string documentDateWarning(std::string_view raw) {
    std::string_view s = withoutBlanks(raw);
    if (s.empty() || s == "0" || isDottedDate(s)) return {};
    return "дата документа 109: ДД.ММ.ГГГГ или 0";
}

} // namespace dorv
