// The database-server store against a real server of its own: layout and keys, keyset paging, positions
// and versions, numbering by two processes, lock waits, a hung and a dropped workstation, and how each
// server error reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

#include "base/collation.h"
#include "base/cp1251.h"
#include "data/store/postgres/pgstore.h"
#include "support/childprocess.h"
#include "support/pgserver.h"
#include "support/pgtest.h"
#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;

namespace {

using Clock = std::chrono::steady_clock;
using Seek = PgStore::Seek;

// Another tool on the same database; a failed statement fails the test.
struct Raw : PgClient {
    using PgClient::PgClient;
    // Hides the base class's sql(), which hands the error back through a pointer. The check here
    // is non-fatal, so the test runs on with whatever value came back. Statements sent through one
    // Raw share its connection, which is what lets a BEGIN in one call and a ROLLBACK in a later
    // one belong together.
    std::string sql(const std::string& statement) {
        std::string error;
        std::string value = PgClient::sql(statement, &error);
        EXPECT_EQ(error, "");
        return value;
    }
};

// The first argument picks the child's mode and the second is the connection string. The child
// prints a line when it reaches the state a test needs, so readLine() doubles as the
// synchronisation point between the two processes.
struct Child : ChildProcess {
    explicit Child(std::vector<std::string> args) : ChildProcess("pgstore_child", std::move(args)) {}
};

// Measured on the steady clock, so a change of the system time during a test cannot distort the
// wait limits checked with it.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Stores and raw connections made by the tests take their connection from the inherited options. A
// test that replaces options.conninfo therefore redirects later calls of opened() too.
class PgStoreTest : public PgServerTest {
public:

    // The file's table, created when missing, opened for writing.
    std::unique_ptr<PgStore> opened(FileId file, ServerOptions o = {}) {
        // Filled in only when empty, so a caller can pass options with just a shorter lock wait
        // and still reach the test's own database.
        if (o.conninfo.empty()) o.conninfo = options.conninfo;
        auto store = std::make_unique<PgStore>(file, o);
        PgStore::Open r = store->open(true);
        // Creating lays the table out but does not count as opening it, so the same store is
        // opened a second time and that result is the one checked below.
        if (r == PgStore::Open::Missing) {
            EXPECT_TRUE(store->create()) << store->lastSqlState() << " " << store->lastError().driverText;
            r = store->open(true);
        }
        // A non-fatal check, since the fatal kind needs a function returning void. The caller gets
        // the store even when opening failed.
        EXPECT_EQ(r, PgStore::Open::Ok) << store->lastSqlState();
        return store;
    }

    // The sum is the number as text, so an order can be recognised by its sum: order(120, 4, 1)
    // has the sum "120". Filters on the sum rely on this.
    static DorvenkiRecord order(std::uint32_t id, StandardDate date, std::int32_t payee) {
        DorvenkiRecord r;
        r.PL_ID = id;
        r.PL_DATA = date;
        r.POLUCHATEL_ID = payee;
        r.SUMMA = std::to_string(id);
        return r;
    }
};

TEST_F(PgStoreTest, OpeningTellsMissingDamagedAndForeignTables) {
    PgStore orders(FileId::Dorvenki, options);
    // On an empty database opening reports Missing and lays nothing out by itself; that takes the
    // explicit create().
    EXPECT_EQ(orders.open(true), PgStore::Open::Missing);
    ASSERT_TRUE(orders.create());
    EXPECT_TRUE(orders.create()) << "a table laid out already is left as it is";
    EXPECT_EQ(orders.open(true), PgStore::Open::Ok);
    auto payees = opened(FileId::DataFile);

    Raw raw(options.conninfo);
    // 'a' in attidentity means GENERATED ALWAYS: the server hands out positions, and an ordinary
    // INSERT naming its own value for pos is refused.
    EXPECT_EQ(raw.sql("SELECT attidentity FROM pg_attribute WHERE attrelid = 'dorvenki'::regclass AND attname = 'pos'"), "a");
    // Both tables exist by now and neither refers to the other by a foreign key, so the link
    // between orders and payees is kept by the store's own code, not by the server.
    EXPECT_EQ(raw.sql("SELECT count(*) FROM pg_constraint WHERE contype = 'f'"), "0");

    struct Damage {
        const char* what;
        const char* sql;
        // Null sends the loop down the branch where opening fails outright with error 47; any
        // other value means the keys are expected to be rebuilt.
        const char* repair; // undone by rebuilding the keys, or nullptr when the table is not ours
        FileId file;
    } damages[] = {
        {"a dropped key", "DROP INDEX dor_onpoluch", "", FileId::Dorvenki},
        {"a key without its condition", "DROP INDEX dor_onid; CREATE UNIQUE INDEX dor_onid ON dorvenki(pl_id)", "", FileId::Dorvenki},
        {"a key that lost its tie breaker", "DROP INDEX dtf_keyname; CREATE INDEX dtf_keyname ON datafile(name_key)", "", FileId::DataFile},
        {"the name key's trigger dropped", "DROP TRIGGER datafile_name_key ON datafile", "", FileId::DataFile},
        {"the version trigger disabled", "ALTER TABLE dorvenki DISABLE TRIGGER dorvenki_version", "", FileId::Dorvenki},
        {"another program's table", "COMMENT ON TABLE dorvenki IS 'something else'", nullptr, FileId::Dorvenki},
    };
    // The damages pile up on one database, so each case must be repaired before the next starts.
    // The foreign mark is never put back, which is why that case has to stay last: a later one on
    // the orders table would fail to open.
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        raw.sql(d.sql);
        PgStore store(d.file, options);
        if (!d.repair) {
            EXPECT_EQ(store.open(true), PgStore::Open::Failed);
            EXPECT_EQ(store.lastError().number, 47);
            continue;
        }
        // Damaged keys are a state of their own, apart from Failed: the store that reported them
        // can rebuild them and then open normally, without being replaced by a new one.
        ASSERT_EQ(store.open(true), PgStore::Open::KeysDamaged);
        EXPECT_EQ(store.lastError().number, 46);
        ASSERT_TRUE(store.rebuildKeys()) << store.lastSqlState();
        EXPECT_EQ(store.open(true), PgStore::Open::Ok);
    }
}

