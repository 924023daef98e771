// The database-server store against the best plain libpq does for the same result, on a private server
// over its Unix socket, measured in one run:
//   pages: 20 orders after a given row in each key, through the store, through the file access layer's
//          view that the lists read (the store behind its contract), and through the same prepared
//          keyset query read value by value;
//   new records: a number taken under the numbering lock and the record stored, by the store alone and
//          by the file access layer (reserved, then stored over), against a plain insert of the next
//          number under the same lock.
// Usage: pgstore_bench [sizes...]   (default 1000 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/store/postgres/pgstore.h"
#include "data/store/store.h"
#include "bench/support/pgbench.h"
#include "tests/support/pgserver.h"

using namespace dorv;
using namespace dorv::bench;

namespace {

constexpr int kPage = 20;
constexpr int kStarts = 300;
constexpr int kRounds = 7;

const char* kColumns = "pos, version, pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, vid_opl, nazn_pl, "
                       "naz_pl, kod, srok_pl, oher_pl, rez_pole";

struct KeyCase {
    KeyId key;
    const char* name;
    const char* sql; // the plain client's own keyset query: the key value, the position where ties need it, the limit
    bool ties;
};

const KeyCase kKeys[] = {
    {KeyId::DOR_ONID, "number (unique, zero left out)",
     "FROM dorvenki WHERE pl_id <> 0 AND pl_id > $1 ORDER BY pl_id LIMIT $2", false},
    {KeyId::DOR_ONDATA, "date (~550 a day)", "FROM dorvenki WHERE (pl_data, pos) > ($1, $2) ORDER BY pl_data, pos LIMIT $3", true},
    {KeyId::DOR_ONPOLUCH, "payee (zero left out)",
     "FROM dorvenki WHERE poluchatel_id <> 0 AND (poluchatel_id, pos) > ($1, $2) ORDER BY poluchatel_id, pos LIMIT $3",
     true},
};

void fill(PGconn* admin, long n) {
    exec(admin, "TRUNCATE dorvenki RESTART IDENTITY");
    exec(admin, "INSERT INTO dorvenki(pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, nazn_pl, kod) "
                "SELECT g, 70000 + g / 550, 'электронно', CASE WHEN g % 10 = 0 THEN 0 ELSE 1 + g % 997 END, "
                "(g * 7 % 100000)::text || '.00', 'Сто рублей ноль копеек', 'Оплата по счёту № ' || g, '01' "
                "FROM generate_series(1, " + std::to_string(n) + ") g");
    exec(admin, "VACUUM ANALYZE dorvenki");
}

// The program's path to the same tables: the file access layer over the database server, with its own
// connection (found by its name among the server's processes).
struct Lists {
    // A box here means something failed: it is printed and answered with its default.
    struct Printed : MessageAnswerer {
        ButtonRole ask(const MessageBoxRequest& box) override {
            std::fprintf(stderr, "box: %s\n", toUtf8(box.title).c_str());
            return box.defaultButton;
        }
    };
    Lists(const std::string& conninfo, PGconn* raw)
        : errors(texts, answerer, [] { std::_Exit(3); }), files(errors, databaseServer(optionsFor(conninfo))) {
        texts.installStandard();
        files.OpenForUse(task, FileId::Dorvenki);
        PGresult* r = PQexec(raw, "SELECT pid FROM pg_stat_activity WHERE application_name = 'dorvenka_lists'");
        serverPid = PQntuples(r) == 1 ? std::atoi(PQgetvalue(r, 0, 0)) : 0;
        PQclear(r);
    }
    ~Lists() { files.CloseAfterUse(task, FileId::Dorvenki); }
    static ServerOptions optionsFor(const std::string& conninfo) {
        ServerOptions o;
        o.conninfo = conninfo + " application_name=dorvenka_lists";
        return o;
    }
    LocaleTexts texts;
    Printed answerer;
    ErrorManager errors;
    FileAccess files;
    Task task{"BrowseDorvenki"};
    int serverPid = 0;
};

// Contenders take turns call by call, so that all meet the same load, and at going first, since the
// first finds the machine cold.
template <std::size_t N>
void inTurns(std::size_t turn, Meter* (&meters)[N], const std::function<void(std::size_t)>& call, Cost (&costs)[N]) {
    for (std::size_t j = 0; j < N; ++j) {
        const std::size_t who = (turn + j) % N;
        costs[who] = (*meters[who])([&] { call(who); });
    }
}

const char* kContenders[] = {"store", "lists", "plain"};

void pages(PgStore& store, Lists& lists, PGconn* raw, long n) {
    Meter storeMeter(store.serverProcess()), listsMeter(lists.serverPid), plainMeter(PQbackendPID(raw));
    Meter* meters[] = {&storeMeter, &listsMeter, &plainMeter};
    std::mt19937 random(42);
    for (const KeyCase& k : kKeys) {
        // Start rows spread over the key, taken through the store itself.
        std::vector<PageRow<DorvenkiRecord>> starts;
        for (int i = 0; i < kStarts; ++i) {
            KeyValue v;
            const long at = 1 + static_cast<long>(random() % static_cast<unsigned long>(std::max(1L, n - 2 * kPage)));
            v.number = k.key == KeyId::DOR_ONID ? at : k.key == KeyId::DOR_ONDATA ? 70000 + at / 550 : 1 + at % 997;
            std::vector<PageRow<DorvenkiRecord>> one;
            store.fetch(k.key, PgStore::Seek::AtLeast, v, 0, 1, {}, one);
            if (!one.empty()) starts.push_back(one.front());
        }
        auto view = lists.files.orderView(lists.task, k.key);
        const std::string sql = std::string("SELECT ") + kColumns + " " + k.sql;
        const int params = k.ties ? 3 : 2;
        PQclear(PQprepare(raw, k.name, sql.c_str(), params, nullptr));
        // Each page counts with its best wall time over the rounds; processor time with the median over
        // all of them.
        std::vector<double> best[3], cpu[3];
        for (auto& b : best) b.assign(starts.size(), 1e300);
        std::size_t rows[3] = {0, 0, 0}, bytes = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (std::size_t i = 0; i < starts.size(); ++i) {
                const auto& s = starts[i];
                auto call = [&](std::size_t who) {
                    if (who == 0) {
                        std::vector<PageRow<DorvenkiRecord>> page;
                        store.fetch(k.key, PgStore::Seek::After, keyValueOf(k.key, s.record), s.position, kPage, {}, page);
                        rows[0] += page.size();
                    } else if (who == 1) {
                        rows[1] += view->after(s, kPage).size();
                    } else {
                        const std::string value = std::to_string(keyValueOf(k.key, s.record).number);
                        const std::string position = std::to_string(s.position), limit = std::to_string(kPage);
                        const char* values[] = {value.c_str(), k.ties ? position.c_str() : limit.c_str(), limit.c_str()};
                        PGresult* r = PQexecPrepared(raw, k.name, params, values, nullptr, nullptr, 0);
                        for (int row = 0; row < PQntuples(r); ++row)
                            for (int c = 0; c < PQnfields(r); ++c)
                                bytes += static_cast<std::size_t>(PQgetlength(r, row, c)) + static_cast<unsigned char>(*PQgetvalue(r, row, c));
                        rows[2] += static_cast<std::size_t>(PQntuples(r));
                        PQclear(r);
                    }
                };
                Cost costs[3];
                inTurns(i + static_cast<std::size_t>(round), meters, call, costs);
                for (std::size_t who = 0; who < 3; ++who) {
                    best[who][i] = std::min(best[who][i], costs[who].wall);
                    cpu[who].push_back(costs[who].cpu);
                }
            }
        }
        double wall[3] = {0, 0, 0}, cpuMedian[3];
        for (std::size_t who = 0; who < 3; ++who) {
            for (double b : best[who]) wall[who] += b / static_cast<double>(starts.size());
            cpuMedian[who] = median(cpu[who]);
        }
        if (bytes == 1) std::puts("");
        std::printf("  %-32s page (rows %zu / %zu / %zu)\n", k.name, rows[0], rows[1], rows[2]);
        for (std::size_t who = 0; who < 2; ++who)
            std::printf("    %-5s / plain  wall %6.1f / %6.1f us ratio %.2f | cpu %6.1f / %6.1f us ratio %.2f\n",
                        kContenders[who], wall[who], wall[2], wall[who] / wall[2], cpuMedian[who], cpuMedian[2],
                        cpuMedian[who] / cpuMedian[2]);
    }
}

