// Keyset reads: pages in both directions on keys with many duplicates, seeks, filters, and the
// task's sequential reads and nested use, over each store.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;

namespace {

class KeyedViewTest : public ::testing::TestWithParam<StoreKind> {
protected:
    TempDir dir;
    StorePlace place{GetParam()};
    User user{place.stores()};
    Task task{"BrowseDorvenki"};

    void SetUp() override {
        if (!place.problem().empty()) GTEST_SKIP() << place.problem();
        ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
        // 60 orders on 5 dates and 4 payees (0 among them), stored out of date order.
        for (int i = 1; i < 4; ++i) {
            ASSERT_EQ(files().PrepareNew(task, FileId::DataFile), ResultOk);
            ASSERT_EQ(files().AddNew(task, FileId::DataFile), ResultOk);
        }
        for (int i = 0; i < 60; ++i) {
            ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
            task.DOR.PL_DATA = 1000 + (i * 7) % 5;
            task.DOR.POLUCHATEL_ID = i % 4;
            ASSERT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
            expected.push_back({task.DOR.PL_DATA, files().currentPosition(task, FileId::Dorvenki)});
        }
        std::sort(expected.begin(), expected.end());
    }
    FileAccess& files() { return user.files; }

    using Row = PageRow<DorvenkiRecord>;
    static std::vector<std::pair<std::int64_t, std::int64_t>> keys(const std::vector<Row>& rows) {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (auto& r : rows) out.push_back({r.record.PL_DATA, r.position});
        return out;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> expected; // (date, position) in key order
};

INSTANTIATE_TEST_SUITE_P(, KeyedViewTest, bothStores(), storeName);

TEST_P(KeyedViewTest, PagesForwardAndBackwardVisitEveryRowOnce) {
    auto view = files().orderView(task, KeyId::DOR_ONDATA);
    for (int pageSize : {1, 7, 20, 100}) {
        std::vector<Row> all = view->first(pageSize);
        for (auto page = all; !page.empty();) {
            page = view->after(page.back(), pageSize);
            all.insert(all.end(), page.begin(), page.end());
        }
        EXPECT_EQ(keys(all), expected) << "forward, page " << pageSize;

        std::vector<Row> back = view->last(pageSize);
        for (auto page = back; !page.empty();) {
            page = view->before(page.front(), pageSize);
            back.insert(back.begin(), page.begin(), page.end());
        }
        EXPECT_EQ(keys(back), expected) << "backward, page " << pageSize;
    }
    EXPECT_TRUE(user.answerer.asked.empty());
}

TEST_P(KeyedViewTest, SeekAndFilter) {
    auto view = files().orderView(task, KeyId::DOR_ONDATA);
    DorvenkiRecord probe;
    probe.PL_DATA = 1003;
    auto rows = view->from(probe, 3);
    ASSERT_EQ(rows.size(), 3u);
    auto firstOf1003 = std::find_if(expected.begin(), expected.end(), [](auto& e) { return e.first == 1003; });
    EXPECT_EQ(keys(rows), (decltype(expected)(firstOf1003, firstOf1003 + 3)));
    probe.PL_DATA = 5000;
    EXPECT_TRUE(view->from(probe, 3).empty());

    // The filter applies to every read; a page is filled up with rows that pass.
    view->setFilter([](const DorvenkiRecord& r) { return r.POLUCHATEL_ID == 2; });
    std::vector<Row> all = view->first(4);
    for (auto page = all; !page.empty();) {
        page = view->after(page.back(), 4);
        all.insert(all.end(), page.begin(), page.end());
    }
    EXPECT_EQ(all.size(), 15u);
    for (auto& r : all) EXPECT_EQ(r.record.POLUCHATEL_ID, 2);
    EXPECT_EQ(view->last(4).size(), 4u);
    // Rereading ignores the filter; a removed record is gone.
    EXPECT_TRUE(view->reread(expected.front().second).has_value());
    EXPECT_FALSE(view->reread(100000).has_value());
}

TEST_P(KeyedViewTest, SequentialReadsInAKeyFromAStartValue) {
    task.DOR.clear();
    task.DOR.POLUCHATEL_ID = 2;
    ASSERT_EQ(files().SetOrder(task, FileId::Dorvenki, KeyId::DOR_ONPOLUCH), ResultOk);
    int count = 0;
    while (files().ReadNext(task, FileId::Dorvenki) == ResultOk) {
        EXPECT_GE(task.DOR.POLUCHATEL_ID, 2);
        ++count;
    }
    EXPECT_EQ(count, 30); // payees 2 and 3; 0 is not in the key
    // Past the end stays failed silently; reading back turns round at the last record.
    EXPECT_EQ(files().ReadNext(task, FileId::Dorvenki), ResultFailed);
    task.DOR.clear();
    ASSERT_EQ(files().SetOrder(task, FileId::Dorvenki, KeyId::DOR_ONPOLUCH), ResultOk);
    count = 0;
    while (files().ReadPrevious(task, FileId::Dorvenki) == ResultOk) {
        EXPECT_NE(task.DOR.POLUCHATEL_ID, 0);
        ++count;
    }
    EXPECT_EQ(count, 45);
    EXPECT_TRUE(user.answerer.asked.empty());
}

TEST_P(KeyedViewTest, NestedUseRestoresTheOuterRecord) {
    task.DOR.PL_ID = 10;
    ASSERT_EQ(files().ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    const std::int64_t outerPosition = files().currentPosition(task, FileId::Dorvenki);

    // An inner procedure that only reads: the outer record and position come back.
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    task.DOR.PL_ID = 20;
    ASSERT_EQ(files().ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    files().CloseAfterUse(task, FileId::Dorvenki);
    EXPECT_EQ(task.DOR.PL_ID, 10u);
    EXPECT_EQ(files().currentPosition(task, FileId::Dorvenki), outerPosition);

    // One that saves the outer record: the outer procedure's copy is now out of date, so its own
    // write must not silently undo the inner change.
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    task.DOR.NAZN_PL = "inner";
    ASSERT_EQ(files().SaveChanges(task, FileId::Dorvenki, true), ResultOk);
    files().CloseAfterUse(task, FileId::Dorvenki);
    EXPECT_TRUE(task.DOR.NAZN_PL.empty());
    task.DOR.SUMMA = "13";
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(user.takeTitles(), std::vector<std::string>{titleOf(MessageId::ChangedElsewhere)});
    EXPECT_EQ(task.DOR.NAZN_PL.text(), "inner");
    task.DOR.SUMMA = "13";
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, false), ResultOk);

    // One that adds a record leaves the new record in the buffer.
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    ASSERT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
    files().CloseAfterUse(task, FileId::Dorvenki);
    EXPECT_EQ(task.DOR.PL_ID, 61u);
    EXPECT_EQ(files().currentPosition(task, FileId::Dorvenki), outerPosition);
}

} // namespace
