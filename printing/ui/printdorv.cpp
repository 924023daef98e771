/*
 * Reads orders from a keyed view, lays each out as a page, shows the pages in a preview and prints
 * the ones chosen there. One routine serves both a single order and a filtered list. Reading and
 * layout advance on timer ticks while the progress window's event loop runs, so the user can
 * cancel in between. The task's order and payee buffers link the two steps: the read step fills
 * them and the page step lays out what they hold. The printer is chosen after the preview has
 * closed.
 */
#include "printing/ui/printdorv.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "printing/printedform.h"
#include "printing/pagelist.h"
#include "printing/printrun.h"
#include "printing/ui/pagerenderer.h"
#include "printing/ui/printersetup.h"
#include "printing/ui/printprogress.h"
#include "widgets/procedurescope.h"
#include "widgets/programmodal.h"
#include "widgets/qtcp1251.h"
#include "widgets/qtplacement.h"
#include "widgets/services.h"

namespace dorv {
namespace {

const char* const kProcedure = "PrintDorv";

// With no answerer the message is dropped; text that cp1251 cannot hold becomes an empty message
// body.
void notice(Services& services, const char* titleUtf8, const QString& text) {
    if (!services.answerer) return;
    MessageBoxRequest box;
    box.title = cp1251(titleUtf8);
    box.text = toCp1251(text).value_or(std::string());
    box.procedure = services.errors ? services.errors->procedureName() : std::string(kProcedure);
    services.answerer->ask(box);
}

// What a run prints: the order whose number is the buffer's, or every order a list shows.
struct PrintedList {
    KeyId key;
    FieldFilter<DorvenkiRecord> filter;
};

// The selected orders in their key's order, each with its payee or, when the payee is gone, a
// cleared payee buffer.
class Selection {
public:
    // The order number is copied here because next() overwrites the task's buffer with each order
    // it reads. Without a list the view is keyed by number, and that number alone selects the
    // order.
    Selection(Services& services, Task& task, const PrintedList* list)
        : task_(task), orders_(services.files->orderView(task, list ? list->key : KeyId::DOR_ONID)),
          payees_(services.files->payeeView(task, KeyId::DTF_KEYCUST_ID)), number_(task.DOR.PL_ID), list_(list != nullptr) {
        if (list && orders_) orders_->setFilter(list->filter);
    }

    bool usable() const { return orders_ && payees_; }

    // The numbers of the first and the last selected order; the field's whole range when none.
    std::pair<std::uint32_t, std::uint32_t> limits() {
        std::optional<PageRow<DorvenkiRecord>> first = firstRow();
        if (!first) return {0, std::numeric_limits<std::uint32_t>::max()};
        if (!list_) return {first->record.PL_ID, first->record.PL_ID}; // the number key is unique: first is last
        auto last = orders_->last(1);
        return {first->record.PL_ID, last.empty() ? first->record.PL_ID : last.front().record.PL_ID};
    }

    // Moves one order on and leaves it and its payee in the task's buffers. For a single order the
    // row after it carries another number: with order 15 the first call gives 15, and the second,
    // finding say 16, gives End.
    PrintRun::Read next(std::uint32_t& number) {
        std::optional<PageRow<DorvenkiRecord>> row;
        if (!current_) {
            row = firstRow();
        } else if (auto rows = orders_->after(*current_, 1); !rows.empty() && (list_ || rows.front().record.PL_ID == number_)) {
            row = rows.front();
        }
        // Asked before the row is tested, since a failed read may leave no row and would then pass
        // for the end of the selection.
        if (orders_->failed()) return PrintRun::Read::Failed;
        if (!row) return PrintRun::Read::End;
        current_ = row;
        task_.DOR = row->record;
        DataFileRecord key;
        key.POLUCH_ID = task_.DOR.POLUCHATEL_ID;
        // The view can answer with another payee when the wanted number is gone, so the number is
        // compared. Clearing the buffer keeps the previous order's payee off this page.
        auto payee = payees_->from(key, 1);
        if (!payee.empty() && payee.front().record.POLUCH_ID == key.POLUCH_ID) task_.DTF = payee.front().record;
        else task_.DTF.clear();
        number = task_.DOR.PL_ID;
        return PrintRun::Read::Ok;
    }

private:
    std::optional<PageRow<DorvenkiRecord>> firstRow() {
        if (list_) {
            auto rows = orders_->first(1);
            if (rows.empty()) return std::nullopt;
            return rows.front();
        }
        DorvenkiRecord key;
        key.PL_ID = number_;
        auto rows = orders_->from(key, 1);
        if (rows.empty() || rows.front().record.PL_ID != number_) return std::nullopt;
        return rows.front();
    }

