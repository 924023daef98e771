// The opening algorithm and what the user sees when a file cannot be used as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "data/dictionary.h"
#include "data/store/sqlite/sqlitestore.h"
#include "support/earlierrecords.h"
#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;
using Titles = std::vector<std::string>;

namespace {

// Root ignores file permissions: act as an ordinary user for the lifetime of the object.
class Unprivileged {
public:
    // The mode is set before the identity changes, since a user who neither owns the folder nor is
    // root may not chmod it. With 0777 the ordinary user can still create files in the folder,
    // though not write to those that root made earlier; with 0555 it cannot create any.
    explicit Unprivileged(const std::string& folder, mode_t folderMode = 0777) {
        ::chmod(folder.c_str(), folderMode);
        // Only root needs to step down. For an ordinary user active_ stays false and the
        // destructor changes nothing.
        if (geteuid() != 0) return;
        // The group goes first: once the effective user is no longer root, changing to a foreign
        // group would be refused. Just the effective ids change, so the process can take root back
        // later.
        active_ = setegid(65534) == 0 && seteuid(65534) == 0;
    }
    ~Unprivileged() {
        // The reverse order of the constructor: the user becomes root again first, and with that
        // right the group is put back. Objects declared after this one in a test, such as User,
        // are destroyed before it and so still act as the ordinary user; the fixture's folder goes
        // after it, with the old rights.
        if (active_ && seteuid(0) == 0) (void)setegid(0);
    }

private:
    bool active_ = false;
};

// Reads in binary so that two files can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The copies kept beside a file, DORVENKI.DAT.<date-time>.bak.
std::vector<std::filesystem::path> copiesOf(const std::string& name) {
    // The working directory is searched, the same one the tests' relative names refer to. A
    // directory is listed in no particular order, so the tests check that there is exactly one
    // copy before they use copies[0].
    std::vector<std::filesystem::path> out;
    for (auto& entry : std::filesystem::directory_iterator("."))
        if (const std::string n = entry.path().filename().string(); n.starts_with(name + ".") && n.ends_with(".bak"))
            out.push_back(entry.path());
    return out;
}

// googletest builds a new fixture for each test, so no test sees the files or the task of another.
// The folder is the first member and is therefore destroyed last. The name given to the task is
// what a message later reports as its procedure, as EndsInMessage23 checks.
class FileOpenTest : public ::testing::Test {
protected:
    TempDir dir;
    Task task{"BrowseDorvenki"};

    // One order in a freshly made DORVENKI.DAT, made by another run of the program.
    void makeOrders(int count = 1) {
        // The orders are made by a User and a Task of their own, both gone on return, so the
        // test's own User has to open the file anew and goes through the whole opening. In a new
        // file the numbers run from 1: makeOrders(3) leaves PL_ID 1, 2 and 3. The function returns
        // void because the ASSERT macros need that; a failure in it leaves this function but not
        // the calling test.
        User maker;
        Task t{"BrowseDorvenki"};
        ASSERT_EQ(maker.files.OpenForUse(t, FileId::Dorvenki), ResultOk);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(maker.files.PrepareNew(t, FileId::Dorvenki), ResultOk);
            ASSERT_EQ(maker.files.AddNew(t, FileId::Dorvenki), ResultOk);
        }
        maker.files.CloseAfterUse(t, FileId::Dorvenki);
    }
};