TEST_F(PgStoreTest, PagesThroughEveryKeyInOrderWithTiesAndExcludedZeros) {
    auto orders = opened(FileId::Dorvenki);
    // 150 orders: more than one read of rows for a filtered page, dates shared by many, zeros in both
    // excluded keys.
    std::vector<StoredRow<DorvenkiRecord>> all;
    for (int i = 0; i < 150; ++i) {
        StoredRow<DorvenkiRecord> row;
        // Numbers fall from 1000 as positions rise, so key order and insertion order differ.
        // Number 0 comes at i = 5, 42, 79 and 116; four equal zeros fit beside a unique number key
        // only because that key leaves zeros out. Dates run from 4 to 7, and the payee is 0
        // whenever i divides by 3 or by 7.
        row.record = order(i % 37 == 5 ? 0 : static_cast<std::uint32_t>(1000 - i), 4 + i % 4, i % 3 == 0 ? 0 : i % 7);
        ASSERT_TRUE(orders->insert(row.record, row.position));
        all.push_back(row);
    }
    for (KeyId key : {KeyId::DOR_ONID, KeyId::DOR_ONDATA, KeyId::DOR_ONPOLUCH}) {
        SCOPED_TRACE(keyInfo(key).index);
        // A key whose condition is the constant "1" takes in every row. Any other condition here
        // means that rows with a zero key value are missing from it.
        const bool excluded = std::string_view(keyInfo(key).included) != "1";
        std::vector<std::int64_t> expected;
        auto sorted = all;
        // The expected order is worked out in memory, independently of the server: key value
        // first, then position among equal values. Without the second part the pages over shared
        // dates would have no single right order.
        std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
            auto ka = keyValueOf(key, a.record).number, kb = keyValueOf(key, b.record).number;
            return ka != kb ? ka < kb : a.position < b.position;
        });
        for (auto& r : sorted)
            if (!excluded || keyValueOf(key, r.record).number != 0) expected.push_back(r.position);

        // Forward in pages of 7, then backward from the end.
        auto walk = [&](Seek start, Seek next) {
            // The first page comes from one end of the key; each further page continues from the
            // key value and position of the last row seen. The date key's 150 rows make 21 full
            // pages of 7, one of 3, and an empty one that ends the loop. The limit of 100 pages
            // stops a walk that fails to advance.
            std::vector<std::int64_t> seen;
            std::vector<PageRow<DorvenkiRecord>> page;
            EXPECT_EQ(orders->fetch(key, start, {}, 0, 7, {}, page), StoreStatus::Done);
            for (int pages = 0; !page.empty() && pages < 100; ++pages) {
                for (auto& r : page) seen.push_back(r.position);
                // A copy, not a reference: clearing the page destroys the row, and its key and
                // position are still needed for the next request.
                auto last = page.back();
                page.clear();
                EXPECT_EQ(orders->fetch(key, next, keyValueOf(key, last.record), last.position, 7, {}, page), StoreStatus::Done);
            }
            return seen;
        };
        EXPECT_EQ(walk(Seek::First, Seek::After), expected);
        // Reading backward must be the exact mirror of reading forward, ties included, so the
        // reversed list is compared with the same expectation. A tie broken in the wrong direction
        // would skip or repeat rows at a page boundary.
        std::vector<std::int64_t> backward = walk(Seek::Last, Seek::Before);
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, expected);

        // A filter passing few rows still fills the page, reading on past what one query returns.
        auto rare = [](const DorvenkiRecord& r) { return r.PL_ID % 50 == 0; };
        // Numbers 1000, 950 and 900 pass, and so do the four zeros, since 0 % 50 is 0. That gives
        // 3 rows on the number key, 7 on the date key and 5 on the payee key, where two of the
        // seven have no payee.
        std::vector<std::int64_t> filtered;
        for (auto p : expected)
            for (auto& r : all)
                if (r.position == p && rare(r.record)) filtered.push_back(p);
        std::vector<PageRow<DorvenkiRecord>> page;
        // Far more rows are asked for than can pass, so the call has to read to the end of the key
        // and still report Done with a short page.
        ASSERT_EQ(orders->fetch(key, Seek::First, {}, 0, 100, rare, page), StoreStatus::Done);
        std::vector<std::int64_t> got;
        for (auto& r : page) got.push_back(r.position);
        EXPECT_EQ(got, filtered);
    }

    // Seeks by value on the date key, whose values repeat.
    struct SeekCase {
        Seek seek;
        std::int64_t value;
        // The date expected in the first row, or -1 when no row should be found. Dates run from 4
        // to 7, so "at least 8" finds nothing.
        std::int64_t firstKey;
        bool ascending;
    } seeks[] = {{Seek::AtLeast, 6, 6, true}, {Seek::AtMost, 5, 5, false}, {Seek::Equal, 7, 7, true}, {Seek::AtLeast, 8, -1, true}};
    for (const SeekCase& c : seeks) {
        std::vector<PageRow<DorvenkiRecord>> rows;
        KeyValue v;
        v.number = c.value;
        // The limit of 200 is above the 150 rows stored, so the whole answer comes in one page and
        // its order can be checked at once.
        ASSERT_EQ(orders->fetch(KeyId::DOR_ONDATA, c.seek, v, 0, 200, {}, rows), StoreStatus::Done);
        if (c.firstKey < 0) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().record.PL_DATA, c.firstKey);
        // Date and position are compared as a pair, so a descending seek must also return equal
        // dates with falling positions. "At most 5" starts with the last order dated 5 and goes
        // down to the first one dated 4.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            auto ka = std::make_pair(a.record.PL_DATA, a.position), kb = std::make_pair(b.record.PL_DATA, b.position);
            return c.ascending ? ka < kb : ka > kb;
        }));
        if (c.seek == Seek::Equal) {
            // Date 7 falls on i = 3, 7, ... 147, which is (147 - 3) / 4 + 1 = 37 orders.
            EXPECT_EQ(rows.size(), 37u);
        }
    }

    // Names differing only in case are neighbours; a payee numbered 0 is left out of the number key.
    auto payees = opened(FileId::DataFile);
    // The two spellings of one name are entered lower case first. Their sort keys are equal, so
    // the list must show them in order of position.
    const char* names[] = {"Яблоко", "альфа", "АЛЬФА", "Бета", "ёж", "Ель", "Жук"};
    for (int i = 0; i < 7; ++i) {
        DataFileRecord r;
        // The fourth payee gets number 0 and the others keep their place plus one, so the number
        // key should hold six of the seven.
        r.POLUCH_ID = i == 3 ? 0 : i + 1;
        r.NAME = cp1251(names[i]);
        std::int64_t position = 0;
        ASSERT_TRUE(payees->insert(r, position));
    }
    std::vector<PageRow<DataFileRecord>> byName, byNumber;
    ASSERT_EQ(payees->fetch(KeyId::DTF_KEYNAME, Seek::First, {}, 0, 20, {}, byName), StoreStatus::Done);
    std::vector<std::string> order;
    for (auto& r : byName) order.push_back(toUtf8(r.record.NAME.text()));
    // "ё" sorts as a letter of its own between "е" and "ж". Were it treated as "е", "ёж" would
    // come before "Ель", because "ж" precedes "л".
    EXPECT_EQ(order, (std::vector<std::string>{"альфа", "АЛЬФА", "Бета", "Ель", "ёж", "Жук", "Яблоко"}));
    ASSERT_EQ(payees->fetch(KeyId::DTF_KEYCUST_ID, Seek::First, {}, 0, 20, {}, byNumber), StoreStatus::Done);
    EXPECT_EQ(byNumber.size(), 6u);
    DataFileRecord prefix;
    // The start of a name is turned into a key in the same way as a whole name, so a lower-case
    // "е" finds the first name from that letter on whatever its case, as typing into a list would.
    prefix.NAME = cp1251("е");
    std::vector<PageRow<DataFileRecord>> from;
    ASSERT_EQ(payees->fetch(KeyId::DTF_KEYNAME, Seek::AtLeast, keyValueOf(KeyId::DTF_KEYNAME, prefix), 0, 1, {}, from), StoreStatus::Done);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(toUtf8(from[0].record.NAME.text()), "Ель");
}

