#pragma once
// The index of saved filters kept in the settings file's section "__Dont_Touch_Me__": which
// sections the list windows' saved filters occupy.
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

class IniFile;

inline constexpr std::string_view kFilterIndexSection = "__Dont_Touch_Me__";
inline constexpr std::string_view kFilterKindQuery = "Query";

struct SavedFilterEntry {
    static constexpr std::size_t kMaxLength = 99;
    std::string family; // the list window's procedure name
    std::string name;   // the filter's name, as the user typed it
    std::string kind;   // "Query"
    bool operator==(const SavedFilterEntry&) const = default;
};

// "Sectors" = n, then "Sectors_1" ... "Sectors_n", each "family,name,kind". A missing or unreadable
// count reads as none; entries that are missing or malformed are skipped.
std::vector<SavedFilterEntry> readFilterIndex(const IniFile& ini);
// Writes the whole index, "Sectors" = 0 when it is empty; entries beyond the count stay in the file.
bool writeFilterIndex(IniFile& ini, const std::vector<SavedFilterEntry>& entries);

// Convenience for the filter window: names of one family, and adding or removing one entry
// (family compared without regard to case, name exactly).
std::vector<std::string> filterNames(const std::vector<SavedFilterEntry>& entries, std::string_view family);
void addFilter(std::vector<SavedFilterEntry>& entries, std::string_view family, std::string_view name);
void removeFilter(std::vector<SavedFilterEntry>& entries, std::string_view family, std::string_view name);

// The index as start-up holds it: read at start, handed to the list windows, written back at the end.
class FilterIndex {
public:
    void read(const IniFile& ini) { entries_ = readFilterIndex(ini); }
    bool write(IniFile& ini) const { return writeFilterIndex(ini, entries_); }
    std::vector<SavedFilterEntry>& entries() { return entries_; }
    const std::vector<SavedFilterEntry>& entries() const { return entries_; }

private:
    std::vector<SavedFilterEntry> entries_;
};

} // namespace dorv
