// The [Store] section of the settings file, and the check for data files on a network disk.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <map>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "data/store/localdisk.h"
#include "data/store/storesettings.h"
#include "support/tempdir.h"

using namespace dorv;
using namespace dorv::test;

namespace {

// What the connection string says, as the connecting library reads it back.
std::map<std::string, std::string> parsed(const std::string& conninfo) {
    std::map<std::string, std::string> out;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    EXPECT_NE(options, nullptr) << (error ? error : "") << " in " << conninfo;
    // The array ends at an entry with a null keyword, and an option the string does not set has a
    // null val. Skipping those leaves only what was written, with no library defaults. After a
    // failed parse options is null and the loop does not run.
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val) out[o->keyword] = o->val;
    PQconninfoFree(options);
    PQfreemem(error);
    return out;
}

TEST(StoreSettingsTest, ReadsTheStoreSection) {
    using Driver = StoreSettings::Driver;
    struct Case {
        const char* ini; // UTF-8; written in Windows-1251
        Driver driver;
        // Compared as a whole, and only for the PostgreSQL cases, so a parameter too many fails as
        // well: the Password case expects the host alone, and the Port=54x case expects the bad
        // port left out while the host stays.
        std::map<std::string, std::string> parameters;
        bool problem;
    } cases[] = {
        {"", Driver::SQLite, {}, false},
        {"[Store]\nDriver=\n", Driver::SQLite, {}, false},
        {"[store]\ndriver=sqlite\n", Driver::SQLite, {}, false},
        {"[Store]\nDriver=PostgreSQL\n", Driver::PostgreSQL, {}, false},
        {"[Store]\nDriver=postgresql\nService=office\n", Driver::PostgreSQL, {{"service", "office"}}, false},
        {"[Store]\nDriver=PostgreSQL\nHost=srv\nPort=5433\nDatabase=Бухгалтерия\nUser=o'brien\\x y\n", Driver::PostgreSQL,
         {{"host", "srv"}, {"port", "5433"}, {"dbname", "Бухгалтерия"}, {"user", "o'brien\\x y"}}, false},
        // A password in the settings file is never used.
        {"[Store]\nDriver=PostgreSQL\nHost=srv\nPassword=secret\n", Driver::PostgreSQL, {{"host", "srv"}}, false},
        {"[Store]\nDriver=PostgreSQL\nHost=srv\nPort=54x\n", Driver::PostgreSQL, {{"host", "srv"}}, true},
        {"[Store]\nDriver=PostgreSQL\nPort=70000\n", Driver::PostgreSQL, {}, true},
        {"[Store]\nDriver=Oracle\n", Driver::Unknown, {}, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // The file is in Windows-1251 but the expected parameters are UTF-8, so the database name
        // has to come back converted in the connection string.
        dir.writeFile("Dorvenka.ini", cp1251(c.ini));
        StoreSettings s = readStoreSettings(IniFile(dir.file("Dorvenka.ini")));
        EXPECT_EQ(s.driver, c.driver);
        EXPECT_EQ(!s.problem.empty(), c.problem) << toUtf8(s.problem);
        if (c.driver == Driver::PostgreSQL) {
            auto got = parsed(s.conninfo);
            EXPECT_EQ(got, c.parameters) << s.conninfo;
        }
    }
}

TEST(LocalDiskTest, TellsNetworkFileSystemsFromLocalOnes) {
    struct Case {
        // 0xFF534D42 is tried twice. Where long has 64 bits the plain literal is positive, while
        // the cast through int extends the sign and gives 0xFFFFFFFFFF534D42; both must count as
        // network.
        long type;
        bool network;
    } cases[] = {{0x6969, true},      {0xFF534D42, true}, {0xFE534D42, true}, {0x517B, true},
                 {0xEF53, false},     {0x01021994, false}, {0x794C7630, false}, {0x58465342, false},
                 {static_cast<long>(static_cast<int>(0xFF534D42)), true}};
    for (const Case& c : cases) EXPECT_EQ(isNetworkFileSystemType(c.type), c.network) << std::hex << c.type;
    TempDir dir;
    // Holds only where the temporary folder is on a local disk. A folder that does not exist must
    // give false too.
    EXPECT_FALSE(onNetworkFileSystem(dir.path()));
    EXPECT_FALSE(onNetworkFileSystem(dir.file("no/such/folder")));
    EXPECT_NE(toUtf8(networkFolderWarning()).find("[Store]"), std::string::npos);
}

} // namespace