// A filter that names its fields is tested on their columns (and the key's) alone: it passes the rows
// a filter reading the whole record passes, and a workstation allowed to read only those columns
// pages through the rows it turns away.
TEST_F(PgStoreTest, AFilterNamingItsFieldsReadsOnlyTheirColumns) {
    auto orders = opened(FileId::Dorvenki);
    for (int i = 0; i < 150; ++i) {
        std::int64_t position = 0;
        // Payees run from 1 to 7 and numbers from 1 to 150, never zero, so all three keys hold the
        // same 150 orders and one expected count serves them all.
        ASSERT_TRUE(orders->insert(order(static_cast<std::uint32_t>(i + 1), 4 + i % 4, 1 + i % 7), position));
    }
    auto tens = [](const DorvenkiRecord& r) { return r.SUMMA.text().ends_with("0"); };
    // Both filters run the same test. The first says which field it reads, so the rest of the
    // record need not be fetched to decide; the second says nothing, so the whole record has to be
    // read for each row tried.
    const FieldFilter<DorvenkiRecord> named({4}, tens), whole(tens);
    for (KeyId key : {KeyId::DOR_ONID, KeyId::DOR_ONDATA, KeyId::DOR_ONPOLUCH}) {
        SCOPED_TRACE(keyInfo(key).index);
        // Collects the passing rows in pages of 4, each continuing after the last passing row. The
        // 15 matches come as 4, 4, 4 and 3, then an empty page ends the loop; the limit of 200
        // rows ends it if paging repeats itself.
        auto walk = [&](const FieldFilter<DorvenkiRecord>& filter) {
            std::vector<PageRow<DorvenkiRecord>> rows, page;
            EXPECT_EQ(orders->fetch(key, Seek::First, {}, 0, 4, filter, page), StoreStatus::Done);
            while (!page.empty() && rows.size() < 200) {
                rows.insert(rows.end(), page.begin(), page.end());
                const auto last = page.back();
                page.clear();
                EXPECT_EQ(orders->fetch(key, Seek::After, keyValueOf(key, last.record), last.position, 4, filter, page),
                          StoreStatus::Done);
            }
            return rows;
        };
        const auto expected = walk(whole);
        // Sums ending in "0" belong to orders 10, 20, ... 150. Checking the count first keeps the
        // comparison below from succeeding on two empty lists.
        EXPECT_EQ(expected.size(), 15u);
        const auto got = walk(named);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].position, expected[i].position);
            EXPECT_EQ(got[i].record, expected[i].record) << "a passing row is read whole";
        }
    }

    // Roles belong to the whole server, not to one database, so the database name is made part of
    // the role name to keep it from clashing with another test's role.
    const std::string role = "narrow_" + database;
    // The grant covers the position, the three key columns and the sum: what paging and the filter
    // need, and nothing more.
    Raw(options.conninfo).sql("CREATE ROLE " + role + " LOGIN; GRANT SELECT (pos, pl_id, pl_data, poluchatel_id, summa) ON dorvenki TO " + role);
    ServerOptions narrowOptions = options;
    narrowOptions.conninfo += " user=" + role;
    PgStore narrow(FileId::Dorvenki, narrowOptions);
    // Turning every row away keeps the reading to the granted columns. A passing row would be read
    // whole, and this role may not do that.
    auto none = [](const DorvenkiRecord&) { return false; };
    std::vector<PageRow<DorvenkiRecord>> rows;
    for (KeyId key : {KeyId::DOR_ONID, KeyId::DOR_ONDATA, KeyId::DOR_ONPOLUCH})
        EXPECT_EQ(narrow.fetch(key, Seek::First, {}, 0, 5, FieldFilter<DorvenkiRecord>({4}, none), rows), StoreStatus::Done)
            << narrow.lastSqlState();
    EXPECT_TRUE(rows.empty());
    // The same rejecting filter without its field list needs the full record, so the first read is
    // already refused for lack of rights. This shows that the reads above really were narrow.
    EXPECT_EQ(narrow.fetch(KeyId::DOR_ONID, Seek::First, {}, 0, 5, FieldFilter<DorvenkiRecord>(none), rows), StoreStatus::Failed);
    EXPECT_EQ(narrow.lastSqlState(), "42501");
}

