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

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/store/sqlite/sqlitestore.h"
#include "data/task.h"
#include "lists/ui/keyeddroplist.h"
#include "widgets/dialogunits.h"
#include "widgets/qtcp1251.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

namespace {

// Taken by bestMs for Qt's own widgets and by both in main for the two list sizes, so every best
// is picked from the same number of tries.
constexpr int kRuns = 25;
constexpr int kScrollPages = 20;

// Answers at once with the box's default button, so that no run stops to wait for a user.
struct NoBoxes : MessageAnswerer {
    ButtonRole ask(const MessageBoxRequest& box) override { return box.defaultButton; }
};

// Heap only: the data file's mapped pages are not the list's memory.
long rssAnonKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return 0;
}

// Deterministic names from three Cyrillic syllables behind a capital, spread over the alphabet.
std::string nameOf(int i) {
    static const char* const capitals[] = {"Б", "В", "Г", "Д", "Ж", "З", "К", "Л", "М", "Н", "П", "Р", "С", "Т", "Ф", "Х"};
    static const char* const syllables[] = {"ар", "ен", "ил", "ов", "ук", "ям", "ош", "ец", "ин", "ас"};
    // The unsigned product wraps modulo 2 to the 32nd, which is well defined. For i = 1, h is
    // 2654435761: the remainder by 16 is 1, so "В", then dropping a decimal digit each time leaves
    // last digits 6, 7 and 5, so "ош", "ец", "ям". The name is "Вошецям 1". The number at the end
    // keeps names apart when their syllables agree.
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    std::string n = capitals[h % 16];
    for (int k = 0; k < 3; ++k) {
        h /= 10;
        n += syllables[h % 10];
    }
    return cp1251(n + " " + std::to_string(i));
}

void makePayees(const std::string& folder, int count) {
    SqliteStore file(FileId::DataFile, folder + "/DATAFILE.DAT");
    if (!file.create() || file.open(true) != SqliteStore::Open::Ok) {
        std::fprintf(stderr, "cannot create the payee file\n");
        std::exit(1);
    }
    // One transaction holds all the inserts. SQLite would otherwise commit each of them by itself,
    // which is very slow at 100 000 rows.
    file.begin();
    DataFileRecord r;
    for (int i = 1; i <= count; ++i) {
        // The numbers run from 1 to count without gaps. The DropBench constructor checks the last
        // one, and showNumber(count_ / 2) counts on the middle one being there.
        r.POLUCH_ID = i;
        r.NAME = nameOf(i);
        r.INN = std::to_string(7700000000LL + i);
        std::int64_t position = 0;
        file.insert(r, position);
    }
    file.commit();
    file.close();
}

double ms(const std::function<void()>& f) {
    auto a = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

// The fastest run: the cost itself, least disturbed by the machine's other load.
double bestMs(const std::function<void()>& f) {
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i) best = std::min(best, ms(f));
    return best;
}

// sendEvent delivers the event before it returns, so the repaint that follows a press already
// shows its effect, and the events may live on the stack.
void press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// One payee file and a form-sized window holding its drop list.
class DropBench {
public:
    explicit DropBench(int count)
        : count_(count),
          folder_((std::filesystem::temp_directory_path() / ("droplistbench-" + std::to_string(count))).string()) {
        namespace fs = std::filesystem;
        // Clears what a run that broke off may have left, since the folder name depends on the
        // count alone.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        makePayees(folder_, count);
        locale_.installStandard();
        files_.OpenForUse(task_, FileId::DataFile);
        auto last = files_.payeeView(task_, KeyId::DTF_KEYCUST_ID)->last(1);
        if (last.empty() || last.front().record.POLUCH_ID != count) {
            std::fprintf(stderr, "the payee file does not hold %d payees\n", count);
            std::exit(1);
        }
        // Dialog units are derived from the font, so the font is set before the window's size and
        // the list's place are worked out.
        form_.setFont(windowFont());
        DialogUnits du(form_.font());
        form_.resize(du.size(392, 239));
        place_ = du.rect(92, 52, 147, 12);
        form_.show();
        QApplication::processEvents();
        prefix_ = qs(nameOf(count / 2)).left(3);
        // Read after the window has been shown and its events handled, so the growth covers making
        // the list and using it once in each way, not the window itself. This first use also means
        // that the timed runs start warm.
        const long heapBefore = rssAnonKb();
        list_ = make();
        drop();
        scroll();
        complete();
        QApplication::processEvents();
        heapGrowthKb = rssAnonKb() - heapBefore;
        // The rows are read while the list is open. Those of the large bench go to bare, so Qt's
        // own widgets draw the same texts.
        list_->showDropDown();
        rows = list_->droppedRows();
        list_->hideDropDown();
    }
    ~DropBench() {
        // The list reads through views of the payee file, so it goes before the file is closed.
        // Left to its parent form_, it would be destroyed only after this body, with the file
        // closed and its folder gone.
        delete list_;
        files_.CloseAfterUse(task_, FileId::DataFile);
        std::filesystem::remove_all(folder_);
    }

