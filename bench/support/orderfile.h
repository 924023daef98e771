/*
 * Makes an order file of a million rows and opens it for a bench. OrderBenchFiles settles the
 * folder, has FileAccess open and close the file once so that the table exists, lets fillOrders
 * insert the rows through a plain SQLite connection, and then keeps the file open until its
 * destructor. A file that is already large enough skips the filling. Message boxes are answered in
 * code, so a run does not stop for a user.
 */
#pragma once
// A payment order file as a year of typing leaves it, for the benchmarks that read 1 000 000 orders.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"

namespace dorv::bench {

constexpr int kOrders = 1000000;

class SilentAnswerer : public MessageAnswerer {
public:
    ButtonRole ask(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "unexpected box: %s\n", toUtf8(box.text).c_str());
        return box.defaultButton;
    }
};

// DONE and ROW count as success because sqlite3_step answers with them; another code prints the
// connection's last message and ends the process.
inline void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Orders as a year of typing leaves them: ~550 a day, 1 000 payees, every text column filled.
inline void fillOrders(const std::string& file, int count = kOrders) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    // One transaction around the whole fill spares a commit per row. A negative cache_size counts
    // KiB, so this allows about 200 MB of pages.
    check(sqlite3_exec(db, "PRAGMA cache_size = -200000; BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO DORVENKI(PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, "
                             "VID_OPL, NAZN_PL, NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE, version) "
                             "VALUES(?1, ?2, 'электронно', ?3, ?4, 'Сто двадцать три рубля 45 копеек', '01', ?5, "
                             "'', '', '', '6', '', 0)",
                             -1, &st, nullptr),
          db);
    // The constant seed gives the same rows on each run, which keeps timings comparable.
    std::mt19937 rng(42);
    for (int i = 1; i <= count; ++i) {
        sqlite3_bind_int64(st, 1, i);
        // Integer division: rows 1 to 549 get 73000, row 550 gets 73001.
        sqlite3_bind_int64(st, 2, 73000 + i / 550);
        sqlite3_bind_int64(st, 3, 1 + rng() % 1000);
        std::string sum = std::to_string(rng() % 1000000) + ",00";
        sqlite3_bind_text(st, 4, sum.c_str(), -1, SQLITE_TRANSIENT);
        std::string purpose = "Оплата по договору поставки № " + std::to_string(rng() % 10000) + " от 01.02.2003, без НДС";
        sqlite3_bind_text(st, 5, purpose.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    // sqlite3_close refuses a connection that still has statements, so this goes first.
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// As a base class it is built before the members of OrderBenchFiles, so the texts are installed
// when errors and mask take locale.
struct StandardLocale {
    LocaleTexts locale;
    StandardLocale() { locale.installStandard(); }
};

// The order file of a bench, in the folder its first argument names (kept, and filled only once), or
// in a fresh one under /tmp removed at the end; open for use by the order list's task.
struct OrderBenchFiles : StandardLocale {
    // Members are built in this order: own decides folder, and folder decides file and files.
    bool own;
    std::filesystem::path folder;
    SilentAnswerer answerer;
    ErrorManager errors{locale, answerer, [] { std::exit(1); }};
    LongDateMask mask{kDefaultLongDatePattern, DateOrder::DayMonthYear, locale};
    std::string file;
    FileAccess files;
    Task task{"BrowseDorvenki"};

    OrderBenchFiles(int argc, char** argv, const char* name)
        : own(argc < 2),
          folder(own ? std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))
                     : std::filesystem::path(argv[1])),
          file(made(folder) / "DORVENKI.DAT"), files(errors, folder.string()) {
        namespace fs = std::filesystem;
        // exists comes first because file_size throws for an absent file. Below 100 bytes an
        // order, 100 000 000 in total, the file counts as unfilled and is made anew.
        if (!fs::exists(file) || fs::file_size(file) < static_cast<std::uintmax_t>(kOrders) * 100) {
            fs::remove(file);
            files.OpenForUse(task, FileId::Dorvenki);
            files.CloseAfterUse(task, FileId::Dorvenki);
            auto t0 = std::chrono::steady_clock::now();
            fillOrders(file);
            std::printf("filled %d orders in %.1f s\n", kOrders,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        files.OpenForUse(task, FileId::Dorvenki);
    }
    ~OrderBenchFiles() {
        files.CloseAfterUse(task, FileId::Dorvenki);
        if (own) std::filesystem::remove_all(folder);
    }

private:
    // Runs while file is initialised, so the folder exists before files is given its path.
    static std::filesystem::path made(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        return folder;
    }
};

} // namespace dorv::bench