TEST_F(PgStoreTest, PositionsAreNeverReusedAndStaleChangesAreRefused) {
    // Two stores on one table stand for two workstations, each with its own view of the versions.
    auto a = opened(FileId::Dorvenki);
    auto b = opened(FileId::Dorvenki);
    std::int64_t p1 = 0, p2 = 0, p3 = 0;
    ASSERT_TRUE(a->insert(order(1, 4, 0), p1));
    ASSERT_TRUE(a->insert(order(2, 4, 0), p2));
    StoredRow<DorvenkiRecord> seenByB;
    ASSERT_EQ(b->readAt(p2, seenByB), StoreStatus::Row);

    // A deletes order 2 and enters a new order 2: it gets a position never used before.
    ASSERT_EQ(a->remove(p2), 1);
    ASSERT_TRUE(a->insert(order(2, 5, 0), p3));
    // Positions grow and are not handed out again, so the position B remembers can never come to
    // mean A's new order, although both orders carry number 2.
    EXPECT_GT(p3, p2);
    StoredRow<DorvenkiRecord> gone;
    // Done without a row means the position is empty, which is told apart from Failed, a read that
    // could not be carried out.
    EXPECT_EQ(b->readAt(p2, gone), StoreStatus::Done);
    DorvenkiRecord stale = seenByB.record;
    stale.SUMMA = "B's sum";
    // Zero rows changed is the normal answer for a record that is gone or was changed since it was
    // read; -1 is kept for errors.
    EXPECT_EQ(b->update(p2, seenByB.version, stale), 0) << "B's save must not land on A's new order";
    StoredRow<DorvenkiRecord> fresh;
    ASSERT_EQ(a->readAt(p3, fresh), StoreStatus::Row);
    EXPECT_EQ(fresh.record.PL_DATA, 5);

    // Every writer moves the version on, this program or another tool.
    StoredRow<DorvenkiRecord> first;
    ASSERT_EQ(b->readAt(p1, first), StoreStatus::Row);
    DorvenkiRecord changed = first.record;
    changed.SUMMA = "A's sum";
    // Both stores hold the same version here. A's save moves it on by one, so B's save with the
    // old version matches no row and A's sum survives.
    ASSERT_EQ(a->update(p1, first.version, changed), 1);
    EXPECT_EQ(b->update(p1, first.version, first.record), 0);
    StoredRow<DorvenkiRecord> now;
    ASSERT_EQ(b->readAt(p1, now), StoreStatus::Row);
    EXPECT_EQ(now.version, first.version + 1);
    // This statement does not mention the version. The server's trigger moves it on all the same,
    // and that is how a change made by another tool is noticed by the update below.
    Raw(options.conninfo).sql("UPDATE dorvenki SET summa = 'tool' WHERE pos = " + std::to_string(p1));
    EXPECT_EQ(b->update(p1, now.version, now.record), 0);
    EXPECT_EQ(b->update(p1, -1, now.record), 1) << "without watching, any version is written";
}

