// The database-server store against the best plain libpq does for the same result, on a private server
// over its Unix socket, measured in one run:
//   pages: 20 orders after a given row in each key, through the store and through the same prepared
//          keyset query read value by value;
//   new records: a number taken under the numbering lock and the record stored, against a plain insert
//          of the next number under the same lock.
// Usage: pgstore_bench [sizes...]   (default 1000 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/pgstore.h"
#include "tests/data/pgserver.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPage = 20;
constexpr int kStarts = 300;
// Each start row is measured this many times by both sides, and only its best time counts.
constexpr int kRounds = 7;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Accepts both kinds of success, as commands and queries end in different states. The result is
// cleared on either path, and a failure prints the statement with the server's message.
bool exec(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s: %s\n", sql.c_str(), PQerrorMessage(c));
    PQclear(r);
    return ok;
}

const char* kColumns = "pos, version, pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, vid_opl, nazn_pl, "
                       "naz_pl, kod, srok_pl, oher_pl, rez_pole";

// The name is both the printed label and the name of the prepared statement, so it must be unique
// in the table. ties has to agree with sql: when set, the parameters are key, position and limit;
// otherwise key and limit.
struct KeyCase {
    KeyId key;
    const char* name;
    const char* sql; // the plain client's own keyset query: the key value, the position where ties need it, the limit
    bool ties;
};

// Where a key repeats, the row comparison with pos carries on inside the group. About 550 orders
// share a date; comparing pl_data alone would skip the rest of that day after the first page.
const KeyCase kKeys[] = {
    {KeyId::DOR_ONID, "number (unique, zero left out)",
     "FROM dorvenki WHERE pl_id <> 0 AND pl_id > $1 ORDER BY pl_id LIMIT $2", false},
    {KeyId::DOR_ONDATA, "date (~550 a day)", "FROM dorvenki WHERE (pl_data, pos) > ($1, $2) ORDER BY pl_data, pos LIMIT $3", true},
    {KeyId::DOR_ONPOLUCH, "payee (zero left out)",
     "FROM dorvenki WHERE poluchatel_id <> 0 AND (poluchatel_id, pos) > ($1, $2) ORDER BY poluchatel_id, pos LIMIT $3",
     true},
};

// The data follow from g alone: integer division puts orders 550 to 1099 on day 70001, and every
// tenth order has payee 0, which the payee query leaves out. VACUUM ANALYZE gives the planner
// statistics for the new rows instead of the old table's.
void fill(PGconn* admin, long n) {
    exec(admin, "TRUNCATE dorvenki RESTART IDENTITY");
    exec(admin, "INSERT INTO dorvenki(pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, nazn_pl, kod) "
                "SELECT g, 70000 + g / 550, 'электронно', CASE WHEN g % 10 = 0 THEN 0 ELSE 1 + g % 997 END, "
                "(g * 7 % 100000)::text || '.00', 'Сто рублей ноль копеек', 'Оплата по счёту № ' || g, '01' "
                "FROM generate_series(1, " + std::to_string(n) + ") g");
    exec(admin, "VACUUM ANALYZE dorvenki");
}

