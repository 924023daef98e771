// The payee list through its real window on the offscreen platform, at 1 000 and at 1 000 000 payees:
// opening, 100 x Page Down, 100 x Down, End, Home and a name locator seek, each key timed with the repaint it
// causes, against each other, against a bare QTableView over an in-memory model that shows the same
// cells at the same size, and against the floor: a scroll area that paints the same rows once per key
// from prepared texts, measured in the same run. The sizes take turns, so that neither alone pays Qt's
// first-use costs. Prints the best of several runs and the ratios; asserts nothing. With --first, one
// first opening in a fresh process, of the list or of a floor (bench/support/firstopening.h).
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/ui/frame.h"
#include "app/ui/startup.h"
#include "base/cp1251.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "bench/support/firstopening.h"
#include "bench/support/listbench.h"
#include "bench/support/orderfile.h"
#include "bench/support/plainread.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/picture.h"
#include "data/store/sqlite/sqlitestore.h"
#include "data/task.h"
#include "lists/ui/pagemodel.h"
#include "lists/ui/pagetableview.h"
#include "registers/payees/payeelist.h"
#include "registers/payees/ui/browsedatafile.h"

using namespace dorv;

namespace {

// What the name locator is given.
constexpr const char* kSeekText = "мина";

long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Names of a few Cyrillic syllables, spread over the alphabet, deterministic.
std::string payeeName(std::uint32_t& seed) {
    static const char* syllables[] = {"ка", "ро", "ми", "на", "ле", "ту", "са", "во", "де", "жи", "пу", "ха",
                                      "ше", "бо", "ги", "зя", "ль", "фа", "це", "эх", "юр", "ян", "ол", "ив"};
    static const char* firsts[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О", "П",
                                   "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Э", "Ю", "Я"};
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::string name = firsts[next() % 27];
    for (int i = 0; i < 4; ++i) name += syllables[next() % 24];
    return cp1251(name);
}

void makeFile(const std::string& folder, int count) {
    SqliteStore file(FileId::DataFile, folder + "/DATAFILE.DAT");
    if (!file.create() || file.open(true) != SqliteStore::Open::Ok) {
        std::fprintf(stderr, "cannot create the payee file\n");
        std::exit(1);
    }
    file.begin();
    std::uint32_t seed = 7;
    DataFileRecord r;
    for (int i = 1; i <= count; ++i) {
        r.POLUCH_ID = i;
        r.NAME = payeeName(seed);
        r.INN = std::to_string(7700000000LL + i);
        r.BANK = cp1251("ПАО Банк");
        r.KORR_SHET = "30101810400000000225";
        r.SHET = "40702810" + std::to_string(100000000000LL + i);
        r.BIK = "044525225";
        std::int64_t pos = 0;
        file.insert(r, pos);
    }
    file.commit();
    file.close();
}

struct Figures {
    double open = 0, seek = 0, floorSeek = 0;
    bench::Keys list, bare, floor;
    long rssBefore = 0, rssAfter = 0;
};

Figures best(const Figures& a, const Figures& b) {
    Figures f = a;
    f.open = std::min(a.open, b.open);
    f.seek = std::min(a.seek, b.seek);
    f.floorSeek = std::min(a.floorSeek, b.floorSeek);
    f.list = bench::best(a.list, b.list);
    f.bare = bench::best(a.bare, b.bare);
    f.floor = bench::best(a.floor, b.floor);
    return f;
}

std::string makeFolder(int count) {
    namespace fs = std::filesystem;
    // Of this process alone: other runs of the bench may be at work on the same machine.
    std::string folder = (fs::temp_directory_path() /
                          ("payeebench-" + std::to_string(::getpid()) + "-" + std::to_string(count))).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    makeFile(folder, count);
    return folder;
}

Figures measure(const std::string& folder, int count, int runs, const std::string& shots) {

    bench::ListProgram program(folder);
    Services& services = program.services;
    FileAccess& files = program.files;
    QMdiArea* mdi = program.frame.mdiArea();

    Figures f;
    // Warm the file's pages once, as a second opening of the window would find them.
    BrowseDataFile(services);
    bench::settle();
    mdi->closeAllSubWindows();
    bench::settle();
    f.rssBefore = rssKb();

    f.open = bench::bestOf<bench::Side::List, bench::Part::Open>(runs, {}, [&] {
        BrowseDataFile(services);
        bench::settle();
        mdi->closeAllSubWindows();
        bench::settle();
    });

    BrowseDataFile(services);
    bench::settle();
    auto* w = static_cast<BrowseDataFileWindow*>(mdi->subWindowList().back()->widget());
    PageTableView* table = w->table();
    table->setFocus();
    f.list = bench::timeListKeys(runs, table);
    int page = w->list().pager().pageSize();

    auto* sheet = w->findChild<QTabWidget*>(QStringLiteral("sheet"));
    sheet->setCurrentIndex(1);
    bench::settle();
    auto* locator = w->findChild<QLineEdit*>(QStringLiteral("nameLocator"));
    // From the top each time: a second seek to the same place would change nothing on the screen.
    f.seek = bench::bestOf<bench::Side::List, bench::Part::Seek>(
        runs, [&] { bench::key(table, Qt::Key_Home); },
        [&] {
            locator->setText(QString::fromUtf8(kSeekText));
            bench::key(locator, Qt::Key_Return);
        });
    // Where the thumb stands after the seek: the floor's goes there too.
    const int seekThumb = w->list().pager().thumb();
    sheet->setCurrentIndex(0);
    bench::settle();
    table->setFocus();

    // The bare view: the rows 100 pages cover, formatted by the same column pictures.
    {
        Task task("Bench");
        files.OpenForUse(task, FileId::DataFile);
        auto view = files.payeeView(task, KeyId::DTF_KEYCUST_ID);
        auto d = payeeListDescription();
        std::vector<QString> cells;
        for (const auto& row : view->first(page * 102))
            for (const auto& c : d.columns) cells.push_back(cellText(Picture::parse(c.picture)->display(row.record.fieldText(c.field))));
        files.CloseAfterUse(task, FileId::DataFile);
        f.bare = bench::timeBareView(runs, table, w->subWindow(), cells);
        // Row r of the cells is the payee numbered r + 1.
        auto rowRead = bench::PlainRowRead::of<DataFileRecord>(folder + "/DATAFILE.DAT", "DATAFILE", KeyId::DTF_KEYCUST_ID,
                                                               payeeListDescription().columns);
        // The floor's seek reads its page from the file and shows it, in one stretch as the user waits.
        auto byName = bench::PlainRowRead::of<DataFileRecord>(folder + "/DATAFILE.DAT", "DATAFILE", KeyId::DTF_KEYNAME,
                                                              payeeListDescription().columns, page);
        const std::string nameKey = nameSortKey(cp1251(kSeekText));
        f.floor = bench::timeFloorView(
            runs, table, w->subWindow(), std::move(cells), count,
            [&](bench::FloorView* floor) {
                f.floorSeek = bench::bestOf<bench::Side::Floor, bench::Part::Seek>(
                    runs, [&] { bench::key(floor, Qt::Key_Home); },
                    [&] {
                        byName(nameKey);
                        bench::showAtTop(floor, floor->rows() / 2, seekThumb);
                    });
            },
            bench::shotPath(shots, "payees", count), [&](int row) { rowRead(row + 1); });
    }

    f.rssAfter = rssKb();
    mdi->closeAllSubWindows();
    bench::settle();
    std::printf("%9d payees: page %d rows; open %.2f ms, 100 x PgDn %.2f ms, 100 x Down %.2f ms, End %.3f ms, "
                "Home %.3f ms, name seek %.3f ms; bare view: 100 x PgDn %.2f ms, 100 x Down %.2f ms, End %.3f ms, "
                "Home %.3f ms; floor: 100 x PgDn %.2f ms, 100 x Down %.2f ms, End %.3f ms, Home %.3f ms, seek %.3f ms; "
                "RSS %ld -> %ld kB\n",
                count, page, f.open, f.list.pageDowns, f.list.downs, f.list.end, f.list.home, f.seek, f.bare.pageDowns,
                f.bare.downs, f.bare.end, f.bare.home, f.floor.pageDowns, f.floor.downs, f.floor.end, f.floor.home,
                f.floorSeek, f.rssBefore, f.rssAfter);
    return f;
}

int firstOpening(const bench::FirstOpening& a) {
    if (!std::filesystem::exists(a.folder + "/DATAFILE.DAT")) {
        std::filesystem::create_directories(a.folder);
        makeFile(a.folder, a.count);
    }
    bench::ListProgram program(a.folder);
    const auto d = payeeListDescription();
    return bench::runFirstOpening<DataFileRecord>(
        a, program.frame,
        [&] {
            BrowseDataFile(program.services);
            return static_cast<BrowseDataFileWindow*>(program.frame.mdiArea()->subWindowList().back()->widget())->table();
        },
        [&](int rows) {
            return bench::firstPageByPlainSqlite<DataFileRecord>(a.folder + "/DATAFILE.DAT", "DATAFILE", d.orders.front().key,
                                                                 d.columns, rows, nullptr);
        },
        d);
}

} // namespace

