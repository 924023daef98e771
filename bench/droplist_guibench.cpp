// The payee drop list on the offscreen platform at 100 and at 100 000 payees: opening it on a
// form-sized window, dropping it down, scrolling the open list and completing a typed prefix, each
// with its repaint, against a bare editable QComboBox, QListView and QLineEdit over in-memory rows
// showing the same texts. Prints the best of several runs and the ratios; asserts nothing.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/localetexts.h"
#include "data/cp1251.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/keyedfile.h"
#include "data/messagebox.h"
#include "data/task.h"
#include "platform/dialogunits.h"
#include "platform/keyeddroplist.h"
#include "platform/text.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 25;
// One scroll sample is this many Page Downs plus a Home, so the printed scroll time is for the
// whole trip, not for one page.
constexpr int kScrollPages = 20;

// Answers with the box's default button at once, so a message box cannot hold up a run that has
// nobody at the screen.
struct NoBoxes : MessageAnswerer {
    ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
};

// Heap only: the data file's mapped pages are not the list's memory.
long rssAnonKb() {
    std::ifstream status("/proc/self/status");
    // The 8 skipped characters are the label "RssAnon:". atol then passes over the blanks and
    // stops before the unit, so the figure is in kB. Without such a line the result is 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return 0;
}

// Deterministic names from three Cyrillic syllables behind a capital, spread over the alphabet.
std::string nameOf(int i) {
    static const char* const capitals[] = {"Б", "В", "Г", "Д", "Ж", "З", "К", "Л", "М", "Н", "П", "Р", "С", "Т", "Ф", "Х"};
    static const char* const syllables[] = {"ар", "ен", "ил", "ов", "ук", "ям", "ош", "ец", "ин", "ас"};
    // The unsigned product wraps modulo 2^32, so the same number gives the same name in every run.
    // For i = 1, h is 2654435761: h % 16 = 1 picks "В", then dividing by 10 before each syllable
    // gives the digits 6, 7, 5, or "ош", "ец", "ям". The name is "Вошецям 1".
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    std::string n = capitals[h % 16];
    for (int k = 0; k < 3; ++k) {
        h /= 10;
        n += syllables[h % 10];
    }
    // The number at the end keeps names distinct even where capital and syllables coincide.
    return cp1251(n + " " + std::to_string(i));
}

void makePayees(const std::string& folder, int count) {
    KeyedFile file(FileId::DataFile, folder + "/DATAFILE.DAT");
    if (!file.create() || file.open(true) != KeyedFile::Open::Ok) {
        std::fprintf(stderr, "cannot create the payee file\n");
        std::exit(1);
    }
    // All inserts share one transaction, so 100 000 payees do not cost a commit each.
    file.begin();
    DataFileRecord r;
    for (int i = 1; i <= count; ++i) {
        r.POLUCH_ID = i;
        r.NAME = nameOf(i);
        r.INN = std::to_string(7700000000LL + i);
        std::int64_t position = 0;
        file.insert(r, position);
    }
    file.commit();
    file.close();
}

// Keeps the fastest of kRuns calls, since other load on the machine can only lengthen a run.
// Everything inside f is timed, including the step that puts the widget back for the next run.
double bestMs(const std::function<void()>& f) {
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        auto a = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    return best;
}

// sendEvent delivers straight to the widget and returns after its handler has run, so the work
// done on the key falls inside the caller's timing.
void press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

struct Times {
    double open = 0, drop = 0, scroll = 0, complete = 0;
};

// The heap growth covers the program's own list only; it is read before the first bare widget is
// made.
struct Figures {
    Times list, bare;
    long heapGrowthKb = 0;
};