TEST_F(PgStoreTest, ThePayeeFileReachesItsOrdersInTheSameDatabase) {
    auto payees = opened(FileId::DataFile);
    // Relating looks for the orders table in the database and answers false when it is absent; the
    // same store can try again once the table exists.
    EXPECT_FALSE(payees->relateOrders()) << "no orders table yet";
    auto orders = opened(FileId::Dorvenki);
    ASSERT_TRUE(payees->relateOrders());
    std::int64_t p1, p2, p3;
    ASSERT_TRUE(orders->insert(order(1, 4, 5), p1));
    ASSERT_TRUE(orders->insert(order(2, 4, 5), p2));
    ASSERT_TRUE(orders->insert(order(3, 4, 0), p3));
    EXPECT_EQ(payees->anyOrderOf(5), StoreStatus::Row);
    EXPECT_EQ(payees->anyOrderOf(6), StoreStatus::Done);
    EXPECT_EQ(payees->anyOrderOf(0), StoreStatus::Done) << "an order without a payee belongs to none";

    // The cascade moves the versions on, so a form open on one of the orders cannot write over it.
    StoredRow<DorvenkiRecord> before;
    ASSERT_EQ(orders->readAt(p1, before), StoreStatus::Row);
    ASSERT_TRUE(payees->begin());
    // Returns the number of orders moved: two belong to payee 5, and the one without a payee is
    // left alone.
    EXPECT_EQ(payees->moveOrders(5, 6), 2);
    ASSERT_TRUE(payees->commit());
    StoredRow<DorvenkiRecord> after;
    ASSERT_EQ(orders->readAt(p1, after), StoreStatus::Row);
    EXPECT_EQ(after.record.POLUCHATEL_ID, 6);
    // One step for one cascade. A form still holding the earlier version would have its save
    // answered with 0 rows.
    EXPECT_EQ(after.version, before.version + 1);
    EXPECT_EQ(payees->anyOrderOf(5), StoreStatus::Done);

    // Once related, the payee file's transaction waits for the orders as well.
    Raw raw(options.conninfo);
    raw.sql("BEGIN");
    // The transaction-level advisory lock that a store takes on the orders when it begins. The
    // server keeps it until this connection's transaction ends, so it is held through the checks
    // below up to the ROLLBACK.
    raw.sql("SELECT pg_advisory_xact_lock(" + std::to_string(kApplicationId) + ", 2)");
    ServerOptions quick = options;
    // A short wait makes the expected refusal come quickly.
    quick.lockWait = std::chrono::milliseconds(200);
    auto waiting = opened(FileId::DataFile, quick);
    EXPECT_TRUE(waiting->begin()) << "the payees alone are free";
    // Ends the transaction begun without the orders, so that the next begin() takes its locks
    // afresh with the orders among them.
    waiting->rollback();
    ASSERT_TRUE(waiting->relateOrders());
    EXPECT_FALSE(waiting->begin());
    EXPECT_EQ(waiting->lastStatus(), StoreStatus::Busy);
    raw.sql("ROLLBACK");
}

TEST_F(PgStoreTest, TwoProcessesTakingNumbersGetDistinctOnesOnlyUnderTheNumberingLock) {
    // The table has to exist before the children start, as a child gives up unless its first open
    // succeeds. The store itself is not needed and closes at once.
    opened(FileId::Dorvenki);
    struct Run {
        const char* locks;
        int each;
    } runs[] = {{"1", 5000}, {"0", 1000}};
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string("locks ") + run.locks);
        // Numbering continues from the highest number stored, so the table is emptied for each run
        // to start again from 1.
        Raw(options.conninfo).sql("DELETE FROM dorvenki");
        Child a({"numbers", options.conninfo, std::to_string(run.each), run.locks});
        Child b({"numbers", options.conninfo, std::to_string(run.each), run.locks});
        // Each child prints its one line after its last order, so this waits for both to finish.
        // They run side by side meanwhile, whichever is read first.
        std::string ra = a.readLine(), rb = b.readLine();
        EXPECT_EQ(a.wait(), 0);
        EXPECT_EQ(b.wait(), 0);
        // "done 12" gives 12. A child that died without its report counts as -1000, so its silence
        // cannot pass for a run with no clashes.
        auto clashesOf = [](const std::string& line) { return line.rfind("done ", 0) == 0 ? std::atoi(line.c_str() + 5) : -1000; };
        const int clashes = clashesOf(ra) + clashesOf(rb);
        Raw raw(options.conninfo);
        // Holds for both runs: a child whose number was taken rolls back and tries again with a
        // new one, so each order ends up with a distinct number, 10000 in the first run and 2000
        // in the second.
        EXPECT_EQ(raw.sql("SELECT count(DISTINCT pl_id) FROM dorvenki"), std::to_string(2 * run.each));
        if (std::string(run.locks) == "1") {
            EXPECT_EQ(clashes, 0) << ra << " / " << rb;
            // A highest number equal to the count of orders means the numbers have no gaps: under
            // the lock each order took exactly the next one.
            EXPECT_EQ(raw.sql("SELECT max(pl_id) FROM dorvenki"), std::to_string(2 * run.each));
        } else {
            EXPECT_GT(clashes, 0) << "without the lock both read the same highest number";
        }
    }
}

TEST_F(PgStoreTest, ALockHeldLongerThanTheWaitIsBusyAndFreeAfterItsCommit) {
    auto store = opened(FileId::Dorvenki);
    // Holds the lock for 3 seconds with an idle limit of 10, so the server does not end the
    // holder's transaction before its own commit.
    Child holder({"hold", options.conninfo, "3000", "10000"});
    ASSERT_EQ(holder.readLine(), "held");
    auto start = Clock::now();
    EXPECT_FALSE(store->begin());
    const double waited = secondsSince(start);
    // The store's own wait is about 2 seconds. The upper bound stays below the holder's 3, so a
    // begin() that merely waited for the lock to come free would not pass.
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 2.9);
    EXPECT_EQ(store->lastStatus(), StoreStatus::Busy);
    EXPECT_EQ(store->lastError().number, 32);
    EXPECT_EQ(store->lastSqlState(), "55P03");
    // A begin() that could not get its locks leaves no transaction behind, so no rollback is
    // needed before the next try.
    EXPECT_FALSE(store->inTransaction());
    // Waiting for the child's exit makes sure its commit has gone through before the lock is asked
    // for again.
    EXPECT_EQ(holder.wait(), 0);
    ASSERT_TRUE(store->begin());
    EXPECT_TRUE(store->commit());
}

