// The file access layer over each store: the local files and the tables of a database server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/dictionary.h"
#include "support/childprocess.h"
#include "support/pgproxy.h"
#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;
using Titles = std::vector<std::string>;

namespace {

// One user and one task working on one store of the given kind. The order of the members matters:
// user is built from place.stores(), so place has to come first, and on destruction the user goes
// before the store it works on.
class FileAccessFixture : public ::testing::Test {
protected:
    explicit FileAccessFixture(StoreKind kind) : place(kind), user(place.stores()) {}
    void SetUp() override {
        // GTEST_SKIP returns from this function alone. A derived SetUp goes on running after the
        // call to its base and has to ask IsSkipped() before it touches the store.
        if (!place.problem().empty()) GTEST_SKIP() << place.problem();
    }

    TempDir dir;
    StorePlace place;
    User user;
    Task task{"BrowseDorvenki"};

    FileAccess& files() { return user.files; }

    // Adds an order the way a form does: PrepareNew reserves a number and fills the buffer, the
    // caller's values go in after that, and AddNew stores the record. The new order stays the
    // current record, which several tests then change or delete. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    std::uint32_t newOrder(std::int32_t payee = 0, StandardDate date = 0) {
        EXPECT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
        task.DOR.POLUCHATEL_ID = payee;
        task.DOR.PL_DATA = date;
        EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
        return task.DOR.PL_ID;
    }
    // Works like newOrder for the payee file and leaves the new payee current in task.DTF, ready
    // for a following SaveChanges.
    std::int32_t newPayee(const char* utf8Name) {
        EXPECT_EQ(files().PrepareNew(task, FileId::DataFile), ResultOk);
        task.DTF.NAME = cp1251(utf8Name);
        EXPECT_EQ(files().AddNew(task, FileId::DataFile), ResultOk);
        return task.DTF.POLUCH_ID;
    }
    // Lists the order numbers as the given key sorts them. Orders that the key leaves out are
    // missing from the result, which is how the tests see what a key contains.
    std::vector<std::uint32_t> orderNumbers(KeyId key) {
        auto view = files().orderView(task, key);
        std::vector<std::uint32_t> out;
        for (auto& row : view->first(1000)) out.push_back(row.record.PL_ID);
        return out;
    }
};

// Each TEST_P on this class runs once for each kind of store, so the expected values have to hold
// for local files and server tables alike.
class FileAccessTest : public FileAccessFixture, public ::testing::WithParamInterface<StoreKind> {
protected:
    FileAccessTest() : FileAccessFixture(GetParam()) {}
};

// A class derived from this one needs an instantiation of its own; without it, its TEST_P cases
// have no store to run on.
INSTANTIATE_TEST_SUITE_P(, FileAccessTest, bothStores(), storeName);

TEST_P(FileAccessTest, FirstUseCreatesBothFilesSilently) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_TRUE(place.exists(FileId::Dorvenki));
    // The related file is registered but not opened until touched.
    EXPECT_FALSE(place.exists(FileId::DataFile));
    // Asking for a view is the touch that opens the related file, and creates it here, although
    // OpenForUse was never called for it.
    auto payees = files().payeeView(task, KeyId::DTF_KEYNAME);
    ASSERT_TRUE(payees);
    EXPECT_TRUE(payees->first(20).empty());
    EXPECT_TRUE(place.exists(FileId::DataFile));
    // takeTitles hands over the titles gathered since the last call and empties the list, so an
    // empty result means that no box was shown in between.
    EXPECT_EQ(user.takeTitles(), Titles{});
}

// The next number is the highest stored one plus one. After 1, 2, 3 the delete of 3 makes 3 free
// again, while the delete of 2 leaves 3 as the highest and the next order gets 4.
TEST_P(FileAccessTest, AutoNumberSequence) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(newOrder(), 1u);
    EXPECT_EQ(newOrder(), 2u);
    EXPECT_EQ(newOrder(), 3u);
    // The highest number comes back after its delete; a lower one does not.
    ASSERT_EQ(files().ReadForChange(task, FileId::Dorvenki, files().currentPosition(task, FileId::Dorvenki)), ResultOk);
    ASSERT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    EXPECT_EQ(newOrder(), 3u);
    // ReadByKey takes the value it looks for from the buffer, so the number is set there first;
    // the order it finds becomes the one DeleteCurrent removes.
    task.DOR.PL_ID = 2;
    ASSERT_EQ(files().ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    ASSERT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    EXPECT_EQ(newOrder(), 4u);
    // An abandoned insert gives its number back at once.
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    // The reservation is a stored record and not just a counter: number 5 is already in the buffer
    // with its default payment kind, and the list below shows it before AddNew is called.
    EXPECT_EQ(task.DOR.PL_ID, 5u);
    EXPECT_EQ(task.DOR.VID_PLATEZA.text(), cp1251("электронно"));
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 3, 4, 5}));
    // Releasing deletes the reserved record, so the highest number is 4 again and the next order
    // gets 5.
    ASSERT_EQ(files().ReleaseReserved(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(newOrder(), 5u);
    EXPECT_EQ(user.takeTitles(), Titles{});
}

TEST_P(FileAccessTest, ZeroValuesStayOutOfExcludedKeys) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    // Order 1 has a payee and the date 100, order 2 no payee and the date 50. These values set the
    // expected order under each key below.
    std::uint32_t withPayee = newOrder(newPayee("Получатель"), 100);
    newOrder(0, 50);
    // Two orders renumbered to 0 do not collide and leave the number key.
    for (int i = 0; i < 2; ++i) {
        // Each pass adds an order under number 3 and then saves it as 0. The first no longer
        // counts for the highest number, so the second gets 3 as well.
        newOrder(0, 10);
        task.DOR.PL_ID = 0;
        ASSERT_EQ(files().SaveChanges(task, FileId::Dorvenki, false), ResultOk);
    }
    // The payee key leaves out orders whose payee is 0, so order 1 alone remains.
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONPOLUCH), std::vector<std::uint32_t>{withPayee});
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 2}));
    // The date key leaves nothing out: the two orders renumbered to 0 have the date 10, order 2
    // has 50 and order 1 has 100, which gives 0, 0, 2, 1.
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONDATA), (std::vector<std::uint32_t>{0, 0, 2, 1}));
    EXPECT_EQ(user.takeTitles(), Titles{});
}

} // namespace

