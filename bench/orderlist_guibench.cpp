// The order list through its real window on the offscreen platform, at 1 000 and at 1 000 000
// orders entered day by day (a few hundred a day, 1 000 payees): opening, 100 x Page Down, End, Home,
// a number seek and a date seek, each key timed with its repaint. Beside it in the same run a bare
// QTableView over an in-memory model with the same cells, font, row height, column widths and size.
// Prints the best of several runs and the ratios; asserts nothing.
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/localetexts.h"
#include "data/cp1251.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/keyedfile.h"
#include "data/messagebox.h"
#include "data/picture.h"
#include "data/task.h"
#include "platform/dialogunits.h"
#include "platform/listmanager.h"
#include "platform/services.h"
#include "platform/text.h"
#include "registers/orderlist.h"
#include "registers/ui/browsedorvenki.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

// Answers a message box at once with its own default button, so a box raised during a run cannot
// stop the bench waiting for a click.
struct DefaultAnswers : MessageAnswerer {
    ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
};

// Orders are dated from here on, and measure() works out the middle date for the date seek from
// the distance between this day and the one makeFiles() returns.
const StandardDate kFirstDay = dateFromYmd({2001, 1, 9});

// A linear congruential generator with a fixed seed. Unsigned overflow wraps modulo 2^32, which
// the method relies on; the low eight bits are dropped because in such a generator they repeat
// after short periods, leaving values below 2^24.
struct Generator {
    std::uint32_t seed = 11;
    std::uint32_t next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};

// 1 000 payees and count orders, 200 to 400 a day from kFirstDay on; the last day of the file.
StandardDate makeFiles(const std::string& folder, int count) {
    {
        // The inner block destroys the payee file object before the order file is created.
        KeyedFile payees(FileId::DataFile, folder + "/DATAFILE.DAT");
        if (!payees.create() || payees.open(true) != KeyedFile::Open::Ok) std::exit(1);
        payees.begin();
        DataFileRecord p;
        for (int i = 1; i <= 1000; ++i) {
            // Numbers 1 to 1000 without gaps: the orders below draw POLUCHATEL_ID from the same
            // range, so each of them refers to a payee that exists.
            p.POLUCH_ID = i;
            p.NAME = cp1251("Получатель ") + std::to_string(i);
            std::int64_t pos = 0;
            payees.insert(p, pos);
        }
        payees.commit();
    }
    KeyedFile orders(FileId::Dorvenki, folder + "/DORVENKI.DAT");
    if (!orders.create() || orders.open(true) != KeyedFile::Open::Ok) {
        std::fprintf(stderr, "cannot create the order file\n");
        std::exit(1);
    }
    // One begin and commit enclose the whole load, not each record, even at 1 000 000 orders.
    orders.begin();
    Generator g;
    // The same record is reused for all orders: fields set before the loop stay alike in every
    // one, and the loop must overwrite whatever is to differ.
    DorvenkiRecord r;
    r.VID_PLATEZA = cp1251("электронно");
    r.NAZN_PL = cp1251("Оплата по счету за услуги связи");
    r.VID_OPL = "01";
    r.OHER_PL = "5";
    StandardDate date = kFirstDay;
    int leftToday = 200 + static_cast<int>(g.next() % 201);
    for (int i = 1; i <= count; ++i) {
        // The test reads the counter before lowering it. A first day of 200 gives orders 1 to 200
        // the values 200 down to 1; order 201 finds 0 and opens the next day. That order already
        // counts towards the new day, so the counter restarts from 199, not 200, and a day again
        // gets 200 to 400 orders.
        if (leftToday-- == 0) {
            ++date;
            leftToday = 199 + static_cast<int>(g.next() % 201);
        }
        r.PL_ID = static_cast<std::uint32_t>(i);
        r.PL_DATA = date;
        r.POLUCHATEL_ID = 1 + static_cast<int>(g.next() % 1000);
        // Adding 10 keeps the part after the comma at two digits without padding, 10 to 99.
        r.SUMMA = std::to_string(g.next() % 100000) + "," + std::to_string(10 + g.next() % 90);
        r.SUMMAPROP = cp1251("Сумма прописью");
        std::int64_t pos = 0;
        orders.insert(r, pos);
    }
    orders.commit();
    return date;
}

