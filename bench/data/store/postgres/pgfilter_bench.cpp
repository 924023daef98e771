// The list filter on the database server, a filter passing nothing over a large table, all figures from
// one run on a private server over its Unix socket: filling a 20-row page by the number key (which
// reads the whole key)
//   - through the store, the conditions the server can test sent with the query;
//   - through the store, every row's filtered columns crossing to be tested by the client (as before);
//   - by plain libpq: the same key's order, every column of the rows that pass, the condition in SQL
//     with its value bound.
// Usage: pgfilter_bench [orders [rounds]]   (default 1000000 5)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "bench/support/pgbench.h"
#include "data/datepicture.h"
#include "data/store/postgres/pgstore.h"
#include "lists/filterfields.h"
#include "lists/listfilter.h"
#include "registers/orders/orderlist.h"
#include "tests/support/pgserver.h"

using namespace dorv;
using namespace dorv::bench;

namespace {

constexpr int kPage = 20;

// Orders as a year of typing leaves them; every one paid "01", none fined, dates from 70000 on.
void fill(PGconn* admin, long n) {
    exec(admin, "INSERT INTO dorvenki(pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, vid_opl, nazn_pl, oher_pl) "
                "SELECT g, 70000 + g / 550, 'электронно', 1 + g % 997, (g * 7 % 100000)::text || ',00', "
                "'Сто двадцать три рубля 45 копеек', '01', 'Оплата по договору поставки № ' || g % 10000 || "
                "' от 01.02.2003, без НДС', '6' FROM generate_series(1, " + std::to_string(n) + ") g");
    exec(admin, "VACUUM ANALYZE dorvenki");
}

const char* kColumns = "pos, version, pl_id, pl_data, vid_plateza, poluchatel_id, summa, summaprop, vid_opl, nazn_pl, "
                       "naz_pl, kod, srok_pl, oher_pl, rez_pole, status, kbk, oktmo, osnov, period, nomer_dok, data_dok, tip_pl";

struct Subject {
    const char* op;
    const char* label;
    FilterCondition condition;
    const char* sql; // the plain client's condition on $1
    std::string value;
};

} // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    OrdersOnServer db;
    if (!db.store) return db.missing();
    PgStore& store = *db.store;
    PGconn* raw = db.raw;
    fill(raw, n);

    LocaleTexts texts;
    texts.installStandard();
    LongDateMask mask(kDefaultLongDatePattern, DateOrder::DayMonthYear, texts);
    ListFilter<DorvenkiRecord> fields;
    addFilterColumns(fields, orderListDescription().columns, &mask);
    const Subject subjects[] = {
        {"contains", "\"Назначение платежа\" contains a text no order holds",
         {cp1251("Назначение платежа"), FilterOperator::Contains, cp1251("Штраф")}, "strpos(nazn_pl, $1) > 0", "Штраф"},
        {"begins", "\"Назначение платежа\" begins with a text no order does",
         {cp1251("Назначение платежа"), FilterOperator::BeginsWith, cp1251("Штраф")}, "starts_with(nazn_pl, $1)", "Штраф"},
        {"not-equal", "\"ВИД оплаты\" other than the one every order has",
         {cp1251("ВИД оплаты"), FilterOperator::NotEqual, "01"}, "vid_opl <> $1", "01"},
        {"equal", "\"ВИД оплаты\" = one no order has", {cp1251("ВИД оплаты"), FilterOperator::Equal, "02"},
         "vid_opl = $1", "02"},
        {"at-most", "\"pl data\" <= a date before the first order", {"pl data", FilterOperator::AtMost, mask.format(69999)},
         "pl_data <= $1", "69999"},
        {"at-least", "\"Получатель\" >= a number past the last payee",
         {cp1251("Получатель"), FilterOperator::AtLeast, "998"}, "poluchatel_id >= $1", "998"},
        // A sum compares as money: not told to the server.
        {"sum", "\"Сумма\" = a sum no order has (the client's own test)", {cp1251("Сумма"), FilterOperator::Equal, "5,5"},
         "summa = $1", "5,5"},
    };
    std::printf("%ld orders, fill of %d rows by the number key under a filter passing nothing, %d rounds; wall: median, "
                "cpu: client and its server process, median\n",
                n, kPage, rounds);
    Meter storeMeter(store.serverProcess()), plainMeter(PQbackendPID(raw));
    for (const Subject& s : subjects) {
        if (argc > 3 && std::string(argv[3]) != s.op) continue;
        const auto pushed = *fields.predicate({s.condition}, {2024, 3, 15});
        const FieldFilter<DorvenkiRecord> clientOnly(*pushed.fields(), pushed);
        const std::string sql = std::string("SELECT ") + kColumns + " FROM dorvenki WHERE pl_id <> 0 AND " + s.sql +
                                " ORDER BY pl_id LIMIT " + std::to_string(kPage);
        PQclear(PQprepare(raw, s.op, sql.c_str(), 1, nullptr));
        std::vector<double> wall[3], cpu[3];
        std::size_t rows = 0;
        for (int round = 0; round < rounds; ++round)
            // Taking turns at going first.
            for (int j = 0; j < 3; ++j) {
                const int who = (round + j) % 3;
                Cost c;
                if (who < 2) {
                    c = storeMeter([&] {
                        std::vector<PageRow<DorvenkiRecord>> page;
                        store.fetch(KeyId::DOR_ONID, PgStore::Seek::First, {}, 0, kPage, who == 0 ? pushed : clientOnly, page);
                        rows += page.size();
                    });
                } else {
                    c = plainMeter([&] {
                        const char* values[] = {s.value.c_str()};
                        PGresult* r = PQexecPrepared(raw, s.op, 1, values, nullptr, nullptr, 0);
                        rows += static_cast<std::size_t>(PQntuples(r));
                        PQclear(r);
                    });
                }
                wall[who].push_back(c.wall / 1000);
                cpu[who].push_back(c.cpu / 1000);
            }
        const double w[3] = {median(wall[0]), median(wall[1]), median(wall[2])};
        const double p[3] = {median(cpu[0]), median(cpu[1]), median(cpu[2])};
        std::printf("%s%s: rows %zu\n  told to the server  %7.1f ms ratio %5.2f | cpu %7.1f ms ratio %5.2f\n"
                    "  client's own test   %7.1f ms ratio %5.2f | cpu %7.1f ms ratio %5.2f\n"
                    "  plain libpq         %7.1f ms            | cpu %7.1f ms\n",
                    s.label, " (goal <= 1.1)", rows, w[0], w[0] / w[2], p[0], p[0] / p[2], w[1], w[1] / w[2], p[1],
                    p[1] / p[2], w[2], p[2]);
    }
    return 0;
}