namespace {

// Names are compared without regard to case, and equal names keep the order in which they were
// entered. A plain comparison of bytes would pull бета, БЕТА and Бета apart.
TEST_P(FileAccessTest, NamesDifferingInCaseAreNeighbours) {
    ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
    for (const char* name : {"Яблоко", "бета", "Альфа", "БЕТА", "Ёж", "Бета", "Вега"}) newPayee(name);
    auto view = files().payeeView(task, KeyId::DTF_KEYNAME);
    std::vector<std::string> names;
    for (auto& row : view->first(20)) names.push_back(toUtf8(row.record.NAME.text()));
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "Альфа");
    // The three spellings of one name follow each other, in the order they were stored.
    EXPECT_EQ((std::vector<std::string>(names.begin() + 1, names.begin() + 4)),
              (std::vector<std::string>{"бета", "БЕТА", "Бета"}));
    // With the other six places fixed by these checks, Ёж can only stand at index 5, between Вега
    // and Яблоко.
    EXPECT_EQ(names[4], "Вега");
    EXPECT_EQ(names.back(), "Яблоко");
    // A prefix in any case finds the first name beginning with it; ReadByKey ignores case as well.
    DataFileRecord probe;
    probe.NAME = cp1251("бЕ");
    // from starts at the first name that is not below the probe, so a prefix is enough; the 2
    // limits how many rows come back. Of the three equal names the one stored first is returned
    // first.
    auto found = view->from(probe, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(toUtf8(found[0].record.NAME.text()), "бета");
    // The buffer still holds the last payee added, so it is emptied before the name alone is set
    // for the lookup.
    task.DTF.clear();
    task.DTF.NAME = cp1251("ВЕГА");
    ASSERT_EQ(files().ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYNAME), ResultOk);
    EXPECT_EQ(toUtf8(task.DTF.NAME.text()), "Вега");
    task.DTF.NAME = cp1251("Нет такого");
    EXPECT_EQ(files().ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYNAME), ResultFailed);
    // A lookup that fails also empties the buffer. Code that needs the typed name afterwards has
    // to keep a copy.
    EXPECT_TRUE(task.DTF.NAME.empty());
    EXPECT_EQ(user.takeTitles(), Titles{});
}

// The same clash is reported in two ways. AddNew names the key in a message of its own, while
// SaveChanges treats it as a failed write with error 40.
TEST_P(FileAccessTest, DuplicateNumbers) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    newOrder();
    std::uint32_t second = newOrder();
    // A new order given an existing number: message 13 naming the key; the number stays reserved.
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    task.DOR.PL_ID = 1;
    // Number 3 was reserved and 1 typed over it. The add is refused without giving up the
    // reservation, so the user can correct the number and try again.
    EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_EQ(user.lastText(), "Добавление этой записи создает дублирование для ключа: по Номеру");
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::DuplicateKey)});
    EXPECT_TRUE(files().hasReservation(task, FileId::Dorvenki));
    // The reserved record has to be released here; otherwise it would still be stored and show up
    // as a third number in the final list.
    ASSERT_EQ(files().ReleaseReserved(task, FileId::Dorvenki), ResultOk);
    user.answerer.asked.clear();
    // A changed order given an existing number: message 25 with the duplicate-key error 40.
    task.DOR.PL_ID = second;
    ASSERT_EQ(files().ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    task.DOR.PL_ID = 1;
    // A write that fails returns ResultRetry here, whereas the refused add above returned
    // ResultFailed; callers can tell the two apart.
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, true), ResultRetry);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::WriteFailed)});
    EXPECT_EQ(files().lastError(task, FileId::Dorvenki), 40);
    EXPECT_EQ(orderNumbers(KeyId::DOR_ONID), (std::vector<std::uint32_t>{1, 2}));
}

TEST_P(FileAccessTest, ErrorTextNamesTheDuplicateKeyError) {
    ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
    newPayee("Первый");
    newPayee("Второй");
    // The current record is the second payee, so giving it number 1 collides with the first.
    task.DTF.POLUCH_ID = 1;
    EXPECT_EQ(files().SaveChanges(task, FileId::DataFile, false), ResultRetry);
    EXPECT_EQ(user.lastText(), "Возникла ошибка (Недопустимое повторение ключа (40)) при внесении изменений в файл DataFile.");
}

// Starts each test with two payees: payee has orders 1 to 5 and other has order 6. The expected
// lists below depend on this layout.
class RelationTest : public FileAccessTest {
protected:
    void SetUp() override {
        FileAccessTest::SetUp();
        if (IsSkipped()) return;
        // Opening the payee file is enough, since the orders file is related to it and is opened
        // when newOrder first touches it.
        ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
        payee = newPayee("Получатель");
        other = newPayee("Другой");
        for (int i = 0; i < 5; ++i) newOrder(payee);
        newOrder(other);
    }
    // Reads the payee of each order in the sequence of order numbers, so the first five entries
    // belong to payee and the sixth to other until a test changes them.
    std::vector<std::int32_t> payeesOfOrders() {
        std::vector<std::int32_t> out;
        auto view = files().orderView(task, KeyId::DOR_ONID);
        for (auto& row : view->first(100)) out.push_back(row.record.POLUCHATEL_ID);
        return out;
    }
    // Makes a payee the current record by its number and also serves as the check that it is still
    // stored. ASSERT leaves only this helper, so the calling test goes on after a failure.
    void readPayee(std::int32_t number) {
        task.DTF.clear();
        task.DTF.POLUCH_ID = number;
        ASSERT_EQ(files().ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultOk);
    }
    std::int32_t payee = 0, other = 0;
};

INSTANTIATE_TEST_SUITE_P(, RelationTest, bothStores(), storeName);

TEST_P(RelationTest, ChangedPayeeNumberCascadesToItsOrders) {
    // The payee has to be read before its number is changed: the save needs the old number to find
    // the orders that must follow.
    readPayee(payee);
    task.DTF.POLUCH_ID = 40;
    ASSERT_EQ(files().SaveChanges(task, FileId::DataFile, true), ResultOk);
    // Orders 1 to 5 move to 40 and order 6 keeps its own payee, so the cascade changes the
    // matching orders and leaves the rest alone.
    EXPECT_EQ(payeesOfOrders(), (std::vector<std::int32_t>{40, 40, 40, 40, 40, other}));
    EXPECT_EQ(user.takeTitles(), Titles{});
}

