// The order list through its real window on the offscreen platform, at 1 000 and at 1 000 000
// orders entered day by day (a few hundred a day, 1 000 payees): opening, 100 x Page Down, 100 x Down,
// End, Home, a number seek and a date seek, each key timed with the repaint it causes, against each
// other, against a bare QTableView over an in-memory model that shows the same cells at the same size,
// and against the floor: a scroll area that paints the same rows once per key from prepared texts,
// measured in the same run. The sizes take turns, so that neither alone pays Qt's first-use costs.
// Prints the best of several runs and the ratios; asserts nothing. With --first, one first opening in
// a fresh process, of the list or of a floor (see firstOpening). Under callgrind, see
// bench/support/timedcounts.sh.
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "app/ui/startup.h"
#include "base/cp1251.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "bench/support/firstopening.h"
#include "bench/support/listbench.h"
#include "bench/support/orderfile.h"
#include "data/datepicture.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/picture.h"
#include "data/store/sqlite/sqlitestore.h"
#include "data/task.h"
#include "lists/ui/pagemodel.h"
#include "lists/ui/pagetableview.h"
#include "registers/orders/orderlist.h"
#include "registers/orders/ui/browsedorvenki.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// Made when asked: a date made during static start-up could come before the epoch it counts from.
StandardDate firstDay() { return dateFromYmd({2001, 1, 9}); }

struct Generator {
    std::uint32_t seed = 11;
    std::uint32_t next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};

// 1 000 payees and count orders, 200 to 400 a day from firstDay() on; the last day of the file.
StandardDate makeFiles(const std::string& folder, int count) {
    {
        SqliteStore payees(FileId::DataFile, folder + "/DATAFILE.DAT");
        if (!payees.create() || payees.open(true) != SqliteStore::Open::Ok) std::exit(1);
        payees.begin();
        DataFileRecord p;
        for (int i = 1; i <= 1000; ++i) {
            p.POLUCH_ID = i;
            p.NAME = cp1251("Получатель ") + std::to_string(i);
            std::int64_t pos = 0;
            payees.insert(p, pos);
        }
        payees.commit();
    }
    SqliteStore orders(FileId::Dorvenki, folder + "/DORVENKI.DAT");
    if (!orders.create() || orders.open(true) != SqliteStore::Open::Ok) {
        std::fprintf(stderr, "cannot create the order file\n");
        std::exit(1);
    }
    orders.begin();
    Generator g;
    DorvenkiRecord r;
    r.VID_PLATEZA = cp1251("электронно");
    r.NAZN_PL = cp1251("Оплата по счету за услуги связи");
    r.VID_OPL = "01";
    r.OHER_PL = "5";
    StandardDate date = firstDay();
    int leftToday = 200 + static_cast<int>(g.next() % 201);
    for (int i = 1; i <= count; ++i) {
        if (leftToday-- == 0) {
            ++date;
            leftToday = 199 + static_cast<int>(g.next() % 201);
        }
        r.PL_ID = static_cast<std::uint32_t>(i);
        r.PL_DATA = date;
        r.POLUCHATEL_ID = 1 + static_cast<int>(g.next() % 1000);
        r.SUMMA = std::to_string(g.next() % 100000) + "," + std::to_string(10 + g.next() % 90);
        r.SUMMAPROP = cp1251("Сумма прописью");
        std::int64_t pos = 0;
        orders.insert(r, pos);
    }
    orders.commit();
    return date;
}

struct Figures {
    double open = 0, numberSeek = 0, dateSeek = 0;
    bench::Keys keys;
};

Figures best(const Figures& a, const Figures& b) {
    return {std::min(a.open, b.open), std::min(a.numberSeek, b.numberSeek), std::min(a.dateSeek, b.dateSeek),
            bench::best(a.keys, b.keys)};
}

// The window, the bare view and the floor; and the floor's seeks as first measured, its thumb put by
// the rows it holds rather than where the list's stands: at 1 000 000 it stayed at the top while the
// list's moved to the middle for the date, so it painted less than the user is shown.
struct Sides {
    Figures win, bare, floor, floorOwnThumb;
};

struct Prepared {
    std::string folder;
    StandardDate lastDay;
};

