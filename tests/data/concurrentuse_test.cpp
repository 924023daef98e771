// Several processes on the same files: numbering races, a change by the other process, a process
// killed in the middle of a cascade, and three processes laying out an empty place at once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "support/childprocess.h"
#include "support/storefixture.h"
#include "support/writersrun.h"

using namespace dorv;
using namespace dorv::test;

namespace {

// Runs the helper program store_child. The first argument picks the job and the second says where
// the stores are; the child reports back in a line of text and its exit status.
struct Child : ChildProcess {
    explicit Child(std::vector<std::string> args) : ChildProcess("store_child", std::move(args)) {}
};

// Each test runs once for each kind of store that bothStores() lists.
class ConcurrentUseTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a store that cannot be used
        // here does not count as a failure.
        if (!place.problem().empty()) GTEST_SKIP() << place.problem();
    }

    // The order of these members matters: user is built from place.stores(), so place has to exist
    // first. Destruction runs the other way round, so dir goes last.
    TempDir dir;
    StorePlace place{GetParam()};
    User user{place.stores()};
    Task task{"BrowseDorvenki"};
};

INSTANTIATE_TEST_SUITE_P(, ConcurrentUseTest, bothStores(), storeName);

TEST_P(ConcurrentUseTest, TwoProcessesTakingNumbersAtOnceGetDistinctOnes) {
    const int perProcess = 5000;
    // Both files exist before the race, so only numbering is contended.
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    user.files.CloseAfterUse(task, FileId::Dorvenki);
    auto started = std::chrono::steady_clock::now();
    Child a({"numbers", place.address(), std::to_string(perProcess)});
    Child b({"numbers", place.address(), std::to_string(perProcess)});
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    // Both children are started before the first wait, so they run side by side; waiting for one
    // before starting the other would remove the race.
    std::string resultA = a.readLine(), resultB = b.readLine();
    int statusA = a.wait(), statusB = b.wait();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(resultA, "failures=0 boxes=0");
    EXPECT_EQ(resultB, "failures=0 boxes=0");
    EXPECT_EQ(statusA, 0);
    EXPECT_EQ(statusB, 0);

    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    auto view = user.files.orderView(task, KeyId::DOR_ONID);
    std::set<std::uint32_t> numbers;
    std::size_t rows = 0;
    // Reads the table in pages of 500, each starting after the last row of the one before, until a
    // page comes back empty.
    for (auto page = view->first(500); !page.empty(); page = view->after(page.back(), 500)) {
        for (auto& r : page) numbers.insert(r.record.PL_ID);
        rows += page.size();
    }
    // As many distinct numbers as rows means that none was given out twice. The highest being
    // 10000 as well means that, counting from 1, none was skipped.
    EXPECT_EQ(rows, 2u * perProcess);
    EXPECT_EQ(numbers.size(), 2u * perProcess);
    EXPECT_EQ(*numbers.rbegin(), 2u * perProcess);
    std::printf("[ figures  ] %s: %d new records in two processes: %.1f s, %.0f records/s\n",
                storeName({GetParam(), 0}).c_str(), 2 * perProcess, seconds, 2 * perProcess / seconds);
}