TEST_P(RelationTest, PayeeWithOrdersCannotBeDeleted) {
    // The busy cursor is on while the delete works and off while its box is answered.
    std::vector<std::string> pointer;
    BusyIndicator indicator([&](bool on) { pointer.push_back(on ? "busy" : "normal"); });
    files().setBusyIndicator(&indicator);
    readPayee(payee);
    EXPECT_EQ(files().DeleteCurrent(task, FileId::DataFile, false), ResultFailed);
    // The first pair is the work up to the refusal. The pointer is normal while the box waits for
    // its answer, then busy once more until the delete returns.
    EXPECT_EQ(pointer, (std::vector<std::string>{"busy", "normal", "busy", "normal"}));
    EXPECT_EQ(user.lastText(),
              "Эта запись связана с файлом Dorvenki. Удаление записи невозможно пока существует эта связь.");
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::RelatedRecords)});
    readPayee(payee);
    // Once its orders are gone, it can go.
    auto view = files().orderView(task, KeyId::DOR_ONPOLUCH);
    DorvenkiRecord probe;
    probe.POLUCHATEL_ID = payee;
    for (auto& row : view->from(probe, 100)) {
        // from begins at this payee's first order but runs on to orders of higher payee numbers,
        // so the first different payee ends the loop. Without this check the order of the other
        // payee would be deleted too.
        if (row.record.POLUCHATEL_ID != payee) break;
        // Each row carries the position of its record. Reading by that position makes the order
        // current, which DeleteCurrent needs.
        ASSERT_EQ(files().ReadForChange(task, FileId::Dorvenki, row.position), ResultOk);
        ASSERT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    }
    readPayee(payee);
    // With true as the last argument the delete asks first, and this Yes is the answer it gets.
    user.answerer.script({ButtonRole::Yes});
    pointer.clear();
    EXPECT_EQ(files().DeleteCurrent(task, FileId::DataFile, true), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::ConfirmDelete)});
    // The question comes before the delete starts, with the normal pointer.
    EXPECT_EQ(pointer, (std::vector<std::string>{"busy", "normal"}));
    task.DTF.POLUCH_ID = payee;
    EXPECT_EQ(files().ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultFailed);
}

// A reserved payee is already stored, so other workstations can see it and use its number before
// the form is finished. Deleting it on release would leave their order with a payee that does not
// exist.
TEST_P(RelationTest, ReleasedPayeeThatAnOrderNamesStays) {
    ASSERT_EQ(files().PrepareNew(task, FileId::DataFile), ResultOk);
    const std::int32_t reserved = task.DTF.POLUCH_ID;
    // Meanwhile another user picks the reserved payee for an order.
    User second{place.stores()};
    Task theirs{"BrowseDorvenki"};
    ASSERT_EQ(second.files.OpenForUse(theirs, FileId::Dorvenki), ResultOk);
    ASSERT_EQ(second.files.PrepareNew(theirs, FileId::Dorvenki), ResultOk);
    theirs.DOR.POLUCHATEL_ID = reserved;
    ASSERT_EQ(second.files.AddNew(theirs, FileId::Dorvenki), ResultOk);
    // The release is refused like a delete of a payee with orders. The reservation ends all the
    // same, and the record stays as an ordinary payee.
    EXPECT_EQ(files().ReleaseReserved(task, FileId::DataFile), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::RelatedRecords)});
    EXPECT_FALSE(files().hasReservation(task, FileId::DataFile));
    readPayee(reserved);
}

TEST_P(RelationTest, AnOrderNamingAPayeeRemovedMeanwhileIsNotWritten) {
    const std::int32_t lone = newPayee("Без поручений");
    // Our order form names that payee while another workstation removes it.
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    const std::uint32_t number = task.DOR.PL_ID;
    task.DOR.POLUCHATEL_ID = lone;
    User second{place.stores()};
    Task theirs{"BrowseDataFile"};
    ASSERT_EQ(second.files.OpenForUse(theirs, FileId::DataFile), ResultOk);
    theirs.DTF.POLUCH_ID = lone;
    ASSERT_EQ(second.files.ReadByKey(theirs, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultOk);
    ASSERT_EQ(second.files.DeleteCurrent(theirs, FileId::DataFile, false), ResultOk);

    // The payee is looked up when the order is stored and not just when it is chosen, so a removal
    // in between is noticed. The box gives the missing number, here 3, after two payees from the
    // setup.
    EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_NE(user.lastText().find("№ " + std::to_string(lone)), std::string::npos) << user.lastText();
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::PayeeMissing)});
    // The number stays reserved until a payee that is there is chosen.
    EXPECT_TRUE(files().hasReservation(task, FileId::Dorvenki));
    task.DOR.POLUCHATEL_ID = payee;
    ASSERT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
    // The second attempt fills the record reserved at the start, so the refused one has used up no
    // number.
    EXPECT_EQ(task.DOR.PL_ID, number);
    // Moving the order to the removed payee is refused the same way, and nothing of it is written.
    task.DOR.POLUCHATEL_ID = lone;
    task.DOR.SUMMA = "99";
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, true), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::PayeeMissing)});
    // The newest order has the highest number and is therefore last in the list; it still shows
    // the old payee after the refused save.
    EXPECT_EQ(payeesOfOrders().back(), payee);
    // A change that keeps the payee is not looked up.
    task.DOR.POLUCHATEL_ID = payee;
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, true), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{});
}

// An answer of No returns ResultFailed, the same value as a delete that could not be done. A
// caller learns that the record is still there, not why.
TEST_P(RelationTest, DeclinedDeleteKeepsTheRecord) {
    readPayee(other);
    user.answerer.script({ButtonRole::No});
    EXPECT_EQ(files().DeleteCurrent(task, FileId::DataFile, true), ResultFailed);
    readPayee(other);
}

TEST_P(RelationTest, CascadeFailingHalfWayChangesNothing) {
    // Another tool's trigger refuses the fourth order's write, after three were already changed.
    files().CloseAfterUse(task, FileId::DataFile);
    // The trigger lets the changes of orders 1 to 3 pass and stops at number 4. SQLite and
    // PostgreSQL need different statements for it, but both refuse the same update.
    place.tool(FileId::Dorvenki,
               place.local() ? "CREATE TRIGGER refuse BEFORE UPDATE OF POLUCHATEL_ID ON DORVENKI WHEN old.PL_ID = 4 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                             : "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                               "CREATE TRIGGER refuse BEFORE UPDATE OF poluchatel_id ON dorvenki FOR EACH ROW "
                               "WHEN (old.pl_id = 4) EXECUTE FUNCTION refuse()");
    // The payee file was closed while the tool changed the tables and is opened again before the
    // program works on it.
    ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
    readPayee(payee);
    task.DTF.POLUCH_ID = 40;
    task.DTF.BANK = cp1251("Новый банк");
    // The payee and its orders are written in one transaction, so the refused order also undoes
    // the three before it and the payee's own new number and bank.
    EXPECT_EQ(files().SaveChanges(task, FileId::DataFile, true), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::WriteFailed)});
    EXPECT_EQ(payeesOfOrders(), (std::vector<std::int32_t>{payee, payee, payee, payee, payee, other}));
    readPayee(payee);
    // The bank shows that the payee's own fields were undone as well, not just the payee numbers
    // in the orders.
    EXPECT_TRUE(task.DTF.BANK.empty());
}

