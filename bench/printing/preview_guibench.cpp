// Changing page or zoom in a preview of 100 printed orders, measured in one run against the floor:
// a window of the preview's size with a bare scroll area at the canvas's place showing the same
// page, painted by the same renderer, with the same scroll bars and the same grey around it, and
// beside it the controls a change alters on the screen (the page, across and down boxes with their
// prompts, the zoom list, status zones 2 and 3), each a plain Qt control of the same kind, size and
// place; repaint included. The bare scroll area alone, which shows none of the controls changing,
// is measured as well and printed beside.
//   preview_guibench [rounds]      prints the medians and the ratios (goal: at most 1.2)
// Under callgrind (bench/support/callgrindcount.h) each kind of change is counted on its own, as
// "preview <change>", "floor <change>" and "bare <change>". Without a display it runs on the
// offscreen platform.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/money.h"
#include "bench/support/callgrindcount.h"
#include "bench/support/printbench.h"
#include "data/records.h"
#include "printing/orderlayout.h"
#include "printing/ui/pagerenderer.h"
#include "printing/ui/previewcanvas.h"
#include "printing/ui/previewwindow.h"

namespace {

using namespace dorv;

constexpr int kPages = 100;

// A hundred orders of one month to a few payees, laid out as the print run lays them out.
std::vector<PageDisplayList> orderPages(bench::PrintBench& program) {
    QtTextMeasurer measure;
    OrderLayout layout(measure, &program.longDate);
    std::vector<PageDisplayList> pages;
    for (int i = 0; i < kPages; ++i) {
        DorvenkiRecord order;
        DataFileRecord payee;
        payee.NAME = cp1251("ООО Ромашка ") + std::to_string(i % 7);
        payee.INN = "7701234567";
        payee.BANK = cp1251("АО Банк получателя");
        order.PL_ID = static_cast<std::uint32_t>(i + 1);
        order.PL_DATA = dateFromYmd({2001, 1, 1 + i % 28});
        const std::int64_t kopecks = 100000 + 7919 * i;
        order.SUMMA = std::to_string(kopecks / 100) + "," + std::to_string(kopecks % 100);
        order.SUMMAPROP = cp1251(sumInWords(kopecks));
        order.NAZN_PL = cp1251("Оплата по счёту ") + std::to_string(i) + cp1251(" за поставку товара по договору 15");
        pages.push_back(layout.page(order, payee, program.payer));
    }
    return pages;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Until the repaints a change asked for are on the screen, scroll bars shown or hidden included.
// A shown or hidden bar lays the view out again, and that asks for another repaint.
void settle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}


// What the preview shows after a change: the page's place, the scroll bars, and the values of the
// controls a change alters. The floor comes to show it from this alone.
struct Shown {
    struct Bar {
        Qt::ScrollBarPolicy policy;
        int minimum, maximum, value, pageStep;
        bool operator==(const Bar&) const = default;
    };
    struct Control {
        bool enabled;
        int value;
        QString text;
        bool operator==(const Control&) const = default;
    };
    int page = 0;
    QRect place;
    Bar across{}, down{};
    std::vector<Control> controls; // the boxes, then the labels, then the zoom list
    bool operator==(const Shown&) const = default;
};

// The best a bare scroll area can do for the same page: grey around the page, the page, the scroll
// bars the zoom needs, repainting the page's place alone when only the page changes.
class BareView : public QAbstractScrollArea {
public:
    explicit BareView(const PreviewPages& pages, QWidget* parent = nullptr) : QAbstractScrollArea(parent), pages_(pages) {
        setFrameShape(QFrame::NoFrame);
    }