TEST_F(PgStoreTest, AHungWorkstationLosesItsLocksAfterTheIdleLimit) {
    auto store = opened(FileId::Dorvenki);
    // It would hold the lock for a minute, but lets the server end its transaction after 800 ms of
    // idling.
    Child hung({"hold", options.conninfo, "60000", "800"});
    ASSERT_EQ(hung.readLine(), "held");
    // A stopped process keeps its connection open, so the server sees no disconnect. Only the idle
    // limit can release the lock here, unlike the killed process in the next test.
    kill(hung.pid, SIGSTOP);
    auto start = Clock::now();
    EXPECT_TRUE(store->begin()) << store->lastSqlState();
    // The lock must come free within the store's own wait of about 2 seconds, or begin() would
    // have answered Busy instead.
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_TRUE(store->commit());
}

TEST_F(PgStoreTest, AWorkstationKilledInTheMiddleOfACascadeChangesNothing) {
    // The cascade child opens the payee table and needs the orders table beside it, so both are
    // laid out before it starts.
    opened(FileId::DataFile);
    auto orders = opened(FileId::Dorvenki);
    for (std::uint32_t i = 1; i <= 50; ++i) {
        std::int64_t p;
        ASSERT_TRUE(orders->insert(order(i, 4, 1), p));
    }
    Child killed({"cascade", options.conninfo, "1", "2"});
    // Printed after the orders were moved but before any commit; the child then sleeps, so the
    // kill lands in the middle of an open transaction.
    ASSERT_EQ(killed.readLine(), "moved");
    kill(killed.pid, SIGKILL);
    EXPECT_NE(killed.wait(), 0);
    Raw raw(options.conninfo);
    EXPECT_EQ(raw.sql("SELECT count(*) FROM dorvenki WHERE poluchatel_id = 1"), "50");
    auto start = Clock::now();
    // The kernel closes a killed process's connection, and the server rolls its transaction back
    // on noticing it. The lock is free without waiting for an idle limit.
    EXPECT_TRUE(orders->begin()) << "its locks went with its connection";
    EXPECT_LT(secondsSince(start), 1.0);
    orders->rollback();
}

TEST_F(PgStoreTest, ADroppedConnectionIsReportedWithItsStateAndMadeAnew) {
    auto store = opened(FileId::Dorvenki);
    std::int64_t position = 0;
    ASSERT_TRUE(store->insert(order(1, 4, 0), position));
    Raw raw(options.conninfo);
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "between operations");
        if (inTransaction) {
            ASSERT_TRUE(store->begin());
        }
        // The server process behind the store's connection: the one to end now, and the one to
        // compare with after reconnecting.
        const int before = store->serverProcess();
        raw.sql("SELECT pg_terminate_backend(" + std::to_string(before) + ")");
        // Ending a server process is only a request, so this polls for up to 200 times 10 ms until
        // it has left the list. Reading earlier could still succeed on the old connection.
        for (int i = 0; i < 200 && raw.sql("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(before)) != "0"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        StoredRow<DorvenkiRecord> row;
        EXPECT_EQ(store->readAt(position, row), StoreStatus::Failed);
        EXPECT_EQ(store->lastError().number, 90);
        EXPECT_FALSE(store->lastError().driverText.empty());
        // 57P01 is the server's own parting message; 08006 is reported when just the broken
        // connection is seen. Which of them arrives depends on timing.
        EXPECT_TRUE(store->lastSqlState() == "57P01" || store->lastSqlState() == "08006") << store->lastSqlState();
        if (inTransaction) {
            // Nothing more runs as if the transaction were still there; the commit fails.
            EXPECT_TRUE(store->inTransaction());
            // Reconnecting quietly here would run the insert outside the lost transaction, without
            // its locks and earlier changes. The store therefore refuses work until rollback() is
            // called.
            EXPECT_FALSE(store->insert(order(2, 4, 0), position));
            EXPECT_FALSE(store->commit());
            store->rollback();
        }
        EXPECT_FALSE(store->inTransaction());
        // With no transaction pending, the next read connects again by itself; the different
        // process number below proves that the connection is a new one.
        EXPECT_EQ(store->readAt(position, row), StoreStatus::Row) << store->lastSqlState();
        EXPECT_NE(store->serverProcess(), before);
    }
}