// A save compares the stored record with the version that was read. If another user has saved in
// between, nothing is written, a box says so and the newer version replaces the buffer.
TEST_P(FileAccessTest, ChangeByAnotherUserIsRefusedAndShown) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    newOrder();
    std::int64_t position = files().currentPosition(task, FileId::Dorvenki);
    User second{place.stores()};
    Task theirs{"BrowseDorvenki"};
    ASSERT_EQ(second.files.OpenForUse(theirs, FileId::Dorvenki), ResultOk);
    // The two passes differ in the last argument of SaveChanges, which selects the wording for a
    // form or for a list. The refusal itself is the same.
    for (bool fromForm : {false, true}) {
        ASSERT_EQ(files().ReadForChange(task, FileId::Dorvenki, position), ResultOk);
        // Both users read the same version before either saves. The other user saves first, which
        // makes the version held here out of date.
        ASSERT_EQ(second.files.ReadForChange(theirs, FileId::Dorvenki, position), ResultOk);
        theirs.DOR.SUMMA = fromForm ? "200" : "100";
        ASSERT_EQ(second.files.SaveChanges(theirs, FileId::Dorvenki, true), ResultOk);
        task.DOR.SUMMA = "5";
        EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, fromForm), ResultFailed);
        EXPECT_EQ(user.takeTitles(), Titles{titleOf(fromForm ? MessageId::ChangedElsewhereInForm : MessageId::ChangedElsewhere)});
        // The other user's version is now in the buffer and watched: saving it again goes through.
        EXPECT_EQ(task.DOR.SUMMA.text(), fromForm ? "200" : "100");
        task.DOR.SUMMA = "300";
        EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, fromForm), ResultOk);
    }
    // Each title was taken inside the loop, so anything left here would be a box shown by the
    // repeated save.
    EXPECT_EQ(user.answerer.asked.size(), 0u);
}

TEST_P(FileAccessTest, ReservedRecordTakenOverByAnotherUserIsKeptAndOursTakesTheNextNumber) {
    User second{place.stores()};
    Task theirs{"BrowseDorvenki"};
    // Orders and payees go through the same steps because both files number their records and
    // reserve numbers in the same way.
    for (FileId file : {FileId::Dorvenki, FileId::DataFile}) {
        SCOPED_TRACE(fileInfo(file).label);
        ASSERT_EQ(files().OpenForUse(task, file), ResultOk);
        ASSERT_EQ(files().PrepareNew(task, file), ResultOk);
        const std::int64_t position = files().currentPosition(task, file);
        // The blank reserved record shows in the other user's list, and they fill it in.
        ASSERT_EQ(second.files.OpenForUse(theirs, file), ResultOk);
        ASSERT_EQ(second.files.ReadForChange(theirs, file, position), ResultOk);
        // Setting the sum and the tax number together lets one line serve both files; a save
        // writes the record of the file it is given and ignores the other buffer.
        theirs.DOR.SUMMA = theirs.DTF.INN = "theirs";
        ASSERT_EQ(second.files.SaveChanges(theirs, file, false), ResultOk);
        task.DOR.SUMMA = task.DTF.INN = "ours";
        // The reserved record under number 1 now belongs to the other user. The add does not
        // overwrite it but stores a new record under number 2, and it returns ResultOk because
        // nothing was lost; the box only tells of the new number.
        EXPECT_EQ(files().AddNew(task, file), ResultOk);
        EXPECT_EQ(user.lastText(), "Номер, отведённый этой записи, тем временем заняла запись другой рабочей станции. "
                                   "Ваша запись сохранена в файле " + std::string(fileInfo(file).messageName) +
                                   " под номером 2.");
        EXPECT_EQ(user.takeTitles(), Titles{"Номер записи изменён"});
        const std::int64_t ours = files().currentPosition(task, file);
        // A different position proves that a second record was stored and the first was not filled
        // in again.
        EXPECT_NE(ours, position);
        // Order numbers are unsigned and payee numbers signed. Bringing both to 64 bits gives the
        // two branches one type and keeps a negative number from turning into a large positive
        // one.
        EXPECT_EQ(file == FileId::Dorvenki ? std::int64_t{task.DOR.PL_ID} : std::int64_t{task.DTF.POLUCH_ID}, 2);
        // Abandoning nothing now leaves theirs in place; both are stored, each with its own number.
        EXPECT_EQ(files().ReleaseReserved(task, file), ResultOk);
        ASSERT_EQ(second.files.ReadForChange(theirs, file, position), ResultOk);
        EXPECT_EQ(file == FileId::Dorvenki ? theirs.DOR.SUMMA.text() : theirs.DTF.INN.text(), "theirs");
        ASSERT_EQ(second.files.ReadForChange(theirs, file, ours), ResultOk);
        EXPECT_EQ(file == FileId::Dorvenki ? theirs.DOR.SUMMA.text() : theirs.DTF.INN.text(), "ours");
        EXPECT_EQ(file == FileId::Dorvenki ? std::int64_t{theirs.DOR.PL_ID} : std::int64_t{theirs.DTF.POLUCH_ID}, 2);
        // The other user's file is closed after each pass, so the number of openings and closings
        // stays even before the next file's turn.
        second.files.CloseAfterUse(theirs, file);
    }
}

// A plain SQL update does not go through the program's own saving, yet the change has to be
// noticed like one from another workstation, and the 9 written by the tool has to reach the
// buffer.
TEST_P(FileAccessTest, ChangeByAnotherToolIsWatchedToo) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    newOrder();
    ASSERT_EQ(files().ReadForChange(task, FileId::Dorvenki, files().currentPosition(task, FileId::Dorvenki)), ResultOk);
    place.tool(FileId::Dorvenki, "UPDATE DORVENKI SET SUMMA = '9'");
    task.DOR.SUMMA = "5";
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(task.DOR.SUMMA.text(), "9");
}

// The whole text is compared, quotes and spacing included, so an edit of this message has to be
// repeated here. No store is needed, hence a plain TEST.
TEST(FileAccessMessageTest, MessageSevenReadsAsWritten) {
    User user;
    user.errors.show(MessageId::ChangedElsewhereInForm);
    EXPECT_EQ(user.lastText(),
              "Эта запись была изменена другой рабочей станцией. Эти изменения сейчас отображены на экране. "
              "Используйте кнопку \"Ditto\" или Ctrl+\" для отображения выших изменений этой записи.' для пере "
              "вызова ваших изменений.");
}

} // namespace

