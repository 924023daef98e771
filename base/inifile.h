#pragma once
// The settings file, with the behaviour of the Windows private-profile functions: section and key
// names compared without regard to case, values in Windows-1251, lines not touched kept as they are,
// the file created by the first write. All texts are Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

class IniFile {
public:
    static constexpr std::size_t kMaxNameLength = 63;
    static constexpr std::size_t kMaxValueLength = 1023;

    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    // Empty when the file, the section or the key is missing.
    std::string read(std::string_view section, std::string_view key) const;
    // Trailing blanks of the value are removed first. Returns false when the file could not be
    // written (callers of this program carry on regardless), and refuses what would not read back
    // as this one entry: a line break anywhere, "]" in the section, "=" in the key.
    bool write(std::string_view section, std::string_view key, std::string_view value);
    // Remove one entry, or a section with everything in it (for a saved filter the user deletes,
    // so that a later filter of the same name does not inherit its old entries). True when the
    // entry or section is gone afterwards, also when it was never there.
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        std::string text;   // without its line end
        std::string ending; // "\r\n", "\n" or empty on the last line
        std::string name;   // upper-cased, cut to kMaxNameLength (sections and entries)
        std::string value;  // entries: trimmed
    };
    struct Snapshot {
        bool exists = false;
        std::int64_t size = -1;
        std::int64_t mtimeNs = -1;
        std::uint64_t inode = 0;
        bool readable = true; // false when it exists but could not be read
        std::vector<Line> lines;
    };

    // Re-reads the file only when its size or modification time has changed.
    const Snapshot& current() const;
    static Snapshot statFile(const std::string& path);
    static std::vector<Line> parse(std::string_view bytes);
    // Replaces the file with these lines; the cache follows only on success.
    bool commit(std::vector<Line> lines, bool existed);

    std::string path_;
    mutable Snapshot cache_;
    mutable bool cacheValid_ = false;
};

} // namespace dorv