TEST_P(ConcurrentUseTest, ChangeByTheOtherProcessIsRefused) {
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    ASSERT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
    ASSERT_EQ(user.files.AddNew(task, FileId::Dorvenki), ResultOk);
    std::int64_t position = user.files.currentPosition(task, FileId::Dorvenki);
    // The record is read for change before the other process touches it, so the copy held by this
    // task is out of date by the time it saves.
    ASSERT_EQ(user.files.ReadForChange(task, FileId::Dorvenki, position), ResultOk);

    // The child is waited for before the save below, so the order of the two changes is fixed and
    // the outcome does not depend on timing.
    Child other({"change", place.address(), std::to_string(position), "777"});
    EXPECT_EQ(other.readLine(), "failures=0 boxes=0");
    other.wait();

    task.DOR.SUMMA = "1";
    // The save fails with a single message, and the task then holds the other process's 777 in
    // place of the 1 entered here.
    EXPECT_EQ(user.files.SaveChanges(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(user.takeTitles(), std::vector<std::string>{titleOf(MessageId::ChangedElsewhere)});
    EXPECT_EQ(task.DOR.SUMMA.text(), "777");
}

TEST_P(ConcurrentUseTest, ProcessKilledInTheMiddleOfACascadeLeavesAllOrNone) {
    const int orders = 1000;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::DataFile), ResultOk);
    ASSERT_EQ(user.files.PrepareNew(task, FileId::DataFile), ResultOk);
    ASSERT_EQ(user.files.AddNew(task, FileId::DataFile), ResultOk);
    for (int i = 0; i < orders; ++i) {
        ASSERT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
        // All orders name the one payee added above, so the cascade has 1000 orders to carry along
        // when that payee's number changes.
        task.DOR.POLUCHATEL_ID = 1;
        ASSERT_EQ(user.files.AddNew(task, FileId::Dorvenki), ResultOk);
    }
    user.files.CloseAfterUse(task, FileId::DataFile);
    int hotJournals = 0;
    std::set<std::int32_t> numbersSeen;
    // The delays are spread out so that the kills hit the cascade at different stages.
    for (int delayMs : {0, 3, 7, 12, 20, 31, 45}) {
        Child child({"cascade", place.address()});
        // Waiting for "ready" keeps the child's start-up time out of the delay.
        ASSERT_EQ(child.readLine(), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // SIGKILL cannot be caught, so the child gets no chance to finish or undo its work.
        kill(child.pid, SIGKILL);
        int status = child.wait();
        // A child that had ended by itself would not have been interrupted, and the round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));
        // A journal left behind means the kill came inside a transaction (a server leaves no trace).
        for (const char* journal : {"DATAFILE.DAT-journal", "DORVENKI.DAT-journal"})
            if (std::filesystem::exists(journal) && std::filesystem::file_size(journal) > 0) {
                // A kill counts once, even when both files have a journal.
                ++hotJournals;
                break;
            }

        // The next user rolls back whatever the killed one left half done.
        Task check{"BrowseDataFile"};
        ASSERT_EQ(user.files.OpenForUse(check, FileId::DataFile), ResultOk);
        auto payees = user.files.payeeView(check, KeyId::DTF_KEYCUST_ID)->first(10);
        ASSERT_EQ(payees.size(), 1u);
        const std::int32_t number = payees[0].record.POLUCH_ID;
        // Counts the orders under each payee number they carry. A cascade left half done would
        // show two numbers here, for instance 400 orders under one and 600 under the other.
        std::map<std::int32_t, int> carried;
        auto view = user.files.orderView(check, KeyId::DOR_ONID);
        for (auto page = view->first(300); !page.empty(); page = view->after(page.back(), 300))
            for (auto& r : page) ++carried[r.record.POLUCHATEL_ID];
        EXPECT_EQ(carried, (std::map<std::int32_t, int>{{number, orders}})) << "killed after " << delayMs << " ms";
        numbersSeen.insert(number);
        user.files.CloseAfterUse(check, FileId::DataFile);
    }
    EXPECT_TRUE(user.answerer.asked.empty());
    // These figures are printed and not checked, because where a kill lands depends on the speed
    // of the machine.
    std::printf("[ figures  ] %s: 7 kills: %s inside a transaction, payee numbers seen afterwards: %zu\n",
                storeName({GetParam(), 0}).c_str(), place.local() ? std::to_string(hotJournals).c_str() : "?",
                numbersSeen.size());
}

TEST_P(ConcurrentUseTest, OrdersAddedWhilePayeesAreRenumberedAndDeletedNameExistingPayees) {
    const WritersRun run = runWriters(place.address(), user.files, {"orders", "orders", "payees"}, 3000);
    printFigures(storeName({GetParam(), 0}), "two adding orders, one renumbering and deleting payees", run);
    EXPECT_EQ(run.fatalEnds + run.otherEnds, 0);
    // The lower bound rules out a run in which hardly an order was added, where finding no orphans
    // would mean little.
    EXPECT_GT(run.check.orders, 20);
    EXPECT_EQ(run.check.orphans, 0);
}

TEST_P(ConcurrentUseTest, ThreeWritersAtRandomLoseNothing) {
    const WritersRun run = runWriters(place.address(), user.files, {"all", "all", "all"}, 3000);
    printFigures(storeName({GetParam(), 0}), "three writers at random", run);
    EXPECT_EQ(run.fatalEnds + run.otherEnds, 0);
    // Here too a minimum of writes is asked for, so that the zeros below rest on real contention.
    EXPECT_GT(run.check.writes, 50);
    EXPECT_EQ(run.check.orphans, 0);
    EXPECT_EQ(run.check.duplicates, 0);
    EXPECT_EQ(run.check.lostUpdates, 0);
}

TEST_P(ConcurrentUseTest, ThreeProcessesStartingOnAnEmptyPlaceAtOnceAllWork) {
    const int rounds = 5, processes = 3;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both tables go before every round, so the children meet an empty place each time.
        for (FileId file : {FileId::Dorvenki, FileId::DataFile}) place.remove(file);
        // All children are given the same moment, 300 ms ahead, which leaves time to start every
        // one of them before it comes.
        const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        const std::string atText = std::to_string(std::chrono::nanoseconds(at.time_since_epoch()).count());
        std::vector<std::unique_ptr<Child>> children;
        for (int i = 0; i < processes; ++i)
            children.push_back(std::make_unique<Child>(std::vector<std::string>{"layout", place.address(), atText}));
        // Waiting begins only after all three have been started.
        for (auto& child : children) {
            EXPECT_EQ(child->readLine(), "failures=0 boxes=0");
            EXPECT_EQ(child->wait(), 0);
        }
        for (FileId file : {FileId::DataFile, FileId::Dorvenki}) {
            const std::string table = file == FileId::DataFile ? "DATAFILE" : "DORVENKI";
            // Each process leaves one row in each table, so a count below three would mean that
            // one layout had wiped out another's row.
            EXPECT_EQ(place.toolValue(file, "SELECT count(*) FROM " + table), std::to_string(processes)) << table;
        }
    }
}

} // namespace