void pages(PgStore& store, PGconn* raw, long n) {
    // A fixed seed, so every run of the bench draws the same start rows.
    std::mt19937 random(42);
    for (const KeyCase& k : kKeys) {
        // Start rows spread over the key, taken through the store itself.
        std::vector<PageRow<DorvenkiRecord>> starts;
        for (int i = 0; i < kStarts; ++i) {
            KeyValue v;
            // Stops two pages short of the end so that a page in number order is full: with 1 000
            // orders at lies in 1 to 960. The max keeps the modulus above zero for tiny sizes.
            const long at = 1 + static_cast<long>(random() % static_cast<unsigned long>(std::max(1L, n - 2 * kPage)));
            // Repeats the formulas of fill(), so the value sought exists in the data: at 1100
            // gives day 70002. A change there has to be made here as well.
            v.number = k.key == KeyId::DOR_ONID ? at : k.key == KeyId::DOR_ONDATA ? 70000 + at / 550 : 1 + at % 997;
            std::vector<PageRow<DorvenkiRecord>> one;
            store.fetch(k.key, PgStore::Seek::AtLeast, v, 0, 1, {}, one);
            if (!one.empty()) starts.push_back(one.front());
        }
        const std::string sql = std::string("SELECT ") + kColumns + " " + k.sql;
        const int params = k.ties ? 3 : 2;
        PQclear(PQprepare(raw, k.name, sql.c_str(), params, nullptr));
        // Store and plain client take turns page by page, so that both meet the same load; each page
        // counts with its best time over the rounds.
        std::vector<double> bestStore(starts.size(), 1e300), bestPlain(starts.size(), 1e300);
        // The row counts are printed at the end and show whether both sides returned the same
        // amount. bytes collects something from each value, so that reading them is real work.
        std::size_t rows[2] = {0, 0}, bytes = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const auto& s = starts[i];
                // Whichever goes second finds the machine awake: they take turns at going first.
                std::vector<PageRow<DorvenkiRecord>> page;
                auto viaStore = [&] {
                    auto t = Clock::now();
                    // The time includes deriving the key from the start row, which the plain side
                    // does inside its timing too.
                    store.fetch(k.key, PgStore::Seek::After, keyValueOf(k.key, s.record), s.position, kPage, {}, page);
                    return micros(Clock::now() - t);
                };
                auto viaPlain = [&] {
                    auto t = Clock::now();
                    const std::string value = std::to_string(keyValueOf(k.key, s.record).number);
                    const std::string position = std::to_string(s.position), limit = std::to_string(kPage);
                    // Without ties the limit moves up to second place and params is 2, so the
                    // third entry is not read.
                    const char* values[] = {value.c_str(), k.ties ? position.c_str() : limit.c_str(), limit.c_str()};
                    PGresult* r = PQexecPrepared(raw, k.name, params, values, nullptr, nullptr, 0);
                    // Touches the length and first byte of each value. That works for NULL as
                    // well, since PQgetvalue() returns an empty string for it, not a null pointer.
                    for (int row = 0; row < PQntuples(r); ++row)
                        for (int c = 0; c < PQnfields(r); ++c)
                            bytes += static_cast<std::size_t>(PQgetlength(r, row, c)) + static_cast<unsigned char>(*PQgetvalue(r, row, c));
                    rows[1] += static_cast<std::size_t>(PQntuples(r));
                    PQclear(r);
                    return micros(Clock::now() - t);
                };
                double storeTime, plainTime;
                // The order flips with the row and with the round: start 0 has the plain client
                // first in rounds 0, 2, 4 and 6, and the store first in 1, 3 and 5.
                if ((i + static_cast<std::size_t>(round)) % 2) {
                    storeTime = viaStore();
                    plainTime = viaPlain();
                } else {
                    plainTime = viaPlain();
                    storeTime = viaStore();
                }
                rows[0] += page.size();
                bestStore[i] = std::min(bestStore[i], storeTime);
                bestPlain[i] = std::min(bestPlain[i], plainTime);
            }
        }
        // The mean over the start rows of each row's best time, so a disturbance counts only if it
        // hits the same row in all rounds.
        double best[2] = {0, 0};
        for (std::size_t i = 0; i < starts.size(); ++i) {
            best[0] += bestStore[i] / static_cast<double>(starts.size());
            best[1] += bestPlain[i] / static_cast<double>(starts.size());
        }
        // Gives the sum a use, so the value reads cannot be dropped as dead work.
        if (bytes == 1) std::puts("");
        std::printf("  %-32s page: store %7.1f us, plain %7.1f us, ratio %.2f (rows %zu / %zu)\n", k.name, best[0],
                    best[1], best[0] / best[1], rows[0], rows[1]);
    }
}

