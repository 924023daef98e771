/*
 * Loads and stores the list of saved filters as numbered settings entries, and edits that list in
 * memory. addFilter and removeFilter change only the vector; nothing reaches the settings until
 * writeFilterIndex is called. Texts are cut to kMaxLength on reading, adding and writing alike.
 */
#include "lists/filterindex.h"

#include <algorithm>

#include "base/collation.h"
#include "base/inifile.h"

namespace dorv {

namespace {

// More saved filters than anyone keeps; a damaged count must not make start-up read forever.
constexpr long kMaxEntries = 9999;

std::string cut(std::string_view s) { return std::string(s.substr(0, SavedFilterEntry::kMaxLength)); }

// Takes leading digits only: "12x" gives 12 and "-5" gives 0. The cap applies at each digit, so
// "123456" stops at 9999 and no length of digits can overflow.
long readCount(std::string_view s) {
    long n = 0;
    std::size_t i = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = std::min(n * 10 + (s[i] - '0'), kMaxEntries);
    return n;
}

std::string key(long i) { return "Sectors_" + std::to_string(i); }

} // namespace

std::vector<SavedFilterEntry> readFilterIndex(const IniFile& ini) {
    std::vector<SavedFilterEntry> entries;
    const long n = readCount(ini.read(kFilterIndexSection, "Sectors"));
    for (long i = 1; i <= n; ++i) {
        const std::string v = ini.read(kFilterIndexSection, key(i));
        // The family and the kind hold no commas; the name between them may.
        const std::size_t first = v.find(','), last = v.rfind(',');
        // Fewer than two commas means a malformed entry. "Pay,A,B,Query" splits into "Pay", "A,B"
        // and "Query".
        if (first == std::string::npos || first == last) continue;
        SavedFilterEntry e{cut(std::string_view(v).substr(0, first)),
                           cut(std::string_view(v).substr(first + 1, last - first - 1)),
                           cut(std::string_view(v).substr(last + 1))};
        if (e.family.empty() || e.name.empty()) continue;
        entries.push_back(std::move(e));
    }
    return entries;
}

bool writeFilterIndex(IniFile& ini, const std::vector<SavedFilterEntry>& entries) {
    // A failed write is remembered but does not stop the rest: each entry is still tried, and the
    // result is true only if all succeeded.
    bool ok = ini.write(kFilterIndexSection, "Sectors", std::to_string(entries.size()));
    long i = 0;
    for (const SavedFilterEntry& e : entries)
        ok = ini.write(kFilterIndexSection, key(++i), cut(e.family) + "," + cut(e.name) + "," + cut(e.kind)) && ok;
    return ok;
}

std::vector<std::string> filterNames(const std::vector<SavedFilterEntry>& entries, std::string_view family) {
    std::vector<std::string> names;
    for (const SavedFilterEntry& e : entries)
        if (compareNoCase1251(e.family, family) == 0) names.push_back(e.name);
    return names;
}

void addFilter(std::vector<SavedFilterEntry>& entries, std::string_view family, std::string_view name) {
    SavedFilterEntry e{cut(family), cut(name), std::string(kFilterKindQuery)};
    // Compares the cut texts, so names that differ only after the 99th character count as one, and
    // a duplicate leaves the list unchanged.
    for (const SavedFilterEntry& old : entries)
        if (compareNoCase1251(old.family, e.family) == 0 && old.name == e.name) return;
    entries.push_back(std::move(e));
}

void removeFilter(std::vector<SavedFilterEntry>& entries, std::string_view family, std::string_view name) {
    // The name is cut as addFilter cuts it, so an overlong name still finds its entry.
    std::erase_if(entries, [&](const SavedFilterEntry& e) {
        return compareNoCase1251(e.family, family) == 0 && e.name == cut(name);
    });
}

} // namespace dorv
