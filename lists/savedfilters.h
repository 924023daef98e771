#pragma once
// The named filters of one list window (its procedure name is the family), kept in the settings
// file: one section per filter, listed in the index of saved filters. Texts are Windows-1251.
//
// A filter's section is named after the family and a hash of the filter's name, since a name may
// hold anything a section name may not; the section repeats the name, so a clash is found and the
// next section taken. Every text is written escaped (see encodeIniText), so quotes, blanks at the
// ends and "%" read back exactly.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "lists/listfilter.h"

namespace dorv {

class IniFile;
class FilterIndex;

// "%XX" for "%", quotes, control characters and blanks at either end; everything else as it is.
std::string encodeIniText(std::string_view text);
// The reverse; a "%" not followed by two hex digits stands for itself.
std::string decodeIniText(std::string_view text);

class SavedFilters {
public:
    static constexpr std::size_t kMaxNameLength = 99;

    // None of them is owned; the index is the one start-up reads and writes back.
    SavedFilters(IniFile& ini, FilterIndex& index, std::string family);

    const std::string& family() const { return family_; }

    // The family's filters whose section is in the file, in the Russian collation order.
    std::vector<std::string> names() const;

    struct Loaded {
        std::vector<FilterCondition> conditions; // those that can be applied
        std::vector<std::string> problems;       // one message per condition left out
    };
    // nullopt when there is no such filter (or its section has gone).
    std::optional<Loaded> load(std::string_view name, const FilterFieldList& fields, const Ymd& today) const;

    // Saves under the name (blanks at its ends dropped), replacing a filter of that name. False with
    // the message in *error for a name that cannot be kept or a file that cannot be written.
    bool save(std::string_view name, const std::vector<FilterCondition>& conditions, std::string* error);
    bool remove(std::string_view name);

private:
    // The section that holds the name, or the first free one for it.
    std::string sectionFor(std::string_view name, bool* exists) const;

    IniFile& ini_;
    FilterIndex& index_;
    std::string family_;
};

} // namespace dorv