// Each round adds 300 records through the store and then 300 through the plain client to the same
// table, numbers running on. Seven rounds leave 4 200 more rows, which the next fill() truncates.
void newRecords(PgStore& store, PGconn* raw) {
    constexpr int kCount = 300;
    const std::string app = std::to_string(kApplicationId);
    PQclear(PQprepare(raw, "begin", "BEGIN ISOLATION LEVEL READ COMMITTED", 0, nullptr));
    // A transaction-level advisory lock, held until COMMIT, so no one else taking the same lock
    // can read the highest number between this session's read and its insert.
    PQclear(PQprepare(raw, "lock", ("SELECT pg_advisory_xact_lock(" + app + ", 18)").c_str(), 0, nullptr));
    // coalesce() turns the NULL maximum of an empty table into 0, so the first number is 1.
    PQclear(PQprepare(raw, "add",
                      "INSERT INTO dorvenki(pl_id, vid_plateza) SELECT coalesce(max(pl_id), 0) + 1, 'электронно' "
                      "FROM dorvenki WHERE pl_id <> 0",
                      0, nullptr));
    PQclear(PQprepare(raw, "commit", "COMMIT", 0, nullptr));
    double best[2] = {1e300, 1e300};
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        for (int i = 0; i < kCount; ++i) {
            std::int64_t highest = 0, position = 0;
            DorvenkiRecord r;
            r.applyInitialValues();
            // Each step runs only if those before it succeeded. The lock must come before reading
            // the highest number, or two writers could take the same one.
            bool ok = store.begin({}) && store.lockNumbering();
            // Only Failed stops the chain. highest starts at 0, so a call that leaves it untouched
            // leads to number 1.
            ok = ok && store.highest(KeyId::DOR_ONID, highest) != StoreStatus::Failed;
            r.PL_ID = static_cast<std::uint32_t>(highest + 1);
            ok = ok && store.insert(r, position) && store.commit();
            if (!ok) std::fprintf(stderr, "store: %s\n", store.lastSqlState().c_str());
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kCount; ++i)
            for (const char* st : {"begin", "lock", "add", "commit"}) PQclear(PQexecPrepared(raw, st, 0, nullptr, nullptr, nullptr, 0));
        auto t2 = Clock::now();
        // The mean per record within a round; the best round is kept.
        best[0] = std::min(best[0], micros(t1 - t0) / kCount);
        best[1] = std::min(best[1], micros(t2 - t1) / kCount);
    }
    std::printf("  %-32s new:  store %7.1f us, plain %7.1f us, ratio %.2f\n", "reserve a number", best[0], best[1],
                best[0] / best[1]);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000, 1000000};
    test::PgServer server;
    // A machine without a usable server ends with status 0: the bench is skipped, not failed.
    if (!server.ready()) {
        std::printf("not measured: %s\n", server.problem().c_str());
        return 0;
    }
    PgOptions options;
    options.conninfo = server.conninfo(server.createDatabase());
    // Declared after the server, so it is destroyed first, while the server still exists.
    PgStore store(FileId::Dorvenki, options);
    // The new database must first report the table as missing; only then is it created and opened
    // again. Any other sequence of results ends the run.
    if (store.open(true) != PgStore::Open::Missing || !store.create() || store.open(true) != PgStore::Open::Ok) {
        std::printf("store did not open: %s\n", store.lastSqlState().c_str());
        return 1;
    }
    // The statements carry Cyrillic literals in UTF-8, so the plain connection has to declare that
    // encoding.
    PGconn* raw = PQconnectdb((options.conninfo + " client_encoding=UTF8").c_str());
    std::printf("store / plain libpq over the Unix socket, best of %d rounds, each %d pages of %d orders\n", kRounds,
                kStarts, kPage);
    for (long n : sizes) {
        fill(raw, n);
        std::printf("%ld orders\n", n);
        // Pages are read before newRecords() adds rows, so they meet the data exactly as fill()
        // laid it out.
        pages(store, raw, n);
        newRecords(store, raw);
    }
    PQfinish(raw);
    return 0;
}