    void follow(const Shown& shown, bool samePlace) {
        index_ = shown.page - 1;
        page_ = shown.place;
        if (horizontalScrollBarPolicy() != shown.across.policy) setHorizontalScrollBarPolicy(shown.across.policy);
        if (verticalScrollBarPolicy() != shown.down.policy) setVerticalScrollBarPolicy(shown.down.policy);
        for (auto [mine, theirs] : {std::pair{horizontalScrollBar(), &shown.across}, std::pair{verticalScrollBar(), &shown.down}}) {
            mine->setPageStep(theirs->pageStep);
            mine->setRange(theirs->minimum, theirs->maximum);
            mine->setValue(theirs->value);
        }
        if (samePlace) viewport()->update(page_);
        else viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        for (const QRect& r : event->region() - page_) p.fillRect(r, QColor(128, 128, 128));
        p.setClipRect(page_ & event->rect());
        pages_.paint(p, index_, page_);
    }

private:
    const PreviewPages& pages_;
    QRect page_;
    int index_ = 0;
};

// The floor's window, of the preview's size: the bare view at the canvas's place and, flat in the
// one widget with no layout, a plain control of the same kind, size, place and text for each
// control of the preview that a change alters.
class FloorWindow : public QWidget {
public:
    FloorWindow(const PreviewWindow& window, const PreviewPages& pages) : window_(window) {
        setFont(window.font());
        resize(window.size());
        canvas_ = window.findChild<PreviewCanvas*>();
        view = new BareView(pages, this);
        view->setGeometry(placeOf(canvas_));
        for (const char* name : {"page", "across", "down"}) {
            auto* theirs = window.findChild<QSpinBox*>(QString::fromLatin1(name));
            auto* box = new QSpinBox(this);
            box->setRange(theirs->minimum(), theirs->maximum());
            box->setGeometry(placeOf(theirs));
            boxes_.push_back({theirs, box});
            for (QLabel* prompt : window.findChildren<QLabel*>())
                if (prompt->buddy() == theirs) {
                    auto* label = new QLabel(this);
                    label->setBuddy(box);
                    label->setGeometry(placeOf(prompt));
                    labels_.push_back({prompt, label});
                }
        }
        for (const char* name : {"pageZone", "zoomZone"}) {
            auto* theirs = window.findChild<QLabel*>(QString::fromLatin1(name));
            auto* zone = new QLabel(this);
            zone->setFrameStyle(theirs->frameStyle());
            zone->setGeometry(placeOf(theirs));
            labels_.push_back({theirs, zone});
        }
        theirList_ = window.findChild<QComboBox*>(QStringLiteral("zoomList"));
        list_ = new QComboBox(this);
        list_->setEditable(true);
        list_->setInsertPolicy(QComboBox::NoInsert);
        for (int i = 0; i < theirList_->count(); ++i) list_->addItem(theirList_->itemText(i), theirList_->itemData(i));
        list_->setGeometry(placeOf(theirList_));
        follow(shown(), false);
    }

    Shown shown() const {
        Shown s;
        s.page = window_.state().currentPage();
        s.place = canvas_->pageRect(s.page);
        auto bar = [](Qt::ScrollBarPolicy policy, const QScrollBar* b) {
            return Shown::Bar{policy, b->minimum(), b->maximum(), b->value(), b->pageStep()};
        };
        s.across = bar(canvas_->horizontalScrollBarPolicy(), canvas_->horizontalScrollBar());
        s.down = bar(canvas_->verticalScrollBarPolicy(), canvas_->verticalScrollBar());
        for (auto [theirs, mine] : boxes_) s.controls.push_back({theirs->isEnabled(), theirs->value(), {}});
        for (auto [theirs, mine] : labels_) s.controls.push_back({theirs->isEnabled(), 0, theirs->text()});
        s.controls.push_back({true, theirList_->currentIndex(), theirList_->currentText()});
        return s;
    }

