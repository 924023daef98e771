// Page reads and new records through the store against the raw SQLite statements they stand for,
// at 1 000, 100 000 and 1 000 000 orders. Wall-clock medians of interleaved batches, all in one run.
//   store_bench [folder]   (default: a fresh folder under /tmp, removed at the end)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "app/localetexts.h"
#include "data/cp1251.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

// Lets the store run unattended: a message box is answered at once with its default button, and
// its text goes to stderr so that it shows up beside the figures.
class SilentAnswerer : public MessageAnswerer {
public:
    ButtonRole ask(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "unexpected box: %s\n", toUtf8(box.text).c_str());
        return box.defaultButton;
    }
};

// Median time of one call, in microseconds, over batches of `perBatch` calls.
double medianMicros(int batches, int perBatch, const std::function<void(int)>& op) {
    // One entry per batch, already divided by perBatch. Timing a whole batch keeps the clock's own
    // cost small against the calls.
    std::vector<double> times;
    // Runs on across batches, so op sees each number once: 9 batches of 10 give 0 to 89.
    int i = 0;
    for (int b = 0; b < batches; ++b) {
        auto start = Clock::now();
        for (int k = 0; k < perBatch; ++k) op(i++);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / perBatch);
    }
    // Only the middle element has to be in place, so a full sort is not needed. With 9 batches
    // that is index 4, the fifth smallest; an even count gives the upper of the two middle values.
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// Takes the three codes that mean success for the calls here: OK from open, prepare and exec, ROW
// and DONE from step. Anything else ends the bench, since figures after a failed statement would
// mean nothing.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Fills DORVENKI.DAT (laid out by the program) with n orders entered day by day, ~550 a day, one in
// ten dated up to a month back, 1 000 payees.
void fillOrders(const std::string& file, int n) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    // A negative cache_size is in KiB, so this is about 200 MB. The single transaction spares a
    // commit, with its disk sync, for each row.
    check(sqlite3_exec(db, "PRAGMA cache_size = -200000; BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO DORVENKI(PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, "
                             "NAZN_PL, version) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)",
                             -1, &st, nullptr),
          db);
    // A fixed seed, so every fill of the same size writes the same orders.
    std::mt19937 rng(42);
    const std::string type = "электронно", words = "Сто двадцать три рубля 45 копеек",
                      purpose = "Оплата по договору поставки № 17 от 01.02.2003, без НДС";
    for (int i = 1; i <= n; ++i) {
        sqlite3_bind_int64(st, 1, i);
        // Integer division keeps 550 numbers on one day: orders 550 to 1099 fall on 73001, and
        // order 1000000 on 74818.
        int day = 73000 + i / 550;
        // Moves about one order in ten back by 0 to 29 days, so date order and number order
        // differ. The second draw is made only when the first one hits.
        if (rng() % 10 == 0) day -= static_cast<int>(rng() % 30);
        sqlite3_bind_int64(st, 2, day);
        sqlite3_bind_text(st, 3, type.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 4, 1 + rng() % 1000);
        std::string sum = std::to_string(rng() % 1000000) + ".00";
        // SQLite copies this text because sum ends with the iteration. The other strings outlive
        // the statement and are bound without a copy.
        sqlite3_bind_text(st, 5, sum.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, words.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, purpose.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    // The statement must go before sqlite3_close, which refuses to close a connection that still
    // has statements.
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The raw statement a page read stands for: prepared once, every column of 20 rows read.
struct RawPager {
    sqlite3* db = nullptr;
    sqlite3_stmt *next, *prev, *first, *last, *seek;
    std::string column;

    // Prepares the five statements for one key column. The where text is the fixed condition of
    // the key, "1" when every row belongs to it; each statement adds its own condition after the
    // AND.
    RawPager(const std::string& file, const char* keyColumn, const char* where) : column(keyColumn) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        std::string head = "SELECT rowid, version, PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, "
                           "VID_OPL, NAZN_PL, NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE FROM DORVENKI WHERE " +
                           std::string(where) + " AND ";
        auto prep = [&](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
            return st;
        };
        // Comparing the pair (key, rowid) keeps the place among equal keys: after day 73000, rowid
        // 500 come the later rowids of that day, then the next day. Comparing the key alone would
        // skip the rest of the day.
        next = prep(head + "(" + column + ", rowid) > (?1, ?2) ORDER BY " + column + ", rowid LIMIT 20");
        // Descending order makes LIMIT take the 20 rows nearest to the start; they arrive nearest
        // first, not in page order.
        prev = prep(head + "(" + column + ", rowid) < (?1, ?2) ORDER BY " + column + " DESC, rowid DESC LIMIT 20");
        // The "1" only completes the AND that head ends with.
        first = prep(head + "1 ORDER BY " + column + ", rowid LIMIT 20");
        last = prep(head + "1 ORDER BY " + column + " DESC, rowid DESC LIMIT 20");
        seek = prep(head + column + " >= ?1 ORDER BY " + column + ", rowid LIMIT 20");
    }
    ~RawPager() {
        for (auto* st : {next, prev, first, last, seek}) sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Runs one page read and leaves the statement reset for the next call. The first and last
    // statements have no parameters and seek has one; SQLite refuses the surplus binds with
    // SQLITE_RANGE, which is ignored here.
    int run(sqlite3_stmt* st, std::int64_t key = 0, std::int64_t rowid = 0) {
        sqlite3_bind_int64(st, 1, key);
        sqlite3_bind_int64(st, 2, rowid);
        int rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // 15 is the number of columns in the select list of head, so both must change
            // together. Asking for the sizes makes SQLite fetch each column.
            for (int c = 0; c < 15; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
            ++rows;
        }
        sqlite3_reset(st);
        // Adding the lowest bit of the byte total makes the result depend on the column reads. A
        // full page therefore gives 20 or 21, so this is not a row count.
        return rows + static_cast<int>(bytes & 1);
    }
};

// Median microseconds of one call on each side, indexed by operation in the order of kOps.
struct PageFigures {
    double store[5], raw[5];
};
// The index is the op number in PageSubject's store and rawRead; a change of order here must be
// made in both switches too.
const char* kOps[5] = {"next page", "previous page", "first", "last", "seek"};

// Everything one file size needs for page reads: the store's view, the raw statements, start rows.
struct PageSubject {
    std::unique_ptr<KeyedView<DorvenkiRecord>> view;
    std::unique_ptr<RawPager> raw;
    std::vector<PageRow<DorvenkiRecord>> starts;
    bool byDate;

    PageSubject(FileAccess& files, Task& task, const std::string& file, KeyId key, int n)
        : view(files.orderView(task, key)), byDate(key == KeyId::DOR_ONDATA) {
        // By number, rows with PL_ID 0 are left out of the raw pages; by date every row counts.
        raw = std::make_unique<RawPager>(file, byDate ? "PL_DATA" : "PL_ID", byDate ? "1" : "PL_ID <> 0");
        // Start rows spread over the whole file, the same for both sides.
        std::mt19937 rng(7);
        // Tries 512 positions from 1 to n and keeps the rows that are found, so starts may hold
        // fewer than 512.
        for (int i = 0; i < 512; ++i)
            if (auto row = view->reread(1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(n))))
                starts.push_back(*row);
    }
    // Wraps around when i passes the last start row: with 512 rows, i = 513 gives row 1. At least
    // one start row must have been found, or the remainder would divide by zero.
    const PageRow<DorvenkiRecord>& pick(int i) const { return starts[static_cast<std::size_t>(i) % starts.size()]; }
    std::int64_t keyOf(const DorvenkiRecord& r) const { return byDate ? r.PL_DATA : r.PL_ID; }

    // Does operation op through the store's view. The page size is returned so that the caller can
    // use the result and the read is not dropped.
    std::size_t store(int op, int i) {
        DorvenkiRecord probe;
        switch (op) {
        case 0: return view->after(pick(i), 20).size();
        case 1: return view->before(pick(i), 20).size();
        case 2: return view->first(20).size();
        case 3: return view->last(20).size();
        default:
            // Both key fields are filled, so the same probe serves the view by date and the view
            // by number.
            probe.PL_DATA = pick(i).record.PL_DATA;
            probe.PL_ID = pick(i).record.PL_ID;
            return view->from(probe, 20).size();
        }
    }
    // The raw counterpart of store(): the same op and i start from the same row, with the row's
    // position used as the rowid that settles equal keys.
    std::size_t rawRead(int op, int i) {
        switch (op) {
        case 0: return static_cast<std::size_t>(raw->run(raw->next, keyOf(pick(i).record), pick(i).position));
        case 1: return static_cast<std::size_t>(raw->run(raw->prev, keyOf(pick(i).record), pick(i).position));
        case 2: return static_cast<std::size_t>(raw->run(raw->first));
        case 3: return static_cast<std::size_t>(raw->run(raw->last));
        default: return static_cast<std::size_t>(raw->run(raw->seek, keyOf(pick(i).record)));
        }
    }
};

// Takes the vector by value because nth_element reorders it. It must not be empty.
double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Batches of every size and of both sides take turns, so a change in the machine's load falls on all
// of them alike.
std::vector<PageFigures> measurePages(std::vector<PageSubject>& subjects) {
    const int batches = 41, per = 64;
    std::vector<PageFigures> figures(subjects.size());
    // Volatile, so the compiler has to carry out every addition and cannot discard the page reads
    // as unused.
    volatile std::size_t sink = 0;
    for (int op = 0; op < 5; ++op) {
        std::vector<std::vector<double>> store(subjects.size()), raw(subjects.size());
        for (int b = 0; b < batches; ++b) {
            for (std::size_t s = 0; s < subjects.size(); ++s) {
                auto t0 = Clock::now();
                // Both sides get the same numbers b * per + k, hence the same start rows: batch 2
                // uses 128 to 191.
                for (int k = 0; k < per; ++k) sink = sink + subjects[s].store(op, b * per + k);
                auto t1 = Clock::now();
                for (int k = 0; k < per; ++k) sink = sink + subjects[s].rawRead(op, b * per + k);
                auto t2 = Clock::now();
                store[s].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / per);
                raw[s].push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / per);
            }
        }
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            figures[s].store[op] = median(store[s]);
            figures[s].raw[op] = median(raw[s]);
        }
    }
    return figures;
}

