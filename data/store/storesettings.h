#pragma once
// Where the data live, from the settings file's [Store] section: the two local files (no section, or
// an empty Driver=) or a database server for several workstations. A password is never read from the
// settings file: the server's own password file or the system's authentication supply it.
#include <string>
#include <string_view>

namespace dorv {

class IniFile;

struct StoreSettings {
    enum class Driver { SQLite, PostgreSQL, Unknown };
    Driver driver = Driver::SQLite;
    std::string conninfo; // PostgreSQL: the connection string, UTF-8
    std::string problem;  // Windows-1251, for the message box; empty when the section reads well
};

StoreSettings readStoreSettings(const IniFile& ini);

// One value of a connection string, quoted so that blanks, quotes and backslashes survive.
std::string conninfoValue(std::string_view utf8);

} // namespace dorv