    // Comes to show what the preview shows, setting only what differs.
    void follow(const Shown& shown, bool samePlace) {
        view->follow(shown, samePlace);
        auto control = shown.controls.begin();
        for (auto [theirs, mine] : boxes_) {
            if (mine->isEnabled() != control->enabled) mine->setEnabled(control->enabled);
            if (mine->value() != control->value) mine->setValue(control->value);
            ++control;
        }
        for (auto [theirs, mine] : labels_) {
            if (mine->isEnabled() != control->enabled) mine->setEnabled(control->enabled);
            if (mine->text() != control->text) mine->setText(control->text);
            ++control;
        }
        if (list_->currentIndex() != control->value) list_->setCurrentIndex(control->value);
        if (list_->currentText() != control->text) list_->setEditText(control->text);
    }

    BareView* view = nullptr;

private:
    QRect placeOf(const QWidget* w) const { return {w->mapTo(&window_, QPoint(0, 0)), w->size()}; }

    const PreviewWindow& window_;
    const PreviewCanvas* canvas_ = nullptr;
    std::vector<std::pair<const QSpinBox*, QSpinBox*>> boxes_;
    std::vector<std::pair<const QLabel*, QLabel*>> labels_;
    const QComboBox* theirList_ = nullptr;
    QComboBox* list_ = nullptr;
};

// Counts the pages painted on each side, to show that every change was repainted within its own
// measurement.
struct PaintCount : QObject {
    enum Side { Preview, Floor, Bare, Sides };
    QWidget* viewport[Sides] = {};
    int painted[Sides] = {}, stray[Sides] = {};
    int measuring = -1;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        for (int side = 0; side < Sides; ++side)
            if (watched == viewport[side]) ++(measuring == side ? painted[side] : stray[side]);
        return false;
    }
};
PaintCount paints;

// The kinds of change, each counted under its own name on every side.
const char* const kChanges[] = {"page, fit height", "page, fit width", "to fit height", "to fit width",
                                "to 50%", "to 75%", "to 100%", "to 200%", "to 300%"};
constexpr std::size_t kKinds = std::size(kChanges);
const char* const kSideNames[] = {"preview", "floor", "bare"};
const std::vector<std::string> kCountNames = [] {
    std::vector<std::string> names;
    for (const char* side : kSideNames)
        for (const char* change : kChanges) names.push_back(std::string(side) + " " + change);
    return names;
}();

// Microseconds from the start of a change on one side to that side repainted.
template <class Change>
double measure(PaintCount::Side side, std::size_t kind, Change&& doIt) {
    QElapsedTimer clock;
    clock.start();
    bench::countFrom();
    paints.measuring = side;
    doIt();
    settle();
    paints.measuring = -1;
    bench::countTo(kCountNames[kKinds * std::size_t(side) + kind].c_str());
    return clock.nsecsElapsed() / 1000.0;
}

struct Sample {
    double preview, floor, bare;
};

// Each change on every side. Whoever goes later finds in the caches what another has just painted,
// so the sides take turns at going first: the same change from the same state shows the same, and
// what the preview showed the last time is where a floor goes when it goes first.
class Changes {
public:
    Changes(PreviewWindow& window, FloorWindow& floor, BareView& bare) : window_(window), floor_(floor), bare_(bare) {}

