#pragma once
// A payment order file as a year of typing leaves it, for the benchmarks that read 1 000 000 orders.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sqlite3.h>
#include <string>

#include "base/cp1251.h"
#include "base/messagerequest.h"

namespace dorv::bench {

constexpr int kOrders = 1000000;

class SilentAnswerer : public MessageAnswerer {
public:
    ButtonRole ask(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "unexpected box: %s\n", toUtf8(box.text).c_str());
        return box.defaultButton;
    }
};

inline void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Orders as a year of typing leaves them: ~550 a day, 1 000 payees, every text column filled.
inline void fillOrders(const std::string& file) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    check(sqlite3_exec(db, "PRAGMA cache_size = -200000; BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO DORVENKI(PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, "
                             "VID_OPL, NAZN_PL, NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE, version) "
                             "VALUES(?1, ?2, 'электронно', ?3, ?4, 'Сто двадцать три рубля 45 копеек', '01', ?5, "
                             "'', '', '', '6', '', 0)",
                             -1, &st, nullptr),
          db);
    std::mt19937 rng(42);
    for (int i = 1; i <= kOrders; ++i) {
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_int64(st, 2, 73000 + i / 550);
        sqlite3_bind_int64(st, 3, 1 + rng() % 1000);
        std::string sum = std::to_string(rng() % 1000000) + ",00";
        sqlite3_bind_text(st, 4, sum.c_str(), -1, SQLITE_TRANSIENT);
        std::string purpose = "Оплата по договору поставки № " + std::to_string(rng() % 10000) + " от 01.02.2003, без НДС";
        sqlite3_bind_text(st, 5, purpose.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

} // namespace dorv::bench