namespace {

TEST_P(FileAccessTest, OnlyNegativeNumbersInTheFileStillGiveOne) {
    ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
    // The highest number is now -3, and one more would be -2. New numbers have to start at 1
    // regardless.
    place.tool(FileId::DataFile, "INSERT INTO DATAFILE(POLUCH_ID, NAME) VALUES(-3, 'x')");
    // 0 would leave the new record out of its own key.
    EXPECT_EQ(newPayee("Первый"), 1);
}

// Names are sorted by stored keys that ignore case, and another tool may write a name without a
// matching key. Opening the file has to find such names and put them in their place.
TEST_P(FileAccessTest, NamesWrittenByAnotherToolTakeTheirPlaceInNameOrder) {
    struct Case {
        const char* before; // what else the other tool did first
        Titles titles;
    };
    // Without the marks (local files) or the trigger that keys every writer's names (server), every
    // name is looked at again, once.
    const Case cases[] = {{"", {}},
                          {place.local() ? "DROP TRIGGER DATAFILE_renamed;" : "DROP TRIGGER datafile_name_key ON datafile;",
                           {titleOf(MessageId::KeysDamaged)}}};
    // What the program's own writes leave for the next opening to look at.
    const char* leftOver = place.local() ? "SELECT count(*) FROM DATAFILE_STALE"
                                         : "SELECT count(*) FROM datafile WHERE name_key <> dorvenka_name_key(name)";
    // Both cases expect the same final order. They differ in whether the change was marked for a
    // cheap correction or the whole file had to be looked at, which is what the box reports.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // A new file for each case restores the trigger that the second case drops and lets the
        // numbers start at 1 again.
        place.remove(FileId::DataFile);
        ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
        newPayee("Борис");
        newPayee("Глеб");
        task.DTF.NAME = cp1251("Глеб Петров");
        ASSERT_EQ(files().SaveChanges(task, FileId::DataFile, false), ResultOk);
        // Adding and renaming inside the program keep the keys up to date themselves, so the next
        // opening finds nothing to do after them.
        EXPECT_EQ(place.toolValue(FileId::DataFile, leftOver), "0");
        // The correction happens when the file is opened. If it stayed open here, the names
        // written by the tool would not be looked at.
        files().CloseAfterUse(task, FileId::DataFile);
        place.tool(FileId::DataFile, std::string(c.before) + "INSERT INTO DATAFILE(POLUCH_ID, NAME) VALUES(3, 'Вера'), "
                                                             "(4, 'анна'); UPDATE DATAFILE SET NAME = 'Юрий' WHERE POLUCH_ID = 1");
        ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
        EXPECT_EQ(user.takeTitles(), c.titles);
        std::vector<std::string> names;
        for (auto& row : files().payeeView(task, KeyId::DTF_KEYNAME)->first(10))
            names.push_back(toUtf8(row.record.NAME.text()));
        // Payee 1 was renamed from Борис to Юрий and so moves from the front to the end, while
        // анна comes first in spite of its small letter.
        EXPECT_EQ(names, (std::vector<std::string>{"анна", "Вера", "Глеб Петров", "Юрий"}));
        files().CloseAfterUse(task, FileId::DataFile);
    }
}

} // namespace

namespace {

// A record deleted and entered anew by another user must never be taken for the one that was read.
class ReplacementTest : public FileAccessTest {
protected:
    // The base class has already built place when this member is created, so both users work on
    // the same store through separate file access objects.
    User second{place.stores()};
    Task theirs{"BrowseDorvenki"};

    void SetUp() override {
        FileAccessTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
        ASSERT_EQ(second.files.OpenForUse(theirs, FileId::DataFile), ResultOk);
    }
    // The other user deletes the record at position and enters a new one with the same number.
    void replace(FileId file, std::int64_t position, const char* sum) {
        // Works for the record with the highest number: once it is deleted, PrepareNew hands out
        // the same number again. With a higher number stored, the new record would get a different
        // one.
        ASSERT_EQ(second.files.ReadForChange(theirs, file, position), ResultOk);
        ASSERT_EQ(second.files.DeleteCurrent(theirs, file, false), ResultOk);
        ASSERT_EQ(second.files.PrepareNew(theirs, file), ResultOk);
        // Both buffers receive the text, so the method needs no case for each file; AddNew stores
        // the one belonging to file.
        theirs.DOR.SUMMA = sum;
        theirs.DTF.INN = sum;
        ASSERT_EQ(second.files.AddNew(theirs, file), ResultOk);
    }
    // Reads through the other user's buffers and overwrites them, so what theirs held before the
    // call is gone. It looks the record up by number, since the position may belong to a different
    // record by now.
    std::string storedSum(FileId file, std::int64_t number) {
        theirs.DOR.PL_ID = static_cast<std::uint32_t>(number);
        theirs.DTF.POLUCH_ID = static_cast<std::int32_t>(number);
        KeyId key = file == FileId::Dorvenki ? KeyId::DOR_ONID : KeyId::DTF_KEYCUST_ID;
        if (second.files.ReadByKey(theirs, file, key) != ResultOk) return "(none)";
        return std::string(file == FileId::Dorvenki ? theirs.DOR.SUMMA.text() : theirs.DTF.INN.text());
    }
};

INSTANTIATE_TEST_SUITE_P(, ReplacementTest, bothStores(), storeName);

TEST_P(ReplacementTest, StaleSaveDoesNotOverwriteTheReplacement) {
    for (FileId file : {FileId::Dorvenki, FileId::DataFile}) {
        SCOPED_TRACE(fileInfo(file).label);
        // Two records are added so that the one being replaced has number 2, the highest, as
        // replace needs. The conditional picks the helper for the file; its result is not used.
        file == FileId::Dorvenki ? newOrder() : newPayee("Первый");
        file == FileId::Dorvenki ? newOrder() : newPayee("Второй");
        const std::int64_t position = files().currentPosition(task, file);
        ASSERT_EQ(files().ReadForChange(task, file, position), ResultOk);
        replace(file, position, "theirs");
        task.DOR.SUMMA = "ours";
        task.DTF.INN = "ours";
        // The replacement has the same number 2 as the record that was read, so the number cannot
        // tell them apart. The save has to see that it is another record and treat it as changed
        // elsewhere.
        EXPECT_EQ(files().SaveChanges(task, file, true), ResultFailed);
        EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::ChangedElsewhereInForm)});
        EXPECT_EQ(storedSum(file, 2), "theirs");
    }
}

TEST_P(ReplacementTest, DeleteByRememberedPositionSparesTheReplacement) {
    newOrder();
    newOrder();
    const std::int64_t position = files().currentPosition(task, FileId::Dorvenki);
    replace(FileId::Dorvenki, position, "theirs");
    // Said once, with no offer to try again: the order the user meant is gone whatever they answer.
    user.answerer.script({ButtonRole::Ok, ButtonRole::Yes, ButtonRole::Yes});
    // No ReadForChange comes first: the delete relies on what was remembered when the order was
    // added, as a list does that was filled some time ago.
    EXPECT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::DeleteFailed)});
    EXPECT_EQ(storedSum(FileId::Dorvenki, 2), "theirs");
}

// Nothing has taken the place of the deleted order here. The answer to the user is the same as for
// a replaced one, and the error number says that the record was not found.
TEST_P(ReplacementTest, DeletingWhatAnotherUserDeletedIsSaidOnce) {
    newOrder();
    const std::int64_t position = files().currentPosition(task, FileId::Dorvenki);
    ASSERT_EQ(second.files.ReadForChange(theirs, FileId::Dorvenki, position), ResultOk);
    ASSERT_EQ(second.files.DeleteCurrent(theirs, FileId::Dorvenki, false), ResultOk);
    // The two Yes answers are spare. If the delete offered another try, they would accept it and
    // the extra boxes would show among the titles.
    user.answerer.script({ButtonRole::Ok, ButtonRole::Yes, ButtonRole::Yes});
    EXPECT_EQ(files().DeleteCurrent(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::DeleteFailed)});
    EXPECT_EQ(files().lastError(task, FileId::Dorvenki), kErrorRecordNotFound);
}

