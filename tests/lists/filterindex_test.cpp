/*
 * Checks how a list of saved filter entries is kept in one section of a settings file: a count
 * under "Sectors" and a numbered line for each entry. One test reads hand-made sections, damaged
 * ones included. The other adds and removes entries, writes them and reads them back, first
 * through the free functions and then through FilterIndex, which holds such a list itself.
 */
#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "lists/filterindex.h"
#include "support/tempdir.h"

using namespace dorv;
using dorv::test::TempDir;

// The filter name lies between the first comma and the last, so "BrowseDorvenki,x, y,z,Query"
// gives "x, y,z". In the Sectors=4 case entry 1 has no commas, 2 is absent and 3 has an empty
// first part; reading goes on past them and returns entry 4.
TEST(FilterIndex, Read) {
    struct Case {
        const char* what;
        std::string section;
        std::vector<SavedFilterEntry> expected;
    } cases[] = {
        {"no section", "", {}},
        {"no count", "Sectors_1=BrowseDataFile,a,Query\n", {}},
        {"count 0, stale entries ignored", "Sectors=0\nSectors_1=BrowseDataFile,a,Query\n", {}},
        {"entries beyond the count ignored",
         "Sectors=1\nSectors_1=BrowseDataFile,a,Query\nSectors_2=BrowseDorvenki,b,Query\n",
         {{"BrowseDataFile", "a", "Query"}}},
        {"name with commas", "Sectors=1\nSectors_1=BrowseDorvenki,x, y,z,Query\n",
         {{"BrowseDorvenki", "x, y,z", "Query"}}},
        {"missing and malformed skipped",
         "Sectors=4\nSectors_1=nocommas\nSectors_3=,a,Query\nSectors_4=BrowseDorvenki,b,Query\n",
         {{"BrowseDorvenki", "b", "Query"}}},
        {"non-numeric count", "Sectors=many\nSectors_1=BrowseDataFile,a,Query\n", {}},
        {"huge count does not hang", "Sectors=99999999999999999999\nSectors_1=BrowseDataFile,a,Query\n",
         {{"BrowseDataFile", "a", "Query"}}},
        {"parts cut to 99", "Sectors=1\nSectors_1=" + std::string(120, 'f') + "," + std::string(120, 'n') + ",Query\n",
         {{std::string(99, 'f'), std::string(99, 'n'), "Query"}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.writeFile("t.ini", "[__Dont_Touch_Me__]\n" + c.section);
        EXPECT_EQ(readFilterIndex(IniFile("t.ini")), c.expected) << c.what;
    }
}

TEST(FilterIndex, WrittenWholeAndReadBack) {
    TempDir dir;
    IniFile ini("t.ini");
    std::vector<SavedFilterEntry> entries;
    addFilter(entries, "BrowseDataFile", cp1251("Москва"));
    addFilter(entries, "BrowseDorvenki", "big, sums");
    addFilter(entries, "browsedatafile", cp1251("Москва")); // already there
    addFilter(entries, "BrowseDataFile", "second");
    ASSERT_TRUE(writeFilterIndex(ini, entries));
    EXPECT_EQ(readFilterIndex(ini), entries);
    EXPECT_EQ(filterNames(entries, "BROWSEDATAFILE"), (std::vector<std::string>{cp1251("Москва"), "second"}));

    removeFilter(entries, "BrowseDataFile", cp1251("Москва"));
    removeFilter(entries, "BrowseDorvenki", "big, sums");
    ASSERT_TRUE(writeFilterIndex(ini, entries));
    EXPECT_EQ(dir.readFile("t.ini"), "[__Dont_Touch_Me__]\r\nSectors=1\r\nSectors_1=BrowseDataFile,second,Query\r\n"
                                     "Sectors_2=BrowseDorvenki,big, sums,Query\r\nSectors_3=BrowseDataFile,second,Query\r\n");
    EXPECT_EQ(readFilterIndex(ini), entries);

    FilterIndex index;
    index.read(ini);
    EXPECT_EQ(index.entries(), entries);
    index.entries().clear();
    ASSERT_TRUE(index.write(ini));
    // Asked for in capitals on purpose: section names match in either case.
    EXPECT_EQ(ini.read("__DONT_TOUCH_ME__", "Sectors"), "0");

    ASSERT_TRUE(writeFilterIndex(ini, {}));
    EXPECT_EQ(ini.read("__DONT_TOUCH_ME__", "Sectors"), "0");
    EXPECT_TRUE(readFilterIndex(ini).empty());
}
