// The list filter at 1 000 000 orders, all figures from one run:
//  - a 20-row page read under a filter that passes about 10 % of the orders, against the same page
//    read without a filter (goal <= 10x);
//  - a filter that passes nothing, for each operator: filling a page (which reads the whole key)
//    against a raw SQLite scan of the same key with the same condition in SQL, value bound
//    (goal <= 1.1x).
//   filter_bench [folder [operator]]   (default: a fresh folder under /tmp, removed at the end; every
//   operator). Under callgrind, compare the inclusive counts of fillPage and RawScan::run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "lists/filterfields.h"
#include "lists/listfilter.h"
#include "bench/support/orderfile.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;
using bench::check;
using bench::kOrders;

namespace {

constexpr int kPage = 20;

// The order list's columns as the list registers them: header, picture, field number.
void registerOrderColumns(ListFilter<DorvenkiRecord>& f, const LongDateMask& mask) {
    const struct {
        const char* header;
        const char* picture;
    } columns[] = {
        {"№ П.П.", "@n_4"},      {"pl data", "@D18B"},          {"Вид платежа", "@s20"}, {"Получатель", "@n_4"},
        {"Сумма", "@s20"},       {"Сумма прописью", "@s200"},   {"ВИД оплаты", "@s10"},  {"Назначение платежа", "@s200"},
        {"Наз. пл.", "@s20"},    {"Код", "@s10"},               {"Срок платежа:", "@s20"}, {"Очер. плат.", "@s20"},
        {"Рез. поле", "@s20"},
    };
    int field = 0;
    for (const auto& c : columns) addFilterField(f, cp1251(c.header), *Picture::parse(c.picture, &mask), field++);
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

// Next pages from start rows spread over the file, the sides taking turns batch by batch.
void measurePageReads(KeyedView<DorvenkiRecord>& view, const ListFilter<DorvenkiRecord>& fields, int n) {
    std::mt19937 rng(7);
    std::vector<PageRow<DorvenkiRecord>> starts;
    for (int i = 0; i < 512; ++i)
        if (auto row = view.reread(1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(n - 5000))))
            starts.push_back(*row);
    struct Subject {
        const char* label;
        FilterCondition condition;
    } subjects[] = {
        {"\"Получатель\" <= 100", {cp1251("Получатель"), FilterOperator::AtMost, "100"}},
        {"\"Сумма\" begins with 1", {cp1251("Сумма"), FilterOperator::BeginsWith, "1"}},
        {"\"Назначение платежа\" contains ^№ 1", {cp1251("Назначение платежа"), FilterOperator::Contains, cp1251("^№ 1")}},
    };
    const int batches = 31, per = 32;
    volatile std::size_t sink = 0;
    for (const Subject& s : subjects) {
        auto predicate = *fields.predicate({s.condition}, {2024, 3, 15});
        std::vector<double> plain, filtered;
        std::size_t passed = 0, read = 0;
        for (int b = 0; b < batches; ++b) {
            view.setFilter({});
            auto t0 = Clock::now();
            for (int k = 0; k < per; ++k) sink = sink + view.after(starts[static_cast<std::size_t>(b * per + k) % starts.size()], kPage).size();
            auto t1 = Clock::now();
            // Counting, with the fields named as the list's own predicate names them.
            view.setFilter(FieldFilter<DorvenkiRecord>{*fields.fieldsRead({s.condition}), [&](const DorvenkiRecord& r) {
                                                           ++read;
                                                           bool ok = predicate(r);
                                                           passed += ok;
                                                           return ok;
                                                       }});
            for (int k = 0; k < per; ++k) sink = sink + view.after(starts[static_cast<std::size_t>(b * per + k) % starts.size()], kPage).size();
            auto t2 = Clock::now();
            plain.push_back(micros(t0, t1) / per);
            filtered.push_back(micros(t1, t2) / per);
        }
        view.setFilter({});
        double p = median(plain), f = median(filtered);
        std::printf("page of %d, key DOR:ONID, filter %s (passes %.1f %%): %.1f us, unfiltered %.1f us, ratio %.2f "
                    "(goal <= 10)\n",
                    kPage, s.label, 100.0 * static_cast<double>(passed) / static_cast<double>(read), f, p, f / p);
    }
}

// What plain SQLite does for the same fill: the same key's index and order, every column of the
// rows that pass, the condition in SQL with the value bound.
struct RawScan {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    RawScan(const std::string& file, const std::string& condition) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        // No memory map, as the store opens its files.
        sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
        std::string sql = "SELECT rowid, version, PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, VID_OPL, "
                          "NAZN_PL, NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE FROM DORVENKI INDEXED BY DOR_ONID "
                          "WHERE PL_ID <> 0 AND " + condition + " ORDER BY PL_ID, rowid LIMIT 20";
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    }
    ~RawScan() {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    [[gnu::noinline]] int run(const std::string& utf8Value) {
        sqlite3_bind_text(st, 1, utf8Value.c_str(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 15; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
            ++rows;
        }
        sqlite3_reset(st);
        return rows + static_cast<int>(bytes & 1);
    }
};

// What a store that decodes only the column a filter reads, before it tests the row, would cost:
// the same key's order, one column read and converted, the condition tested by our own matcher.
struct OneColumnScan {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    OneColumnScan(const std::string& file, const std::string& column) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        // No memory map, as the store opens its files.
        sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
        std::string sql = "SELECT rowid, " + column + " FROM DORVENKI INDEXED BY DOR_ONID WHERE PL_ID <> 0 "
                          "ORDER BY PL_ID, rowid";
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    }
    ~OneColumnScan() {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    [[gnu::noinline]] int run(const ValueMatcher& matcher) {
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
                if (matcher.matchNumber(sqlite3_column_int64(st, 1)) && ++rows == kPage) break;
                continue;
            }
            const auto* p = sqlite3_column_text(st, 1);
            const int size = sqlite3_column_bytes(st, 1);
            // Two-byte sequences only: every text of this file is Cyrillic or ASCII.
            char buf[256];
            std::size_t n = 0;
            for (int k = 0; k < size && n < sizeof buf; ++n) {
                if (p[k] < 0x80) {
                    buf[n] = static_cast<char>(p[k++]);
                } else {
                    buf[n] = static_cast<char>(byteOf(static_cast<char32_t>(((p[k] & 0x1F) << 6) | (p[k + 1] & 0x3F))));
                    k += 2;
                }
            }
            if (matcher.matchText(std::string_view(buf, n)) && ++rows == kPage) break;
        }
        sqlite3_reset(st);
        return rows;
    }
};