    // Makes a second list over the same place and deletes it, so the time covers building, first
    // paint and destruction. list_ is not touched.
    void open() { delete make(); }
    void drop() {
        list_->showDropDown();
        // repaint draws at once, whereas update would leave the drawing to the event loop, outside
        // the measured time. Hiding the list lets the next run start from a closed one.
        list_->dropDown()->repaint();
        list_->hideDropDown();
    }
    void scroll() {
        list_->showDropDown();
        QWidget* popup = list_->dropDown();
        for (int i = 0; i < kScrollPages; ++i) {
            press(popup, Qt::Key_PageDown);
            popup->repaint();
        }
        list_->hideDropDown();
        // Goes back to the middle payee, so that each run scrolls the same stretch of the file.
        // This step is part of the time.
        list_->showNumber(count_ / 2);
    }
    void complete() {
        QLineEdit* entry = list_->entry();
        entry->setFocus();
        entry->clear();
        for (QChar ch : prefix_) {
            // A line edit inserts the event's text, not its key code, so an unknown key is enough
            // for Cyrillic letters.
            press(entry, Qt::Key_unknown, QString(ch));
            entry->repaint();
        }
    }

    QWidget* form() { return &form_; }
    QRect place() const { return place_; }
    const QString& prefix() const { return prefix_; }
    long heapGrowthKb = 0;
    QStringList rows; // what the open list shows around the middle payee

private:
    RecordDropList<DataFileRecord>* make() {
        auto* l = new RecordDropList<DataFileRecord>(
            dropListSetup(files_.payeeView(task_, KeyId::DTF_KEYNAME), files_.payeeView(task_, KeyId::DTF_KEYCUST_ID),
                          &DataFileRecord::NAME, &DataFileRecord::POLUCH_ID, 40, QStringLiteral("Получатель")),
            &form_);
        l->setGeometry(place_);
        l->showNumber(count_ / 2);
        l->show();
        l->repaint();
        return l;
    }

    int count_;
    std::string folder_;
    LocaleTexts locale_;
    NoBoxes answers_;
    ErrorManager errors_{locale_, answers_, [] { std::exit(2); }};
    // Must stay below errors_ and folder_, which it is given, as errors_ must stay below locale_
    // and answers_: members are built in the order they are declared.
    FileAccess files_{errors_, folder_};
    Task task_{"UpdateDorvenki"};
    QWidget form_;
    QRect place_;
    QString prefix_;
    RecordDropList<DataFileRecord>* list_ = nullptr;
};

struct Times {
    double open = 0, drop = 0, scroll = 0, complete = 0;
};

