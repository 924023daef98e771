// From "Печать" to the preview on the screen, for one order: the whole print run (the progress
// window, reading the order and its payee, the layout, the real preview window until it has been
// shown and its page painted) against laying the page out and painting it once onto an image of the
// size the preview shows it. Prints min / median / max of several runs and the ratio of the medians.
//   print_guibench [runs]
// Under callgrind (bench/support/callgrindcount.h) the stretches are counted as "floor" and "print".
#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/cp1251.h"
#include "base/dates.h"
#include "bench/support/callgrindcount.h"
#include "bench/support/printbench.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "printing/orderlayout.h"
#include "printing/ui/pagerenderer.h"
#include "printing/ui/previewcanvas.h"
#include "printing/ui/previewwindow.h"
#include "printing/ui/printdorv.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

using Clock = std::chrono::steady_clock;

// Tells when the preview window has been put on the screen with its page painted, that is once the
// window's paint that painted the page has been flushed, and closes it then as the user would.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    Clock::time_point shown;
    QSize page; // the page's size on the screen
    bool counting = false;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool done = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint)
            if (auto* canvas = qobject_cast<PreviewCanvas*>(receiver->parent()); canvas && receiver == canvas->viewport()) {
                pagePainted_ = true;
                page = canvas->pageRect(1).size();
            }
        if (pagePainted_ && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)) {
            for (QWidget* w : topLevelWidgets()) {
                auto* preview = qobject_cast<PreviewWindow*>(w);
                if (!preview || (receiver != preview && receiver != static_cast<QObject*>(preview->windowHandle()))) continue;
                shown = Clock::now();
                if (counting) bench::countTo("print");
                counting = false;
                pagePainted_ = false;
                preview->close();
            }
        }
        return done;
    }

private:
    bool pagePainted_ = false;
};

struct Figures {
    std::vector<double> ms;
    void add(Clock::duration d) { ms.push_back(bench::ms(d)); }
    double at(double q) {
        std::sort(ms.begin(), ms.end());
        return ms[static_cast<std::size_t>(q * double(ms.size() - 1) + 0.5)];
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    bench::PrintBench program;

    // The order list is open: it holds its use of both files and has the order in its buffer.
    Task list("BrowseDorvenki");
    program.files.OpenForUse(list, FileId::Dorvenki);
    program.files.PrepareNew(list, FileId::DataFile);
    list.DTF.NAME = cp1251("ООО Ромашка");
    program.files.AddNew(list, FileId::DataFile);
    program.files.PrepareNew(list, FileId::Dorvenki);
    list.DOR.POLUCHATEL_ID = list.DTF.POLUCH_ID;
    list.DOR.PL_DATA = dateFromYmd({2001, 1, 5});
    list.DOR.SUMMA = "1234.56";
    list.DOR.SUMMAPROP = "1,234.56";
    list.DOR.NAZN_PL = cp1251("Оплата по счёту 7 от 1 января за поставку товара по договору 15");
    program.files.AddNew(list, FileId::Dorvenki);
    const DorvenkiRecord order = list.DOR;
    const DataFileRecord payee = list.DTF;

    auto floor = [&] {
        const Clock::time_point t0 = Clock::now();
        bench::countFrom();
        QtTextMeasurer measure;
        const std::vector<PageDisplayList> page{OrderLayout(measure, &program.longDate).page(order, payee, program.payer)};
        QImage image(app.page, QImage::Format_RGB32);
        QPainter p(&image);
        previewPages(page).paint(p, 0, QRectF(QPointF(0, 0), QSizeF(app.page)));
        p.end();
        bench::countTo("floor");
        return Clock::now() - t0;
    };
    auto printRun = [&] {
        const Clock::time_point t0 = Clock::now();
        bench::countFrom();
        list.DOR = order;
        app.shown = {};
        app.counting = true; // up to the moment the preview is on the screen, not its closing after
        PrintDorv(program.services, list);
        return app.shown - t0;
    };

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    printRun(); // the first also tells the page's size on the screen
    floor();
    Figures base, run;
    for (int i = 0; i < runs; ++i) {
        base.add(floor());
        run.add(printRun());
    }
    std::printf("one order, preview page %dx%d, %d runs: min / median / max\n", app.page.width(), app.page.height(), runs);
    std::printf("  layout + one paint:         %6.2f %6.2f %6.2f ms\n", base.at(0), base.at(0.5), base.at(1));
    std::printf("  \"Печать\" to preview painted: %6.2f %6.2f %6.2f ms\n", run.at(0), run.at(0.5), run.at(1));
    std::printf("  ratio of the medians %.2f (goal <= 1.3)\n", run.at(0.5) / base.at(0.5));
    program.files.CloseAfterUse(list, FileId::Dorvenki);
    return 0;
}
