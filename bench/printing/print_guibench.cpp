// From "Печать" to the preview shown, for one order: the whole print run (progress window, reading
// the order and its payee, the layout, the preview's first paint) against laying the page out and
// painting it once onto an image of the preview's size. Prints the best of several runs and the ratio.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/cp1251.h"
#include "base/dates.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "base/messagerequest.h"
#include "bench/support/printbench.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "printing/orderlayout.h"
#include "printing/ui/pagerenderer.h"
#include "printing/ui/printdorv.h"
#include "widgets/services.h"

using namespace dorv;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    auto paint = [&](const std::function<void(QPainter&, const QRectF&)>& draw) { program.paint(draw); };

    auto baseline = [&] {
        Clock::time_point t0 = Clock::now();
        QtTextMeasurer measure;
        PageDisplayList page = OrderLayout(measure, &program.longDate).page(order, payee, program.payer);
        paint([&](QPainter& p, const QRectF& target) {
            p.fillRect(target, Qt::white);
            renderPage(p, page, PageDevice{target.width() * kUnitsPerInch / kSheetWidth,
                                           target.height() * kUnitsPerInch / kSheetHeight, {}});
        });
        return Clock::now() - t0;
    };
    auto printRun = [&] {
        Clock::time_point t0 = Clock::now(), shown = t0;
        PrintDorvOptions options;
        options.preview = [&](const PreviewPages& pages) {
            paint([&](QPainter& p, const QRectF& target) { pages.paint(p, 0, target); });
            shown = Clock::now();
            return PreviewOutcome{};
        };
        list.DOR = order;
        PrintDorv(program.services, list, options);
        return shown - t0;
    };

    baseline();
    printRun();
    std::vector<double> base, run;
    for (int i = 0; i < 40; ++i) {
        base.push_back(bench::ms(baseline()));
        run.push_back(bench::ms(printRun()));
    }
    double b = *std::min_element(base.begin(), base.end()), r = *std::min_element(run.begin(), run.end());
    std::sort(base.begin(), base.end());
    std::sort(run.begin(), run.end());
    std::printf("one order, preview page %dx%d, best of %zu (median)\n", bench::kPreviewPage.width(), bench::kPreviewPage.height(), base.size());
    std::printf("  layout + one paint:        %7.2f ms (%7.2f)\n", b, base[base.size() / 2]);
    std::printf("  \"Печать\" to preview shown: %7.2f ms (%7.2f)\n", r, run[run.size() / 2]);
    std::printf("  ratio %.2f (goal <= 1.5)\n", r / b);
    program.files.CloseAfterUse(list, FileId::Dorvenki);
    return 0;
}