TEST_P(ReplacementTest, StoringDoesNotTakeOverAnotherUsersReservation) {
    newOrder();
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    const std::int64_t position = files().currentPosition(task, FileId::Dorvenki);
    // The other user removes the blank reserved order and reserves the same number for their own.
    ASSERT_EQ(second.files.ReadForChange(theirs, FileId::Dorvenki, position), ResultOk);
    ASSERT_EQ(second.files.DeleteCurrent(theirs, FileId::Dorvenki, false), ResultOk);
    ASSERT_EQ(second.files.PrepareNew(theirs, FileId::Dorvenki), ResultOk);
    // Both users now hold number 2: ours is remembered from a record that no longer exists, theirs
    // is stored. The rest of the test decides who keeps it.
    ASSERT_EQ(theirs.DOR.PL_ID, 2u);
    task.DOR.SUMMA = "ours";
    EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{"Номер записи изменён"});
    // The record under number 2 is reserved by someone else, so the add takes the next free
    // number, 3, and says so.
    EXPECT_EQ(task.DOR.PL_ID, 3u);
    theirs.DOR.SUMMA = "theirs";
    // The other user's reservation was left untouched, so their own add still fills it under
    // number 2 without a message about a new number.
    ASSERT_EQ(second.files.AddNew(theirs, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(storedSum(FileId::Dorvenki, 2), "theirs");
    EXPECT_EQ(storedSum(FileId::Dorvenki, 3), "ours");
}

// A number the user typed over the reserved one is theirs to choose: a clash is told, not renumbered.
TEST_P(ReplacementTest, ATypedNumberThatAnotherUserTookMeanwhileIsRefused) {
    newOrder();
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    const std::int64_t position = files().currentPosition(task, FileId::Dorvenki);
    ASSERT_EQ(second.files.ReadForChange(theirs, FileId::Dorvenki, position), ResultOk);
    // Saving the reserved record makes it the other user's, as in the test where ours was simply
    // renumbered. What differs here is the number typed below.
    ASSERT_EQ(second.files.SaveChanges(theirs, FileId::Dorvenki, false), ResultOk);
    // The typed 1 is already in use. Since the user chose it, the add asks for a decision through
    // the duplicate-key message instead of quietly taking the next number.
    task.DOR.PL_ID = 1;
    EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::DuplicateKey)});
}

} // namespace

namespace {

TEST_P(FileAccessTest, SaveKeepsTextTheProgramCannotShow) {
    ASSERT_EQ(files().OpenForUse(task, FileId::DataFile), ResultOk);
    newPayee("Первый");
    // These signs have no place in cp1251, so the buffer can hold only a question mark for each of
    // them. Writing the buffer back whole would destroy the stored text.
    place.tool(FileId::DataFile, "UPDATE DATAFILE SET NAME = 'Ωmega ☺', BANK = 'Банк ✓' WHERE POLUCH_ID = 1");
    task.DTF.POLUCH_ID = 1;
    ASSERT_EQ(files().ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultOk);
    EXPECT_EQ(toUtf8(task.DTF.NAME.text()), "?mega ?");
    task.DTF.INN = "7701";
    // Only the tax number differs from what was read, so it alone is written. Name and bank keep
    // their signs although the buffer shows them as question marks.
    ASSERT_EQ(files().SaveChanges(task, FileId::DataFile, true), ResultOk);
    const std::string stored = "SELECT NAME || '|' || BANK || '|' || INN FROM DATAFILE";
    EXPECT_EQ(place.toolValue(FileId::DataFile, stored), "Ωmega ☺|Банк ✓|7701");
    // A second save from the same copy, and one that changes the bank, still leave the name alone.
    task.DTF.BANK = cp1251("Другой банк");
    // The bank was typed anew and is written, so its old sign goes with it. The name is unchanged
    // and still keeps Ω and ☺.
    ASSERT_EQ(files().SaveChanges(task, FileId::DataFile, true), ResultOk);
    EXPECT_EQ(place.toolValue(FileId::DataFile, stored), "Ωmega ☺|Другой банк|7701");
    EXPECT_EQ(user.takeTitles(), Titles{});
}

} // namespace

namespace {

// What only a shared database server shows: another workstation's locks and a connection that goes.
class ServerFileAccessTest : public FileAccessFixture {
protected:
    // The kind of store is fixed, so these are TEST_F cases that run once and are skipped when the
    // fixture finds no usable server.
    ServerFileAccessTest() : FileAccessFixture(StoreKind::DatabaseServer) {}

    // The server process of the file access layer's one connection: ours are the only ones with the
    // program's name, and the tool asking is not one of them.
    std::string serverProcessOfTheFiles() {
        // Several connections would come back joined by commas, which lets a test check that there
        // is exactly one before it ends it.
        return place.toolValue(FileId::Dorvenki, "SELECT string_agg(pid::text, ',') FROM pg_stat_activity "
                                                 "WHERE application_name = 'dorvenka' AND pid <> pg_backend_pid()");
    }
    // A value of the server's connection string (host, port, dbname).
    std::string serverValue(const std::string& key) {
        const std::string& c = place.conninfo();
        // Steps past the key and its equals sign, then reads up to the next blank. In host=a
        // port=5 the key port is found at 7 and its value starts at 7 + 4 + 1 = 12; with no blank
        // after it, substr stops at the end of the string. The key has to be present and its value
        // must contain no blank.
        const std::size_t at = c.find(key + "=") + key.size() + 1;
        return c.substr(at, c.find(' ', at) - at);
    }
    // The proxy supplies its own host and port and needs just the database name. Connections made
    // by this factory run through the proxy, so it has to outlive the user built from it.
    StoreFactory throughProxy(const PgProxy& proxy) {
        ServerOptions o;
        o.conninfo = proxy.conninfo(serverValue("dbname"));
        return databaseServer(o);
    }
};

TEST_F(ServerFileAccessTest, ALockHeldByAnotherWorkstationFailsTheSaveAfterTheWaitAndARetryThenSucceeds) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    newOrder();
    ChildProcess holder("pgstore_child", {"hold", place.conninfo(), "3000", "10000"});
    // The child reports once it has the lock. Without waiting for this line the save could run
    // first and succeed.
    ASSERT_EQ(holder.readLine(), "held");
    task.DOR.SUMMA = "5";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, true), ResultFailed);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The wait for the lock ends after about 2 seconds, while the holder keeps it for 3. The upper
    // limit of 2.9 shows that the save gave up by itself and was not let through by the holder's
    // commit.
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 2.9);
    EXPECT_EQ(user.lastText(), "Ошибка: (Файл уже заблокирован (32)) невозможно выполнить транзакцию для Dorvenki.");
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::TransactionFailed)});
    EXPECT_EQ(holder.wait(), 0) << "the holder commits after its 3 seconds";
    // The buffer still holds the 5 and the version read before, so the same save succeeds without
    // reading the order again.
    EXPECT_EQ(files().SaveChanges(task, FileId::Dorvenki, true), ResultOk);
    EXPECT_EQ(place.toolValue(FileId::Dorvenki, "SELECT summa FROM dorvenki"), "5");
    EXPECT_EQ(user.takeTitles(), Titles{});
}