TEST_F(FileOpenTest, ReadOnlyFileWarnsOnceAndRefusesWrites) {
    makeOrders();
    // The order matters: the file is made first, with the original rights, then the rights are
    // dropped, and only then does User open it. Made after the drop, the file would belong to the
    // ordinary user and be writable.
    Unprivileged asUser(dir.path());
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(user.lastText(), "Невозможно производить запись в файл Dorvenki поэтому осуществляется только чтение.");
    // takeTitles gives the titles gathered since it was last called and starts afresh, so a check
    // covers just the steps since the previous one.
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::ReadOnly)});
    EXPECT_TRUE(user.files.isReadOnly(FileId::Dorvenki));
    auto view = user.files.orderView(task, KeyId::DOR_ONID);
    auto rows = view->first(20);
    ASSERT_EQ(rows.size(), 1u);

    // Every write fails with the driver's refusal, each through its own message.
    EXPECT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::AddFailed)});
    // Reading for a change is allowed on a read-only file; the refusal comes with the save, as
    // ResultRetry, where PrepareNew and DeleteCurrent return ResultFailed.
    ASSERT_EQ(user.files.ReadForChange(task, FileId::Dorvenki, rows[0].position), ResultOk);
    task.DOR.SUMMA = "1";
    EXPECT_EQ(user.files.SaveChanges(task, FileId::Dorvenki, false), ResultRetry);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::WriteFailed)});
    // One answer for each question, in the order asked: Ok closes the report of the failure, No
    // declines another attempt. With Yes as the second answer the delete would be tried again
    // instead of ending in ResultFailed.
    user.answerer.script({ButtonRole::Ok, ButtonRole::No});
    EXPECT_EQ(user.files.DeleteCurrent(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(user.lastText(), "Возникла ошибка при удалении записи. Желаете попробовать удалить еще раз?");
    EXPECT_EQ(user.takeTitles(), (Titles{titleOf(MessageId::DeleteFailed), titleOf(MessageId::DeleteRetry)}));
    // 5 is the code shown in messages as "Нет доступа (5)".
    EXPECT_EQ(user.files.lastError(task, FileId::Dorvenki), 5);

    // Closed and opened again on another task: read-only still, and no second warning.
    user.files.CloseAfterUse(task, FileId::Dorvenki);
    // A new task holds nothing from the first one, so the silence here shows that the warning is
    // remembered by the user's files and not by the task.
    Task later{"BrowseDorvenki"};
    ASSERT_EQ(user.files.OpenForUse(later, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(user.files.orderView(later, KeyId::DOR_ONID)->first(20).size(), 1u);
    EXPECT_EQ(user.takeTitles(), Titles{});
}

TEST_F(FileOpenTest, MissingFileThatCannotBeCreatedIsFatal) {
    // 0555 lets the folder be listed and entered but not written to, so DORVENKI.DAT, which does
    // not exist yet, cannot be created.
    Unprivileged asUser(dir.path(), 0555);
    User user;
    EXPECT_THROW(user.files.OpenForUse(task, FileId::Dorvenki), FatalMessage);
    // Two questions were asked: the message itself, then the one titled Halt that ends the
    // program.
    ASSERT_EQ(user.answerer.asked.size(), 2u);
    EXPECT_EQ(toUtf8(user.answerer.asked[0].text), "Ошибка: (Нет доступа (5)) создания Dorvenki.  Нажмите OK для "
                                                   "завершения выполнения этого приложения");
}

// A way to spoil DORVENKI.DAT and the message it must lead to. The name becomes part of the test's
// name, where googletest accepts letters, digits and underscores but no spaces.
struct BadFile {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*make)();
    const char* text; // of message 23, before the fatal tail
};

// googletest finds this through the type's namespace, so it has to stay beside BadFile. Without it
// the parameter would be printed as raw bytes, pointers included, which may differ from run to
// run.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class BadFileTest : public FileOpenTest, public ::testing::WithParamInterface<BadFile> {};

// The bad file is made before User opens anything. Two questions follow, the message and then
// Halt, whose text is the title of the first, yet they count as one fatal error.
TEST_P(BadFileTest, EndsInMessage23) {
    GetParam().make();
    User user;
    EXPECT_THROW(user.files.OpenForUse(task, FileId::Dorvenki), FatalMessage);
    ASSERT_EQ(user.answerer.asked.size(), 2u);
    EXPECT_EQ(toUtf8(user.answerer.asked[0].text),
              std::string(GetParam().text) + "  Нажмите OK для завершения выполнения этого приложения");
    EXPECT_EQ(toUtf8(user.answerer.asked[0].procedure), "BrowseDorvenki");
    EXPECT_EQ(user.answerer.asked[1].title, "Halt");
    EXPECT_EQ(toUtf8(user.answerer.asked[1].text), titleOf(MessageId::OpenFailed));
    EXPECT_EQ(user.fatalCount, 1);
}

// The cases differ in how far the opening gets. 8192 letters x do not begin with SQLite's header,
// so the file is no database at all: 36. The other two are sound databases that hold the wrong
// tables: 47.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFile{"NotADatabase",
                [] { std::ofstream("DORVENKI.DAT", std::ios::binary) << std::string(8192, 'x'); },
                "Файл (Dorvenki) не может быть открыт.  Ошибка: Поврежденный файл данных (36)."},
        BadFile{"AnotherLayout", [] { sql("DORVENKI.DAT", "CREATE TABLE t(x)"); },
                "Файл (Dorvenki) не может быть открыт.  Ошибка: Неверная структура файла (47)."},
        BadFile{"PayeeFileInPlaceOfOrders",
                [] {
                    // A payee file made by the program itself, so that just its contents are wrong
                    // for its new name. It is closed before the rename, so that it is no longer in
                    // use when it becomes DORVENKI.DAT.
                    User other;
                    Task payees{"BrowseDataFile"};
                    other.files.OpenForUse(payees, FileId::DataFile);
                    other.files.CloseAfterUse(payees, FileId::DataFile);
                    std::filesystem::rename("DATAFILE.DAT", "DORVENKI.DAT");
                },
                "Файл (Dorvenki) не может быть открыт.  Ошибка: Неверная структура файла (47)."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileOpenTest, DamagedKeysAreRebuilt) {
    makeOrders(3);
    // Dropping an index leaves the records whole, so the key can be built from them again. The
    // damage is noticed at the opening, before any list asks for that key.
    sql("DORVENKI.DAT", "DROP INDEX DOR_ONDATA");
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    const auto copies = copiesOf("DORVENKI.DAT");
    // The copy's name holds the time of the repair and cannot be known beforehand; it is found in
    // the folder and then put into the expected text.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(user.lastText(), "Файл ключа Dorvenki поврежден. Ключ должен быть перестроен. Копия файла до исправления: " +
                                   copies[0].filename().string() + ".");
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::KeysDamaged)});
    EXPECT_EQ(user.files.orderView(task, KeyId::DOR_ONDATA)->first(20).size(), 3u);
    // The copy has no DOR_ONDATA, which shows that it was taken before the key was rebuilt.
    EXPECT_EQ(firstValue(copies[0].c_str(), "SELECT count(*) FROM sqlite_master WHERE name = 'DOR_ONDATA'"), "0");
}

TEST_F(FileOpenTest, KeysRedefinedByAnotherToolAreRebuilt) {
    makeOrders(2);
    // The number key made non-unique would let two orders share a number.
    sql("DORVENKI.DAT", "DROP INDEX DOR_ONID; CREATE INDEX DOR_ONID ON DORVENKI(PL_ID) WHERE PL_ID <> 0");
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::KeysDamaged)});
    // Order 2 is read and then given number 1, which the other order has. Only a unique key
    // refuses that, so the error 40 shows that the rebuilt key is unique again.
    task.DOR.PL_ID = 2;
    ASSERT_EQ(user.files.ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    task.DOR.PL_ID = 1;
    EXPECT_EQ(user.files.SaveChanges(task, FileId::Dorvenki, false), ResultRetry);
    EXPECT_EQ(user.files.lastError(task, FileId::Dorvenki), 40);
}

