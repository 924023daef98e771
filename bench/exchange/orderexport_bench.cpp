// "&Выгрузить в банк..." at 100 000 and 1 000 000 orders with 1 000 payees, all figures from one run:
// the time and the peak memory (VmHWM) of the export as the window runs it, against the floor: plain
// SQLite reading the same rows (prepared once, the same key's order, no memory map, the payees read
// once) and stdio writing the same bytes to a temporary file renamed over the old one. The former way,
// every document kept until the file is written, is measured beside them. Each runs in a process of
// its own, so that each peak is its own.
//   orderexport_bench [folder]   (default: a fresh folder under /tmp, removed at the end; a folder
//   given keeps its data files for the next run)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/cp1251.h"
#include "base/money.h"
#include "base/replacefile.h"
#include "bench/support/orderfile.h"
#include "exchange/orderexport.h"

using namespace dorv;
using namespace dorv::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

constexpr int kPayees = 1000;
// exportRun stamps the file with this and floorRun takes its day from kStamp.date, but floorRun
// spells the time out as the literal 09:30:00. A change of the time here has to be made there too,
// or the two files stop matching byte for byte.
const ExchangeStamp kStamp{73000, 9, 30, 0};

// Crosses the pipe in inChild as raw bytes, so it must stay a plain struct of numbers: a string or
// a pointer in it would mean nothing in the parent. A written of -1 marks an export that failed.
struct Run {
    double ms = 0;
    long startKb = 0, peakKb = 0; // VmHWM when the files are open, and at the end
    long long written = 0;
};

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    // The key must stand at the very start of the line. For "VmHWM:     5120 kB" atol starts
    // behind the key, skips the blanks and stops before the unit, giving 5120. A key that is not
    // found gives 0.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

// f run in a child process; its result through a pipe.
template <typename F>
Run inChild(F f) {
    // The child writes one Run and leaves with _exit, which runs no exit handlers and does not
    // flush stdio text inherited from the parent, so nothing is printed twice. The parent closes
    // its own writing end before it reads: otherwise a child that died without writing would leave
    // the read waiting for ever.
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const Run r = f();
        if (::write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(1);
        ::_exit(0);
    }
    ::close(fds[1]);
    Run r;
    if (::read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) std::fprintf(stderr, "a run failed\n");
    ::close(fds[0]);
    // Waiting for the child's end keeps the runs strictly one after another, so that no run is
    // timed while the former one is still shutting down.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

// The order of construction matters: the base with its locale comes first, then answerer, then
// errors, which is given both, then files, which is given errors. If the error callback runs in a
// child, the process exits before a Run is sent and the parent prints "a run failed".
struct BenchFiles : StandardLocale {
    SilentAnswerer answerer;
    ErrorManager errors{locale, answerer, [] { std::exit(1); }};
    FileAccess files;
    Task task{"BrowseDorvenki"};
    explicit BenchFiles(const std::string& folder) : files(errors, folder) {
        files.OpenForUse(task, FileId::Dorvenki);
        files.OpenForUse(task, FileId::DataFile);
    }
    ~BenchFiles() {
        files.CloseAfterUse(task, FileId::DataFile);
        files.CloseAfterUse(task, FileId::Dorvenki);
    }
};

PayerDetails payer() {
    PayerDetails p;
    // The source literals are UTF-8, and cp1251 brings them to the one-byte text the records hold.
    // The digit fields are plain ASCII, the same in both, and need no conversion.
    p.Name = cp1251("ООО \"Ромашка\"");
    p.INN = "7701234567";
    p.KPP = "770101001";
    p.Bank = cp1251("ПАО СБЕРБАНК г. Москва");
    p.korr_shet = "30101810400000000225";
    p.shet = "40702810900000000001";
    p.bik = "044525225";
    return p;
}

// The orders (filled once) and the payees they name.
void prepare(const std::string& folder, int count) {
    fs::create_directories(folder);
    const std::string orders = folder + "/DORVENKI.DAT";
    // A size test stands in for counting: at 100 000 orders a file of at least 10 000 000 bytes is
    // taken as filled and both files are kept. A smaller or absent one has both removed and made
    // again, since the orders refer to the payees by number.
    if (fs::exists(orders) && fs::file_size(orders) >= static_cast<std::uintmax_t>(count) * 100) return;
    fs::remove(orders);
    fs::remove(folder + "/DATAFILE.DAT");
    inChild([&] {
        BenchFiles f(folder);
        for (int i = 1; i <= kPayees; ++i) {
            f.files.PrepareNew(f.task, FileId::DataFile);
            f.task.DTF.NAME = cp1251("ООО Поставщик № ") + std::to_string(i);
            f.task.DTF.INN = std::to_string(7700000000LL + i);
            f.task.DTF.KPP = "770101001";
            // Adding 100000 and dropping the first digit pads the number to five places: payee 7
            // gives 100007, then 00007, which behind the fifteen fixed digits makes an account of
            // twenty.
            f.task.DTF.SHET = "407028100000000" + std::to_string(100000 + i).substr(1);
            f.task.DTF.BANK = cp1251("АО Банк, г. Тула");
            f.task.DTF.BIK = "047003608";
            f.task.DTF.KORR_SHET = "30101810300000000608";
            f.files.AddNew(f.task, FileId::DataFile);
        }
        return Run{};
    });
    const auto t0 = Clock::now();
    fillOrders(orders, count);
    std::printf("filled %d orders in %.1f s\n", count, std::chrono::duration<double>(Clock::now() - t0).count());
}

// The export as the window runs it, or the former way: every document kept, the whole text made, then
// written.
Run exportRun(const std::string& folder, bool keepAll) {
    // The files are opened before the starting peak and the clock are taken, so opening them is
    // outside the time, and closing them too, as the destructor runs after the last figure is
    // stored. Making the two views is inside it.
    BenchFiles f(folder);
    Run r;
    r.startKb = statusKb("VmHWM:");
    const auto t0 = Clock::now();
    auto orders = f.files.orderView(f.task, KeyId::DOR_ONID);
    auto payees = f.files.payeeView(f.task, KeyId::DTF_KEYCUST_ID);
    bool done = false;
    OrderExport e;
    if (keepAll) {
        // Each document is copied into the vector, so memory grows with the number of orders. The
        // header can be set only after the pass, because eachOrderDocument returns it with its
        // result.
        ExchangeFile file;
        e = eachOrderDocument(*orders, *payees, {}, payer(), kStamp, [&](const ExchangeDocument& d) {
            file.documents.push_back(d);
            return true;
        });
        file.header = e.header;
        done = replaceFile(folder + "/former.txt", writeExchange(file), 0644) == Replaced::Done;
    } else {
        e = exportOrders(folder + "/ours.txt", *orders, *payees, {}, payer(), kStamp);
        done = e.fileError.number == 0 && !e.failed;
    }
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.peakKb = statusKb("VmHWM:");
    r.written = done ? e.written : -1;
    return r;
}

// Owns the connection, while a statement from prepare belongs to the caller. It must be finalized
// before the Db goes, as sqlite3_close refuses to close a connection that still has open
// statements. The connection is opened without its mutex, so it may be used by one thread at a
// time.
struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& file) {
        check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), db);
    }
    ~Db() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db);
        return st;
    }
};