Prepared prepare(int count) {
    namespace fs = std::filesystem;
    // Of this process alone: other runs of the bench may be at work on the same machine.
    std::string folder = (fs::temp_directory_path() /
                          ("orderbench-" + std::to_string(::getpid()) + "-" + std::to_string(count))).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const StandardDate lastDay = makeFiles(folder, count);
    return {folder, lastDay};
}

Sides measure(const Prepared& prepared, int count, int runs, const std::string& shots) {
    const std::string& folder = prepared.folder;
    const StandardDate lastDay = prepared.lastDay;
    bench::ListProgram program(folder);
    Services& services = program.services;
    FileAccess& files = program.files;
    const LongDateMask& longDate = program.longDate;
    QMdiArea* mdi = program.frame.mdiArea();

    // The middle order, or the deepest one the four-digit number locator takes.
    const std::uint32_t middleId = static_cast<std::uint32_t>(std::min(count / 2, 9999));
    const QString middleNumber = QString::number(middleId);
    const StandardDate middleDay = firstDay() + (lastDay - firstDay()) / 2;
    const Ymd middle = ymdFromDate(middleDay);
    const QString middleDate = QString::asprintf("%02d.%02d.%04d", middle.day, middle.month, middle.year);
    auto noPrint = [](Services&, Task&) {};
    Figures win, bare, floor, floorOwnThumb;

    // Warm the file's pages once, as a second opening of the window would find them.
    openBrowseDorvenki(services, noPrint);
    bench::settle();
    mdi->closeAllSubWindows();
    bench::settle();
    win.open = bench::bestOf<bench::Side::List, bench::Part::Open>(runs, {}, [&] {
        openBrowseDorvenki(services, noPrint);
        bench::settle();
        mdi->closeAllSubWindows();
        bench::settle();
    });

    auto* w = openBrowseDorvenki(services, noPrint);
    bench::settle();
    PageTableView* table = w->table();
    table->setFocus();
    win.keys = bench::timeListKeys(runs, table);
    const int page = w->list().pager().pageSize();

    // Each seek from the top: a second seek to the same place would change nothing on the screen.
    auto seek = [&](const char* locatorName, const QString& text, const std::function<bool(const DorvenkiRecord&)>& found) {
        auto* locator = w->findChild<QLineEdit*>(QString::fromLatin1(locatorName));
        auto timedSeek = locatorName == std::string("dateLocator") ? bench::bestOf<bench::Side::List, bench::Part::DateSeek>
                                                                  : bench::bestOf<bench::Side::List, bench::Part::Seek>;
        double ms = timedSeek(
            runs, [&] { bench::key(table, Qt::Key_Home); },
            [&] {
                locator->setText(text);
                bench::key(locator, Qt::Key_Return);
            });
        // A seek the locator refused would time nothing.
        const auto* at = w->list().pager().current();
        if (!at || !found(at->record)) std::fprintf(stderr, "%s: \"%s\" not found\n", locatorName, qPrintable(text));
        return ms;
    };
    auto* sheet = w->findChild<QTabWidget*>(QStringLiteral("sheet"));
    win.numberSeek = seek("numberLocator", middleNumber, [&](const DorvenkiRecord& r) { return r.PL_ID == middleId; });
    // Where the thumb stands after each seek: the floor's goes there too.
    const int numberThumb = w->list().pager().thumb();
    sheet->setCurrentIndex(1);
    bench::settle();
    win.dateSeek = seek("dateLocator", middleDate, [&](const DorvenkiRecord& r) { return r.PL_DATA == middleDay; });
    const int dateThumb = w->list().pager().thumb();
    sheet->setCurrentIndex(0);
    bench::settle();

    // The bare view: the rows 100 pages cover, formatted by the same column pictures.
    {
        Task task("Bench");
        files.OpenForUse(task, FileId::Dorvenki);
        auto view = files.orderView(task, KeyId::DOR_ONID);
        auto d = orderListDescription();
        std::vector<Picture> pictures;
        for (const auto& c : d.columns) pictures.push_back(*Picture::parse(c.picture, &longDate));
        std::vector<QString> cells;
        for (const auto& r : view->first(page * 102))
            for (std::size_t c = 0; c < pictures.size(); ++c)
                cells.push_back(cellText(pictures[c].display(r.record.fieldText(d.columns[c].field))));
        files.CloseAfterUse(task, FileId::Dorvenki);

        // Opening: a view over cells already in memory, placed and painted.
        {
            bench::BareModel model = bench::bareModel(table, cells);
            bare.open = bench::bestOf<bench::Side::Bare, bench::Part::Open>(runs, {}, [&] {
                delete bench::placeBareView(table, w->subWindow(), model);
                bench::settle();
            });
        }
        // A seek on a table that knows its rows: the middle one shown at the top, from the top.
        bare.keys = bench::timeBareView(runs, table, w->subWindow(), cells, [&](QTableView* t) {
            const int row = t->model()->rowCount() / 2;
            bare.numberSeek = bench::bestOf<bench::Side::Bare, bench::Part::Seek>(
                runs, [&] { bench::key(t, Qt::Key_Home); }, [&] { bench::showAtTop(t, row); });
        });
        bare.dateSeek = bare.numberSeek;
        // The floor's seek reads its page from the file and shows it, in one stretch as the user waits;
        // its Down reads each row it brings in, as the list does. Row r of the cells is the order numbered r + 1.
        const std::string file = folder + "/DORVENKI.DAT";
        const auto columns = orderListDescription().columns;
        auto byNumber = bench::PlainRowRead::of<DorvenkiRecord>(file, "DORVENKI", KeyId::DOR_ONID, columns, page);
        auto byDate = bench::PlainRowRead::of<DorvenkiRecord>(file, "DORVENKI", KeyId::DOR_ONDATA, columns, page);
        auto rowRead = bench::PlainRowRead::of<DorvenkiRecord>(file, "DORVENKI", KeyId::DOR_ONID, columns);
        floor.keys = bench::timeFloorView(
            runs, table, w->subWindow(), std::move(cells), count,
            [&](bench::FloorView* f) {
                const int row = f->rows() / 2;
                auto home = [&] { bench::key(f, Qt::Key_Home); };
                floor.numberSeek = bench::bestOf<bench::Side::Floor, bench::Part::Seek>(runs, home, [&] {
                    byNumber(middleId);
                    bench::showAtTop(f, row, numberThumb);
                });
                floor.dateSeek = bench::bestOf<bench::Side::Floor, bench::Part::DateSeek>(runs, home, [&] {
                    byDate(middleDay);
                    bench::showAtTop(f, row, dateThumb);
                });
                floorOwnThumb.numberSeek = bench::bestMs(runs, home, [&] {
                    byNumber(middleId);
                    bench::showAtTop(f, row);
                });
                floorOwnThumb.dateSeek = bench::bestMs(runs, home, [&] {
                    byDate(middleDay);
                    bench::showAtTop(f, row);
                });
            },
            bench::shotPath(shots, "orders", count), [&](int row) { rowRead(row + 1); });
    }
    mdi->closeAllSubWindows();
    bench::settle();
    for (const auto* f : {&win, &bare, &floor})
        std::printf("%-6s %9d orders, page %d rows: open %.2f ms, 100 x PgDn %.2f ms, 100 x Down %.2f ms, End %.3f ms, "
                    "Home %.3f ms, number seek %.3f ms, date seek %.3f ms%s\n",
                    f == &win ? "window" : f == &bare ? "bare" : "floor", count, page, f->open, f->keys.pageDowns, f->keys.downs,
                    f->keys.end, f->keys.home, f->numberSeek, f->dateSeek,
                    f == &floor ? (", 100 x Down reading the rows it brings in " + std::to_string(f->keys.downsReading).substr(0, 5) + " ms").c_str() : "");
    std::printf("floor  %9d orders, the thumb by its rows: number seek %.3f ms, date seek %.3f ms\n", count,
                floorOwnThumb.numberSeek, floorOwnThumb.dateSeek);
    return {win, bare, floor, floorOwnThumb};
}