void newRecords(PgStore& store, Lists& lists, PGconn* raw) {
    constexpr int kCount = 100;
    const std::string app = std::to_string(kApplicationId);
    PQclear(PQprepare(raw, "begin", "BEGIN ISOLATION LEVEL READ COMMITTED", 0, nullptr));
    PQclear(PQprepare(raw, "lock", ("SELECT pg_advisory_xact_lock(" + app + ", 18)").c_str(), 0, nullptr));
    PQclear(PQprepare(raw, "add",
                      "INSERT INTO dorvenki(pl_id, vid_plateza) SELECT coalesce(max(pl_id), 0) + 1, 'электронно' "
                      "FROM dorvenki WHERE pl_id <> 0",
                      0, nullptr));
    PQclear(PQprepare(raw, "commit", "COMMIT", 0, nullptr));
    // The payee the new orders name.
    if (lists.files.PrepareNew(lists.task, FileId::DataFile) != ResultOk ||
        lists.files.AddNew(lists.task, FileId::DataFile) != ResultOk)
        std::fprintf(stderr, "lists: the payee was not stored\n");
    const std::int32_t payee = lists.task.DTF.POLUCH_ID;
    Meter storeMeter(store.serverProcess()), listsMeter(lists.serverPid), plainMeter(PQbackendPID(raw));
    Meter* meters[] = {&storeMeter, &listsMeter, &plainMeter};
    auto call = [&](std::size_t who) {
        if (who == 0) {
            std::int64_t highest = 0, position = 0;
            DorvenkiRecord r;
            r.applyInitialValues();
            bool ok = store.begin({}) && store.lockNumbering();
            ok = ok && store.highest(KeyId::DOR_ONID, highest) != StoreStatus::Failed;
            r.PL_ID = static_cast<std::uint32_t>(highest + 1);
            ok = ok && store.insert(r, position) && store.commit();
            if (!ok) std::fprintf(stderr, "store: %s\n", store.lastSqlState().c_str());
        } else if (who == 1) {
            // What a new order costs the program: its number reserved, then the record stored over it
            // once its payee has been found.
            bool ok = lists.files.PrepareNew(lists.task, FileId::Dorvenki) == ResultOk;
            lists.task.DOR.POLUCHATEL_ID = payee;
            if (!ok || lists.files.AddNew(lists.task, FileId::Dorvenki) != ResultOk)
                std::fprintf(stderr, "lists: a new order failed\n");
        } else {
            for (const char* st : {"begin", "lock", "add", "commit"}) PQclear(PQexecPrepared(raw, st, 0, nullptr, nullptr, nullptr, 0));
        }
    };
    // One record each in turn; the medians of each side's times.
    std::vector<double> wall[3], cpu[3];
    for (int i = 0; i < kCount * kRounds; ++i) {
        Cost costs[3];
        inTurns(static_cast<std::size_t>(i), meters, call, costs);
        for (std::size_t who = 0; who < 3; ++who) {
            wall[who].push_back(costs[who].wall);
            cpu[who].push_back(costs[who].cpu);
        }
    }
    std::printf("  %-32s new record\n", "reserve a number (lists: and store)");
    for (std::size_t who = 0; who < 2; ++who)
        std::printf("    %-5s / plain  wall %6.1f / %6.1f us ratio %.2f | cpu %6.1f / %6.1f us ratio %.2f\n",
                    kContenders[who], median(wall[who]), median(wall[2]), median(wall[who]) / median(wall[2]),
                    median(cpu[who]), median(cpu[2]), median(cpu[who]) / median(cpu[2]));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
    if (sizes.empty()) sizes = {1000, 1000000};
    OrdersOnServer db;
    if (!db.store) return db.missing();
    PgStore& store = *db.store;
    PGconn* raw = db.raw;
    const ServerOptions& options = db.options;
    std::printf("store / plain libpq over the Unix socket, %d rounds, each %d pages of %d orders; cpu: client and its "
                "server process\n",
                kRounds, kStarts, kPage);
    Lists lists(options.conninfo, raw);
    if (lists.serverPid == 0) {
        std::printf("the lists' connection was not found\n");
        return 1;
    }
    for (long n : sizes) {
        fill(raw, n);
        std::printf("%ld orders\n", n);
        pages(store, lists, raw, n);
        newRecords(store, lists, raw);
    }
    return 0;
}