std::string column(sqlite3_stmt* st, int i) {
    // The text is asked for before the byte count, so that the count is that of the UTF-8 form,
    // also for a column stored as a number. NULL gives a null pointer and 0 bytes, and so an empty
    // string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return cp1251(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
}

std::string dayText(std::int64_t date) {
    const Ymd d = ymdFromDate(static_cast<StandardDate>(date));
    // A date that converts to year 0 is written as an empty value, not as 00.00.0000. Otherwise 5
    // March 2024 gives 05.03.2024.
    if (d.year == 0) return {};
    char out[16];
    std::snprintf(out, sizeof out, "%02d.%02d.%04d", d.day, d.month, d.year);
    return out;
}

// The floor: the same bytes from plain SQLite rows and stdio.
Run floorRun(const std::string& folder) {
    Run r;
    // Unlike exportRun, this takes the starting peak and the clock before the databases are
    // opened, so opening them counts in the floor's time.
    r.startKb = statusKb("VmHWM:");
    const auto t0 = Clock::now();
    Db orders(folder + "/DORVENKI.DAT"), payees(folder + "/DATAFILE.DAT");
    auto k = [](const char* utf8) { return cp1251(utf8); };
    // Each payee's lines made once.
    std::vector<std::string> payeeLines;
    sqlite3_stmt* p = payees.prepare("SELECT POLUCH_ID, SHET, NAME, INN, KPP, BANK, BIK, KORR_SHET FROM DATAFILE");
    while (sqlite3_step(p) == SQLITE_ROW) {
        const auto id = static_cast<std::size_t>(sqlite3_column_int64(p, 0));
        // The vector is indexed by payee number: number 1000 makes it 1001 long. Numbers without a
        // payee stay empty strings, and a real payee's entry is never empty because it holds at
        // least the key names. The order loop tells the two apart by that.
        if (payeeLines.size() <= id) payeeLines.resize(id + 1);
        const std::string shet = column(p, 1), name = column(p, 2);
        payeeLines[id] = k("ПолучательСчет=") + shet + "\r\n" + k("Получатель=") + name + "\r\n" + k("ПолучательИНН=") +
                         column(p, 3) + "\r\n" + k("ПолучательКПП=") + column(p, 4) + "\r\n" + k("Получатель1=") + name +
                         "\r\n" + k("ПолучательРасчСчет=") + shet + "\r\n" + k("ПолучательБанк1=") + column(p, 5) +
                         "\r\n" + k("ПолучательБИК=") + column(p, 6) + "\r\n" + k("ПолучательКорсчет=") + column(p, 7) +
                         "\r\n";
    }
    sqlite3_finalize(p);
    const PayerDetails me = payer();
    const std::string payerLines =
        k("ПлательщикСчет=") + me.shet.str() + "\r\n" + k("Плательщик=") + me.Name.str() + "\r\n" + k("ПлательщикИНН=") +
        me.INN.str() + "\r\n" + k("ПлательщикКПП=") + me.KPP.str() + "\r\n" + k("Плательщик1=") + me.Name.str() + "\r\n" +
        k("ПлательщикРасчСчет=") + me.shet.str() + "\r\n" + k("ПлательщикБанк1=") + me.Bank.str() + "\r\n" +
        k("ПлательщикБИК=") + me.bik.str() + "\r\n" + k("ПлательщикКорсчет=") + me.korr_shet.str() + "\r\n";
    auto one = [&](const char* sql) {
        sqlite3_stmt* st = orders.prepare(sql);
        const std::int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return v;
    };
    // The header stands before the documents and names the period, so the first and last dates are
    // queried ahead of the main pass. Orders with date 0 are left out, or the minimum would be 0.
    // With no dated order min and max are NULL, which reads as 0.
    const std::int64_t first = one("SELECT min(PL_DATA) FROM DORVENKI WHERE PL_DATA <> 0"),
                       last = one("SELECT max(PL_DATA) FROM DORVENKI WHERE PL_DATA <> 0");
    const std::string path = folder + "/floor.txt", temp = path + ".~floor";
    FILE* out = std::fopen(temp.c_str(), "wb");
    // Static, because the stream uses the buffer until fclose, and 64 KB would otherwise lie on
    // the stack. setvbuf has to come before the first write.
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    std::fputs((std::string("1CClientBankExchange\r\n") + k("ВерсияФормата=1.03\r\nКодировка=Windows\r\nОтправитель=") +
                k("Дорвенка\r\nПолучатель=\r\nДатаСоздания=") + dayText(kStamp.date) + k("\r\nВремяСоздания=09:30:00\r\n") +
                k("ДатаНачала=") + dayText(first) + k("\r\nДатаКонца=") + dayText(last) + k("\r\nРасчСчет=") + me.shet.str() +
                k("\r\nДокумент=Платежное поручение\r\n"))
                   .c_str(),
               out);
    // The order is tied to the SELECT below: key i takes column 4 + i, so keys 0 to 5 read
    // VID_PLATEZA to NAZN_PL and keys 6 to 13 read STATUS to TIP_PL. A column added or moved in
    // one must be moved in the other.
    const char* keys[] = {"ВидПлатежа", "ВидОплаты", "Код", "КодНазПлатежа", "Очередность", "НазначениеПлатежа",
                          "СтатусСоставителя", "ПоказательКБК", "ОКАТО", "ПоказательОснования", "ПоказательПериода",
                          "ПоказательНомера", "ПоказательДаты", "ПоказательТипа"};
    std::vector<std::string> keyText;
    for (const char* key : keys) keyText.push_back(k(key) + "=");
    const std::string section = k("СекцияДокумент=Платежное поручение\r\nНомер="), dateKey = k("Дата="),
                      sumKey = k("Сумма="), end = k("КонецДокумента\r\n");
    // INDEXED BY makes the preparation fail if that index cannot be used, so the floor cannot
    // quietly turn into a scan in another order. The rowid settles the order of equal PL_ID
    // values.
    sqlite3_stmt* st = orders.prepare(
        "SELECT PL_ID, PL_DATA, POLUCHATEL_ID, SUMMA, VID_PLATEZA, VID_OPL, KOD, NAZ_PL, OHER_PL, NAZN_PL, STATUS, KBK, "
        "OKTMO, OSNOV, PERIOD, NOMER_DOK, DATA_DOK, TIP_PL FROM DORVENKI INDEXED BY DOR_ONID WHERE PL_ID <> 0 "
        "ORDER BY PL_ID, rowid");
    while (sqlite3_step(st) == SQLITE_ROW) {
        const AmountReading sum = readAmount(column(st, 3));
        const auto payee = static_cast<std::size_t>(sqlite3_column_int64(st, 2));
        // Leaves out an order whose sum cannot be read or whose payee does not exist. A negative
        // payee number becomes a huge unsigned one and fails the range test. The export has to
        // leave out the same orders for the files to match.
        if (!sum || payee >= payeeLines.size() || payeeLines[payee].empty()) continue;
        // The sum is split in whole numbers, with no rounding: 123405 kopecks give 1234 and 05,
        // written 1234.05.
        std::fprintf(out, "%s%lld\r\n%s%s\r\n%s%lld.%02lld\r\n", section.c_str(), sqlite3_column_int64(st, 0),
                     dateKey.c_str(), dayText(sqlite3_column_int64(st, 1)).c_str(), sumKey.c_str(),
                     static_cast<long long>(sum.kopecks / 100), static_cast<long long>(sum.kopecks % 100));
        std::fputs(payerLines.c_str(), out);
        std::fputs(payeeLines[payee].c_str(), out);
        bool budget = false;
        // One filled column among 10 to 17 brings in all eight of their lines, the empty ones
        // included. With none filled, just the first six keys are written.
        for (int i = 10; i < 18; ++i) budget = budget || sqlite3_column_bytes(st, i) > 0;
        for (int i = 0; i < (budget ? 14 : 6); ++i) {
            std::fputs(keyText[static_cast<std::size_t>(i)].c_str(), out);
            std::fputs(column(st, 4 + i).c_str(), out);
            std::fputs("\r\n", out);
        }
        std::fputs(end.c_str(), out);
        ++r.written;
    }
    sqlite3_finalize(st);
    std::fputs(k("КонецФайла\r\n").c_str(), out);
    // fflush comes first, since fsync can store only what stdio has already handed to the system.
    // The rename follows only if both succeeded, so a failed write does not replace the former
    // floor.txt.
    const bool done = std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    std::fclose(out);
    if (!done || std::rename(temp.c_str(), path.c_str()) != 0) r.written = -1;
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.peakKb = statusKb("VmHWM:");
    return r;
}