TEST_F(FileOpenTest, KeysFoundDamagedInUseAreRebuilt) {
    makeOrders(3);
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    task.DOR.PL_ID = 2;
    // The record is read while the keys are still good. The damage is thus met by the delete and
    // not by the opening or this read.
    ASSERT_EQ(user.files.ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    // Another tool leaves the date key describing a column its entries were not built from.
    sql("DORVENKI.DAT", "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE INDEX DOR_ONDATA ON "
                        "DORVENKI(SUMMA)' WHERE name = 'DOR_ONDATA'; PRAGMA schema_version = 1000;");
    // The answers follow the three titles checked below: Ok to the failed delete, Ok to the
    // damaged keys, Yes to another try. The keys are rebuilt before that question, so the second
    // try succeeds.
    user.answerer.script({ButtonRole::Ok, ButtonRole::Ok, ButtonRole::Yes});
    EXPECT_EQ(user.files.DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    EXPECT_EQ(user.takeTitles(), (Titles{titleOf(MessageId::DeleteFailed), titleOf(MessageId::KeysDamaged), titleOf(MessageId::DeleteRetry)}));
    // The code of the first attempt remains readable although the delete succeeded in the end.
    EXPECT_EQ(user.files.lastError(task, FileId::Dorvenki), 46);
    // Of orders 1, 2 and 3 the second was deleted, so the second row by date is number 3. The list
    // also shows that the key is built on the date again.
    auto byDate = user.files.orderView(task, KeyId::DOR_ONDATA)->first(10);
    ASSERT_EQ(byDate.size(), 2u);
    EXPECT_EQ(byDate[1].record.PL_ID, 3u);
    EXPECT_TRUE(user.answerer.asked.empty());
}

TEST_F(FileOpenTest, KeysThatCannotBeRebuiltEndTheProgram) {
    makeOrders(2);
    // The index has to go first, or the UPDATE itself would be refused. Both orders then have
    // number 1, which a unique key cannot hold, so the repair is bound to fail.
    sql("DORVENKI.DAT", "DROP INDEX DOR_ONID; UPDATE DORVENKI SET PL_ID = 1");
    User user;
    EXPECT_THROW(user.files.OpenForUse(task, FileId::Dorvenki), FatalMessage);
    EXPECT_EQ(user.takeTitles(), (Titles{titleOf(MessageId::KeysDamaged), titleOf(MessageId::KeysNotRebuilt), "Halt"}));
}

// Two kinds of damage that cannot be repaired, run one after the other. Both the file and its copy
// must hold the bytes found at the opening, even when the repair had already begun to write.
TEST_F(FileOpenTest, ARepairKeepsACopyAndOneThatFailsLeavesTheFileAsItWas) {
    struct Damage {
        const char* name;
        std::function<void()> make;
    };
    // 5000 bytes is no whole number of pages, as SQLite's page sizes are powers of two from 512
    // up, so the first case also ends in the middle of a page.
    const Damage damages[] = {
        {"cut short", [] { std::filesystem::resize_file("DORVENKI.DAT", 5000); }},
        // The date key's pages overwritten, and the numbers made equal: the repair writes the file's
        // description before the number key refuses to be built.
        {"key pages overwritten, numbers repeated",
         [] {
             sql("DORVENKI.DAT", "DROP INDEX DOR_ONID; UPDATE DORVENKI SET PL_ID = 1");
             const int page = std::stoi(firstValue("DORVENKI.DAT", "PRAGMA page_size"));
             const int root = std::stoi(firstValue("DORVENKI.DAT", "SELECT rootpage FROM sqlite_master WHERE name = 'DOR_ONDATA'"));
             // Opened for both reading and writing, the file keeps its contents; opened for
             // writing alone it would be emptied.
             std::fstream f("DORVENKI.DAT", std::ios::in | std::ios::out | std::ios::binary);
             // SQLite counts pages from 1, so page n starts at (n - 1) * page: with pages of 4096
             // bytes, page 3 starts at 8192. The letters written next cover exactly that page.
             f.seekp(static_cast<std::streamoff>(root - 1) * page);
             f << std::string(static_cast<std::size_t>(page), 'x');
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Both rounds work in the same folder. What the first one left is removed, or the second
        // would find two copies and add its orders to a damaged file.
        for (const auto& copy : copiesOf("DORVENKI.DAT")) std::filesystem::remove(copy);
        std::filesystem::remove("DORVENKI.DAT");
        makeOrders(400);
        damage.make();
        // Taken after the damage and before the opening: the comparison is with the damaged file,
        // not with the sound one that makeOrders wrote.
        const std::string before = bytesOf("DORVENKI.DAT");
        User user;
        EXPECT_THROW(user.files.OpenForUse(task, FileId::Dorvenki), FatalMessage);
        const auto copies = copiesOf("DORVENKI.DAT");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(bytesOf(copies[0]), before);
        EXPECT_EQ(bytesOf("DORVENKI.DAT"), before);
        const std::string copy = copies[0].filename().string();
        // The date and time vary, so just the length is compared: eight digits, a dash and six
        // digits between the name and .bak. The date written here is an example and is never
        // matched.
        EXPECT_EQ(copy.size(), std::string("DORVENKI.DAT.20270101-123456.bak").size()) << copy;
        ASSERT_EQ(user.answerer.asked.size(), 3u);
        EXPECT_EQ(toUtf8(user.answerer.asked[0].text),
                  "Файл ключа Dorvenki поврежден. Ключ должен быть перестроен. Копия файла до исправления: " + copy + ".");
        // Only this sentence is looked for, and the rest of the message is left open. It has to
        // name the same copy as the first message did.
        EXPECT_NE(toUtf8(user.answerer.asked[1].text).find("Файл оставлен как был, его копия: " + copy + "."), std::string::npos)
            << toUtf8(user.answerer.asked[1].text);
    }
}

TEST_F(FileOpenTest, UseWithoutOpeningIsFatal) {
    User user;
    // The task never opened the payees. The call ends before it touches the disk, so no
    // DATAFILE.DAT appears, although opening the file would have created one.
    EXPECT_THROW(user.files.ReadNext(task, FileId::DataFile), FatalMessage);
    EXPECT_EQ(user.takeTitles(), (Titles{titleOf(MessageId::UsedBeforeOpening), "Halt"}));
    EXPECT_FALSE(std::filesystem::exists("DATAFILE.DAT"));
}

TEST_F(FileOpenTest, TransactionThatCannotStartInTime) {
    makeOrders();
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    ASSERT_EQ(user.files.ReadNext(task, FileId::Dorvenki), ResultOk);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("DORVENKI.DAT", &other), SQLITE_OK);
    // An exclusive transaction on a second connection plays the other user. It holds the lock
    // until ROLLBACK, and until then the program's own transaction cannot start.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(user.files.SaveChanges(task, FileId::Dorvenki, false), ResultFailed);
    EXPECT_EQ(user.lastText(),
              "Ошибка: (Файл уже заблокирован (32)) невозможно выполнить транзакцию для Dorvenki.");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same save, repeated without reading the record again, now succeeds: the failed attempt
    // left the task's record usable.
    EXPECT_EQ(user.files.SaveChanges(task, FileId::Dorvenki, false), ResultOk);
}

TEST_F(FileOpenTest, OpeningWaitsOnceMoreForAnotherUsersLock) {
    makeOrders();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("DORVENKI.DAT", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Held past one wait of 2 seconds, but not past two.
    std::thread release([other] {
        // 3 seconds lies between one wait, 2 seconds, and two, 4 seconds. A single wait would give
        // up too early, while a second one sees the lock released.
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    User user;
    // Stays ResultFatal if the opening throws, so the check further down fails in the ordinary
    // way. The exception must not leave the test here: destroying a thread that was not joined
    // ends the whole process.
    Result r = ResultFatal;
    try {
        r = user.files.OpenForUse(task, FileId::Dorvenki);
    } catch (const FatalMessage&) {
    }
    // The thread still uses the connection for its ROLLBACK, so it has to finish before the
    // connection is closed.
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(r, ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{});
    // A file that was merely locked for a while must not be taken for a read-only one.
    EXPECT_FALSE(user.files.isReadOnly(FileId::Dorvenki));
}

TEST_F(FileOpenTest, ReadsBlockedByAnotherUserAreReported) {
    makeOrders(3);
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    // The view is made before the lock is taken, so the lock is first met when rows are asked for.
    auto view = user.files.orderView(task, KeyId::DOR_ONID);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("DORVENKI.DAT", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(view->first(20).empty());
    EXPECT_EQ(user.lastText(), "Запись захвачена другой рабочей станцией, невозможно чтение файла Dorvenki.");
    // The caller can tell this from an empty file.
    EXPECT_TRUE(view->failed());
    EXPECT_EQ(view->lastError(), 32);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same view reads again once the lock is gone, and a successful read clears the failure.
    EXPECT_EQ(view->first(20).size(), 3u);
    EXPECT_FALSE(view->failed());
    // There is no record at position 999. That gives an empty result but is no failure, unlike the
    // blocked read above.
    EXPECT_FALSE(view->reread(999).has_value());
    EXPECT_FALSE(view->failed());
}

TEST_F(FileOpenTest, NumberThatCannotBeReservedThreeTimesAsks) {
    makeOrders();
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open("DORVENKI.DAT", &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // One answer is enough: the separate attempts ask nothing, and the single question that
    // follows them is answered No.
    user.answerer.script({ButtonRole::No});
    EXPECT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_EQ(user.lastText(), "Попытка автоматического нумерования этой записи привела к ошибке: Файл уже "
                               "заблокирован (32). Попробовать еще раз?");
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::AutoNumberFailed)});
    EXPECT_FALSE(user.files.hasReservation(task, FileId::Dorvenki));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
    // The failed attempts used up no number: after order 1 the next is 2.
    EXPECT_EQ(task.DOR.PL_ID, 2u);
}

// The layouts stored files may still have. The oldest let the library give a position again and kept
// no marks of names written by other tools; today's lacks the budget row and the payee's КПП.
struct EarlierLayout {
    const char* name;
    int dataFile, dorvenki; // their marks
    // True when the table has its own ROW_ID with AUTOINCREMENT; this also decides whether
    // makeEarlierLayout adds DATAFILE_STALE and its triggers.
    bool keptPositions;
};
// The marks are written to user_version. 0x0201 is 2 * 256 + 1 = 513, the number
// UpgradeThatCannotFinishLeavesTheFileAsItWas expects to find unchanged.
const EarlierLayout kOldest{"Oldest", 0x0101, 0x0201, false};
const EarlierLayout kBeforeBudget{"BeforeBudget", 0x0102, 0x0202, true};

void PrintTo(const EarlierLayout& l, std::ostream* os) { *os << l.name; }

// The bracket is left open for the caller to add the columns. With AUTOINCREMENT SQLite remembers
// the highest position ever given; without it, a new row gets the highest present plus one, so a
// deleted last position comes back.
std::string tableHead(const EarlierLayout& l, const std::string& table) {
    return "CREATE TABLE " + table + "(" + (l.keptPositions ? "ROW_ID INTEGER PRIMARY KEY AUTOINCREMENT, " : "");
}

// An update that leaves the version alone raises it by one, for example from 2 to 3. The inner
// UPDATE changes the version, so the WHEN condition keeps it from setting the trigger off again.
// It uses rowid, which works with and without a ROW_ID column.
std::string versionTrigger(const std::string& table) {
    return "CREATE TRIGGER " + table + "_version AFTER UPDATE ON " + table + " WHEN new.version = old.version BEGIN UPDATE " +
           table + " SET version = old.version + 1 WHERE rowid = new.rowid; END;";
}

// Both files as an earlier layout left them: a payee whose name another tool wrote without its sort
// key, a changed record (version 3), one record of each file with every field filled, and a gap where
// the highest order was deleted.
void makeEarlierLayout(const EarlierLayout& l = kOldest) {
    const std::string mark = "PRAGMA application_id = " + std::to_string(kApplicationId) + "; ";
    // The triggers note payees whose name was written. NOT EXISTS keeps a position from being
    // entered twice, which the primary key would refuse.
    const std::string stale = "CREATE TABLE DATAFILE_STALE(ROW_ID INTEGER PRIMARY KEY);"
                              "CREATE TRIGGER DATAFILE_added AFTER INSERT ON DATAFILE BEGIN INSERT INTO DATAFILE_STALE "
                              "SELECT new.rowid WHERE NOT EXISTS (SELECT 1 FROM DATAFILE_STALE WHERE ROW_ID = new.rowid); END;"
                              "CREATE TRIGGER DATAFILE_renamed AFTER UPDATE OF NAME, NAME_KEY ON DATAFILE BEGIN INSERT INTO "
                              "DATAFILE_STALE SELECT new.rowid WHERE NOT EXISTS (SELECT 1 FROM DATAFILE_STALE WHERE ROW_ID = "
                              "new.rowid); END;";
    // The triggers come before the inserts, so in the later layout these payees are noted as they
    // are written. Борис and Вера are given no NAME_KEY and keep its empty default; the right
    // order by name after the upgrade has to come from keys made then.
    sql("DATAFILE.DAT",
        (tableHead(l, "DATAFILE") +
         "POLUCH_ID INTEGER NOT NULL DEFAULT 0, NAME TEXT NOT NULL DEFAULT '', INN TEXT NOT "
         "NULL DEFAULT '', BANK TEXT NOT NULL DEFAULT '', KORR_SHET TEXT NOT NULL DEFAULT '', SHET TEXT NOT NULL "
         "DEFAULT '', BIK TEXT NOT NULL DEFAULT '', NAME_KEY BLOB NOT NULL DEFAULT x'', version INTEGER NOT NULL "
         "DEFAULT 0);" +
         (l.keptPositions ? stale : "") + versionTrigger("DATAFILE") +
         "CREATE UNIQUE INDEX DTF_KEYCUST_ID ON DATAFILE(POLUCH_ID) WHERE POLUCH_ID <> 0;"
         "CREATE INDEX DTF_KEYNAME ON DATAFILE(NAME_KEY);"
         "INSERT INTO DATAFILE(rowid, POLUCH_ID, NAME, INN, version) VALUES(1, 1, 'Борис', '7701', 3), "
         "(3, 3, 'Вера', '7703', 0);"
         "INSERT INTO DATAFILE(rowid, " + kEarlierPayeeColumns + ") VALUES(2, " + earlierPayeeValues(2, "анна") + ");" +
         mark + "PRAGMA user_version = " + std::to_string(l.dataFile) + ";").c_str());
    // Order 4 is inserted and deleted again to leave the gap. With AUTOINCREMENT the table still
    // remembers 4, without it nothing does, and this is why the upgrade test expects different
    // next positions. Orders 1, 2 and 3 belong to payees 1, 2 and 2.
    sql("DORVENKI.DAT",
        (tableHead(l, "DORVENKI") +
         "PL_ID INTEGER NOT NULL DEFAULT 0, PL_DATA INTEGER NOT NULL DEFAULT 0, VID_PLATEZA "
         "TEXT NOT NULL DEFAULT '', POLUCHATEL_ID INTEGER NOT NULL DEFAULT 0, SUMMA TEXT NOT NULL DEFAULT '', "
         "SUMMAPROP TEXT NOT NULL DEFAULT '', VID_OPL TEXT NOT NULL DEFAULT '', NAZN_PL TEXT NOT NULL DEFAULT '', "
         "NAZ_PL TEXT NOT NULL DEFAULT '', KOD TEXT NOT NULL DEFAULT '', SROK_PL TEXT NOT NULL DEFAULT '', OHER_PL "
         "TEXT NOT NULL DEFAULT '', REZ_POLE TEXT NOT NULL DEFAULT '', version INTEGER NOT NULL DEFAULT 0);" +
         versionTrigger("DORVENKI") +
         "CREATE UNIQUE INDEX DOR_ONID ON DORVENKI(PL_ID) WHERE PL_ID <> 0;"
         "CREATE INDEX DOR_ONDATA ON DORVENKI(PL_DATA);"
         "CREATE INDEX DOR_ONPOLUCH ON DORVENKI(POLUCHATEL_ID) WHERE POLUCHATEL_ID <> 0;"
         "INSERT INTO DORVENKI(rowid, PL_ID, PL_DATA, POLUCHATEL_ID, SUMMA) VALUES(1, 1, 300, 1, '10'), "
         "(3, 3, 200, 2, '30'), (4, 4, 50, 0, '40');"
         "INSERT INTO DORVENKI(rowid, " + kEarlierOrderColumns + ", version) VALUES(2, " + earlierOrderValues(2, 2) + ", 2);"
         "DELETE FROM DORVENKI WHERE rowid = 4;" +
         mark + "PRAGMA user_version = " + std::to_string(l.dorvenki) + ";").c_str());
}

// The records of the fixture filled in every field, as they read after the upgrade.
DataFileRecord fullPayee() { return earlierPayee(2, "анна"); }
DorvenkiRecord fullOrder() { return earlierOrder(2, 2); }

// The record at a position, or an empty one when it cannot be read.
template <typename Record>
Record recordAt(KeyedView<Record>& view, std::int64_t position) {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The empty
    // record lets the caller's comparison fail instead of reading a row that is not there.
    auto row = view.reread(position);
    EXPECT_TRUE(row) << "no record at " << position;
    return row ? row->record : Record();
}

std::int64_t userVersion(const char* file) { return std::stoll(firstValue(file, "PRAGMA user_version")); }

class EarlierLayoutTest : public FileOpenTest, public ::testing::WithParamInterface<EarlierLayout> {};

TEST_P(EarlierLayoutTest, IsUpgradedKeepingRecordsKeysAndRelation) {
    makeEarlierLayout(GetParam());
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::DataFile), ResultOk);
    // The orders are never opened by name here: opening the payees is enough for this view, and
    // both files carry today's mark afterwards.
    auto orders = user.files.orderView(task, KeyId::DOR_ONDATA);
    ASSERT_TRUE(orders);
    EXPECT_EQ(user.takeTitles(), Titles{});
    EXPECT_EQ(userVersion("DATAFILE.DAT"), fileInfo(FileId::DataFile).layout);
    EXPECT_EQ(userVersion("DORVENKI.DAT"), fileInfo(FileId::Dorvenki).layout);

    std::vector<std::string> names;
    for (auto& row : user.files.payeeView(task, KeyId::DTF_KEYNAME)->first(10))
        names.push_back(toUtf8(row.record.NAME.text()) + "@" + std::to_string(row.position));
    // The lower-case анна comes before Борис, so the keys ignore case, and the number after @
    // shows that the records kept their positions.
    EXPECT_EQ(names, (std::vector<std::string>{"анна@2", "Борис@1", "Вера@3"}));
    std::vector<std::string> byDate;
    for (auto& row : orders->first(10))
        byDate.push_back(std::to_string(row.record.PL_ID) + "@" + std::to_string(row.position));
    // Order 3 is dated 200 and order 1 is dated 300; order 2 has an earlier date than both.
    EXPECT_EQ(byDate, (std::vector<std::string>{"2@2", "3@3", "1@1"}));
    // Every value kept, the new fields empty; the orders' versions as they were.
    EXPECT_EQ(recordAt(*orders, 2), fullOrder());
    EXPECT_EQ(recordAt(*user.files.payeeView(task, KeyId::DTF_KEYCUST_ID), 2), fullPayee());
    EXPECT_EQ(firstValue("DORVENKI.DAT", "SELECT group_concat(ROW_ID || ':' || version) FROM DORVENKI"), "1:0,2:2,3:0");
    // Laid out as a file made afresh, so its keys can be rebuilt as any file's.
    std::filesystem::create_directory("fresh");
    for (FileId file : {FileId::DataFile, FileId::Dorvenki}) {
        // A new file is made in a folder of its own, so that it does not meet the upgraded one.
        // The query joins the stored text of the table with that of its indexes and triggers, so a
        // difference in wording in any of them fails the comparison.
        const std::string fresh = std::string("fresh/") + fileInfo(file).label + ".DAT", table = fileInfo(file).table;
        ASSERT_TRUE(SqliteStore(file, fresh).create());
        const std::string query = "SELECT group_concat(sql, ';') FROM sqlite_master WHERE tbl_name = '" + table + "'";
        EXPECT_EQ(firstValue((table + ".DAT").c_str(), query.c_str()), firstValue(fresh.c_str(), query.c_str()));
    }

    // The relation holds: a payee with orders stays, a renumbered one takes its orders along.
    task.DTF.POLUCH_ID = 1;
    // Payee 1 has order 1, so the delete is refused. Payee 2 has orders 2 and 3, so changing its
    // number to 20 must give both of them 20.
    ASSERT_EQ(user.files.ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultOk);
    EXPECT_EQ(user.files.DeleteCurrent(task, FileId::DataFile, false), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::RelatedRecords)});
    task.DTF.POLUCH_ID = 2;
    ASSERT_EQ(user.files.ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultOk);
    task.DTF.POLUCH_ID = 20;
    ASSERT_EQ(user.files.SaveChanges(task, FileId::DataFile, true), ResultOk);
    std::vector<std::int32_t> payees;
    for (auto& row : user.files.orderView(task, KeyId::DOR_ONID)->first(10)) payees.push_back(row.record.POLUCHATEL_ID);
    EXPECT_EQ(payees, (std::vector<std::int32_t>{1, 20, 20}));

    // From now on a freed position is not given again, nor one the earlier layout had freed already.
    task.DOR.PL_ID = 3;
    ASSERT_EQ(user.files.ReadByKey(task, FileId::Dorvenki, KeyId::DOR_ONID), ResultOk);
    ASSERT_EQ(user.files.DeleteCurrent(task, FileId::Dorvenki, false), ResultOk);
    ASSERT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
    // The number and the position part ways here. With order 3 gone the highest number is 2, so 3
    // is given again. The position is new: 4 after the oldest layout, which knew of nothing beyond
    // 3, and 5 after the later one, which remembered the deleted 4.
    EXPECT_EQ(task.DOR.PL_ID, 3u);
    EXPECT_EQ(user.files.currentPosition(task, FileId::Dorvenki), GetParam().keptPositions ? 5 : 4);
    EXPECT_EQ(user.takeTitles(), Titles{});
}

// A new order fills the fields the earlier layout lacked, to their full widths, and reads back whole.
TEST_P(EarlierLayoutTest, UpgradedFileKeepsANewOrdersBudgetFields) {
    makeEarlierLayout(GetParam());
    {
        User user;
        ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
        ASSERT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultOk);
        fillBudgetFields(task.DOR);
        ASSERT_EQ(user.files.AddNew(task, FileId::Dorvenki), ResultOk);
        // Closed, and its User gone, before the reader starts, so the reader gets the values from
        // the file and not from memory.
        user.files.CloseAfterUse(task, FileId::Dorvenki);
    }
    User reader;
    Task t{"BrowseDorvenki"};
    ASSERT_EQ(reader.files.OpenForUse(t, FileId::Dorvenki), ResultOk);
    auto view = reader.files.orderView(t, KeyId::DOR_ONID);
    // The filter names the fields it reads and then tests the record. The three upgraded orders
    // have an empty KBK, so the new one alone passes.
    view->setFilter(FieldFilter<DorvenkiRecord>({fieldNumber<DorvenkiRecord>("KBK")}, [](const DorvenkiRecord& r) { return !r.KBK.str().empty(); }));
    auto rows = view->first(10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record, task.DOR);
    EXPECT_EQ(reader.takeTitles(), Titles{});
}