// A new record through the store (reserve, then store) against an INSERT and an UPDATE on their own.
void measureNewRecord(FileAccess& files, Task& task, const std::string& file) {
    // 90 new records on each side. They stay in the file.
    const int batches = 9, per = 10;
    double store = medianMicros(batches, per, [&](int i) {
        files.PrepareNew(task, FileId::Dorvenki);
        task.DOR.SUMMA = std::to_string(i);
        files.AddNew(task, FileId::Dorvenki);
    });
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The store still has the same file open, so a lock it holds is waited for up to two seconds
    // instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    // No transaction is opened below, so the INSERT and the UPDATE each commit on their own, with
    // a rollback journal and full syncing.
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr, *update = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO DORVENKI(PL_ID, VID_PLATEZA, version) VALUES(?1, 'электронно', 0)", -1,
                             &insert, nullptr), db);
    check(sqlite3_prepare_v2(db, "UPDATE DORVENKI SET SUMMA = ?2, version = version + 1 WHERE rowid = ?1", -1, &update,
                             nullptr), db);
    std::int64_t number = 0;
    sqlite3_stmt* top = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT max(PL_ID) FROM DORVENKI", -1, &top, nullptr), db);
    // Starts far above the highest number present, so the raw inserts cannot meet a PL_ID already
    // in use. An empty table gives NULL, read as 0.
    if (sqlite3_step(top) == SQLITE_ROW) number = sqlite3_column_int64(top, 0) + 1000000;
    sqlite3_finalize(top);
    double raw = medianMicros(batches, per, [&](int i) {
        sqlite3_bind_int64(insert, 1, ++number);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
        sqlite3_bind_int64(update, 1, sqlite3_last_insert_rowid(db));
        std::string sum = std::to_string(i);
        sqlite3_bind_text(update, 2, sum.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(update), db);
        sqlite3_reset(update);
    });
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_close(db);
    std::printf("new record (reserve + store): store %.0f us, raw insert + update %.0f us, ratio %.2f (goal <= 2)\n",
                store, raw, store / raw);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    // Without an argument the bench works in a folder of its own and removes it at the end. A
    // folder given by the user is kept, so its filled files can serve the next run.
    const bool own = argc < 2;
    fs::path root = own ? fs::temp_directory_path() / ("store-bench-" + std::to_string(::getpid())) : fs::path(argv[1]);
    LocaleTexts locale;
    locale.installStandard();
    SilentAnswerer answerer;
    ErrorManager errors(locale, answerer, [] { std::exit(1); });

    std::vector<int> sizes = {1000, 100000, 1000000};
    // Held through pointers, so the references to files and task taken in the loop stay valid
    // while the vectors grow.
    std::vector<std::unique_ptr<FileAccess>> access;
    std::vector<std::unique_ptr<Task>> tasks;
    std::vector<PageSubject> numberSubjects, dateSubjects;
    for (int n : sizes) {
        fs::path folder = root / std::to_string(n);
        fs::create_directories(folder);
        std::string file = (folder / "DORVENKI.DAT").string();
        auto& files = *access.emplace_back(std::make_unique<FileAccess>(errors, folder.string()));
        auto& task = *tasks.emplace_back(std::make_unique<Task>("BrowseDorvenki"));
        // A file that is missing or too small for its order count is built anew; for 1000 orders
        // the limit is 150000 bytes. The existence test comes first because file_size throws on a
        // missing file.
        if (!fs::exists(file) || fs::file_size(file) < 100000 + static_cast<std::uintmax_t>(n) * 50) {
            fs::remove(file);
            // Opening and closing through the store lays out the table that fillOrders inserts
            // into, and the store has let go of the file before the bulk fill begins.
            files.OpenForUse(task, FileId::Dorvenki);
            files.CloseAfterUse(task, FileId::Dorvenki);
            auto t0 = Clock::now();
            fillOrders(file, n);
            std::printf("filled %d orders in %.1f s\n", n, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        files.OpenForUse(task, FileId::Dorvenki);
        // Only the smallest file is measured for new records, and before its page subjects are
        // made, so no records are added while pages are being timed.
        if (n == 1000) measureNewRecord(files, task, file);
        numberSubjects.emplace_back(files, task, file, KeyId::DOR_ONID, n);
        dateSubjects.emplace_back(files, task, file, KeyId::DOR_ONDATA, n);
    }
    std::vector<PageFigures> byNumber = measurePages(numberSubjects), byDate = measurePages(dateSubjects);

    for (auto [name, figures] : {std::pair{"DOR:ONID (unique)", &byNumber}, std::pair{"DOR:ONDATA (~550 a day)", &byDate}}) {
        std::printf("\n20-row page, key %s: microseconds store / raw (ratio), goal <= 2 and 1M within 1.5x of 1k\n", name);
        std::printf("%-14s %22s %22s %22s %10s\n", "", "1 000", "100 000", "1 000 000", "1M / 1k");
        for (int op = 0; op < 5; ++op) {
            std::printf("%-14s", kOps[op]);
            for (auto& f : *figures) std::printf("   %6.1f / %5.1f (%4.2f)", f.store[op], f.raw[op], f.store[op] / f.raw[op]);
            // Indexes 2 and 0 are the 1000000 and 1000 entries of sizes; the column shows how much
            // a page read slows as the file grows.
            std::printf(" %10.2f\n", (*figures)[2].store[op] / (*figures)[0].store[op]);
        }
    }
    // The views and raw connections go first, while the files and tasks they were made from are
    // still open; only then are the files closed and the folder removed.
    numberSubjects.clear();
    dateSubjects.clear();
    for (std::size_t i = 0; i < access.size(); ++i) access[i]->CloseAfterUse(*tasks[i], FileId::Dorvenki);
    if (own) fs::remove_all(root);
    return 0;
}