// Builds a payee file of the given size, times the list over it, then times Qt's widgets on rows
// taken from that list. The order matters: the bare part needs the rows read while the list was
// dropped down.
Figures measure(int count) {
    namespace fs = std::filesystem;
    const std::string folder = (fs::temp_directory_path() / ("droplistbench-" + std::to_string(count))).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    makePayees(folder, count);

    LocaleTexts locale;
    locale.installStandard();
    NoBoxes answers;
    ErrorManager errors(locale, answers, [] { std::exit(2); });
    FileAccess files(errors, folder);
    Task task("UpdateDorvenki");
    files.OpenForUse(task, FileId::DataFile);
    // Payees are numbered from 1 to count, so the last one in number order must carry count
    // itself. A short or empty file stops the run before anything is timed.
    auto last = files.payeeView(task, KeyId::DTF_KEYCUST_ID)->last(1);
    if (last.empty() || last.front().record.POLUCH_ID != count) {
        std::fprintf(stderr, "the payee file does not hold %d payees\n", count);
        std::exit(1);
    }

    QWidget form;
    form.setFont(windowFont());
    DialogUnits du(form.font());
    form.resize(du.size(392, 239));
    form.show();
    // Lets the form finish showing itself here, so that this work does not land in the first
    // sample.
    QApplication::processEvents();
    const QRect place = du.rect(92, 52, 147, 12);
    const int payee = count / 2;
    // Three characters of a name that is in the file: payee 50 of 100 gives "Гец" from "Геценас
    // 50".
    const QString prefix = qs(nameOf(payee)).left(3);

    // Each call asks for new views and builds a new list. repaint draws at once instead of
    // queueing a paint event, so the opening time includes the drawing.
    auto make = [&] {
        auto* l = new RecordDropList<DataFileRecord>(
            dropListSetup(files.payeeView(task, KeyId::DTF_KEYNAME), files.payeeView(task, KeyId::DTF_KEYCUST_ID),
                          &DataFileRecord::NAME, &DataFileRecord::POLUCH_ID, 40, QStringLiteral("Получатель")),
            &form);
        l->setGeometry(place);
        l->showNumber(payee);
        l->show();
        l->repaint();
        return l;
    };

    Figures f;
    const long heapBefore = rssAnonKb();
    f.list.open = bestMs([&] { delete make(); });
    auto* list = make();
    QWidget* popup = list->dropDown();
    // Hiding is part of the sample, because each run has to start from a closed list.
    f.list.drop = bestMs([&] {
        list->showDropDown();
        popup->repaint();
        list->hideDropDown();
    });
    list->showDropDown();
    // Copied before any scrolling; these texts fill the bare widgets below.
    const QStringList rows = list->droppedRows();
    f.list.scroll = bestMs([&] {
        for (int i = 0; i < kScrollPages; ++i) {
            press(popup, Qt::Key_PageDown);
            popup->repaint();
        }
        press(popup, Qt::Key_Home);
    });
    list->hideDropDown();
    QLineEdit* entry = list->entry();
    entry->setFocus();
    f.list.complete = bestMs([&] {
        entry->clear();
        for (QChar ch : prefix) {
            // The letter travels as the event's text, and the key code names no particular key.
            // Repainting after each letter makes every keystroke pay for its own drawing, where
            // queued updates could merge into one.
            press(entry, Qt::Key_unknown, QString(ch));
            entry->repaint();
        }
    });
    QApplication::processEvents();
    // Read while the list still exists, so what it holds counts along with what the timed runs
    // left in the heap.
    f.heapGrowthKb = rssAnonKb() - heapBefore;
    delete list;

    // The same visible texts, held in memory by Qt's own widgets.
    f.bare.open = bestMs([&] {
        auto* c = new QComboBox(&form);
        c->setEditable(true);
        // The combo box is the model's parent, so deleting it frees the model too.
        c->setModel(new QStringListModel(rows, c));
        c->setCurrentIndex(0);
        c->setGeometry(place);
        c->show();
        c->repaint();
        delete c;
    });
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setMaxVisibleItems(5);
    combo->setModel(new QStringListModel(rows, combo));
    combo->setGeometry(place);
    combo->show();
    f.bare.drop = bestMs([&] {
        combo->showPopup();
        combo->view()->repaint();
        combo->hidePopup();
    });
    QStringList many;
    // One page on show plus kScrollPages more, at five rows a page: (20 + 1) * 5 = 105 rows, so no
    // Page Down runs out of list. The dropped rows repeat to fill them, which needs at least one
    // row, as the index is taken modulo their number.
    for (int i = 0; i < (kScrollPages + 1) * 5; ++i) many << rows.value(i % rows.size());
    auto* view = new QListView(&form);
    view->setModel(new QStringListModel(many, view));
    view->setGeometry(place.x(), place.bottom(), place.width(), 5 * (view->fontMetrics().height() + 2));
    view->show();
    // Page Down moves on from the current row, so the view is given one before the first run.
    view->setCurrentIndex(view->model()->index(0, 0));
    f.bare.scroll = bestMs([&] {
        for (int i = 0; i < kScrollPages; ++i) {
            press(view, Qt::Key_PageDown);
            // A list view draws its rows on the viewport, so that is the widget to repaint.
            view->viewport()->repaint();
        }
        press(view, Qt::Key_Home);
    });
    auto* bareEntry = new QLineEdit(&form);
    bareEntry->setGeometry(place);
    bareEntry->show();
    const QString full = rows.value(0);
    f.bare.complete = bestMs([&] {
        bareEntry->clear();
        for (int i = 1; i <= prefix.size(); ++i) {
            bareEntry->setText(full);
            // Imitates a completed entry: the whole name stands in the field with the part not yet
            // typed selected. For a 10-character name the selection starts at 1, 2, 3 and covers
            // 9, 8, 7 characters.
            bareEntry->setSelection(i, static_cast<int>(full.size()) - i);
            bareEntry->repaint();
        }
    });
    // The file is closed before its folder is removed. The bare widgets still alive belong to the
    // form and go with it on return.
    files.CloseAfterUse(task, FileId::DataFile);
    fs::remove_all(folder);
    return f;
}

void quietPopups(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The offscreen platform cannot raise or grab for a popup; that is all it says here.
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. The message handler also goes in first, to catch what start-up prints.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    qInstallMessageHandler(quietPopups);
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    const Figures small = measure(100), large = measure(100'000);
    std::printf("Payee drop list, ms (best of %d), each with its repaint; scroll = %d x Page Down\n", kRuns,
                kScrollPages);
    std::printf("%-10s %10s %10s %10s %10s %10s %10s\n", "", "100", "100000", "bare", "100k/100", "list/bare",
                "goal");
    // a and b are the list at 100 and at 100 000 payees, bare is Qt's widget from the larger run.
    // With 2, 3 and 2 ms both ratios print as 1.50. The goal is only printed as text, never
    // compared.
    auto line = [](const char* what, double a, double b, double bare, const char* goal) {
        std::printf("%-10s %10.3f %10.3f %10.3f %10.2f %10.2f %10s\n", what, a, b, bare, b / a, b / bare, goal);
    };
    line("open", small.list.open, large.list.open, large.bare.open, "<= 1.5");
    line("drop down", small.list.drop, large.list.drop, large.bare.drop, "");
    line("scroll", small.list.scroll, large.list.scroll, large.bare.scroll, "");
    line("complete", small.list.complete, large.list.complete, large.bare.complete, "<= 1.5");
    std::printf("Heap growth (RssAnon) of opening and using the list: %ld kB at 100, %ld kB at 100000 (goal <= 1024)\n",
                small.heapGrowthKb, large.heapGrowthKb);
    return 0;
}