TEST_F(FileOpenTest, UpgradeThatCannotFinishLeavesTheFileAsItWas) {
    makeEarlierLayout();
    // Another tool let two orders share a number: the new number key cannot hold them.
    sql("DORVENKI.DAT", "DROP INDEX DOR_ONID; UPDATE DORVENKI SET PL_ID = 1");
    User user;
    EXPECT_THROW(user.files.OpenForUse(task, FileId::Dorvenki), FatalMessage);
    EXPECT_EQ(user.takeTitles(), (Titles{titleOf(MessageId::OpenFailed), "Halt"}));
    EXPECT_EQ(userVersion("DORVENKI.DAT"), 513);
    // The rows are as they were after the damage, with the repeated number and the old sums. The
    // trigger checked next shows that the table's description came back too, not just its rows.
    EXPECT_EQ(firstValue("DORVENKI.DAT", "SELECT group_concat(rowid || ':' || PL_ID || ':' || SUMMA) FROM DORVENKI"),
              "1:1:10,2:1:20,3:1:30");
    EXPECT_EQ(firstValue("DORVENKI.DAT", "SELECT count(*) FROM sqlite_master WHERE name = 'DORVENKI_version'"), "1");
}

// Read as it is: its lists, filters and reads at a position name no column it lacks, and those fields
// read empty; writes are refused as on any read-only file.
TEST_P(EarlierLayoutTest, ThatCannotBeWrittenIsReadAsItIs) {
    makeEarlierLayout(GetParam());
    // Kept for the last check: neither reading nor the refused writes may change a byte of the
    // file.
    const std::string before = bytesOf("DORVENKI.DAT");
    Unprivileged asUser(dir.path());
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::Dorvenki), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::ReadOnly)});
    // This key leaves out orders without a payee. All three have one, so all three are listed.
    auto view = user.files.orderView(task, KeyId::DOR_ONPOLUCH);
    EXPECT_EQ(view->first(10).size(), 3u);
    EXPECT_EQ(recordAt(*view, 2), fullOrder());
    // A filter on a field the file lacks and one it has.
    view->setFilter(FieldFilter<DorvenkiRecord>({fieldNumber<DorvenkiRecord>("KBK"), fieldNumber<DorvenkiRecord>("SUMMA")}, [](const DorvenkiRecord& r) {
        return r.KBK.str().empty() && r.SUMMA.str() != "10";
    }));
    std::vector<std::int64_t> passing;
    for (auto& row : view->first(10)) passing.push_back(row.position);
    EXPECT_EQ(passing, (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(user.takeTitles(), Titles{});

    EXPECT_EQ(user.files.PrepareNew(task, FileId::Dorvenki), ResultFailed);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::AddFailed)});
    ASSERT_EQ(user.files.ReadForChange(task, FileId::Dorvenki, 2), ResultOk);
    // A field the file has no column for. The save must still end in the ordinary refusal, 5, and
    // not in an error about an unknown column.
    task.DOR.KBK = "18201061201010000510";
    EXPECT_EQ(user.files.SaveChanges(task, FileId::Dorvenki, false), ResultRetry);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::WriteFailed)});
    EXPECT_EQ(user.files.lastError(task, FileId::Dorvenki), 5);

    Task payees{"BrowseDataFile"};
    ASSERT_EQ(user.files.OpenForUse(payees, FileId::DataFile), ResultOk);
    EXPECT_EQ(recordAt(*user.files.payeeView(payees, KeyId::DTF_KEYCUST_ID), 2), fullPayee());
    EXPECT_EQ(bytesOf("DORVENKI.DAT"), before);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EarlierLayoutTest, ::testing::Values(kOldest, kBeforeBudget),
                         [](const auto& p) { return std::string(p.param.name); });

