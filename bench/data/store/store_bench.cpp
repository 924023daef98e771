// The store against the best plain SQLite does for the same result, at 1 000, 100 000 and 1 000 000
// records, all in one run: opening the payee list, 20-row pages in each kind of key, a new record.
// Medians of interleaved batches.
//   store_bench [folder]   (default: a fresh folder under /tmp, removed at the end)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/store/sqlite/sqlitestore.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

class SilentAnswerer : public MessageAnswerer {
public:
    ButtonRole ask(const MessageBoxRequest& box) override {
        std::fprintf(stderr, "unexpected box: %s\n", toUtf8(box.text).c_str());
        return box.defaultButton;
    }
};

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Median time of one call, in microseconds, over batches of `perBatch` calls.
double medianMicros(int batches, int perBatch, const std::function<void(int)>& op) {
    std::vector<double> times;
    int i = 0;
    for (int b = 0; b < batches; ++b) {
        auto start = Clock::now();
        for (int k = 0; k < perBatch; ++k) op(i++);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / perBatch);
    }
    return median(times);
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    return st;
}

// Fills a data file laid out by the program, as another tool would, in one transaction.
void fill(const std::string& file, const char* insert, int n, const std::function<void(sqlite3_stmt*, int)>& bind) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db);
    check(sqlite3_exec(db, "PRAGMA cache_size = -200000; BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = prepare(db, insert);
    for (int i = 1; i <= n; ++i) {
        bind(st, i);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The sort keys were written with the names: nothing for the opening to put right.
    sqlite3_exec(db, "DELETE FROM DATAFILE_STALE", nullptr, nullptr, nullptr);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// n orders entered day by day, ~550 a day, one in ten dated up to a month back, 1 000 payees.
void fillOrders(const std::string& file, int n) {
    std::mt19937 rng(42);
    const std::string type = "электронно", words = "Сто двадцать три рубля 45 копеек",
                      purpose = "Оплата по договору поставки № 17 от 01.02.2003, без НДС";
    fill(file,
         "INSERT INTO DORVENKI(PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, NAZN_PL, version) "
         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)",
         n, [&](sqlite3_stmt* st, int i) {
             sqlite3_bind_int64(st, 1, i);
             int day = 73000 + i / 550;
             if (rng() % 10 == 0) day -= static_cast<int>(rng() % 30);
             sqlite3_bind_int64(st, 2, day);
             sqlite3_bind_text(st, 3, type.c_str(), -1, SQLITE_STATIC);
             sqlite3_bind_int64(st, 4, 1 + rng() % 1000);
             std::string sum = std::to_string(rng() % 1000000) + ".00";
             sqlite3_bind_text(st, 5, sum.c_str(), -1, SQLITE_TRANSIENT);
             sqlite3_bind_text(st, 6, words.c_str(), -1, SQLITE_STATIC);
             sqlite3_bind_text(st, 7, purpose.c_str(), -1, SQLITE_STATIC);
         });
}

// n payees with made-up Russian names (many share their first letters) and their sort keys.
void fillPayees(const std::string& file, int n) {
    const char* firsts[] = {"ООО ", "ЗАО ", "ИП ", "ПАО ", ""};
    const char* syllables[] = {"ба", "ве", "ги", "до", "жу", "зя", "ка", "ле", "ми", "но", "пу", "ро",
                               "са", "ти", "фу", "хо", "це", "чи", "ша", "эю", "яр", "ёж", "ыл", "ун"};
    std::mt19937 rng(11);
    fill(file,
         "INSERT INTO DATAFILE(POLUCH_ID, NAME, INN, BANK, KORR_SHET, SHET, BIK, NAME_KEY, version) "
         "VALUES(?1, ?2, ?3, 'ПАО Банк', '30101810400000000225', ?4, '044525225', ?5, 0)",
         n, [&](sqlite3_stmt* st, int i) {
             std::string name = firsts[rng() % 5];
             for (int k = 0; k < 4; ++k) name += syllables[rng() % 24];
             std::string key = nameSortKey(cp1251(name));
             std::string inn = std::to_string(7700000000LL + i), account = "40702810" + std::to_string(100000000000LL + i);
             sqlite3_bind_int64(st, 1, i);
             sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
             sqlite3_bind_text(st, 3, inn.c_str(), -1, SQLITE_TRANSIENT);
             sqlite3_bind_text(st, 4, account.c_str(), -1, SQLITE_TRANSIENT);
             sqlite3_bind_blob(st, 5, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
         });
}

// A key as plain SQL sees it.
struct RawKey {
    KeyId id;
    const char* columns; // every column the store reads
    int columnCount;
};
const char* kOrderColumns = "rowid, version, PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, VID_OPL, "
                            "NAZN_PL, NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE";
const char* kPayeeColumns = "rowid, version, POLUCH_ID, NAME, INN, BANK, KORR_SHET, SHET, BIK";

// The best plain SQLite does for a page: the same index and query shapes as the store (one range on a
// unique key; ties by position, then the rest, on a key with duplicates), no memory map on either side,
// each statement prepared once, LIMIT doing the counting.
struct RawPager {
    sqlite3* db = nullptr;
    sqlite3_stmt *tieAfter = nullptr, *after = nullptr, *tieBefore = nullptr, *before = nullptr, *first = nullptr,
                 *last = nullptr, *seek = nullptr;
    int columns;
    bool unique;
    std::size_t read = 0; // bytes of every column, so no read can be left out

    RawPager(const std::string& file, const RawKey& k) : columns(k.columnCount), unique(keyInfo(k.id).unique) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        const KeyInfo& key = keyInfo(k.id);
        const std::string col = key.column;
        const std::string head = std::string("SELECT ") + k.columns + " FROM " + fileInfo(key.file).table +
                                 " INDEXED BY " + key.index + " WHERE " + key.included + " AND ";
        const std::string asc = " ORDER BY " + col + ", rowid LIMIT ?3", desc = " ORDER BY " + col + " DESC, rowid DESC LIMIT ?3";
        tieAfter = prepare(db, head + col + " = ?1 AND rowid > ?2" + asc);
        after = prepare(db, head + col + " > ?1" + asc);
        tieBefore = prepare(db, head + col + " = ?1 AND rowid < ?2" + desc);
        before = prepare(db, head + col + " < ?1" + desc);
        first = prepare(db, head + "1" + asc);
        last = prepare(db, head + "1" + desc);
        seek = prepare(db, head + col + " >= ?1" + asc);
    }
    ~RawPager() {
        for (auto* st : {tieAfter, after, tieBefore, before, first, last, seek}) sqlite3_finalize(st);
        sqlite3_close(db);
    }
    int run(sqlite3_stmt* st, const KeyValue& key, std::int64_t rowid, int limit) {
        if (key.isBytes)
            sqlite3_bind_blob(st, 1, key.bytes.data(), static_cast<int>(key.bytes.size()), SQLITE_STATIC);
        else
            sqlite3_bind_int64(st, 1, key.number);
        sqlite3_bind_int64(st, 2, rowid);
        sqlite3_bind_int64(st, 3, limit);
        int rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
            ++rows;
        }
        sqlite3_reset(st);
        read += bytes;
        return rows;
    }
    // Rows that follow (or precede) a row: the ties first on a key with duplicates.
    int page(bool forward, const KeyValue& key, std::int64_t rowid) {
        int rows = unique ? 0 : run(forward ? tieAfter : tieBefore, key, rowid, 20);
        return rows + run(forward ? after : before, key, rowid, 20 - rows);
    }
};

const char* kOps[5] = {"next page", "previous page", "first", "last", "seek"};

struct PageFigures {
    double store[5], raw[5];
};

// One key at one file size: the store's view, the raw statements, start rows from all over the key
// with a whole page on either side, so both sides and all sizes do equal work.
template <typename Record>
struct PageSubject {
    std::unique_ptr<KeyedView<Record>> view;
    std::unique_ptr<RawPager> raw;
    std::vector<PageRow<Record>> starts;
    KeyId key;

    PageSubject(std::unique_ptr<KeyedView<Record>> v, const std::string& file, const RawKey& k, int n)
        : view(std::move(v)), raw(std::make_unique<RawPager>(file, k)), key(k.id) {
        std::mt19937 rng(7);
        for (int tries = 0; starts.size() < 256 && tries < 4096; ++tries) {
            auto row = view->reread(1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(n)));
            if (row && view->after(*row, 20).size() == 20 && view->before(*row, 20).size() == 20) starts.push_back(*row);
        }
    }
    const PageRow<Record>& pick(int i) const { return starts[static_cast<std::size_t>(i) % starts.size()]; }

    std::size_t store(int op, int i) {
        switch (op) {
        case 0: return view->after(pick(i), 20).size();
        case 1: return view->before(pick(i), 20).size();
        case 2: return view->first(20).size();
        case 3: return view->last(20).size();
        default: return view->from(pick(i).record, 20).size();
        }
    }
    std::size_t rawRead(int op, int i) {
        const KeyValue value = keyValueOf(key, pick(i).record);
        switch (op) {
        case 0: return static_cast<std::size_t>(raw->page(true, value, pick(i).position));
        case 1: return static_cast<std::size_t>(raw->page(false, value, pick(i).position));
        case 2: return static_cast<std::size_t>(raw->run(raw->first, value, 0, 20));
        case 3: return static_cast<std::size_t>(raw->run(raw->last, value, 0, 20));
        default: return static_cast<std::size_t>(raw->run(raw->seek, value, 0, 20));
        }
    }
};

