// Changing page or zoom in a preview of 100 printed orders, measured in one run against the floor:
// a bare scroll area at the same size and place showing the same page, painted by the same
// renderer, with the same scroll bars and the same grey around it, repaint included.
//   preview_guibench [rounds]      prints the medians and the ratios (goal: at most 1.2)
// Under callgrind (bench/support/callgrindcount.h) each kind of change is counted on its own, as
// "preview <change>" and "bare <change>". Without a display it runs on the offscreen platform.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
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

// The best a bare scroll area can do for the same result: grey around the page, the page, the
// scroll bars the zoom needs, repainting the page's place alone when only the page changes.
class BareView : public QAbstractScrollArea {
public:
    explicit BareView(const PreviewPages& pages) : pages_(pages) {}

    void follow(const PreviewCanvas& canvas, int current, bool samePlace) {
        index_ = current - 1;
        page_ = canvas.pageRect(current);
        if (horizontalScrollBarPolicy() != canvas.horizontalScrollBarPolicy())
            setHorizontalScrollBarPolicy(canvas.horizontalScrollBarPolicy());
        if (verticalScrollBarPolicy() != canvas.verticalScrollBarPolicy())
            setVerticalScrollBarPolicy(canvas.verticalScrollBarPolicy());
        for (auto [mine, theirs] : {std::pair{horizontalScrollBar(), canvas.horizontalScrollBar()},
                                    std::pair{verticalScrollBar(), canvas.verticalScrollBar()}}) {
            mine->setPageStep(theirs->pageStep());
            mine->setRange(theirs->minimum(), theirs->maximum());
            mine->setValue(theirs->value());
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

// Counts the pages painted on each side, to show that every change was repainted within its own
// measurement.
struct PaintCount : QObject {
    QWidget* preview = nullptr;
    QWidget* bare = nullptr;
    int previewPaints = 0, barePaints = 0, previewStray = 0, bareStray = 0;
    bool measuringPreview = false, measuringBare = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched == preview) ++(measuringPreview ? previewPaints : previewStray);
        if (watched == bare) ++(measuringBare ? barePaints : bareStray);
        return false;
    }
};
PaintCount paints;

// The kinds of change, each counted under its own name on either side.
const char* const kChanges[] = {"page, fit height", "page, fit width", "to fit height", "to fit width",
                                "to 50%", "to 75%", "to 100%", "to 200%", "to 300%"};
struct CountNames {
    std::string preview, bare;
};
const std::vector<CountNames> kCountNames = [] {
    std::vector<CountNames> names;
    for (const char* change : kChanges) names.push_back({std::string("preview ") + change, std::string("bare ") + change});
    return names;
}();

// Microseconds from the command to the window repainted.
double previewChange(QAction* command, int change) {
    QElapsedTimer clock;
    clock.start();
    bench::countFrom();
    paints.measuringPreview = true;
    command->trigger();
    settle();
    paints.measuringPreview = false;
    bench::countTo(kCountNames[std::size_t(change)].preview.c_str());
    return clock.nsecsElapsed() / 1000.0;
}

// Microseconds of the bare view coming to show what the preview shows.
double bareChange(BareView& bare, PreviewWindow& window, int change) {
    const bool samePlace = change < 2; // a page change leaves the page where it was
    QElapsedTimer clock;
    clock.start();
    bench::countFrom();
    paints.measuringBare = true;
    bare.follow(*window.findChild<PreviewCanvas*>(), window.state().currentPage(), samePlace);
    settle();
    paints.measuringBare = false;
    bench::countTo(kCountNames[std::size_t(change)].bare.c_str());
    return clock.nsecsElapsed() / 1000.0;
}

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
    BareView bare(pages);
    bare.setFrameShape(QFrame::NoFrame);
    bare.resize(window.findChild<PreviewCanvas*>()->size());
    bare.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    paints.preview = window.findChild<PreviewCanvas*>()->viewport();
    paints.bare = bare.viewport();
    app.installEventFilter(&paints);

    auto* next = window.findChild<QAction*>(QStringLiteral("actionNext"));
    auto* previous = window.findChild<QAction*>(QStringLiteral("actionPrevious"));
    auto zoomRow = [&](int row) { return window.findChild<QAction*>(QStringLiteral("actionZoom%1").arg(row)); };
    // Through all the pages and back, fitted to the height and to the width.
    std::vector<double> pageChange[2], pageBare[2];
    for (int fit = 0; fit < 2; ++fit) {
        zoomRow(fit)->trigger();
        settle();
        bool forward = true; // turning back at either end, so that every step changes the page
        for (int i = 0; i < rounds * (kPages - 1); ++i) {
            if (forward ? !window.state().canNext() : !window.state().canPrevious()) forward = !forward;
            pageChange[fit].push_back(previewChange(forward ? next : previous, fit));
            pageBare[fit].push_back(bareChange(bare, window, fit));
        }
    }

    // The zoom rows in turn, each change against the bare view coming to the same zoom.
    std::vector<double> zoomChange[7], zoomBare[7];
    for (int r = 0; r < rounds * 15; ++r)
        for (int row = 0; row < 7; ++row) {
            zoomChange[row].push_back(previewChange(zoomRow(row), 2 + row));
            zoomBare[row].push_back(bareChange(bare, window, 2 + row));
        }

    std::printf("preview of %d printed orders, window %dx%d, medians in microseconds\n", kPages, window.width(), window.height());
    std::printf("%-20s %8s %10s %6s\n", "change", "preview", "bare view", "ratio");
    auto line = [](const char* what, const std::vector<double>& change, const std::vector<double>& floor) {
        const double c = median(change), b = median(floor);
        std::printf("%-20s %8.0f %10.0f %6.2f\n", what, c, b, c / b);
    };
    for (int fit = 0; fit < 2; ++fit) line(kChanges[fit], pageChange[fit], pageBare[fit]);
    for (int row = 0; row < 7; ++row) line(kChanges[2 + row], zoomChange[row], zoomBare[row]);
    std::printf("goal: every ratio at most 1.2\n");
    std::printf("pages painted: preview %d, bare view %d; outside their measurements %d, %d\n", paints.previewPaints,
                paints.barePaints, paints.previewStray, paints.bareStray);
    return 0;
}