bool sameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 16), q(1 << 16);
    while (x && y) {
        // The last block comes up short and sets the fail state on both streams, which ends the
        // loop. If the size is an exact multiple of 65536, one more round reads 0 bytes on each
        // side and compares equal. If one file is longer, the counts differ.
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() || std::memcmp(p.data(), q.data(), static_cast<std::size_t>(x.gcount())) != 0)
            return false;
    }
    return !x && !y;
}

double mb(long kb) { return static_cast<double>(kb) / 1024; }

} // namespace

int main(int argc, char** argv) {
    const bool own = argc < 2;
    const fs::path folder = own ? fs::temp_directory_path() / ("export-bench-" + std::to_string(::getpid())) : fs::path(argv[1]);
    // Each size has its own subfolder, so the data files of one are not taken for the other's when
    // a given folder is used again.
    for (int count : {100000, kOrders}) {
        const std::string at = (folder / std::to_string(count)).string();
        prepare(at, count);
        const Run o = inChild([&] { return exportRun(at, false); });
        const Run f = inChild([&] { return floorRun(at); });
        const Run k = inChild([&] { return exportRun(at, true); });
        // ours.txt is compared with each of the other two, which is enough to show that all three
        // are equal.
        const bool same = sameBytes(at + "/ours.txt", at + "/floor.txt") && sameBytes(at + "/ours.txt", at + "/former.txt");
        std::printf("export of %d orders, key DOR:ONID, %d payees, %.0f MB file (%lld written), same bytes: %s\n", count,
                    kPayees, static_cast<double>(fs::file_size(at + "/ours.txt")) / (1 << 20), o.written,
                    same ? "yes" : "NO");
        std::printf("  time:   ours %.0f ms, floor %.0f ms, ratio %.2f; documents kept %.0f ms\n", o.ms, f.ms, o.ms / f.ms,
                    k.ms);
        std::printf("  VmHWM:  ours %.1f MB (%.1f at start), floor %.1f MB (%.1f), ratio %.2f; documents kept %.1f MB\n",
                    mb(o.peakKb), mb(o.startKb), mb(f.peakKb), mb(f.startKb),
                    static_cast<double>(o.peakKb) / static_cast<double>(f.peakKb), mb(k.peakKb));
        std::fflush(stdout);
    }
    if (own) fs::remove_all(folder);
}