//   payeelist_guibench [large size [runs [rounds [folder for pictures]]]]
//   payeelist_guibench --first FOLDER COUNT list|floor|floorwindow [PICTURE]
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    installProgramFonts();
    if (const auto first = bench::firstOpeningArgs(argc, argv, "payees")) return firstOpening(*first);
    const auto [large, runs, rounds, shots] = bench::listBenchArgs(argc, argv);
    const std::string smallFolder = makeFolder(1000), bigFolder = makeFolder(large);
    const auto [small, big] = bench::inTurns(
        rounds, std::function<Figures()>([&] { return measure(smallFolder, 1000, runs, shots); }),
        std::function<Figures()>([&] { return measure(bigFolder, large, runs, shots); }), best);
    std::filesystem::remove_all(smallFolder);
    std::filesystem::remove_all(bigFolder);
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("ratio %d / 1000: open %.2f, 100 x PgDn %.2f, 100 x Down %.2f, End %.2f, Home %.2f, seek %.2f "
                "(goal <= 1.2)\n",
                large, ratio(big.open, small.open), ratio(big.list.pageDowns, small.list.pageDowns),
                ratio(big.list.downs, small.list.downs), ratio(big.list.end, small.list.end),
                ratio(big.list.home, small.list.home), ratio(big.seek, small.seek));
    for (const auto* f : {&small, &big})
        std::printf("ratio window / bare view at %d: 100 x PgDn %.2f, 100 x Down %.2f, End %.2f, Home %.2f (goal <= 1.3)\n",
                    f == &small ? 1000 : large, ratio(f->list.pageDowns, f->bare.pageDowns),
                    ratio(f->list.downs, f->bare.downs), ratio(f->list.end, f->bare.end), ratio(f->list.home, f->bare.home));
    for (const auto* f : {&small, &big})
        std::printf("ratio window / floor at %d: 100 x PgDn %.2f, 100 x Down %.2f, End %.2f, Home %.2f, seek %.2f "
                    "(goal <= 1.2); 100 x Down against the floor reading the rows it brings in from the file %.2f\n",
                    f == &small ? 1000 : large, ratio(f->list.pageDowns, f->floor.pageDowns),
                    ratio(f->list.downs, f->floor.downs), ratio(f->list.end, f->floor.end),
                    ratio(f->list.home, f->floor.home), ratio(f->seek, f->floorSeek), ratio(f->list.downs, f->floor.downsReading));
    std::printf("RSS growth during the runs: %ld kB at 1000, %ld kB at %d\n", small.rssAfter - small.rssBefore,
                big.rssAfter - big.rssBefore, large);
    return 0;
}
