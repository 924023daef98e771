#pragma once
// The settings file, with the behaviour of the Windows private-profile functions: section and key
// names compared without regard to case, values in Windows-1251, lines not touched kept as they are,
// the file created by the first write. All texts are Windows-1251.
#include <string>
#include <string_view>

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
    // written; callers of this program carry on regardless.
    bool write(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string path_;
};

} // namespace dorv