// Calls f back to back with nothing reset in between, so a starting state f depends on must be set
// inside f, as hundredPageDowns() does with Home. runs must be at least 1: the minimum of an empty
// vector has nothing to dereference.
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

// processEvents() called outside a running event loop leaves DeferredDelete events in the queue,
// so they are sent by hand. Without the second call, closed subwindows would stay alive and pile
// up from run to run.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A key and the repaint it causes, painted at once (the update it posted then finds nothing left).
void key(QWidget* target, QAbstractItemView* view, int k) {
    // sendEvent() delivers straight to the target and returns when its handler is done, so the
    // key's work falls inside the timed call. Target and view may differ: in a seek the key goes
    // to the line edit while the list is repainted.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    view->repaint();
}

// The same texts the window shows, all rows at once, without a pager.
class BareModel : public QAbstractTableModel {
public:
    // Cells lie row after row, one per header. With 5 columns, row 2 column 3 is cells_[2 * 5 +
    // 3], that is cells_[13]. The cell count must be a multiple of the header count, and there
    // must be at least one header, since rowCount() divides by it.
    BareModel(std::vector<QString> headers, std::vector<QString> cells)
        : headers_(std::move(headers)), cells_(std::move(cells)) {}
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(cells_.size() / headers_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(headers_.size()); }
    // Other roles get an invalid QVariant, which leaves font, colours and alignment to the view's
    // defaults. The index is not range-checked; it has to come from this model.
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return cells_[static_cast<std::size_t>(i.row()) * headers_.size() + static_cast<std::size_t>(i.column())];
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return headers_[static_cast<std::size_t>(s)];
    }

private:
    std::vector<QString> headers_;
    std::vector<QString> cells_;
};

// Milliseconds throughout, with pageDowns the total for all 100 keys. The window and the bare view
// fill the same fields, so main() can divide them one by one.
struct Figures {
    double open = 0, pageDowns = 0, end = 0, home = 0, numberSeek = 0, dateSeek = 0;
};

// Home, then blocks of 25 Page Downs: 100 in all, never past the end of the smallest file.
double hundredPageDowns(int runs, QWidget* target, QAbstractItemView* view) {
    // A run times four Home keys along with the 100 Page Downs, because each block has to start
    // from the top.
    double withHome = bestMs(runs, [&] {
        for (int b = 0; b < 4; ++b) {
            key(target, view, Qt::Key_Home);
            for (int i = 0; i < 25; ++i) key(target, view, Qt::Key_PageDown);
        }
    });
    // Takes the four Home keys out again at their own best time: 60 ms with Home at 0.5 ms gives
    // 58 ms. As a difference of two measurements the result carries the noise of both.
    return withHome - 4 * bestMs(runs, [&] { key(target, view, Qt::Key_Home); });
}

void print(const char* what, int count, int rows, const Figures& f) {
    std::printf("%-7s %9d orders, page %d rows: open %.2f ms, 100 x PgDn %.2f ms, End %.3f ms, Home %.3f ms, "
                "number seek %.3f ms, date seek %.3f ms\n",
                what, count, rows, f.open, f.pageDowns, f.end, f.home, f.numberSeek, f.dateSeek);
}

