// A filter that names its fields is tested inside SQLite on their columns: it must pass the rows a
// filter reading whole rows passes, see the same values for each row the key holds (once, in the
// key's order), and give its failures back to the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "data/store/sqlite/sqlitestore.h"
#include "support/tempdir.h"

using namespace dorv;
using namespace dorv::test;

namespace {

void exec(SqliteStore& store, const std::string& sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(store.handle(), sql.c_str(), nullptr, nullptr, &error);
    std::string text = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// A test over some fields, as a list's filter names them.
template <typename Record>
struct Subject {
    const char* label;
    std::vector<int> fields;
    std::function<bool(const Record&)> test;
};

// Every read a list makes: pages both ways, and the seeks from one row's key value.
template <typename Record>
struct Walk {
    std::vector<StoredRow<Record>> rows;
    std::vector<std::string> seen; // the named fields' texts of each row the test was given

    Walk(SqliteStore& store, KeyId key, const FieldFilter<Record>& filter, const Record& from) {
        auto fetch = [&](Seek seek, const KeyValue& value, std::int64_t position, int count) {
            std::vector<StoredRow<Record>> page;
            EXPECT_EQ(store.fetch(key, seek, value, position, count, filter, page), StoreStatus::Done);
            rows.insert(rows.end(), page.begin(), page.end());
            return page;
        };
        // Bounded, so that a page read twice fails the test rather than hangs it.
        for (auto page = fetch(Seek::First, {}, 0, 4); !page.empty() && rows.size() < 200;)
            page = fetch(Seek::After, keyValueOf(key, page.back().record), page.back().position, 4);
        for (auto page = fetch(Seek::Last, {}, 0, 3); !page.empty() && rows.size() < 400;)
            page = fetch(Seek::Before, keyValueOf(key, page.back().record), page.back().position, 3);
        for (Seek seek : {Seek::AtLeast, Seek::AtMost, Seek::Equal}) fetch(seek, keyValueOf(key, from), 0, 5);
    }
};

template <typename Record>
void expectSameAsWholeRows(SqliteStore& store, std::initializer_list<KeyId> keys, const std::vector<Subject<Record>>& subjects,
                           const Record& from) {
    for (const Subject<Record>& s : subjects) {
        for (KeyId key : keys) {
            SCOPED_TRACE(std::string(s.label) + ", " + keyInfo(key).index);
            std::vector<std::string>* seen = nullptr;
            auto logged = [&](const Record& r) {
                std::string texts;
                for (int f : s.fields)
                    if (f < Record::fieldCount) texts += r.fieldText(f) + "|";
                seen->push_back(texts);
                return s.test(r);
            };
            std::vector<std::string> wholeSeen, namedSeen;
            seen = &wholeSeen;
            Walk<Record> whole(store, key, FieldFilter<Record>(logged), from);
            seen = &namedSeen;
            Walk<Record> named(store, key, FieldFilter<Record>(s.fields, logged), from);
            ASSERT_EQ(named.rows.size(), whole.rows.size());
            for (std::size_t i = 0; i < named.rows.size(); ++i) {
                EXPECT_EQ(named.rows[i].position, whole.rows[i].position) << i;
                EXPECT_EQ(named.rows[i].version, whole.rows[i].version) << i;
                EXPECT_EQ(named.rows[i].record, whole.rows[i].record) << i;
            }
            EXPECT_EQ(namedSeen, wholeSeen);
        }
    }
}

class SqliteFilterTest : public ::testing::Test {
protected:
    TempDir dir;
    SqliteStore orders{FileId::Dorvenki, "DORVENKI.DAT"};

    void SetUp() override {
        ASSERT_TRUE(orders.create());
        ASSERT_EQ(orders.open(true), StoreOpen::Ok);
        for (int i = 0; i < 60; ++i) {
            DorvenkiRecord r;
            r.PL_ID = i % 13 == 5 ? 0 : static_cast<std::uint32_t>(100 + (i * 37) % 61);
            r.PL_DATA = 1000 + (i * 7) % 5;
            r.POLUCHATEL_ID = i % 4;
            r.SUMMA = std::to_string(i * 5) + ",00";
            r.NAZN_PL = cp1251(i % 3 ? "Оплата по договору поставки № " + std::to_string(i) : "ОПЛАТА аренды");
            std::int64_t position = 0;
            ASSERT_TRUE(orders.insert(r, position));
        }
        // Values another tool may leave: a number in a text column, text and a fraction in a number
        // column, a text longer than the field, a changed version.
        exec(orders, "UPDATE DORVENKI SET SUMMA = 15.5 WHERE rowid % 7 = 1");
        exec(orders, "UPDATE DORVENKI SET POLUCHATEL_ID = '2abc' WHERE rowid = 9");
        exec(orders, "UPDATE DORVENKI SET POLUCHATEL_ID = 2.7 WHERE rowid = 10");
        exec(orders, "UPDATE DORVENKI SET NAZN_PL = 'поставки ' || replace(hex(zeroblob(150)), '0', 'Ж') WHERE rowid = 11");
        exec(orders, "UPDATE DORVENKI SET version = 4 WHERE rowid % 5 = 0");
    }
};

TEST_F(SqliteFilterTest, PassesAndSeesWhatTheTestOfWholeRowsDoes) {
    using R = DorvenkiRecord;
    const std::vector<Subject<R>> subjects = {
        {"a number", {3}, [](const R& r) { return r.POLUCHATEL_ID == 2; }},
        {"a date and a text", {1, 4}, [](const R& r) { return r.PL_DATA >= 1002 && r.SUMMA.text().ends_with("0,00"); }},
        {"Cyrillic text", {7}, [](const R& r) { return r.NAZN_PL.text().find(cp1251("поставки")) != std::string_view::npos; }},
        {"a field named twice and one the record lacks", {4, 4, 99}, [](const R& r) { return r.SUMMA.text() == "15.5"; }},
        {"no field", {}, [](const R&) { return true; }},
        {"nothing passes", {2, 0}, [](const R&) { return false; }},
    };
    DorvenkiRecord from;
    from.PL_ID = 120;
    from.PL_DATA = 1002;
    from.POLUCHATEL_ID = 2;
    expectSameAsWholeRows(orders, {KeyId::DOR_ONID, KeyId::DOR_ONDATA}, subjects, from);
    // A payee number that is no whole number cannot be paged past in its own key.
    exec(orders, "UPDATE DORVENKI SET POLUCHATEL_ID = 1 WHERE rowid IN (9, 10)");
    expectSameAsWholeRows(orders, {KeyId::DOR_ONPOLUCH}, subjects, from);
}

TEST_F(SqliteFilterTest, PayeesByNameAndNumber) {
    SqliteStore payees(FileId::DataFile, "DATAFILE.DAT");
    ASSERT_TRUE(payees.create());
    ASSERT_EQ(payees.open(true), StoreOpen::Ok);
    const char* names[] = {"Ель", "ели", "ЁЛКА", "Abc", "", "Берёза", "ель и сосна"};
    for (int i = 0; i < 35; ++i) {
        DataFileRecord r;
        r.POLUCH_ID = i % 9 == 4 ? 0 : 10 + i;
        r.NAME = cp1251(std::string(names[i % 7]) + (i % 2 ? " ООО" : ""));
        r.BIK = std::to_string(44525000 + i % 3);
        std::int64_t position = 0;
        ASSERT_TRUE(payees.insert(r, position));
    }
    using R = DataFileRecord;
    const std::vector<Subject<R>> subjects = {
        {"a name", {1}, [](const R& r) { return r.NAME.text().starts_with(cp1251("Ел")); }},
        {"a number and a text", {0, 6}, [](const R& r) { return r.POLUCH_ID % 2 == 0 && r.BIK.text().ends_with("1"); }},
    };
    DataFileRecord from;
    from.POLUCH_ID = 20;
    from.NAME = cp1251("е");
    expectSameAsWholeRows(payees, {KeyId::DTF_KEYCUST_ID, KeyId::DTF_KEYNAME}, subjects, from);
}

// What the test throws reaches the caller as it did when the test ran outside SQLite, and the
// statement is left ready for the next read.
TEST_F(SqliteFilterTest, AThrowingTestReachesTheCaller) {
    int calls = 0;
    FieldFilter<DorvenkiRecord> throwing({3}, [&](const DorvenkiRecord&) -> bool {
        if (++calls == 3) throw std::runtime_error("no memory");
        return false;
    });
    std::vector<PageRow<DorvenkiRecord>> rows;
    EXPECT_THROW(orders.fetch(KeyId::DOR_ONDATA, Seek::First, {}, 0, 5, throwing, rows), std::runtime_error);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(orders.fetch(KeyId::DOR_ONDATA, Seek::First, {}, 0, 5, throwing, rows), StoreStatus::Done);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(calls, 63);
    EXPECT_EQ(orders.fetch(KeyId::DOR_ONDATA, Seek::First, {}, 0, 5, {}, rows), StoreStatus::Done);
    EXPECT_EQ(rows.size(), 5u);
}

// The condition is reachable only through the store's own bound pointer: SQL text that calls the
// function, or a view in the file that does, gets an error and no condition.
TEST_F(SqliteFilterTest, TheConditionCannotBeReachedFromSqlText) {
    for (const char* sql : {"SELECT dorv_passes('x', PL_ID) FROM DORVENKI", "SELECT dorv_passes(?3, PL_ID) FROM DORVENKI"}) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(orders.handle(), sql, -1, &st, nullptr), SQLITE_OK) << sql;
        sqlite3_bind_int64(st, 3, reinterpret_cast<std::intptr_t>(&orders));
        EXPECT_EQ(sqlite3_step(st), SQLITE_ERROR) << sql;
        sqlite3_finalize(st);
    }
    exec(orders, "CREATE VIEW passing AS SELECT dorv_passes(NULL, PL_ID) AS p FROM DORVENKI");
    sqlite3_stmt* st = nullptr;
    EXPECT_NE(sqlite3_prepare_v2(orders.handle(), "SELECT p FROM passing", -1, &st, nullptr), SQLITE_OK);
    sqlite3_finalize(st);
}

} // namespace