// Batches of every size and of both sides take turns, so a change in the machine's load falls on all
// of them alike. Every read must return a whole page, or the comparison is off.
template <typename Record>
std::vector<PageFigures> measurePages(std::vector<PageSubject<Record>>& subjects) {
    const int batches = 41, per = 64;
    std::vector<PageFigures> figures(subjects.size());
    for (int op = 0; op < 5; ++op) {
        std::vector<std::vector<double>> store(subjects.size()), raw(subjects.size());
        for (int b = 0; b < batches; ++b) {
            for (std::size_t s = 0; s < subjects.size(); ++s) {
                std::size_t storeRows = 0, rawRows = 0;
                auto t0 = Clock::now();
                for (int k = 0; k < per; ++k) storeRows += subjects[s].store(op, b * per + k);
                auto t1 = Clock::now();
                for (int k = 0; k < per; ++k) rawRows += subjects[s].rawRead(op, b * per + k);
                auto t2 = Clock::now();
                if (storeRows != 20u * per || rawRows != 20u * per) {
                    std::fprintf(stderr, "%s: %zu store rows, %zu raw rows\n", kOps[op], storeRows, rawRows);
                    std::exit(1);
                }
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

void printPages(const char* title, const std::vector<PageFigures>& figures) {
    std::printf("\n20-row page, key %s: microseconds store / raw (store / raw)\n", title);
    std::printf("%-14s %22s %22s %22s   %s\n", "", "1 000", "100 000", "1 000 000", "1M / 1k: store, raw");
    for (int op = 0; op < 5; ++op) {
        std::printf("%-14s", kOps[op]);
        for (auto& f : figures) std::printf("   %6.1f / %5.1f (%4.2f)", f.store[op], f.raw[op], f.store[op] / f.raw[op]);
        std::printf("   %5.2f, %5.2f\n", figures.back().store[op] / figures.front().store[op],
                    figures.back().raw[op] / figures.front().raw[op]);
    }
}

// A new record through the store (reserve, then store) against the least plain SQLite needs for it: one
// INSERT of the whole record in one transaction, with the store's durability (rollback journal, full
// sync). The order file's connection attaches nothing (only the payee file attaches the orders), so
// neither does this one.
// The user waits twice, each time for one commit: when the form opens (the number reserved) and at OK
// (the record stored); each wait is also set against the one INSERT.
void measureNewRecord(FileAccess& files, Task& task, const std::string& file) {
    const int batches = 9, per = 10;
    std::vector<double> reserveTimes, storeTimes;
    int n = 0;
    for (int b = 0; b < batches; ++b) {
        double reserve = 0, stored = 0;
        for (int k = 0; k < per; ++k) {
            auto start = Clock::now();
            files.PrepareNew(task, FileId::Dorvenki);
            auto reserved = Clock::now();
            task.DOR.SUMMA = std::to_string(n++);
            files.AddNew(task, FileId::Dorvenki);
            reserve += std::chrono::duration<double, std::micro>(reserved - start).count();
            stored += std::chrono::duration<double, std::micro>(Clock::now() - reserved).count();
        }
        reserveTimes.push_back(reserve / per);
        storeTimes.push_back(stored / per);
    }
    const double reserve = median(reserveTimes), stored = median(storeTimes);
    const double store = reserve + stored;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 2000);
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert =
        prepare(db, "INSERT INTO DORVENKI(PL_ID, VID_PLATEZA, SUMMA, version) VALUES(?1, 'электронно', ?2, 0)");
    sqlite3_stmt* commit = prepare(db, "COMMIT");
    std::int64_t number = 0;
    sqlite3_stmt* top = prepare(db, "SELECT max(PL_ID) FROM DORVENKI");
    if (sqlite3_step(top) == SQLITE_ROW) number = sqlite3_column_int64(top, 0) + 1000000;
    sqlite3_finalize(top);
    double raw = medianMicros(batches, per, [&](int i) {
        check(sqlite3_step(begin), db);
        sqlite3_reset(begin);
        sqlite3_bind_int64(insert, 1, ++number);
        std::string sum = std::to_string(i);
        sqlite3_bind_text(insert, 2, sum.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
        check(sqlite3_step(commit), db);
        sqlite3_reset(commit);
    });
    sqlite3_finalize(begin);
    sqlite3_finalize(insert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
    std::printf("\nnew record (reserve + store): store %.0f us, raw insert in one transaction %.0f us, "
                "store / raw %.2f\n",
                store, raw, store / raw);
    std::printf("  each wait / raw (goal <= 1.3): form opens (reserve) %.2f, OK (store) %.2f\n", reserve / raw,
                stored / raw);
}

// Resident memory in kB: the heap's part and the mapped files' part.
struct Resident {
    long anon = 0, file = 0;
};
Resident resident() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0) r.anon = std::stol(line.substr(8));
        if (line.rfind("RssFile:", 0) == 0) r.file = std::stol(line.substr(8));
    }
    return r;
}

// Opening the payee list as the window does: the file, then the first page in name order.
void openPayeeList(ErrorManager& errors, const std::string& folder, const std::function<void()>& whileOpen = {}) {
    FileAccess files(errors, folder);
    Task task("BrowseDataFile");
    files.OpenForUse(task, FileId::DataFile);
    if (files.payeeView(task, KeyId::DTF_KEYNAME)->first(20).size() != 20) std::exit(1);
    if (whileOpen) whileOpen();
    files.CloseAfterUse(task, FileId::DataFile);
}

// The same with plain SQLite: open, prepare and read the first page.
void openRaw(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = prepare(db, std::string("SELECT ") + kPayeeColumns +
                                       " FROM DATAFILE INDEXED BY DTF_KEYNAME ORDER BY NAME_KEY, rowid LIMIT 20");
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rows != 20) std::exit(1);
}

void measureOpening(ErrorManager& errors, const std::vector<std::string>& folders) {
    // Once each first, as the user's first opening of the day; the largest one's resident memory then.
    Resident before = resident(), during;
    openPayeeList(errors, folders.back(), [&] { during = resident(); });
    for (auto& f : folders) openPayeeList(errors, f);
    std::vector<std::vector<double>> store(folders.size()), raw(folders.size());
    for (int round = 0; round < 31; ++round) {
        for (std::size_t s = 0; s < folders.size(); ++s) {
            auto t0 = Clock::now();
            openPayeeList(errors, folders[s]);
            auto t1 = Clock::now();
            openRaw(folders[s] + "/DATAFILE.DAT");
            auto t2 = Clock::now();
            store[s].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            raw[s].push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        }
    }
    std::printf("\nopening the payee list (file + first page by name), microseconds store / raw open + page:\n");
    for (std::size_t s = 0; s < folders.size(); ++s)
        std::printf("  %-10s %8.0f / %6.0f (%.2f)\n", std::filesystem::path(folders[s]).filename().c_str(),
                    median(store[s]), median(raw[s]), median(store[s]) / median(raw[s]));
    std::printf("  opening at 1M / at 1k: %.2f (goal <= 1.5); raw %.2f\n", median(store.back()) / median(store.front()),
                median(raw.back()) / median(raw.front()));
    std::printf("  resident at the first opening of the 1M list: RssAnon %ld kB (%+ld), RssFile (mapped pages) %ld kB (%+ld)\n",
                during.anon, during.anon - before.anon, during.file, during.file - before.file);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const bool own = argc < 2;
    fs::path root = own ? fs::temp_directory_path() / ("store-bench-" + std::to_string(::getpid())) : fs::path(argv[1]);
    LocaleTexts locale;
    locale.installStandard();
    SilentAnswerer answerer;
    ErrorManager errors(locale, answerer, [] { std::exit(1); });

    const std::vector<int> sizes = {1000, 100000, 1000000};
    std::vector<std::string> folders;
    for (int n : sizes) {
        fs::path folder = root / std::to_string(n);
        fs::create_directories(folder);
        folders.push_back(folder.string());
        for (FileId file : {FileId::Dorvenki, FileId::DataFile}) {
            std::string path = (folder / (std::string(fileInfo(file).label) + ".DAT")).string();
            if (fs::exists(path) && fs::file_size(path) > 100000 + static_cast<std::uintmax_t>(n) * 50) continue;
            fs::remove(path);
            FileAccess files(errors, folder.string());
            Task task("Bench");
            files.OpenForUse(task, file);
            files.CloseAfterUse(task, file);
            auto t0 = Clock::now();
            file == FileId::Dorvenki ? fillOrders(path, n) : fillPayees(path, n);
            std::printf("filled %d %s in %.1f s\n", n, fileInfo(file).messageName,
                        std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    measureOpening(errors, {folders.front(), folders.back()});

    std::vector<std::unique_ptr<FileAccess>> access;
    std::vector<std::unique_ptr<Task>> tasks;
    std::vector<PageSubject<DorvenkiRecord>> byNumber, byDate;
    std::vector<PageSubject<DataFileRecord>> byName;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto& files = *access.emplace_back(std::make_unique<FileAccess>(errors, folders[i]));
        auto& task = *tasks.emplace_back(std::make_unique<Task>("BrowseDorvenki"));
        files.OpenForUse(task, FileId::Dorvenki);
        const std::string orders = folders[i] + "/DORVENKI.DAT", payees = folders[i] + "/DATAFILE.DAT";
        if (i == 0) measureNewRecord(files, task, orders);
        byNumber.emplace_back(files.orderView(task, KeyId::DOR_ONID), orders, RawKey{KeyId::DOR_ONID, kOrderColumns, 15},
                              sizes[i]);
        byDate.emplace_back(files.orderView(task, KeyId::DOR_ONDATA), orders,
                            RawKey{KeyId::DOR_ONDATA, kOrderColumns, 15}, sizes[i]);
        byName.emplace_back(files.payeeView(task, KeyId::DTF_KEYNAME), payees,
                            RawKey{KeyId::DTF_KEYNAME, kPayeeColumns, 9}, sizes[i]);
    }
    printPages("DOR:ONID (order number, unique)", measurePages(byNumber));
    printPages("DOR:ONDATA (order date, ~550 orders a day)", measurePages(byDate));
    printPages("DTF:KEYNAME (payee name sort key, many alike)", measurePages(byName));

    byNumber.clear();
    byDate.clear();
    byName.clear();
    for (std::size_t i = 0; i < access.size(); ++i) access[i]->CloseAfterUse(*tasks[i], FileId::Dorvenki);
    if (own) fs::remove_all(root);
    return 0;
}
