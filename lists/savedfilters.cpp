/*
 * Keeps each named filter in two records: a section of the settings file holding its conditions,
 * and an entry in the filter index. sectionFor turns a name into its section, and names, load,
 * save and remove go through it, so they agree on the place. Texts pass through encodeIniText when
 * written and decodeIniText when read. save and remove change the section first, then the index
 * entry, and write the index even when the section step failed.
 */
#include "lists/savedfilters.h"

#include <algorithm>
#include <cstdint>

#include "base/collation.h"
#include "base/cp1251.h"
#include "base/inifile.h"
#include "lists/filterindex.h"

namespace dorv {

namespace {

// More conditions than a filter window holds; a damaged count must not make a load read forever.
constexpr int kMaxConditions = 99;
// Sections tried for one name hash; two names sharing a 64-bit hash is already unlikely.
constexpr int kProbes = 4;

// Takes both letter cases, though hex writes capitals, so a hand-edited "%2f" reads like "%2F". -1
// marks any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Fills from the right, four bits at a time, so small values get leading zeros and bits beyond the
// asked digits are dropped: hex(10, 2) gives "0A".
std::string hex(std::uint64_t v, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

// The 64-bit FNV-1a hash; unsigned arithmetic makes the product wrap modulo 2^64. Section names in
// the file are built from it, so a change here would leave filters already saved unfindable.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Empty text counts as 0, and so does text with anything but digits between its outer blanks.
int readCount(std::string_view s) {
    int n = 0;
    for (char c : trimBlanks(s)) {
        if (c < '0' || c > '9') return 0;
        // Capping at each step, not at the end, keeps a long run of digits from overflowing: "150"
        // goes 1, 15, 99.
        n = std::min(n * 10 + (c - '0'), kMaxConditions);
    }
    return n;
}

// Only the marks are converted here; s must already be Windows-1251.
std::string quoted(std::string_view s) { return cp1251("«") + std::string(s) + cp1251("»"); }

std::string numbered(const char* key, int i) { return key + std::to_string(i); }

} // namespace

std::string encodeIniText(std::string_view text) {
    // [lead, end) is the text without its outer blanks. For text of blanks alone lead reaches the
    // end, so every blank counts as an edge one.
    std::size_t lead = 0, end = text.size();
    while (lead < end && text[lead] == ' ') ++lead;
    while (end > lead && text[end - 1] == ' ') --end;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Inner blanks stay readable: " a b " becomes "%20a b%20".
        bool edgeBlank = c == ' ' && (i < lead || i >= end);
        if (edgeBlank || c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == '\'')
            out += "%" + hex(c, 2);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string decodeIniText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        int hi = -1, lo = -1;
        // Both digits must lie inside the text, so a "%" among the last two characters is copied
        // as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            hi = hexDigit(text[i + 1]);
            lo = hexDigit(text[i + 2]);
        }
        if (hi >= 0 && lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits just used. Decoded characters are not looked at again, so
            // "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

SavedFilters::SavedFilters(IniFile& ini, FilterIndex& index, std::string family)
    : ini_(ini), index_(index), family_(std::move(family)) {}

// exists must not be null: it is set on both outcomes. The name is compared byte for byte, so
// callers must pass it without the outer blanks that save drops.
std::string SavedFilters::sectionFor(std::string_view name, bool* exists) const {
    const std::string base = family_.substr(0, 40) + ".Query." + hex(fnv1a(name), 16);
    std::string free;
    // Past a free section too: the filter that clashed may have been deleted since.
    for (int k = 0; k < kProbes; ++k) {
        std::string section = k == 0 ? base : base + "." + std::to_string(k);
        std::string held = ini_.read(section, "Name");
        if (!held.empty() && decodeIniText(held) == name) {
            *exists = true;
            return section;
        }
        // The first free section is remembered while the search goes on, so a new filter fills the
        // earliest gap.
        if (held.empty() && free.empty()) free = section;
    }
    *exists = false;
    return free.empty() ? base + "." + std::to_string(kProbes) : free;
}

std::vector<std::string> SavedFilters::names() const {
    std::vector<std::string> out;
    for (const std::string& name : filterNames(index_.entries(), family_)) {
        bool exists = false;
        sectionFor(name, &exists);
        // An entry whose section someone removed by hand has nothing to load.
        if (exists && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }
    // Names the collation holds equal are ordered by their bytes, so the order does not depend on
    // that of the index.
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        int c = compare1251(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

std::optional<SavedFilters::Loaded> SavedFilters::load(std::string_view name, const FilterFieldList& fields,
                                                       const Ymd& today) const {
    bool exists = false;
    const std::string section = sectionFor(name, &exists);
    if (!exists) return std::nullopt;
    Loaded loaded;
    // Conditions are numbered from 1 in the file, as save writes them; a count of 0 gives a loaded
    // filter with no conditions.
    const int n = readCount(ini_.read(section, "Count"));
    for (int i = 1; i <= n; ++i) {
        FilterCondition c;
        c.field = decodeIniText(ini_.read(section, numbered("Field", i)));
        const std::string op = decodeIniText(ini_.read(section, numbered("Operator", i)));
        c.value = decodeIniText(ini_.read(section, numbered("Value", i)));
        std::string problem;
        // The operator is stored by name, so an unknown one is reported here and the field check,
        // which needs a valid operator, is left out.
        if (auto o = filterOperatorFromName(op)) {
            c.op = *o;
            problem = fields.check(c, today);
        } else {
            problem = cp1251("Неизвестная операция ") + quoted(op) + ".";
        }
        // A bad condition does not stop the load. The message carries its number in the file, not
        // its place among those kept.
        if (problem.empty()) loaded.conditions.push_back(std::move(c));
        else loaded.problems.push_back(cp1251("Фильтр ") + quoted(name) + cp1251(", условие ") + std::to_string(i) +
                                       ": " + problem);
    }
    return loaded;
}

bool SavedFilters::save(std::string_view name, const std::vector<FilterCondition>& conditions, std::string* error) {
    // Returns false so that each refusal is a single return; callers not interested in the message
    // may pass a null error.
    auto fail = [&](const char* utf8) {
        if (error) *error = cp1251(utf8);
        return false;
    };
    // Trimmed before every check and before hashing, so " A " and "A" are one filter.
    name = trimBlanks(name);
    if (name.empty()) return fail("Введите имя фильтра.");
    if (name.size() > kMaxNameLength) return fail("Имя фильтра длиннее 99 знаков.");
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return fail("Имя фильтра не может содержать управляющие знаки.");
    if (conditions.size() > static_cast<std::size_t>(kMaxConditions)) return fail("В фильтре больше 99 условий.");

    bool exists = false;
    const std::string section = sectionFor(name, &exists);
    // A filter saved again must not keep conditions it no longer has.
    bool ok = ini_.removeSection(section);
    // The && chain stops at the first failure: no later key is written to the section.
    ok = ok && ini_.write(section, "Name", encodeIniText(name));
    ok = ok && ini_.write(section, "Count", std::to_string(conditions.size()));
    int i = 0;
    for (const FilterCondition& c : conditions) {
        ++i;
        ok = ok && ini_.write(section, numbered("Field", i), encodeIniText(c.field));
        ok = ok && ini_.write(section, numbered("Operator", i), encodeIniText(filterOperatorName(c.op)));
        ok = ok && ini_.write(section, numbered("Value", i), encodeIniText(c.value));
    }
    addFilter(index_.entries(), family_, name);
    // The index is written at the end of the run too; writing it now keeps the filter if the run
    // never gets there.
    ok = index_.write(ini_) && ok;
    if (!ok) return fail("Фильтр не удалось записать в файл настроек.");
    return true;
}

bool SavedFilters::remove(std::string_view name) {
    bool exists = false;
    const std::string section = sectionFor(name, &exists);
    // A filter without a section is no failure; its index entry still has to go.
    bool ok = !exists || ini_.removeSection(section);
    removeFilter(index_.entries(), family_, name);
    return index_.write(ini_) && ok;
}

} // namespace dorv