TEST_F(PgStoreTest, EachServerErrorReadsAsItsNumber) {
    const std::string app = std::to_string(kApplicationId);
    // One expected outcome: the server's state, the error number shown to the user and the status
    // the store's callers act on.
    struct Row {
        const char* state;
        int number;
        StoreStatus status;
        // Provokes the error on a fresh database; returns the store that met it.
        std::function<PgStore*(PgStoreTest&, Raw&, std::vector<std::unique_ptr<PgStore>>&)> provoke;
    };
    // Makes an unopened orders store for the given connection with a short lock wait. The vector
    // owns the store, and the returned pointer stays good as the vector grows, since growing moves
    // the owners and not the stores.
    auto as = [](PgStoreTest& t, std::vector<std::unique_ptr<PgStore>>& keep, const std::string& conninfo) {
        ServerOptions o;
        o.conninfo = conninfo;
        o.lockWait = std::chrono::milliseconds(300);
        keep.push_back(std::make_unique<PgStore>(FileId::Dorvenki, o));
        (void)t;
        return keep.back().get();
    };
    // A role that may read the orders but not write them: opened read-only, its first write fails.
    auto writeRefused = [&](PgStoreTest& t, Raw& raw, std::vector<std::unique_ptr<PgStore>>& keep, const std::string& role,
                            const std::string& grants) {
        // The table is laid out under the test's own role first, because the limited role can only
        // use what already exists.
        t.opened(FileId::Dorvenki);
        raw.sql("CREATE ROLE " + role + " LOGIN; " + grants);
        PgStore* s = as(t, keep, t.options.conninfo + " user=" + role);
        // Opening for writing is already denied. The read-only opening succeeds, so the state
        // checked later comes from the refused insert and not from connecting.
        EXPECT_EQ(s->open(true), PgStore::Open::Denied);
        EXPECT_EQ(s->open(false), PgStore::Open::Ok);
        std::int64_t p;
        EXPECT_FALSE(s->insert(order(1, 4, 0), p));
        return s;
    };
    // Another tool changes the table under an open store, which then reads.
    auto readAfter = [](PgStoreTest& t, Raw& raw, std::vector<std::unique_ptr<PgStore>>& keep, const std::string& change) {
        // Opened before the change, so opening finds the table whole and the fault first shows in
        // the read. Position 1 need not exist, as the statement fails before any row is looked
        // for.
        keep.push_back(t.opened(FileId::Dorvenki));
        raw.sql(change);
        StoredRow<DorvenkiRecord> row;
        EXPECT_EQ(keep.back()->readAt(1, row), StoreStatus::Failed);
        return keep.back().get();
    };
    const Row rows[] = {
        {"23505", 40, StoreStatus::Duplicate, [](PgStoreTest& t, Raw&, auto& keep) {
             keep.push_back(t.opened(FileId::Dorvenki));
             std::int64_t p;
             keep.back()->insert(order(7, 4, 0), p);
             // A different date with the same number: the unique number key alone causes the
             // clash.
             EXPECT_FALSE(keep.back()->insert(order(7, 5, 0), p));
             return keep.back().get();
         }},
        {"55P03", 32, StoreStatus::Busy, [&](PgStoreTest& t, Raw& raw, auto& keep) {
             t.opened(FileId::Dorvenki);
             raw.sql("BEGIN");
             raw.sql("SELECT pg_advisory_xact_lock(" + app + ", 2)");
             PgStore* s = as(t, keep, t.options.conninfo);
             // Opening does not take the lock held by the other connection, so the wait and the
             // refusal come from begin().
             s->open(true);
             EXPECT_FALSE(s->begin());
             raw.sql("ROLLBACK");
             return s;
         }},
        {"40P01", 64, StoreStatus::Busy, [](PgStoreTest& t, Raw& raw, auto& keep) {
             // The full lock wait: the deadlock is found before it runs out.
             keep.push_back(t.opened(FileId::Dorvenki));
             PgStore* s = keep.back().get();
             std::int64_t p1, p2;
             s->insert(order(1, 4, 0), p1);
             s->insert(order(2, 4, 0), p2);
             // The other side waits long before looking for a deadlock, so this store is the one chosen.
             raw.sql("SET deadlock_timeout = '20s'");
             raw.sql("BEGIN");
             // The deadlock needs a crossing: the tool holds order 2 and will ask for order 1,
             // while the store holds order 1 and will ask for order 2.
             raw.sql("UPDATE dorvenki SET summa = 'x' WHERE pos = " + std::to_string(p2));
             EXPECT_TRUE(s->begin({}));
             EXPECT_EQ(s->update(p1, -1, order(1, 5, 0)), 1);
             // Sent without waiting for its answer. An ordinary call would block this thread on
             // order 1, and the store's update that closes the circle would never be issued.
             PQsendQuery(raw.conn, ("UPDATE dorvenki SET summa = 'y' WHERE pos = " + std::to_string(p1)).c_str());
             EXPECT_EQ(s->update(p2, -1, order(2, 5, 0)), -1);
             // Gives up order 1, which lets the tool's waiting update finish. Its results must
             // then be read until none is left before that connection accepts another command.
             s->rollback();
             while (PGresult* r = PQgetResult(raw.conn)) PQclear(r);
             raw.sql("ROLLBACK");
             return s;
         }},
        {"42501", 5, StoreStatus::Failed, [&](PgStoreTest& t, Raw& raw, auto& keep) {
             return writeRefused(t, raw, keep, "reader", "GRANT SELECT ON dorvenki TO reader");
         }},
        {"25006", 5, StoreStatus::Failed, [&](PgStoreTest& t, Raw& raw, auto& keep) {
             // The role has every right on the table, so the refusal comes from its sessions being
             // read-only. The server reports a different state for that than for missing rights,
             // but the user sees the same number 5.
             return writeRefused(t, raw, keep, "standby",
                                 "GRANT ALL ON dorvenki TO standby; ALTER ROLE standby SET default_transaction_read_only = on");
         }},
        {"28000", 5, StoreStatus::Failed, [&](PgStoreTest& t, Raw&, auto& keep) {
             PgStore* s = as(t, keep, t.options.conninfo + " user=nobody_here");
             EXPECT_EQ(s->open(true), PgStore::Open::Failed);
             return s;
         }},
        {"3D000", 90, StoreStatus::Failed, [&](PgStoreTest& t, Raw&, auto& keep) {
             PgStore* s = as(t, keep, server->conninfo("no_such_database"));
             EXPECT_EQ(s->open(true), PgStore::Open::Failed);
             return s;
         }},
        {"42P01", 2, StoreStatus::Failed, [&](PgStoreTest& t, Raw& raw, auto& keep) {
             return readAfter(t, raw, keep, "DROP TABLE dorvenki");
         }},
        {"42703", 47, StoreStatus::Failed, [&](PgStoreTest& t, Raw& raw, auto& keep) {
             return readAfter(t, raw, keep, "ALTER TABLE dorvenki DROP COLUMN summa");
         }},
        {"53300", 4, StoreStatus::Failed, [&](PgStoreTest& t, Raw& raw, auto& keep) {
             t.opened(FileId::Dorvenki);
             // One connection is allowed for this role. The first store keeps it in use while it
             // lives, so the second is turned away while connecting.
             raw.sql("CREATE ROLE single LOGIN CONNECTION LIMIT 1; GRANT ALL ON dorvenki TO single");
             PgStore* first = as(t, keep, t.options.conninfo + " user=single");
             EXPECT_EQ(first->open(true), PgStore::Open::Ok);
             PgStore* s = as(t, keep, t.options.conninfo + " user=single");
             EXPECT_EQ(s->open(true), PgStore::Open::Failed);
             return s;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // Each case gets a database of its own, since several of them drop or damage the table.
        // The inherited options are pointed at it so that opened() follows.
        database = server->createDatabase();
        options.conninfo = server->conninfo(database);
        Raw raw(options.conninfo);
        std::vector<std::unique_ptr<PgStore>> keep;
        PgStore* s = row.provoke(*this, raw, keep);
        EXPECT_EQ(s->lastSqlState(), row.state) << toUtf8(s->lastError().driverText);
        EXPECT_EQ(s->lastError().number, row.number);
        EXPECT_EQ(s->lastStatus(), row.status);
        // Checks the translation table directly as well, apart from the path the error took
        // through the store.
        EXPECT_EQ(errorNumberOfSqlState(row.state), row.number);
    }
    // The state of a connection ended by the server is not provoked in the rows above, so only its
    // translation is checked here.
    EXPECT_EQ(errorNumberOfSqlState("57P01"), 90);
}

TEST_F(PgStoreTest, AMisspeltDatabaseIsNamedWithTheServerAsked) {
    ServerOptions o;
    o.conninfo = server->conninfo("dorvenk");
    // Takes the text between "key=" and the next space, so the expected message names the host and
    // port really used. When the key comes last there is no space, and the overlong length simply
    // runs to the end of the string.
    auto value = [&](const std::string& key) {
        const std::size_t at = o.conninfo.find(key + "=") + key.size() + 1;
        return o.conninfo.substr(at, o.conninfo.find(' ', at) - at);
    };
    User user(databaseServer(o));
    Task task{"BrowseDataFile"};
    // Opening through the application's file layer ends in a fatal message, thrown after the user
    // has been shown the text.
    EXPECT_THROW(user.files.OpenForUse(task, FileId::DataFile), FatalMessage);
    ASSERT_EQ(user.answerer.asked.size(), 2u);
    EXPECT_EQ(toUtf8(user.answerer.asked[0].text),
              "Файл (DataFile) не может быть открыт.  Ошибка: На сервере " + value("host") + ", порт " + value("port") +
                  ", нет базы данных «dorvenk» (3D000).  Нажмите OK для завершения выполнения этого приложения");
}

TEST_F(PgStoreTest, TheServersNameKeyIsOursForEveryByteAndEveryWriter) {
    auto payees = opened(FileId::DataFile);
    std::vector<std::string> names;
    // Each byte value gives two names: alone, and between other letters with a space at the end.
    // Byte b therefore sits at indexes 2b and 2b + 1, which the lookups further down depend on.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        names.push_back(std::string(1, c));
        names.push_back(std::string("x") + c + "Y ");
    }
    names.push_back(std::string(130, '\xE0')); // longer than the field: cut as the field cuts
    std::vector<std::int64_t> positions;
    for (const std::string& n : names) {
        DataFileRecord r;
        r.NAME = n;
        std::int64_t p = 0;
        ASSERT_TRUE(payees->insert(r, p)) << payees->lastSqlState();
        positions.push_back(p);
    }
    Raw raw(options.conninfo);
    // Another tool writes text the code page lacks and more than the field holds.
    const std::string foreign = "Caf\xC3\xA9 \xF0\x9F\x98\x80 " + std::string(130, 'a');
    raw.sql("INSERT INTO datafile(poluch_id, name) VALUES(9999, '" + foreign + "')");
    // Rewrites the row whose name was the single letter "B": 'B' is 66, so its position is at
    // index 132. The name key must follow a change made outside this program too, not just an
    // insert.
    raw.sql("UPDATE datafile SET name = 'Bank " + toUtf8("\xC1\xE0\xED\xEA") + "' WHERE poluch_id = 0 AND pos = " +
            std::to_string(positions[2 * 'B']));

    // Sent on the connection directly because many rows are wanted. The key comes as lower-case
    // hexadecimal, the form built below for comparison.
    PGresult* r = PQexec(raw.conn, "SELECT pos, encode(name_key, 'hex'), name FROM datafile");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    int checked = 0;
    for (int i = 0; i < PQntuples(r); ++i) {
        StoredRow<DataFileRecord> row;
        ASSERT_EQ(payees->readAt(std::atoll(PQgetvalue(r, i, 0)), row), StoreStatus::Row);
        // The expected key is computed from the name as the store reads it back, after any cutting
        // or replacing of characters. Both sides thus start from the same text.
        std::string expected;
        // Unsigned, so that a byte such as E0 prints as two digits; a negative char would widen to
        // eight and overflow the comparison's format.
        for (unsigned char c : nameSortKey(row.record.NAME.text())) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", c);
            expected += hex;
        }
        EXPECT_EQ(PQgetvalue(r, i, 1), expected) << "name " << PQgetvalue(r, i, 2);
        ++checked;
    }
    PQclear(r);
    // The 2 * 256 + 1 names entered through the store plus the one row inserted by the tool, 514
    // in all; the rewritten row adds none.
    EXPECT_EQ(checked, static_cast<int>(names.size()) + 1);
    StoredRow<DataFileRecord> nul;
    // Index 1 is the NUL byte's second name, "x", NUL, "Y" and a space. The server's text type
    // cannot hold a NUL, so what follows it is not kept.
    ASSERT_EQ(payees->readAt(positions[1], nul), StoreStatus::Row);
    EXPECT_EQ(nul.record.NAME.text(), "x") << "a NUL ends the text the server keeps";
}

} // namespace