// The first opening in a fresh process (bench/support/firstopening.h), of the order list.
int firstOpening(const bench::FirstOpening& a) {
    if (!std::filesystem::exists(a.folder + "/DORVENKI.DAT")) {
        std::filesystem::create_directories(a.folder);
        makeFiles(a.folder, a.count);
    }
    bench::ListProgram program(a.folder);
    const auto d = orderListDescription();
    return bench::runFirstOpening<DorvenkiRecord>(
        a, program.frame, [&] { return openBrowseDorvenki(program.services, [](Services&, Task&) {})->table(); },
        [&](int rows) {
            return bench::firstPageByPlainSqlite<DorvenkiRecord>(a.folder + "/DORVENKI.DAT", "DORVENKI", d.orders.front().key,
                                                                 d.columns, rows, &program.longDate);
        },
        d);
}

} // namespace

//   orderlist_guibench [large size [runs [rounds [folder for pictures]]]]
//   orderlist_guibench --first FOLDER COUNT list|floor|floorwindow [PICTURE]
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    installProgramFonts();
    if (const auto first = bench::firstOpeningArgs(argc, argv, "orders")) return firstOpening(*first);
    const auto [large, runs, rounds, shots] = bench::listBenchArgs(argc, argv);
    const Prepared smallFiles = prepare(1000), bigFiles = prepare(large);
    const auto [smallSides, bigSides] = bench::inTurns(
        rounds, std::function<Sides()>([&] { return measure(smallFiles, 1000, runs, shots); }),
        std::function<Sides()>([&] { return measure(bigFiles, large, runs, shots); }), [](const Sides& a, const Sides& b) {
            return Sides{best(a.win, b.win), best(a.bare, b.bare), best(a.floor, b.floor),
                         best(a.floorOwnThumb, b.floorOwnThumb)};
        });
    std::filesystem::remove_all(smallFiles.folder);
    std::filesystem::remove_all(bigFiles.folder);
    const Figures &small = smallSides.win, &smallBare = smallSides.bare, &smallFloor = smallSides.floor;
    const Figures &big = bigSides.win, &bigBare = bigSides.bare, &bigFloor = bigSides.floor;
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    auto line = [&](const char* what, const Figures& a, const Figures& b, const char* goal) {
        // The floor view is never opened: it has no opening figure to divide by.
        const std::string open = b.open > 0 ? "open " + std::to_string(ratio(a.open, b.open)).substr(0, 4) + ", " : "";
        // Against the floor also as it reads from the file each row a Down brings in, as the list does.
        const std::string reading = b.keys.downsReading > 0 ? " (" + std::to_string(ratio(a.keys.downs, b.keys.downsReading)).substr(0, 4) +
                                                                  " against the floor reading its rows)"
                                                            : "";
        std::printf("ratio %s: %s100 x PgDn %.2f, 100 x Down %.2f%s, End %.2f, Home %.2f, number seek %.2f, "
                    "date seek %.2f%s%s%s\n",
                    what, open.c_str(), ratio(a.keys.pageDowns, b.keys.pageDowns),
                    ratio(a.keys.downs, b.keys.downs), reading.c_str(), ratio(a.keys.end, b.keys.end), ratio(a.keys.home, b.keys.home),
                    ratio(a.numberSeek, b.numberSeek), ratio(a.dateSeek, b.dateSeek), goal ? " (goal <= " : "",
                    goal ? goal : "", goal ? ")" : "");
    };
    const std::string largeName = std::to_string(large);
    line((largeName + " / 1000").c_str(), big, small, "1.2");
    line("window / bare view at 1000", small, smallBare, "1.3");
    line(("window / bare view at " + largeName).c_str(), big, bigBare, "1.3");
    line("window / floor at 1000", small, smallFloor, "1.2");
    line(("window / floor at " + largeName).c_str(), big, bigFloor, "1.2");
    for (const auto& [size, win, floor] : {std::tuple{std::string("1000"), small, smallSides.floorOwnThumb},
                                           std::tuple{largeName, big, bigSides.floorOwnThumb}})
        std::printf("ratio window / floor at %s with the floor's thumb by its rows (as first measured): number seek "
                    "%.2f, date seek %.2f\n",
                    size.c_str(), ratio(win.numberSeek, floor.numberSeek), ratio(win.dateSeek, floor.dateSeek));
    return 0;
}