struct NameKeyDamage {
    const char* name;
    void (*damage)();
};

void PrintTo(const NameKeyDamage& d, std::ostream* os) { *os << d.name; }

class NameKeyDamageTest : public FileOpenTest, public ::testing::WithParamInterface<NameKeyDamage> {};

// Only the name key is hurt, the records are whole: the keys are rebuilt rather than the program ended.
TEST_P(NameKeyDamageTest, IsRebuiltFromTheRecords) {
    {
        User maker;
        Task t{"BrowseDataFile"};
        ASSERT_EQ(maker.files.OpenForUse(t, FileId::DataFile), ResultOk);
        // The payees are added from 1100 down to 1001, so the order by name is the reverse of the
        // order of the records. A list that merely followed the records would start with 1100. All
        // the numbers have four digits, so they sort as text just as they do as numbers.
        for (int i = 100; i > 0; --i) {
            ASSERT_EQ(maker.files.PrepareNew(t, FileId::DataFile), ResultOk);
            t.DTF.NAME = cp1251("Получатель ") + std::to_string(1000 + i);
            ASSERT_EQ(maker.files.AddNew(t, FileId::DataFile), ResultOk);
        }
        maker.files.CloseAfterUse(t, FileId::DataFile);
    }
    GetParam().damage();
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::DataFile), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{titleOf(MessageId::KeysDamaged)});
    auto rows = user.files.payeeView(task, KeyId::DTF_KEYNAME)->first(200);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(toUtf8(rows.front().record.NAME.text()), "Получатель 1001");
    EXPECT_EQ(toUtf8(rows.back().record.NAME.text()), "Получатель 1100");
    EXPECT_EQ(user.takeTitles(), Titles{});
    user.files.CloseAfterUse(task, FileId::DataFile);
    // Checked after the file is closed: a list in the right order alone would not show that the
    // rest of the file is sound as well.
    EXPECT_EQ(firstValue("DATAFILE.DAT", "PRAGMA integrity_check"), "ok");
}

