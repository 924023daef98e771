// The payee list through its real window on the offscreen platform, at 1 000 and at 1 000 000 payees:
// opening, 100 x Page Down, End, Home and a name locator seek, against each other and against the
// store's raw page read. Prints the best of several runs and the ratios; asserts nothing.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/localetexts.h"
#include "data/cp1251.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/keyedfile.h"
#include "data/messagebox.h"
#include "data/task.h"
#include "platform/services.h"
#include "registers/ui/browsedatafile.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

// Gives back the box's default button without showing anything, so no run waits for a user.
struct DefaultAnswers : MessageAnswerer {
    ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
};

// Resident memory of this process in kB. From a line such as "VmRSS:   51200 kB" the six
// characters of the label are skipped; atol() passes over the blanks and stops at the unit. Where
// /proc is absent the stream does not open and the result is 0.
long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Names of a few Cyrillic syllables, spread over the alphabet, deterministic.
std::string payeeName(std::uint32_t& seed) {
    // The moduli 24 and 27 below are the lengths of these two tables and must change with them.
    static const char* syllables[] = {"ка", "ро", "ми", "на", "ле", "ту", "са", "во", "де", "жи", "пу", "ха",
                                      "ше", "бо", "ги", "зя", "ль", "фа", "це", "эх", "юр", "ян", "ол", "ив"};
    static const char* firsts[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О", "П",
                                   "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Э", "Ю", "Я"};
    // Advances the caller's seed, five steps a name, so successive calls give different names
    // while a fixed starting seed gives the same list again.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // One capital and four syllables allow 27 * 24^4, about 9 million names, so a million payees
    // can include duplicates. The text is put together in the source's encoding and converted once
    // at the end.
    std::string name = firsts[next() % 27];
    for (int i = 0; i < 4; ++i) name += syllables[next() % 24];
    return cp1251(name);
}

void makeFile(const std::string& folder, int count) {
    KeyedFile file(FileId::DataFile, folder + "/DATAFILE.DAT");
    if (!file.create() || file.open(true) != KeyedFile::Open::Ok) {
        std::fprintf(stderr, "cannot create the payee file\n");
        std::exit(1);
    }
    file.begin();
    // Fixed and local, so the small file holds the same payees as the first 1 000 of the large
    // one.
    std::uint32_t seed = 7;
    DataFileRecord r;
    for (int i = 1; i <= count; ++i) {
        r.POLUCH_ID = i;
        r.NAME = payeeName(seed);
        // The LL suffix is needed: the ten-digit sum does not fit in 32 bits.
        r.INN = std::to_string(7700000000LL + i);
        r.BANK = cp1251("ПАО Банк");
        r.KORR_SHET = "30101810400000000225";
        // Eight fixed digits and twelve counted ones make 20: payee 1 gets 40702810100000000001.
        r.SHET = "40702810" + std::to_string(100000000000LL + i);
        r.BIK = "044525225";
        std::int64_t pos = 0;
        file.insert(r, pos);
    }
    file.commit();
    // Closed before measure() opens the same file through FileAccess.
    file.close();
}

// Needs at least one run, as the minimum of no times cannot be dereferenced. State left by one
// call of f is where the next one starts.
double bestMs(int runs, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        auto a = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    // The fastest run: the cost itself, least disturbed by the machine's other load.
    return *std::min_element(t.begin(), t.end());
}

// Times are in milliseconds, memory in kB.
struct Figures {
    double open = 0, pageDowns = 0, end = 0, home = 0, seek = 0, rawPages = 0;
    long rssBefore = 0, rssAfter = 0;
};