// The first operation on a dead connection fails with a box and writes nothing; calling the same
// operation again has to work on a new connection without further steps by the user.
TEST_F(ServerFileAccessTest, ADroppedConnectionIsShownWithItsStateAndTheNextOperationConnectsAnew) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    newOrder();
    const std::int64_t position = files().currentPosition(task, FileId::Dorvenki);
    // Inside a transaction: the server process ends itself in the middle of the write, once.
    place.tool(FileId::Dorvenki, "CREATE SEQUENCE drops; CREATE FUNCTION drop_connection() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN IF nextval('drops') = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                                 "END IF; RETURN NEW; END $$; CREATE TRIGGER drop_connection BEFORE UPDATE ON dorvenki "
                                 "FOR EACH ROW WHEN (new.summa = 'inside a save') EXECUTE FUNCTION drop_connection()");
    struct Case {
        // Serves as the label of the case and as the sum that is saved. The trigger ends the
        // connection when it sees the text of the third case, so that wording has to match the one
        // in the trigger.
        const char* what;
        bool betweenOperations; // ended by another tool before the operation starts
        std::function<Result()> operation;
        Result failed;
        MessageId shown;
    };
    // The results differ by the moment of the loss: when the connection is already gone, the
    // transaction cannot start and the save returns ResultFailed; when it breaks during the write,
    // the save returns ResultRetry.
    const Case cases[] = {
        {"a read", true, [&] { return files().ReadForChange(task, FileId::Dorvenki, position); }, ResultFailed,
         MessageId::ReadFailed},
        {"a save", true, [&] { return files().SaveChanges(task, FileId::Dorvenki, true); }, ResultFailed,
         MessageId::TransactionFailed},
        {"inside a save", false, [&] { return files().SaveChanges(task, FileId::Dorvenki, true); }, ResultRetry,
         MessageId::WriteFailed},
    };
    std::string stored = place.toolValue(FileId::Dorvenki, "SELECT summa FROM dorvenki");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pid = serverProcessOfTheFiles();
        ASSERT_NE(pid, "");
        ASSERT_EQ(pid.find(','), std::string::npos) << "one connection: " << pid;
        if (c.betweenOperations) {
            place.tool(FileId::Dorvenki, "SELECT pg_terminate_backend(" + pid + ")");
            // pg_terminate_backend only sends a signal, so the process may live a little longer.
            // The loop waits up to 200 times 10 ms, 2 seconds, for it to disappear.
            for (int i = 0; i < 200 && serverProcessOfTheFiles() == pid; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A save writes this sum, while the successful read in the first case replaces it with the
        // stored one.
        task.DOR.SUMMA = c.what;
        EXPECT_EQ(c.operation(), c.failed);
        const std::string text = user.lastText();
        // Which state arrives depends on timing: 57P01 if the server's parting message is still
        // received, 08006 if only the broken connection is noticed.
        EXPECT_TRUE(text.find("(57P01)") != std::string::npos || text.find("(08006)") != std::string::npos) << text;
        // The server's words alone, without libpq's severity word.
        EXPECT_EQ(text.find("FATAL:"), std::string::npos) << text;
        EXPECT_EQ(user.takeTitles(), Titles{titleOf(c.shown)});
        EXPECT_EQ(place.toolValue(FileId::Dorvenki, "SELECT summa FROM dorvenki"), stored);
        // In the third case the retry passes the trigger because a PostgreSQL sequence does not go
        // back with a failed transaction: nextval gives 2 this time, and only 1 ends the
        // connection.
        EXPECT_EQ(c.operation(), ResultOk);
        EXPECT_EQ(user.takeTitles(), Titles{});
        // A different process number proves that a new connection was made.
        EXPECT_NE(serverProcessOfTheFiles(), pid);
        stored = place.toolValue(FileId::Dorvenki, "SELECT summa FROM dorvenki");
    }
    EXPECT_EQ(stored, "inside a save");
}