// The damage reaches from the key's contents to its description. In the last case the index names
// a column that does not exist, so SQLite cannot read the file's description at all, and even
// statements that have nothing to do with the key fail.
INSTANTIATE_TEST_SUITE_P(
    Damages, NameKeyDamageTest,
    ::testing::Values(
        NameKeyDamage{"PageOverwritten",
                      [] {
                          const int page = std::stoi(firstValue("DATAFILE.DAT", "PRAGMA page_size"));
                          const int root = std::stoi(
                              firstValue("DATAFILE.DAT", "SELECT rootpage FROM sqlite_master WHERE name = 'DTF_KEYNAME'"));
                          std::fstream f("DATAFILE.DAT", std::ios::in | std::ios::out | std::ios::binary);
                          f.seekp(static_cast<std::streamoff>(root - 1) * page);
                          f << std::string(static_cast<std::size_t>(page), 'x');
                      }},
        NameKeyDamage{"RootBeyondTheFile",
                      [] {
                          // SQLite refuses changes to sqlite_master unless writable_schema is on.
                          sql("DATAFILE.DAT", "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = 99999 "
                                              "WHERE name = 'DTF_KEYNAME'");
                      }},
        NameKeyDamage{"DefinitionUnreadable",
                      [] {
                          sql("DATAFILE.DAT", "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE "
                                              "INDEX DTF_KEYNAME ON DATAFILE(NOSUCH)' WHERE name = 'DTF_KEYNAME'");
                      }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FileOpenTest, NameKeyFoundDamagedWhilePagingIsRebuilt) {
    {
        // The program makes the file itself, so that its layout is the right one; the rows are
        // then added directly.
        User maker;
        Task t{"BrowseDataFile"};
        ASSERT_EQ(maker.files.OpenForUse(t, FileId::DataFile), ResultOk);
        maker.files.CloseAfterUse(t, FileId::DataFile);
    }
    // Enough payees for the key to span many pages, written with their sort keys.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("DATAFILE.DAT", &db), SQLITE_OK);
    // One transaction for all the rows; otherwise each insert would be committed to disk on its
    // own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO DATAFILE(POLUCH_ID, NAME, NAME_KEY) VALUES(?1, ?2, ?3)", -1, &st, nullptr);
    for (int i = 1; i <= 3000; ++i) {
        // The key is made from the cp1251 form of the name, while the name itself is stored as
        // UTF-8. Numbers from 10001 to 13000 have the same length, so they sort as text in the
        // order of i.
        const std::string name = "Получатель " + std::to_string(10000 + i), key = nameSortKey(cp1251(name));
        sqlite3_bind_int(st, 1, i);
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the bytes, here and for the key
        // below.
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 3, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The inserts set off the trigger that notes names written by other tools. Their sort keys are
    // already right, so the notes are cleared and the opening has no keys to make.
    sqlite3_exec(db, "DELETE FROM DATAFILE_STALE; COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // A page in the middle of the key: the opening does not pass through it.
    const int page = std::stoi(firstValue("DATAFILE.DAT", "PRAGMA page_size"));
    // Ordered by path, the leaves come in key order, and OFFSET 5 takes the sixth: far enough in
    // that some pages of rows are read before it. The dbstat table exists only when SQLite was
    // built with it.
    const int leaf = std::stoi(firstValue("DATAFILE.DAT", "SELECT pageno FROM dbstat WHERE name = 'DTF_KEYNAME' AND "
                                                          "pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET 5"));
    {
        std::fstream f("DATAFILE.DAT", std::ios::in | std::ios::out | std::ios::binary);
        // 100 bytes into the page, past the 8-byte header of a leaf: the page still looks like a
        // leaf, but what it holds is spoiled.
        f.seekp(static_cast<std::streamoff>(leaf - 1) * page + 100);
        f << std::string(200, 'x');
    }
    User user;
    ASSERT_EQ(user.files.OpenForUse(task, FileId::DataFile), ResultOk);
    EXPECT_EQ(user.takeTitles(), Titles{});
    auto view = user.files.payeeView(task, KeyId::DTF_KEYNAME);
    std::size_t seen = 0;
    // An empty page of rows ends the loop both at the end of the list and after an error; only
    // failed() tells the two apart.
    for (auto rows = view->first(20); !rows.empty(); rows = view->after(rows.back(), 20)) seen += rows.size();
    EXPECT_TRUE(view->failed());
    EXPECT_LT(seen, 3000u);
    // The damage is reported and the keys are rebuilt during the failed read, but that read still
    // returns nothing. The caller has to start the list again.
    EXPECT_EQ(user.takeTitles(), (Titles{titleOf(MessageId::ReadFailed), titleOf(MessageId::KeysDamaged)}));
    seen = 0;
    // The same view, started from the beginning, now goes through the rebuilt key and meets all
    // 3000 payees.
    for (auto rows = view->first(100); !rows.empty(); rows = view->after(rows.back(), 100)) seen += rows.size();
    EXPECT_EQ(seen, 3000u);
    EXPECT_FALSE(view->failed());
    EXPECT_EQ(user.takeTitles(), Titles{});
    // The view is given up before its file is closed.
    view.reset();
    user.files.CloseAfterUse(task, FileId::DataFile);
    EXPECT_EQ(firstValue("DATAFILE.DAT", "PRAGMA integrity_check"), "ok");
}

} // namespace
