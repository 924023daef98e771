// The settings file written at the end: a failed write is said, and a retry after the user has put
// the folder right writes everything.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/settingsend.h"
#include "base/cp1251.h"
#include "base/inifile.h"
#include "lists/filterindex.h"
#include "payer/payerdetails.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"

using namespace dorv;

namespace {

struct SettingsAtEnd : ::testing::Test {
    test::TempDir dir;
    test::ScriptedAnswerer answerer;
    PayerDetails payer;
    FilterIndex filters;

    SettingsAtEnd() {
        payer.Name = cp1251("ООО \"Ромашка\"");
        payer.bik = cp1251("044525225");
        filters.entries().push_back({"BrowseDorvenki", cp1251("Оплаты"), "Query"});
    }
};

TEST_F(SettingsAtEnd, WritesPayerAndFiltersWithoutAWord) {
    IniFile ini(dir.file("Dorvenka.ini"));
    EXPECT_TRUE(writeSettingsAtEnd(ini, payer, filters, answerer));
    EXPECT_TRUE(answerer.asked.empty());
    IniFile again(dir.file("Dorvenka.ini"));
    EXPECT_EQ(again.read("Preserved", "CNST:bik"), "044525225");
    EXPECT_EQ(again.read("__Dont_Touch_Me__", "Sectors"), "1");
}

TEST_F(SettingsAtEnd, AFailedWriteIsSaidAndRetriedUntilItWorksOrTheUserGivesUp) {
    // A folder that does not exist stands for one that cannot be written (tests run as root).
    const std::string folder = dir.file("gone");
    IniFile ini(folder + "/Dorvenka.ini");
    answerer.script({ButtonRole::Retry, ButtonRole::Cancel});
    EXPECT_FALSE(writeSettingsAtEnd(ini, payer, filters, answerer));
    ASSERT_EQ(answerer.takeTitles(), (std::vector<std::string>{"Файл настроек не записан", "Файл настроек не записан"}));

    // The user makes the folder writable and tries again: everything is written.
    answerer.whileShown = [&] { std::filesystem::create_directory(folder); };
    answerer.script({ButtonRole::Retry});
    EXPECT_TRUE(writeSettingsAtEnd(ini, payer, filters, answerer));
    EXPECT_EQ(answerer.takeTitles().size(), 1u);
    IniFile again(folder + "/Dorvenka.ini");
    EXPECT_EQ(again.read("Preserved", "CNST:Name"), cp1251("ООО \"Ромашка\""));
    EXPECT_EQ(again.read("__Dont_Touch_Me__", "Sectors_1"), cp1251("BrowseDorvenki,Оплаты,Query"));
}

} // namespace