// Only the handlers run inside the call. A repaint they merely post waits in the queue, so the key
// figures include painting only as far as the window does it at once.
void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The second call is needed because processEvents() outside an event loop does not carry out
// deferred deletions; closed windows would otherwise outlive their run and add to the memory
// figure.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The locals are passed on by pointer through Services and have to outlive every window, so the
// last one is closed and settled before the return.
Figures measure(int count) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / ("payeebench-" + std::to_string(count))).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    makeFile(folder, count);

    LocaleTexts locale;
    locale.installStandard();
    DefaultAnswers answers;
    ErrorManager errors(locale, answers, [] { std::exit(2); });
    FileAccess files(errors, folder);
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    frame.resize(1200, 900);
    frame.show();
    Services services;
    services.locale = &locale;
    services.answerer = &answers;
    services.errors = &errors;
    services.files = &files;
    services.mdi = mdi;

    Figures f;
    const int runs = 31;
    // Warm the file's pages once, as a second opening of the window would find them.
    BrowseDataFile(services);
    settle();
    mdi->closeAllSubWindows();
    settle();
    // Taken after the warm-up window has come and gone, so what a first opening allocates once
    // does not count as growth.
    f.rssBefore = rssKb();

    f.open = bestMs(runs, [&] {
        BrowseDataFile(services);
        settle();
        mdi->closeAllSubWindows();
        settle();
    });

    BrowseDataFile(services);
    settle();
    // The window is picked up from the MDI area as the newest child. The cast holds because the
    // earlier windows were closed and settled and nothing else is added to this area.
    auto* w = static_cast<BrowseDataFileWindow*>(mdi->subWindowList().back()->widget());
    QWidget* table = w->table();
    // Home puts each run back at the top; its own best time is then subtracted, leaving the 100
    // Page Downs.
    f.pageDowns = bestMs(runs, [&] {
        key(table, Qt::Key_Home);
        for (int i = 0; i < 100; ++i) key(table, Qt::Key_PageDown);
    }) - bestMs(runs, [&] { key(table, Qt::Key_Home); });
    f.end = bestMs(runs, [&] { key(table, Qt::Key_End); });
    f.home = bestMs(runs, [&] { key(table, Qt::Key_Home); });

    w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
    auto* locator = w->findChild<QLineEdit*>(QStringLiteral("nameLocator"));
    f.seek = bestMs(runs, [&] {
        // No generated name begins with this text: after the capital М the only syllable starting
        // with "и" is "ив". The seek therefore cannot end on a name with that prefix.
        locator->setText(QStringLiteral("мина"));
        key(locator, Qt::Key_Return);
    });

    // The store alone: the same 100 page reads in number order, no window.
    Task task("Bench");
    files.OpenForUse(task, FileId::DataFile);
    auto view = files.payeeView(task, KeyId::DTF_KEYCUST_ID);
    // The window's own page size, so store and window move the same number of rows per page.
    int page = w->list().pager().pageSize();
    f.rawPages = bestMs(runs, [&] {
        auto rows = view->first(page);
        // Each read continues after the last row of the one before. An empty page ends the loop,
        // because back() needs a row.
        for (int i = 0; i < 100 && !rows.empty(); ++i) rows = view->after(rows.back(), page);
    });
    files.CloseAfterUse(task, FileId::DataFile);
    // Read while the window is still open, so the growth includes that one live window.
    f.rssAfter = rssKb();
    mdi->closeAllSubWindows();
    settle();
    std::printf("%9d payees: page %d rows; open %.2f ms, 100 x PgDn %.2f ms, End %.3f ms, Home %.3f ms, "
                "name seek %.3f ms; raw 100 pages %.2f ms; RSS %ld -> %ld kB\n",
                count, page, f.open, f.pageDowns, f.end, f.home, f.seek, f.rawPages, f.rssBefore, f.rssAfter);
    fs::remove_all(folder);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is constructed, since the platform is chosen there.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    int large = argc > 1 ? std::atoi(argv[1]) : 1000000;
    Figures small = measure(1000);
    Figures big = measure(large);
    // A divisor of zero or less, possible for the subtracted Page Down time, gives 0.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("ratio %d / 1000: open %.2f, 100 x PgDn %.2f, End %.2f, Home %.2f, seek %.2f (goal <= 1.5)\n", large,
                ratio(big.open, small.open), ratio(big.pageDowns, small.pageDowns), ratio(big.end, small.end),
                ratio(big.home, small.home), ratio(big.seek, small.seek));
    // The raw reads of the same file at the same page size are the floor here, so the ratio shows
    // what the window adds to them.
    std::printf("ratio window / raw page read at %d: 100 x PgDn %.2f (goal <= 2)\n", large,
                ratio(big.pageDowns, big.rawPages));
    std::printf("RSS growth during the runs: %ld kB at 1000, %ld kB at %d\n", small.rssAfter - small.rssBefore,
                big.rssAfter - big.rssBefore, large);
    return 0;
}
