// From "Печать" to the preview on the screen, for one order: the whole print run (the progress
// window, reading the order and its payee, the layout, the real preview window until it has been
// shown and its page painted) against two floors: laying the page out and painting it once onto an
// image of the size the preview shows it, and the same into a bare top-level scroll area created,
// shown and painted until its paint is flushed (the window the user waits for, at its least).
// The print run is measured twice: as the program runs it, the preview window built while the user
// looked at the list, and with no window built beforehand (built then, as it was before). Each of
// them follows the same idle moment, as the user's "Печать" does; the one-paint floor is also
// measured as it was first, at once after a run.
// Prints min / median / max of several runs and the ratios of the medians.
//   print_guibench [runs]
// Under callgrind (bench/support/callgrindcount.h) the stretches are counted as "floor" (at once
// after a run, as this bench first measured it), "floor-idle", "floor-window", "print" (a window
// built beforehand) and "print-busy" (none).
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QPaintEvent>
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
#include "printing/ui/previewspare.h"
#include "printing/ui/previewwindow.h"
#include "printing/ui/printdorv.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

using Clock = std::chrono::steady_clock;

// The least window that shows the page: a top-level scroll area whose viewport paints the grey
// client area and the page where the preview puts it.
class FloorWindow : public QAbstractScrollArea {
public:
    FloorWindow(const PreviewPages& pages, QRect page) : pages_(pages), page_(page) { setFrameShape(QFrame::NoFrame); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        for (const QRect& r : event->region() - page_) p.fillRect(r, QColor(128, 128, 128));
        pages_.paint(p, 0, QRectF(page_));
    }

private:
    const PreviewPages& pages_;
    QRect page_;
};

// Tells when a window has been put on the screen with its page painted, that is once the window's
// paint that painted the page has been flushed, and closes it then as the user would.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    Clock::time_point shown;
    QRect page;     // where the preview shows the page
    QSize viewport; // and the size of its page area
    const char* counting = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool done = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Paint)
            if (auto* area = qobject_cast<QAbstractScrollArea*>(receiver->parent()); area && receiver == area->viewport() && area->isVisible()) {
                if (auto* canvas = qobject_cast<PreviewCanvas*>(area)) {
                    page = canvas->pageRect(1);
                    viewport = canvas->viewport()->size();
                }
                painted_ = area->window();
            }
        if (painted_ && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest) &&
            (receiver == painted_ || receiver == static_cast<QObject*>(painted_->windowHandle()))) {
            shown = Clock::now();
            if (counting) bench::countTo(counting);
            counting = nullptr;
            QWidget* window = painted_;
            painted_ = nullptr;
            window->close();
        }
        return done;
    }

private:
    QWidget* painted_ = nullptr;
};

// The user's moment at the list before "Печать": the program waits for events, idle work included.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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

    auto floor = [&](const char* name) {
        const Clock::time_point t0 = Clock::now();
        bench::countFrom();
        QtTextMeasurer measure;
        const std::vector<PageDisplayList> page{OrderLayout(measure, &program.longDate).page(order, payee, program.payer)};
        QImage image(app.page.size(), QImage::Format_RGB32);
        QPainter p(&image);
        previewPages(page).paint(p, 0, QRectF(QPointF(0, 0), QSizeF(app.page.size())));
        p.end();
        bench::countTo(name);
        return Clock::now() - t0;
    };
    auto floorWindow = [&] {
        const Clock::time_point t0 = Clock::now();
        bench::countFrom();
        app.counting = "floor-window";
        QtTextMeasurer measure;
        const std::vector<PageDisplayList> page{OrderLayout(measure, &program.longDate).page(order, payee, program.payer)};
        const PreviewPages pages = previewPages(page);
        {
            FloorWindow window(pages, app.page);
            window.resize(app.viewport);
            window.show();
            while (app.counting) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return app.shown - t0;
    };
    PreviewSpare spare(program.services);
    auto printRun = [&](bool spareFirst) {
        program.services.previewSpare = spareFirst ? &spare : nullptr;
        if (spareFirst) spare.prepareWhenIdle();
        idle(3 * PreviewSpare::kIdleMs);
        const Clock::time_point t0 = Clock::now();
        bench::countFrom();
        list.DOR = order;
        app.shown = {};
        app.counting = spareFirst ? "print" : "print-busy"; // up to the moment the preview is on the screen
        PrintDorv(program.services, list);
        return app.shown - t0;
    };

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    printRun(false); // the first also tells the page's place on the screen
    floor("floor");
    floorWindow();
    Figures base, baseIdle, window, run, busy;
    for (int i = 0; i < runs; ++i) {
        idle(3 * PreviewSpare::kIdleMs);
        baseIdle.add(floor("floor-idle"));
        idle(3 * PreviewSpare::kIdleMs);
        window.add(floorWindow());
        run.add(printRun(true));
        base.add(floor("floor")); // at once after a run, its code and data warm, as first measured
        busy.add(printRun(false));
    }
    program.services.previewSpare = nullptr;
    std::printf("one order, preview page %dx%d in %dx%d, %d runs: min / median / max\n", app.page.width(),
                app.page.height(), app.viewport.width(), app.viewport.height(), runs);
    auto line = [](const char* what, Figures& f) { std::printf("  %-38s %6.2f %6.2f %6.2f ms\n", what, f.at(0), f.at(0.5), f.at(1)); };
    line("layout + one paint, at once after a run", base);
    line("layout + one paint, after idle", baseIdle);
    line("layout + bare window shown, after idle", window);
    line("\"Печать\" to preview painted, after idle", run);
    line("  no window built beforehand", busy);
    std::printf("  ratios of the medians (goal <= 1.3), to one paint at once / after idle / bare window:\n");
    std::printf("    \"Печать\"                     %.2f / %.2f / %.2f\n", run.at(0.5) / base.at(0.5),
                run.at(0.5) / baseIdle.at(0.5), run.at(0.5) / window.at(0.5));
    std::printf("    no window built beforehand   %.2f / %.2f / %.2f\n", busy.at(0.5) / base.at(0.5),
                busy.at(0.5) / baseIdle.at(0.5), busy.at(0.5) / window.at(0.5));
    program.files.CloseAfterUse(list, FileId::Dorvenki);
    return 0;
}
