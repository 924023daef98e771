#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "data/storefixture.h"

using namespace dorv;
using namespace dorv::test;
using Titles = std::vector<std::string>;

namespace {

class FileAccessTest : public ::testing::Test {
protected:
    TempDir dir;
    User user;
    Task task{"BrowseDorvenki"};

    FileAccess& files() { return user.files; }

    std::uint32_t newOrder(std::int32_t payee = 0, StandardDate date = 0) {
        EXPECT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
        task.DOR.POLUCHATEL_ID = payee;
        task.DOR.PL_DATA = date;
        EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
        return task.DOR.PL_ID;
    }
    std::int32_t newPayee(const char* utf8Name) {
        EXPECT_EQ(files().PrepareNew(task, FileId::DataFile), ResultOk);
        task.DTF.NAME = cp1251(utf8Name);
        EXPECT_EQ(files().AddNew(task, FileId::DataFile), ResultOk);
        return task.DTF.POLUCH_ID;
    }
    std::vector<std::uint32_t> orderNumbers(KeyId key) {
        auto view = files().orderView(task, key);
        std::vector<std::uint32_t> out;
        for (auto& row : view->first(1000)) out.push_back(row.record.PL_ID);
        return out;
    }
    // Runs SQL on a file as another tool would.
    static void sql(const char* file, const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file, &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, statement, nullptr, nullptr, &error);
        std::string text = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }
};

TEST_F(FileAccessTest, FirstUseCreatesBothFilesSilently) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_TRUE(std::filesystem::exists("DORVENKI.DAT"));
    // The related file is registered but not opened until touched.
    EXPECT_FALSE(std::filesystem::exists("DATAFILE.DAT"));
    auto payees = files().payeeView(task, KeyId::DTF_KEYNAME);
    ASSERT_TRUE(payees);
    EXPECT_TRUE(payees->first(20).empty());
    EXPECT_TRUE(std::filesystem::exists("DATAFILE.DAT"));
    EXPECT_EQ(user.takeTitles(), Titles{});
}

TEST_F(FileAccessTest, AutoNumberSequence) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(newOrder(), 1u);
    EXPECT_EQ(newOrder(), 2u);
    EXPECT_EQ(newOrder(), 3u);
    // The highest number comes back after its delete; a lower one does not.
    ASSERT_EQ(files().ReadForChange(task, FileId::Dorvenki, files().currentPosition(task, FileId::Dorvenki)), ResultOk);
    ASSERT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    EXPECT_EQ(newOrder(), 3u);
    task.DOR.PL_ID = 2;
    ASSERT_EQ(files().ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    ASSERT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    EXPECT_EQ(newOrder(), 4u);
    // An abandoned insert gives its number back at once.
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(task.DOR.PL_ID, 5u);
    EXPECT_EQ(task.DOR.VID_PLATEZA.text(), cp1251("электронно"));
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 3, 4, 5}));
    ASSERT_EQ(files().ReleaseReserved(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(newOrder(), 5u);
    EXPECT_EQ(user.takeTitles(), Titles{});
}

TEST_F(FileAccessTest, ZeroValuesStayOutOfExcludedKeys) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    std::uint32_t withPayee = newOrder(7, 100);
    newOrder(0, 50);
    // Two orders renumbered to 0 do not collide and leave the number key.
    for (int i = 0; i < 2; ++i) {
        newOrder(0, 10);
        task.DOR.PL_ID = 0;
        ASSERT_EQ(files().SaveChanges(task, FileId::Dorvenki, false), ResultOk);
    }
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONPOLUCH), std::vector<std::uint32_t>{withPayee});
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONDATA), (std::vector<std::uint32_t>{0, 0, 2, 1}));
    EXPECT_EQ(user.takeTitles(), Titles{});
}

} // namespace
