// "Печать &списка" over 1 000 orders: from the command to the preview shown (the progress window,
// reading each order and its payee, the layout of every page, the preview's first paint), against
// laying the same pages out and painting each once onto an image of the preview's size. Also the
// memory the laid-out pages hold while the preview is open (heap, RssAnon). Best of a few runs.
#include <QApplication>
#include <QDir>
#include <QFile>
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
#include "base/money.h"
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

namespace {

constexpr int kOrders = 1000;

// The process's heap in kilobytes (RssAnon of /proc/self/status).
long rssAnonKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').front().toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::PrintBench program;

    // The order list is open: it holds its use of both files; a month of orders, a payee each.
    Task list("BrowseDorvenki");
    program.files.OpenForUse(list, FileId::Dorvenki);
    std::vector<DorvenkiRecord> orders;
    std::vector<DataFileRecord> payees;
    for (int p = 0; p < 50; ++p) {
        program.files.PrepareNew(list, FileId::DataFile);
        list.DTF.NAME = cp1251("ООО Ромашка ") + std::to_string(p);
        list.DTF.INN = "7701234567";
        list.DTF.BANK = cp1251("АО Банк получателя");
        program.files.AddNew(list, FileId::DataFile);
        payees.push_back(list.DTF);
    }
    for (int i = 0; i < kOrders; ++i) {
        program.files.PrepareNew(list, FileId::Dorvenki);
        list.DOR.POLUCHATEL_ID = payees[static_cast<std::size_t>(i) % payees.size()].POLUCH_ID;
        list.DOR.PL_DATA = dateFromYmd({2001, 1, 1 + i % 28});
        const std::int64_t kopecks = 100000 + 7919 * i;
        list.DOR.SUMMA = std::to_string(kopecks / 100) + "," + std::to_string(kopecks % 100);
        list.DOR.SUMMAPROP = cp1251(sumInWords(kopecks));
        list.DOR.NAZN_PL = cp1251("Оплата по счёту ") + std::to_string(i) + cp1251(" за поставку товара по договору 15");
        program.files.AddNew(list, FileId::Dorvenki);
        orders.push_back(list.DOR);
    }

    auto paint = [&](const std::function<void(QPainter&, const QRectF&)>& draw) { program.paint(draw); };

    auto baseline = [&] {
        Clock::time_point t0 = Clock::now();
        QtTextMeasurer measure;
        OrderLayout layout(measure, &program.longDate);
        std::vector<PageDisplayList> pages;
        for (std::size_t i = 0; i < orders.size(); ++i)
            pages.push_back(layout.page(orders[i], payees[i % payees.size()], program.payer));
        for (const PageDisplayList& page : pages)
            paint([&](QPainter& p, const QRectF& target) {
                p.fillRect(target, Qt::white);
                renderPage(p, page, PageDevice{target.width() * kUnitsPerInch / kSheetWidth,
                                               target.height() * kUnitsPerInch / kSheetHeight, {}});
            });
        return Clock::now() - t0;
    };
    long held = 0; // kilobytes
    auto printRun = [&] {
        Clock::time_point t0 = Clock::now(), shown = t0;
        const long before = rssAnonKb();
        int count = 0;
        PrintDorvOptions options;
        options.preview = [&](const PreviewPages& pages) {
            paint([&](QPainter& p, const QRectF& target) { pages.paint(p, 0, target); });
            shown = Clock::now();
            count = pages.count;
            held = std::max(held, rssAnonKb() - before);
            return PreviewOutcome{};
        };
        PrintDorvList(program.services, list, KeyId::DOR_ONID, {}, options);
        if (count != kOrders) std::fprintf(stderr, "the preview had %d pages\n", count);
        return shown - t0;
    };

    // The print run first, so the heap it grows is its own and not one the baseline left behind.
    printRun();
    const long firstHeld = held;
    baseline();
    std::vector<double> base, run;
    for (int i = 0; i < 5; ++i) {
        base.push_back(bench::ms(baseline()));
        run.push_back(bench::ms(printRun()));
    }
    double b = *std::min_element(base.begin(), base.end()), r = *std::min_element(run.begin(), run.end());
    std::printf("%d orders, preview page %dx%d, best of %zu\n", kOrders, bench::kPreviewPage.width(), bench::kPreviewPage.height(),
                base.size());
    std::printf("  layout of every page + one paint each:  %8.1f ms\n", b);
    std::printf("  \"Печать списка\" to preview shown:      %8.1f ms\n", r);
    std::printf("  ratio %.2f (goal <= 1.5)\n", r / b);
    std::printf("  heap grown while the preview holds the pages: %.1f MB (goal < 200)\n", static_cast<double>(firstHeld) / 1024);
    program.files.CloseAfterUse(list, FileId::Dorvenki);
    return 0;
}
