// "&Итоги" at 1 000 000 orders, all figures from one run: the count and total of the orders under a
// filter, against plain SQLite computing the same sum with the same predicate in SQL (values bound,
// prepared once, the same key's order, no memory map, as the store opens its files). Goal <= 1.5x.
//   ordertotals_bench [folder [subject]]   (default: a fresh folder under /tmp, removed at the end; every
//   subject: none, date, sum). Under callgrind, compare the inclusive counts of totalOrders and RawTotal::run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/localetexts.h"
#include "base/money.h"
#include "bench/support/orderfile.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "lists/filterfields.h"
#include "registers/orders/orderlist.h"
#include "registers/orders/ordertotals.h"

using namespace dorv;
using namespace dorv::bench;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The floor: the sums read straight from the rows SQL passes, each read as money.
struct RawTotal {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    RawTotal(const std::string& file, const std::string& sql) {
        check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), db);
        check(sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db);
    }
    ~RawTotal() {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    [[gnu::noinline]] std::pair<std::int64_t, std::int64_t> run(const std::vector<std::int64_t>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) sqlite3_bind_int64(st, static_cast<int>(i + 1), values[i]);
        std::int64_t count = 0, kopecks = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++count;
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (AmountReading a = readAmount(std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)))))
                kopecks += a.kopecks;
        }
        sqlite3_reset(st);
        return {count, kopecks};
    }
};

} // namespace

int main(int argc, char** argv) {
    OrderBenchFiles bench(argc, argv, "totals-bench");
    ListFilter<DorvenkiRecord> fields;
    addFilterColumns(fields, orderListDescription().columns, &bench.mask);
    const LongDateMask& mask = bench.mask;
    const std::string& file = bench.file;
    // The file's dates run from 73 000 over about five years: one year of them, and every order.
    const StandardDate from = 73000 + 365, to = 73000 + 2 * 365 - 1;
    const std::string shownFrom = mask.format(from), shownTo = mask.format(to);
    struct Subject {
        const char* name;
        const char* label;
        std::vector<FilterCondition> conditions;
        std::string sql;
        std::vector<std::int64_t> values;
    } subjects[] = {
        {"none", "no filter", {}, "SELECT SUMMA FROM DORVENKI INDEXED BY DOR_ONID WHERE PL_ID <> 0 ORDER BY PL_ID, rowid", {}},
        {"date", "\"pl data\" within one year",
         {{"pl data", FilterOperator::AtLeast, shownFrom}, {"pl data", FilterOperator::AtMost, shownTo}},
         "SELECT SUMMA FROM DORVENKI INDEXED BY DOR_ONID WHERE PL_ID <> 0 AND PL_DATA >= ?1 AND PL_DATA <= ?2 "
         "ORDER BY PL_ID, rowid",
         {from, to}},
        {"sum", "\"Сумма\" >= 500000",
         {{cp1251("Сумма"), FilterOperator::AtLeast, "500000"}},
         "SELECT SUMMA FROM DORVENKI INDEXED BY DOR_ONID WHERE PL_ID <> 0 AND "
         "CAST(replace(SUMMA, ',', '.') AS REAL) >= ?1 ORDER BY PL_ID, rowid",
         {500000}},
    };
    auto view = bench.files.orderView(bench.task, KeyId::DOR_ONID);
    const std::string only = argc > 2 ? argv[2] : "";
    for (Subject& s : subjects) {
        if (!only.empty() && only != s.name) continue;
        auto predicate = fields.predicate(s.conditions, {2024, 3, 15});
        if (!predicate) return std::fprintf(stderr, "filter refused\n"), 1;
        RawTotal raw(file, s.sql);
        std::vector<double> ours, plain;
        OrderTotals t;
        std::pair<std::int64_t, std::int64_t> r;
        for (int b = 0; b < 5; ++b) {
            auto t0 = Clock::now();
            t = totalOrders(*view, *predicate);
            auto t1 = Clock::now();
            r = raw.run(s.values);
            auto t2 = Clock::now();
            ours.push_back(ms(t0, t1));
            plain.push_back(ms(t1, t2));
        }
        if (t.count != r.first || t.kopecks != r.second)
            std::fprintf(stderr, "totals differ: %lld/%lld against %lld/%lld\n", static_cast<long long>(t.count),
                         static_cast<long long>(t.kopecks), static_cast<long long>(r.first), static_cast<long long>(r.second));
        const double o = median(ours), p = median(plain);
        std::printf("totals of %d orders, key DOR:ONID, %s (%lld pass): %.0f ms, plain SQLite %.0f ms, ratio %.2f "
                    "(goal <= 1.5)\n",
                    kOrders, s.label, static_cast<long long>(t.count), o, p, o / p);
    }
    return 0;
}