// The same visible texts, held in memory by Qt's own widgets on the same window.
Times bare(QWidget* form, QRect place, const QStringList& rows, int typed) {
    Times t;
    t.open = bestMs([&] {
        auto* c = new QComboBox(form);
        c->setEditable(true);
        // The model is a child of the combo box, so deleting the box frees it too and the runs do
        // not pile up memory.
        c->setModel(new QStringListModel(rows, c));
        c->setCurrentIndex(0);
        c->setGeometry(place);
        c->show();
        c->repaint();
        delete c;
    });
    QComboBox combo(form);
    combo.setEditable(true);
    combo.setMaxVisibleItems(5);
    combo.setModel(new QStringListModel(rows, &combo));
    combo.setGeometry(place);
    combo.show();
    t.drop = bestMs([&] {
        combo.showPopup();
        combo.view()->repaint();
        combo.hidePopup();
    });
    QStringList many;
    // Makes (20 + 1) * 5 = 105 rows by repeating the given ones. Twenty pages of five rows from
    // row 0 end at row 100, so the view still has room to move on the last Page Down.
    for (int i = 0; i < (kScrollPages + 1) * 5; ++i) many << rows.value(i % rows.size());
    QListView view(form);
    view.setModel(new QStringListModel(many, &view));
    view.setGeometry(place.x(), place.bottom(), place.width(), 5 * (view.fontMetrics().height() + 2));
    view.show();
    view.setCurrentIndex(view.model()->index(0, 0));
    t.scroll = bestMs([&] {
        for (int i = 0; i < kScrollPages; ++i) {
            press(&view, Qt::Key_PageDown);
            view.viewport()->repaint();
        }
        // Back to the first row, or every run after the first would press Page Down at the end of
        // the list.
        press(&view, Qt::Key_Home);
    });
    QLineEdit entry(form);
    entry.setGeometry(place);
    entry.show();
    const QString full = rows.value(0);
    t.complete = bestMs([&] {
        entry.clear();
        for (int i = 1; i <= typed; ++i) {
            entry.setText(full);
            // Imitates a completion: the whole text is set and the part not yet typed is selected.
            // With a text of 9 characters and i = 2, the selection starts at 2 and is 7 long.
            entry.setSelection(i, static_cast<int>(full.size()) - i);
            entry.repaint();
        }
    });
    return t;
}

void quietPopups(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The offscreen platform cannot raise or grab for a popup; that is all it says here.
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made, because the platform plugin is chosen in its constructor.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    qInstallMessageHandler(quietPopups);
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));

    // The large file first: its heap figure then carries Qt's own first-use allocations too.
    DropBench large(100'000), small(100);
    // Runs alternate between the sizes, so a change in the machine's load falls on both alike.
    auto both = [&](void (DropBench::*op)(), double& a, double& b) {
        // Starts above any possible time, so the first run always replaces it. The small list's
        // best goes to a and the large one's to b.
        a = b = 1e18;
        for (int i = 0; i < kRuns; ++i) {
            a = std::min(a, ms([&] { (small.*op)(); }));
            b = std::min(b, ms([&] { (large.*op)(); }));
        }
    };
    Times s, l;
    both(&DropBench::open, s.open, l.open);
    both(&DropBench::drop, s.drop, l.drop);
    both(&DropBench::scroll, s.scroll, l.scroll);
    both(&DropBench::complete, s.complete, l.complete);
    const Times b = bare(large.form(), large.place(), large.rows, static_cast<int>(large.prefix().size()));

    std::printf("Payee drop list, ms (best of %d), each with its repaint; scroll = %d x Page Down\n", kRuns,
                kScrollPages);
    std::printf("%-10s %10s %10s %10s %10s %10s %10s\n", "", "100", "100000", "bare", "100k/100", "list/bare",
                "goal");
    auto line = [](const char* what, double a, double c, double bareMs, const char* goal) {
        // The first ratio shows how the cost grows with the file, the second how it stands to Qt's
        // own widget. With 2.0 ms at 100, 2.4 at 100000 and 1.6 bare they are 1.20 and 1.50. The
        // goal is only printed beside them, not compared.
        std::printf("%-10s %10.3f %10.3f %10.3f %10.2f %10.2f %10s\n", what, a, c, bareMs, c / a, c / bareMs, goal);
    };
    line("open", s.open, l.open, b.open, "<= 1.5");
    line("drop down", s.drop, l.drop, b.drop, "");
    line("scroll", s.scroll, l.scroll, b.scroll, "");
    line("complete", s.complete, l.complete, b.complete, "<= 1.5");
    std::printf("Heap growth (RssAnon) of opening and using the list: %ld kB at 100, %ld kB at 100000 (goal <= 1024)\n",
                small.heapGrowthKb, large.heapGrowthKb);
    return 0;
}