// Out of line, so that callgrind counts the fill by itself.
[[gnu::noinline]] std::size_t fillPage(KeyedView<DorvenkiRecord>& view) { return view.first(kPage).size(); }

void measureEmptyFill(KeyedView<DorvenkiRecord>& view, const ListFilter<DorvenkiRecord>& fields,
                      const std::string& file, const LongDateMask& mask, const std::string& only) {
    // The file's dates end before 75 000 and its payees are numbered from 1; every order is paid "01".
    const std::string afterAll = mask.format(75000);
    struct Subject {
        const char* op;
        const char* label;
        FilterCondition condition;
        std::string sql, utf8Value, column;
    } subjects[] = {
        {"contains", "\"Назначение платежа\" contains a text no order holds",
         {cp1251("Назначение платежа"), FilterOperator::Contains, cp1251("Штраф")}, "instr(NAZN_PL, ?1) > 0", "Штраф",
         "NAZN_PL"},
        {"begins", "\"Назначение платежа\" begins with a text no order does",
         {cp1251("Назначение платежа"), FilterOperator::BeginsWith, cp1251("Штраф")},
         "substr(NAZN_PL, 1, length(?1)) = ?1", "Штраф", "NAZN_PL"},
        {"not-equal", "\"ВИД оплаты\" other than the one every order has",
         {cp1251("ВИД оплаты"), FilterOperator::NotEqual, "01"}, "VID_OPL <> ?1", "01", "VID_OPL"},
        {"equal", "\"Сумма\" = a sum no order has", {cp1251("Сумма"), FilterOperator::Equal, "5,5"}, "SUMMA = ?1", "5,5",
         "SUMMA"},
        {"at-most", "\"Получатель\" <= 0", {cp1251("Получатель"), FilterOperator::AtMost, "0"}, "POLUCHATEL_ID <= ?1",
         "0", "POLUCHATEL_ID"},
        {"at-least", "\"pl data\" >= a date after the last order",
         {"pl data", FilterOperator::AtLeast, afterAll}, "PL_DATA >= ?1", "75000", "PL_DATA"},
    };
    for (Subject& s : subjects) {
        if (!only.empty() && only != s.op) continue;
        RawScan raw(file, s.sql);
        OneColumnScan oneColumn(file, s.column);
        auto matcher = *ValueMatcher::make(fields.find(s.condition.field)->picture, s.condition.op, s.condition.value,
                                           {2024, 3, 15});
        view.setFilter(*fields.predicate({s.condition}, {2024, 3, 15}));
        std::vector<double> ours, plain, lean;
        volatile std::size_t sink = 0;
        for (int b = 0; b < 5; ++b) {
            auto t0 = Clock::now();
            sink = sink + fillPage(view);
            auto t1 = Clock::now();
            sink = sink + static_cast<std::size_t>(raw.run(s.utf8Value));
            auto t2 = Clock::now();
            sink = sink + static_cast<std::size_t>(oneColumn.run(matcher));
            auto t3 = Clock::now();
            ours.push_back(micros(t0, t1) / 1000);
            plain.push_back(micros(t1, t2) / 1000);
            lean.push_back(micros(t2, t3) / 1000);
        }
        view.setFilter({});
        double o = median(ours), p = median(plain), l = median(lean);
        std::printf("fill under a filter passing nothing, %s: %.0f ms, raw SQLite scan %.0f ms, ratio %.2f "
                    "(goal <= 1.1); decoding only the filtered column %.0f ms, ratio %.2f\n",
                    s.label, o, p, o / p, l, l / p);
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::OrderBenchFiles bench(argc, argv, "filter-bench");
    ListFilter<DorvenkiRecord> fields;
    registerOrderColumns(fields, bench.mask);
    auto view = bench.files.orderView(bench.task, KeyId::DOR_ONID);
    const std::string only = argc > 2 ? argv[2] : "";
    if (only.empty()) measurePageReads(*view, fields, kOrders);
    measureEmptyFill(*view, fields, bench.file, bench.mask, only);
    return 0;
}