    Sample run(QAction* command, std::size_t kind) {
        const bool samePlace = kind < 2; // a page change leaves the page where it was
        const auto key = std::tuple(command, window_.state().currentPage(), window_.state().zoom());
        Seen& seen = seen_[key];
        const int first = seen.shown ? ++seen.times % PaintCount::Sides : PaintCount::Preview;
        Sample s{};
        auto floorSide = [&](const Shown& shown) {
            s.floor = measure(PaintCount::Floor, kind, [&] { floor_.follow(shown, samePlace); });
        };
        auto bareSide = [&](const Shown& shown) {
            s.bare = measure(PaintCount::Bare, kind, [&] { bare_.follow(shown, samePlace); });
        };
        if (first == PaintCount::Floor) floorSide(*seen.shown);
        if (first == PaintCount::Bare) bareSide(*seen.shown);
        s.preview = measure(PaintCount::Preview, kind, [&] { command->trigger(); });
        const Shown shown = floor_.shown();
        if (first != PaintCount::Preview && !(shown == *seen.shown)) ++differed_;
        if (first != PaintCount::Floor) floorSide(shown);
        if (first != PaintCount::Bare) bareSide(shown);
        seen.shown = shown;
        return s;
    }
    int differed() const { return differed_; }

private:
    struct Seen {
        std::optional<Shown> shown;
        int times = 0;
    };
    PreviewWindow& window_;
    FloorWindow& floor_;
    BareView& bare_;
    std::map<std::tuple<QAction*, int, int>, Seen> seen_;
    int differed_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    bench::PrintBench program;
    const std::vector<PageDisplayList> laidOut = orderPages(program);
    const PreviewPages pages = previewPages(laidOut);
    PreviewWindow window(program.services, nullptr, pages);
    window.resize(900, 700);
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    FloorWindow floor(window, pages);
    floor.show();
    BareView bare(pages);
    bare.resize(window.findChild<PreviewCanvas*>()->size());
    bare.follow(floor.shown(), false);
    bare.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    paints.viewport[PaintCount::Preview] = window.findChild<PreviewCanvas*>()->viewport();
    paints.viewport[PaintCount::Floor] = floor.view->viewport();
    paints.viewport[PaintCount::Bare] = bare.viewport();
    app.installEventFilter(&paints);

    auto* next = window.findChild<QAction*>(QStringLiteral("actionNext"));
    auto* previous = window.findChild<QAction*>(QStringLiteral("actionPrevious"));
    auto zoomRow = [&](int row) { return window.findChild<QAction*>(QStringLiteral("actionZoom%1").arg(row)); };
    Changes changes(window, floor, bare);
    std::vector<Sample> samples[kKinds];
    // Through all the pages and back, fitted to the height and to the width.
    for (std::size_t fit = 0; fit < 2; ++fit) {
        zoomRow(int(fit))->trigger();
        settle();
        floor.follow(floor.shown(), false);
        bare.follow(floor.shown(), false);
        settle();
        bool forward = true; // turning back at either end, so that every step changes the page
        for (int i = 0; i < rounds * 2 * (kPages - 1); ++i) {
            if (forward ? !window.state().canNext() : !window.state().canPrevious()) forward = !forward;
            samples[fit].push_back(changes.run(forward ? next : previous, fit));
        }
    }

    // The zoom rows in turn, each change against the floors coming to the same zoom.
    for (int r = 0; r < rounds * 15; ++r)
        for (std::size_t row = 0; row < 7; ++row) samples[2 + row].push_back(changes.run(zoomRow(int(row)), 2 + row));

    std::printf("preview of %d printed orders, window %dx%d, medians in microseconds\n", kPages, window.width(), window.height());
    std::printf("%-18s %8s %8s %6s %10s %6s\n", "change", "preview", "floor", "ratio", "bare view", "ratio");
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
        auto column = [&](double Sample::*side) {
            std::vector<double> v;
            for (const Sample& s : samples[kind]) v.push_back(s.*side);
            return median(v);
        };
        const double p = column(&Sample::preview), f = column(&Sample::floor), b = column(&Sample::bare);
        std::printf("%-18s %8.0f %8.0f %6.2f %10.0f %6.2f\n", kChanges[kind], p, f, p / f, b, p / b);
    }
    std::printf("goal: every ratio to the floor at most 1.2 (the bare view shows the page alone)\n");
    std::printf("pages painted: preview %d, floor %d, bare view %d; outside their measurements %d, %d, %d\n",
                paints.painted[PaintCount::Preview], paints.painted[PaintCount::Floor], paints.painted[PaintCount::Bare],
                paints.stray[PaintCount::Preview], paints.stray[PaintCount::Floor], paints.stray[PaintCount::Bare]);
    std::printf("changes where the preview showed other than the last time: %d\n", changes.differed());
    return 0;
}