// Returns the window's figures first, the bare view's second. Services holds plain pointers to the
// locals below, and the frame is declared after the objects it leans on, so it and any window left
// in it are destroyed before them.
std::pair<Figures, Figures> measure(int count) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / ("orderbench-" + std::to_string(count))).string();
    // The folder name depends on count alone, and the std::exit() paths skip the removal at the
    // end, so files of an interrupted run may still lie here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const StandardDate lastDay = makeFiles(folder, count);

    LocaleTexts locale;
    locale.installStandard();
    DefaultAnswers answers;
    // Status 2 tells an exit through the error manager from the status 1 of a failed file
    // creation.
    ErrorManager errors(locale, answers, [] { std::exit(2); });
    FileAccess files(errors, folder);
    LongDateMask longDate(cp1251("d MMMM yyyy"), DateOrder::DayMonthYear, locale);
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
    services.longDate = &longDate;
    services.mdi = mdi;

    const int runs = 21;
    // Order numbers run from 1 to count without gaps, so the middle one exists: 500 of 1 000.
    const std::string middleNumber = std::to_string(count / 2);
    // The date advances only when an order is entered on the new day, so each day between the
    // first and the last has orders and the seek finds the middle one.
    const Ymd middle = ymdFromDate(kFirstDay + (lastDay - kFirstDay) / 2);
    const QString middleDate = QString::asprintf("%02d.%02d.%04d", middle.day, middle.month, middle.year);
    auto noPrint = [](Services&, Task&) {};
    Figures win, bare;

    // Warm the file's pages once, as a second opening of the window would find them.
    openBrowseDorvenki(services, noPrint);
    settle();
    mdi->closeAllSubWindows();
    settle();
    // One run covers a window's whole life: creation, first paint, queued events, closing and
    // deletion. The bare view is timed over the same steps, so a change here has to be made there
    // too.
    win.open = bestMs(runs, [&] {
        auto* w = openBrowseDorvenki(services, noPrint);
        w->table()->repaint();
        settle();
        mdi->closeAllSubWindows();
        settle();
    });

    // This window stays open for all the key figures and until its look has been copied for the
    // bare view.
    auto* w = openBrowseDorvenki(services, noPrint);
    settle();
    PageTableView* table = w->table();
    const int rows = w->list().pager().pageSize();
    win.pageDowns = hundredPageDowns(runs, table, table);
    win.end = bestMs(runs, [&] { key(table, table, Qt::Key_End); });
    win.home = bestMs(runs, [&] { key(table, table, Qt::Key_Home); });
    // Found by object name, which has to match the one the window sets; findChild() returns null
    // when nothing matches.
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("numberLocator"));
    // The text is set anew in each run, so its cost is part of the seek.
    win.numberSeek = bestMs(runs, [&] {
        number->setText(QString::fromStdString(middleNumber));
        key(number, table, Qt::Key_Return);
    });
    // The sheet is switched before the timing starts, so the date figure holds the seek alone.
    w->findChild<QTabWidget*>(QStringLiteral("sheet"))->setCurrentIndex(1);
    auto* date = w->findChild<QLineEdit*>(QStringLiteral("dateLocator"));
    win.dateSeek = bestMs(runs, [&] {
        date->setText(middleDate);
        key(date, table, Qt::Key_Return);
    });

    // The bare view: the same cells (the first 120 pages and the last one), the same look and size.
    {
        Task task("Bench");
        files.OpenForUse(task, FileId::Dorvenki);
        auto view = files.orderView(task, KeyId::DOR_ONID);
        auto d = orderListDescription();
        std::vector<Picture> pictures;
        std::vector<QString> headers;
        // Headers and pictures come from the order list's own description, so the bare cells carry
        // the formatted text and not the raw field.
        for (const auto& c : d.columns) {
            pictures.push_back(*Picture::parse(c.picture, &longDate));
            headers.push_back(QString::fromUtf8(c.header));
        }
        // Caps the bare model so that it stays small however large the file is: with a 30-row page
        // it holds 3 600 of 1 000 000 orders, but all of 1 000. The blocks of 25 Page Downs stay
        // well inside 120 pages.
        auto records = view->first(std::min(count, 120 * rows));
        std::vector<QString> cells;
        for (const auto& r : records)
            for (std::size_t c = 0; c < pictures.size(); ++c)
                cells.push_back(cellText(pictures[c].display(r.record.fieldText(d.columns[c].field))));
        files.CloseAfterUse(task, FileId::Dorvenki);
        // setModel() does not take ownership, so this local must outlive the views built on it;
        // they are closed and settled before the block ends.
        BareModel model(headers, cells);
        // The window's look, taken before it goes.
        const QFont font = w->font();
        const int rowHeight = table->verticalHeader()->defaultSectionSize();
        std::vector<int> widths;
        for (int c = 0; c < model.columnCount(); ++c) widths.push_back(table->horizontalHeader()->sectionSize(c));
        const QSize tableSize = table->size();

        // Builds a bare view dressed like the list and hands it to the MDI area, which owns it
        // from then on; closing the subwindow destroys it. The pointer returned is good only until
        // then.
        auto makeBare = [&] {
            auto* t = new QTableView;
            t->setFont(font);
            t->setModel(&model);
            t->setShowGrid(false);
            t->setWordWrap(false);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->setSelectionMode(QAbstractItemView::SingleSelection);
            t->setEditTriggers(QAbstractItemView::NoEditTriggers);
            t->verticalHeader()->hide();
            t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            t->verticalHeader()->setDefaultSectionSize(rowHeight);
            // Bars that are always shown keep the viewport, and so the number of rows on a page,
            // from changing with the content.
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            for (int c = 0; c < model.columnCount(); ++c)
                t->horizontalHeader()->resizeSection(c, widths[static_cast<std::size_t>(c)]);
            auto* sub = mdi->addSubWindow(t);
            // Shown first, so that both sizes below are real. Their difference is the frame: a
            // 620x430 child around a 600x400 view has 20x30 of it, so a list of 800x500 needs a
            // child of 820x530.
            sub->show();
            // The child's frame around a view of exactly the list's size.
            sub->resize(sub->size() - t->size() + tableSize);
            settle();
            // A size that does not match is only reported; the run goes on, and its ratios then
            // compare unequal areas.
            if (t->size() != tableSize) std::fprintf(stderr, "bare view %dx%d, list %dx%d\n", t->width(), t->height(),
                                                     tableSize.width(), tableSize.height());
            t->setFocus();
            // Page Down moves on from the current cell, so the view needs one before the first
            // key.
            t->setCurrentIndex(model.index(0, 0));
            return t;
        };
        // The real window goes here; w and table must not be used below this line.
        mdi->closeAllSubWindows();
        settle();
        bare.open = bestMs(runs, [&] {
            auto* t = makeBare();
            t->repaint();
            settle();
            mdi->closeAllSubWindows();
            settle();
        });
        QTableView* t = makeBare();
        settle();
        bare.pageDowns = hundredPageDowns(runs, t, t);
        bare.end = bestMs(runs, [&] { key(t, t, Qt::Key_End); });
        bare.home = bestMs(runs, [&] { key(t, t, Qt::Key_Home); });
        // A seek on the bare view: the highlight moved to a row it holds, shown at the top.
        auto seek = [&] {
            QModelIndex target = model.index(model.rowCount() / 2, 0);
            t->setCurrentIndex(target);
            t->scrollTo(target, QAbstractItemView::PositionAtTop);
            t->repaint();
        };
        bare.numberSeek = bestMs(runs, seek);
        // The bare view knows no difference between a number and a date, so one figure serves both
        // seeks.
        bare.dateSeek = bare.numberSeek;
        mdi->closeAllSubWindows(); // before the model goes
        settle();
    }
    print("window", count, rows, win);
    print("bare", count, rows, bare);
    fs::remove_all(folder);
    return {win, bare};
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    // The argument replaces only the large size; 1 000 stays the base of the first ratio line.
    int large = argc > 1 ? std::atoi(argv[1]) : 1000000;
    auto [small, smallBare] = measure(1000);
    auto [big, bigBare] = measure(large);
    // Guards against a divisor of zero or below, which pageDowns could be as a difference of two
    // times; 0.00 then means no ratio.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // This line shows how the window's cost grows with the file; the next one sets it against the
    // bare view at the large size.
    std::printf("ratio %d / 1000: open %.2f, 100 x PgDn %.2f, End %.2f, Home %.2f, number seek %.2f, date seek %.2f "
                "(goal <= 1.5)\n",
                large, ratio(big.open, small.open), ratio(big.pageDowns, small.pageDowns), ratio(big.end, small.end),
                ratio(big.home, small.home), ratio(big.numberSeek, small.numberSeek),
                ratio(big.dateSeek, small.dateSeek));
    std::printf("ratio window / bare QTableView at %d: open %.2f, 100 x PgDn %.2f, End %.2f, Home %.2f, number seek "
                "%.2f, date seek %.2f (goal <= 1.3)\n",
                large, ratio(big.open, bigBare.open), ratio(big.pageDowns, bigBare.pageDowns),
                ratio(big.end, bigBare.end), ratio(big.home, bigBare.home), ratio(big.numberSeek, bigBare.numberSeek),
                ratio(big.dateSeek, bigBare.dateSeek));
    return 0;
}