    Task& task_;
    std::unique_ptr<KeyedView<DorvenkiRecord>> orders_;
    std::unique_ptr<KeyedView<DataFileRecord>> payees_;
    std::uint32_t number_;
    bool list_;
    std::optional<PageRow<DorvenkiRecord>> current_;
};

// The chosen numbers count from 1 and the vector from 0: a choice of 2 and 5 draws pages[1] and
// pages[4]. Each number must lie between 1 and the page count.
void printPages(Services& services, QPrinter& printer, const std::vector<PageDisplayList>& pages, const std::vector<int>& chosen) {
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        const PageDevice device = pageDeviceOf(printer);
        for (std::size_t i = 0; ok && i < chosen.size(); ++i) {
            if (i > 0) ok = printer.newPage();
            if (ok) renderPage(painter, pages[static_cast<std::size_t>(chosen[i] - 1)], device);
        }
        if (!ok) printer.abort();
        // end() stands first so that it runs even after a failure; the && would otherwise skip it.
        ok = painter.end() && ok;
    }
    // A job the printer refused is not a job printed: say so rather than pass it over.
    if (!ok)
        notice(services, "Печать", QStringLiteral("Принтер \"%1\" не принял задание. Ничего не напечатано.").arg(printerTitle(printer)));
}

void printOn(Services& services, const std::vector<PageDisplayList>& pages, const std::vector<int>& chosen) {
    // The choice may own the printer, so it must stay alive until printPages has returned.
    PrinterChoice printer = choosePrinter(services.printer);
    if (printer.errorCode)
        notice(services, "Печать", QStringLiteral("Unexpected error opening printer device : %1").arg(printer.errorCode));
    // Without a word the user would take the job for printed.
    if (!printer.printer && !printer.errorCode)
        notice(services, "Печать", QStringLiteral("Принтер не установлен, ничего не напечатано. Принтер или печать в файл "
                                                  "выбираются в меню \"Файл\" командой \"Выбор принтера...\"."));
    if (!printer.printer) return;
    setUpSheet(*printer.printer);
    printPages(services, *printer.printer, pages, chosen);
}

void run(Services& services, Task& task, const PrintDorvOptions& options, const PrintedList* list) {
    QWidget* frame = services.mdi ? services.mdi->window() : nullptr;
    task.enterProcedure(kProcedure);
    ProcedureScope procedure(services, kProcedure);
    // Undoes enterProcedure on every return path below, the early ones included.
    struct LeaveProcedure {
        Task& task;
        ~LeaveProcedure() { task.leaveProcedure(); }
    } leave{task};
    if (services.files->OpenForUse(task, FileId::Dorvenki) != ResultOk) return;
    // Made after the open has succeeded, so a failed open is not closed. Being declared before the
    // selection, it is destroyed after it, and the views go before the file is released.
    struct EndUse {
        Services& services;
        Task& task;
        ~EndUse() { services.files->CloseAfterUse(task, FileId::Dorvenki); }
    } endUse{services, task};

    Selection selection(services, task, list);
    if (!selection.usable()) return;

    ProgramModal modal(frame);
    PrintProgressWindow window(frame);
    // Centred on the frame until the user has left it somewhere; the window's own frame counts.
    const bool placed = services.ini && !services.ini->read(kProcedure, "Maximize").empty();
    // Shifts the window by the distance between the two centres: with the frame's centre at (800,
    // 500), the window's at (200, 150) and its corner at (100, 100), it moves to (700, 450).
    auto centre = [&] {
        if (frame && !placed) window.move(frame->geometry().center() - window.frameGeometry().center() + window.pos());
    };
    centre();
    restoreWindowPlacement(services, QString::fromLatin1(kProcedure), &window);

    QtTextMeasurer measurer;
    const std::unique_ptr<PageLayout> layout = pageLayoutFor(printedForm(services.ini), measurer, services.longDate);
    const PayerDetails noPayer;
    std::vector<PageDisplayList> pages;
    QElapsedTimer clock;
    clock.start();

    auto [low, high] = selection.limits();
    // The run works through three callbacks: read the next order, lay out the buffers as a page,
    // and tell the time in hundredths of a second (1234 ms gives 123).
    PrintRun run([&](std::uint32_t& n) { return selection.next(n); },
                 [&] { pages.push_back(layout->page(task.DOR, task.DTF, services.payer ? *services.payer : noPayer)); },
                 [&] { return static_cast<unsigned>(clock.elapsed() / 10); }, low, high);
    run.onPercentage = [&](int p) { window.setPercentage(p); };
    bool noRecords = false;

    QTimer timer;
    timer.setInterval(10);
    // One step of the run per timer event. Once the run has ended the timer stops first, then the
    // window closes, accepted when completed and rejected otherwise, which ends exec().
    auto tick = [&] {
        run.tick();
        if (run.state() == PrintRun::State::Running) return;
        timer.stop();
        if (run.state() == PrintRun::State::Completed) window.accept();
        else window.reject();
    };
    QObject::connect(&timer, &QTimer::timeout, &window, tick);
    // The cancel button, a failed run and a run with no records all arrive here through reject();
    // stopping the timer keeps further ticks from coming.
    QObject::connect(&window, &QDialog::rejected, &window, [&] {
        run.cancel();
        timer.stop();
    });
    // Fires once exec() has the event loop turning, so the window is already open when the run
    // starts or has to close it.
    QTimer::singleShot(0, &window, [&] {
        centre();
        if (options.opened) options.opened(window);
        if (run.state() != PrintRun::State::Running) return;
        window.setFirstLine(QString());
        if (!run.start()) {
            noRecords = true;
            window.reject();
            return;
        }
        // The first tick at once: a single order need not wait a whole interval.
        timer.start();
        tick();
    });
    window.exec();
    window.hide();

    if (noRecords) notice(services, "Нет записей", QStringLiteral("Нет записей доступных процессу."));
    if (run.state() == PrintRun::State::Completed) {
        // The preview pages refer to the vector rather than copy it, so it must stay unchanged
        // until the preview has returned.
        PreviewPages shown = previewPages(pages);
        PreviewOutcome outcome = options.preview ? options.preview(shown) : showPrintPreview(services, frame, shown);
        // Closing the preview without asking to print leaves the choice empty, and no printer is
        // looked for.
        std::vector<int> chosen = outcome.print ? selectedPages(outcome.pagesToPrint.toStdString(), shown.count) : std::vector<int>();
        // The page is laid out in the sheet's own units, so the printer is needed only now; a slow
        // print system does not hold up the preview.
        if (!chosen.empty()) printOn(services, pages, chosen);
    }
    pages.clear();
    saveWindowPlacement(services, QString::fromLatin1(kProcedure), &window);
}

} // namespace

void PrintDorv(Services& services, Task& task) { PrintDorv(services, task, {}); }

void PrintDorv(Services& services, Task& task, const PrintDorvOptions& options) { run(services, task, options, nullptr); }

void PrintDorvList(Services& services, Task& task, KeyId key, FieldFilter<DorvenkiRecord> filter,
                   const PrintDorvOptions& options) {
    const PrintedList list{key, std::move(filter)};
    run(services, task, options, &list);
}

} // namespace dorv