// When the connection breaks during COMMIT, the client cannot know whether the server carried it
// out. The save therefore connects again and looks at the stored record before it reports a
// result.
TEST_F(ServerFileAccessTest, ASaveWhoseCommitWentUnansweredIsReadBackBeforeItIsCalledFailed) {
    PgProxy proxy(serverValue("host"), std::stoi(serverValue("port")));
    User viaProxy(throughProxy(proxy));
    ASSERT_EQ(viaProxy.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    struct Case {
        const char* what; // the sum saved, too
        PgProxy::Cut cut;
        // If the server can be reached at once, the lost answer is cleared up and the save returns
        // ResultOk. If not, it has to report a failure although the change may be stored.
        bool serverBackAtOnce;
        Result first;
        Titles shown;
    };
    const Case cases[] = {
        {"done, answer lost", PgProxy::Cut::AfterCommit, true, ResultOk, {}},
        {"done, server away", PgProxy::Cut::AfterCommit, false, ResultRetry, {titleOf(MessageId::WriteFailed)}},
        {"lost before COMMIT", PgProxy::Cut::BeforeCommit, true, ResultRetry, {titleOf(MessageId::WriteFailed)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(viaProxy.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
        ASSERT_EQ(viaProxy.files.AddNew(task, FileId::Dorvenki), ResultOk);
        const std::int64_t position = viaProxy.files.currentPosition(task, FileId::Dorvenki);
        ASSERT_EQ(viaProxy.files.ReadForChange(task, FileId::Dorvenki, position), ResultOk);
        const std::string where = " FROM dorvenki WHERE pos = " + std::to_string(position);
        // Each save raises the version by one, so comparing it later shows how often the change
        // was really written.
        const int version = std::stoi(place.toolValue(FileId::Dorvenki, "SELECT version" + where));
        task.DOR.SUMMA = c.what;
        // The cut is set directly before the save, after the preparing calls have made their own
        // commits; set earlier, it would hit one of those.
        proxy.cutAtNextCommit(c.cut);
        proxy.refuseConnections(!c.serverBackAtOnce);
        EXPECT_EQ(viaProxy.files.SaveChanges(task, FileId::Dorvenki, true), c.first);
        // Without this check a case could succeed simply because the connection was never cut.
        EXPECT_TRUE(proxy.cutDone());
        EXPECT_EQ(viaProxy.takeTitles(), c.shown);
        proxy.refuseConnections(false);
        // The user's retry: done once, whether the first commit was done or not, and never refused as
        // another station's change.
        if (c.first != ResultOk) {
            EXPECT_EQ(viaProxy.files.SaveChanges(task, FileId::Dorvenki, true), ResultOk);
        }
        EXPECT_EQ(viaProxy.takeTitles(), Titles{});
        EXPECT_EQ(place.toolValue(FileId::Dorvenki, "SELECT summa" + where), c.what);
        // Exactly one higher, also when the first commit went through unseen and the user saved
        // again: the retry has to recognise its own change and not write it a second time.
        EXPECT_EQ(place.toolValue(FileId::Dorvenki, "SELECT version" + where), std::to_string(version + 1));
        // And the record goes on being saved from the version the save gave it.
        task.DOR.SUMMA = "afterwards";
        EXPECT_EQ(viaProxy.files.SaveChanges(task, FileId::Dorvenki, true), ResultOk);
        EXPECT_EQ(viaProxy.takeTitles(), Titles{});
    }
}

// The add has the same doubt about its commit as a save, with a further danger: a retry that does
// not find the first attempt could store the order twice or under a new number.
TEST_F(ServerFileAccessTest, AnAddWhoseCommitWentUnansweredIsReadBackAndStoredOnce) {
    PgProxy proxy(serverValue("host"), std::stoi(serverValue("port")));
    User viaProxy(throughProxy(proxy));
    ASSERT_EQ(viaProxy.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    // Reserved fills the record that PrepareNew stored. ReservationGone deletes that record
    // beforehand, so the add has to insert it again. NotReserved calls AddNew without PrepareNew,
    // so the number is reserved inside the add.
    enum Start { Reserved, ReservationGone, NotReserved };
    struct Case {
        const char* what; // the sum added, too (at most its 20 characters)
        Start start;
        PgProxy::Cut cut;
        bool serverBackAtOnce;
        Result first;
        Titles shown;
        const char* editedBeforeRetry; // nullptr: retried as it was
    };
    const Titles addFailed{titleOf(MessageId::AddFailed)};
    const Case cases[] = {
        {"filled, answer lost", Reserved, PgProxy::Cut::AfterCommit, true, ResultOk, {}, nullptr},
        {"filled, server away", Reserved, PgProxy::Cut::AfterCommit, false, ResultFailed, addFailed, nullptr},
        {"filled, lost before", Reserved, PgProxy::Cut::BeforeCommit, true, ResultFailed, addFailed, nullptr},
        {"anew, answer lost", ReservationGone, PgProxy::Cut::AfterCommit, true, ResultOk, {}, nullptr},
        {"anew, server away", ReservationGone, PgProxy::Cut::AfterCommit, false, ResultFailed, addFailed, nullptr},
        // The first commit is the number's reservation; the add goes on once it is found stored.
        {"reserve, answer lost", NotReserved, PgProxy::Cut::AfterCommit, true, ResultOk, {}, nullptr},
        {"changed after fail", Reserved, PgProxy::Cut::AfterCommit, false, ResultFailed, addFailed, "changed"},
    };
    auto count = [&](const std::string& where) {
        return std::stoi(place.toolValue(FileId::Dorvenki, "SELECT count(*) FROM dorvenki" + where));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the reservation, so a reserved record that is later filled in is the one
        // additional order expected below.
        const int before = count("");
        std::uint32_t number = 0;
        if (c.start != NotReserved) {
            ASSERT_EQ(viaProxy.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
            number = task.DOR.PL_ID;
        }
        if (c.start == ReservationGone)
            place.tool(FileId::Dorvenki, "DELETE FROM dorvenki WHERE pos = " +
                                             std::to_string(viaProxy.files.currentPosition(task, FileId::Dorvenki)));
        task.DOR.SUMMA = c.what;
        proxy.cutAtNextCommit(c.cut);
        proxy.refuseConnections(!c.serverBackAtOnce);
        EXPECT_EQ(viaProxy.files.AddNew(task, FileId::Dorvenki), c.first);
        EXPECT_TRUE(proxy.cutDone());
        EXPECT_EQ(viaProxy.takeTitles(), c.shown);
        proxy.refuseConnections(false);
        // Without PrepareNew the number is known only once AddNew has returned.
        if (c.start == NotReserved) number = task.DOR.PL_ID;
        // In the last case the first attempt is stored on the server with the old sum before the
        // user edits it. The retry has to update that record, leaving one order with the new sum
        // and none with the old.
        const std::string stored = c.editedBeforeRetry ? c.editedBeforeRetry : c.what;
        // The user's retry: stored once, under the number the form shows, whether the first commit was
        // done or not.
        if (c.first != ResultOk) {
            task.DOR.SUMMA = stored;
            EXPECT_EQ(viaProxy.files.AddNew(task, FileId::Dorvenki), ResultOk);
        }
        EXPECT_EQ(viaProxy.takeTitles(), Titles{});
        // The number shown in the form has to survive the failure and the retry; a new one would
        // mean that the first attempt was not recognised.
        EXPECT_EQ(task.DOR.PL_ID, number);
        EXPECT_EQ(count(""), before + 1);
        EXPECT_EQ(count(" WHERE pl_id = " + std::to_string(number) + " AND summa = '" + stored + "'"), 1);
        // The reservation ends with the add. If it remained, a later release could take the
        // finished order for a blank one.
        EXPECT_FALSE(viaProxy.files.hasReservation(task, FileId::Dorvenki));
        // And the record goes on being saved as the current one.
        task.DOR.SUMMA = "afterwards";
        EXPECT_EQ(viaProxy.files.SaveChanges(task, FileId::Dorvenki, true), ResultOk);
        EXPECT_EQ(viaProxy.takeTitles(), Titles{});
        EXPECT_EQ(count(" WHERE pl_id = " + std::to_string(number) + " AND summa = 'afterwards'"), 1);
    }
}

TEST_F(ServerFileAccessTest, NumberingLockHeldThroughThreeWaitsAsks) {
    ASSERT_EQ(files().OpenForUse(task, FileId::Dorvenki), ResultOk);
    newOrder();
    // Another workstation holds the orders' numbering lock and does not let go.
    PgClient other(place.conninfo());
    // The transaction is left open on purpose, since an advisory lock of this kind is held until
    // its transaction ends. COMMIT further down lets it go.
    other.sql("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kApplicationId) + ", 18)");
    // No ends the attempts; Yes would start waiting for the same lock again while it is still
    // held.
    user.answerer.script({ButtonRole::No});
    EXPECT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_EQ(user.lastText(), "Попытка автоматического нумерования этой записи привела к ошибке: Файл уже "
                               "заблокирован (32). Попробовать еще раз?");
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::AutoNumberFailed)});
    EXPECT_FALSE(files().hasReservation(task, FileId::Dorvenki));
    other.sql("COMMIT");
    ASSERT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
    // The refused attempt stored nothing and used up no number, so the order after number 1 gets
    // 2.
    EXPECT_EQ(task.DOR.PL_ID, 2u);
}

} // namespace
