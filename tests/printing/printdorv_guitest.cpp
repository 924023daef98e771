// The print run over real data files: the progress window, cancelling it, an order that is not
// there, the payee join, the window's place, and what reaches the printer after the preview.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "base/cp1251.h"
#include "base/dates.h"
#include "base/inifile.h"
#include "base/localetexts.h"
#include "data/datepicture.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/task.h"
#include "printing/orderlayout.h"
#include "printing/printedform.h"
#include "printing/ui/pagerenderer.h"
#include "printing/ui/printdorv.h"
#include "printing/ui/printprogress.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "support/singletaxpayment.h"
#include "widgets/dialogunits.h"
#include "widgets/programmodal.h"
#include "widgets/qtcp1251.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// Turns the UTF-8 literals of this source into Qt text. Values for the records go through cp1251()
// instead.
QString u(const char* s) { return QString::fromUtf8(s); }

struct Run : test::ProgramRun {
    Task task{"BrowseDorvenki"};

    Run() : ProgramRun(test::StandInFrame::placed(QRect(100, 80, 900, 650))) {
        // Stands for the procedure that calls the print run, so a test can see that the name
        // changes during the run and is put back afterwards.
        errors->setProcedureName("BrowseDorvenki");
    }

    // Leaves the new order in the list's buffer, as the list does before "Печать".
    void addOrderFor(int payee, const std::function<void(DorvenkiRecord&)>& fill = {}) {
        // The record returned by addOrder is kept because the run finds its order through
        // task.DOR. The caller's fill comes after the defaults and may replace them, the sum of
        // 100 included.
        task.DOR = addOrder([&](DorvenkiRecord& o) {
            o.POLUCHATEL_ID = payee;
            o.SUMMA = "100";
            if (fill) fill(o);
        });
    }

    // Qt's print to a PDF file, chosen as the frame's printer.
    std::unique_ptr<QPrinter> pdf;
    // Run owns the printer and services holds a plain pointer to it. A second call destroys the
    // first printer and sets the pointer anew, so a reference from an earlier call must not be
    // used after it.
    QPrinter& printToPdf(const std::string& name) {
        pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setOutputFileName(QString::fromStdString(dir.file(name)));
        services.printer = pdf.get();
        return *pdf;
    }

    // Runs the print run; the preview is stood in for: it counts, calls inPreview and answers outcome.
    int previews = 0;
    PreviewOutcome outcome;
    // Called with the progress window while it is open. The hooks may stay empty; a test sets them
    // before print(), which copies this one into the options.
    std::function<void(PrintProgressWindow&)> opened;
    std::function<void(const PreviewPages&)> inPreview;
    // The run is over when this returns, so tests check the results right after it. Since the
    // preview is replaced by a function, no window waits for a user.
    void print() {
        PrintDorvOptions options;
        options.opened = opened;
        options.preview = [this](const PreviewPages& pages) {
            ++previews;
            // Copied, as the pages are handed over by reference for the length of the call.
            pageCount = pages.count;
            if (inPreview) inPreview(pages);
            return outcome;
        };
        PrintDorv(services, task, options);
    }
    // Stays 0 when no preview was reached.
    int pageCount = 0;
};

// Goes through hidden windows as well, which is needed because the progress window is hidden but
// still there during the preview. A null result after the run means that the window is gone.
PrintProgressWindow* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PrintProgressWindow*>(w)) return p;
    return nullptr;
}

// The page as the preview paints it, into $DORVENKA_SCREENSHOT_DIR when that is set.
void saveScreenshot(const PreviewPages& pages, double dpi, const QString& name) {
    const QString dir = qEnvironmentVariable("DORVENKA_SCREENSHOT_DIR");
    if (dir.isEmpty() || pages.count < 1) return;
    // The sheet is measured in layout units, so dividing by the units per inch and multiplying by
    // dpi gives pixels.
    QImage img(QSizeF(pages.sheet * dpi / kUnitsPerInch).toSize(), QImage::Format_RGB32);
    QPainter painter(&img);
    pages.paint(painter, 0, QRectF(QPointF(0, 0), QSizeF(img.size())));
    // Ends the painting before the image is saved, so that nothing drawn is still pending.
    painter.end();
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Gives whatever the program wrote within 30 seconds. No error is reported here: a program that
// can't start gives an empty text, and the checks on that text fail.
QString programOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of a PDF as pdftotext -bbox gives it, in points from the sheet's corner.
struct PdfWord {
    QString text;
    QRectF box;
};

std::vector<PdfWord> pdfWords(const QString& pdftotext, const QString& file) {
    std::vector<PdfWord> words;
    // The groups are left, top, right and bottom in points, then the word up to the next tag.
    QRegularExpression re(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(programOutput(pdftotext, {QStringLiteral("-bbox"), file, QStringLiteral("-")})); it.hasNext();) {
        auto m = it.next();
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble()), to(m.captured(3).toDouble(), m.captured(4).toDouble());
        // The text comes with XML entities. The ampersand is put back last; the other way round, a
        // printed "&quot;" would turn into a quotation mark.
        QString text = m.captured(5).replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, QRectF(from, to)});
    }
    return words;
}

// One page of A4 portrait.
void verifyOneA4PortraitPage(const QString& pdfinfo, const QString& file) {
    // A failed QVERIFY leaves only the function it stands in. A caller that must not go on after a
    // failure has to ask QTest::currentTestFailed() itself.
    const QString info = programOutput(pdfinfo, {file});
    // The word boundary keeps a count such as 10 or 12 from passing as 1.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
    // Width comes first, so a landscape sheet, 842 x 595, fails. The pattern takes A4's 841.89 as
    // well as a rounded 842.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))), qPrintable(info));
}

} // namespace

class PrintDorvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other slots, so the fonts are in place before a test
    // measures a window.
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        test::useProgramFonts();
    }

    // Checks the run at three moments: in opened while the progress window shows, in inPreview
    // while it is hidden, and after print() when frame and procedure name must be back as they
    // were.
    void oneOrderShowsFiftyPercentThenOnePage() {
        Run run;
        run.addOrderFor(run.addPayee("ООО Ромашка"));
        // A failing check inside a hook leaves just the hook. The failure is recorded, but the run
        // goes on and the checks after print() are still made.
        run.opened = [&](PrintProgressWindow& w) {
            QCOMPARE(w.windowTitle(), u("Подготовка отчета..."));
            // Sizes are compared in dialog units of the window's own font, so the numbers hold
            // whatever font the machine gives.
            DialogUnits du(w.font());
            QCOMPARE(w.size(), du.size(142, 59));
            QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(w.windowFlags() & Qt::WindowSystemMenuHint));
            QVERIFY(w.cancelButton()->isDefault());
            QCOMPARE(w.cancelButton()->text(), u("&Отменить"));
            QCOMPARE(w.cancelButton()->geometry(), du.rect(45, 42, 50, 15));
            QCOMPARE(w.findChild<QProgressBar*>(QStringLiteral("bar"))->geometry(), du.rect(15, 15, 111, 12));
            // Centred on the frame the first time.
            QVERIFY((w.frameGeometry().center() - run.frame.geometry().center()).manhattanLength() <= 2);
            // The frame is blocked while the window is up, and the window itself must not be
            // blocked with it.
            QVERIFY(!run.frame.isEnabled());
            QVERIFY(w.isEnabled());
            QCOMPARE(run.errors->procedureName(), std::string("PrintDorv"));
            w.setPercentage(50);
            test::saveScreenshot(&w, QStringLiteral("printdorv-progress"));
        };
        run.inPreview = [&](const PreviewPages&) {
            PrintProgressWindow* w = progressWindow();
            // Hidden but not destroyed: its labels and bar can still be read here.
            QVERIFY(w && !w->isVisible());
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("line2"))->text(), u("50% выполнено"));
            QCOMPARE(w->findChild<QProgressBar*>(QStringLiteral("bar"))->value(), 50);
            QVERIFY(w->findChild<QLabel*>(QStringLiteral("line1"))->text().isEmpty());
            // The frame stays blocked between the progress window and the end of the preview, so
            // the user can't start a second run from it.
            QVERIFY(!run.frame.isEnabled());
        };
        run.print();
        QCOMPARE(run.previews, 1);
        QCOMPARE(run.pageCount, 1);
        // The payee wasn't put into the task by the test; the run looked it up through the order's
        // POLUCHATEL_ID.
        QCOMPARE(run.task.DTF.NAME.str(), cp1251("ООО Ромашка"));
        QVERIFY(run.frame.isEnabled());
        QCOMPARE(run.errors->procedureName(), std::string("BrowseDorvenki"));
        QVERIFY(run.answerer.asked.empty());
        // By now the window is destroyed and not just hidden, as progressWindow() would find a
        // hidden one.
        QVERIFY(!progressWindow());
    }

    void enterCancelsAndNoPreviewFollows() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        // The key goes to the window and not to a button. It cancels because the cancel button is
        // the default one.
        run.opened = [](PrintProgressWindow& w) { QTest::keyClick(&w, Qt::Key_Return); };
        run.print();
        QCOMPARE(run.previews, 0);
        QVERIFY(run.frame.isEnabled());
    }

    void missingOrderTellsNoRecords() {
        Run run;
        // No order was added in this test, so the run has nothing to find under this number.
        run.task.DOR.PL_ID = 0; // an empty list
        run.print();
        QCOMPARE(run.previews, 0);
        // Converted to int because QCOMPARE wants both sides to have the same type.
        QCOMPARE(int(run.answerer.asked.size()), 1);
        const MessageBoxRequest& box = run.answerer.asked.front();
        QCOMPARE(box.title, cp1251("Нет записей"));
        QCOMPARE(box.text, cp1251("Нет записей доступных процессу."));
        QCOMPARE(box.icon, BoxIcon::Exclamation);
        // The message names the print run and not the list that called it, so it was asked while
        // the run's procedure name was set.
        QCOMPARE(box.procedure, std::string("PrintDorv"));
        QVERIFY(run.frame.isEnabled());
    }

    void payeeGoneLeavesItsValuesBlank() {
        Run run;
        // No payee was added, so the order points at a number that doesn't exist.
        run.addOrderFor(77);
        // Left over as if from an earlier order. If a failed lookup kept the buffer, this name
        // would be printed on the wrong order, so it must be cleared.
        run.task.DTF.NAME = "stale";
        run.print();
        // A missing payee doesn't stop the run, in contrast to a missing order.
        QCOMPARE(run.previews, 1);
        QVERIFY(run.task.DTF.NAME.empty());
    }

    void windowReopensWhereItWasLeft() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        QPoint left;
        run.opened = [&](PrintProgressWindow& w) {
            // Moves the window away from the centre, where it opens the first time; otherwise a
            // forgotten place and a kept one would look alike.
            w.move(w.pos() + QPoint(-120, 90));
            left = w.pos();
        };
        run.print();
        // Both runs use the same Run and so the same settings, through which the place passes from
        // one window to the next.
        QVERIFY(!run.ini->read("PrintDorv", "XPos").empty());
        QPoint reopened;
        run.opened = [&](PrintProgressWindow& w) { reopened = w.pos(); };
        run.print();
        QVERIFY((reopened - left).manhattanLength() <= 4);
    }

    void modalDisablingIsCounted() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        {
            // Blocks the frame before the run does. The run's own release must take back just its
            // own block, and the frame opens again when outer goes out of scope.
            ProgramModal outer(&run.frame);
            run.print();
            QVERIFY(!run.frame.isEnabled()); // still held by the outer window
        }
        QVERIFY(run.frame.isEnabled());
    }

    // The order has one page. "1-1" selects it, "2" lies beyond it and "1-0" runs backwards. The
    // last row has a valid page but leaves the preview without printing.
    void printChoiceReachesThePrinter_data() {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("printed");
        QTest::newRow("all") << true << u("1-1") << true;
        QTest::newRow("page 2 alone") << true << u("2") << false;
        QTest::newRow("1-0") << true << u("1-0") << false;
        QTest::newRow("exit") << false << u("1-1") << false;
    }
    void printChoiceReachesThePrinter() {
        QFETCH(bool, print);
        QFETCH(QString, pages);
        QFETCH(bool, printed);
        Run run;
        run.addOrderFor(run.addPayee("А"));
        QPrinter& pdf = run.printToPdf("order.pdf");
        run.outcome = {print, pages};
        run.print();
        QCOMPARE(run.previews, 1);
        // Without a selected page there must be no file at all, not even an empty one, so the
        // printer can't have been started.
        QCOMPARE(QFile::exists(pdf.outputFileName()), printed);
        // Selecting no page is not an error, and the user gets no message for it.
        QVERIFY(run.answerer.asked.empty());
    }

    void refusedJobIsReported() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        // The folder doesn't exist, so the file can't be created. The name is kept for looking it
        // up in the message, which must tell the user where printing failed.
        const QString target = run.printToPdf("no-such-folder/order.pdf").outputFileName();
        run.outcome = {true, u("1-1")};
        run.print();
        QCOMPARE(int(run.answerer.asked.size()), 1);
        QVERIFY(run.answerer.asked.front().text.find(toCp1251(target).value()) != std::string::npos);
        QVERIFY(!QFile::exists(target));
    }

    void noPrinterAtAllIsSaid() {
        // The case needs a machine without printers, and Run was given none of its own here.
        // Elsewhere the test is skipped and not failed.
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("this machine has a printer");
        Run run;
        run.addOrderFor(run.addPayee("А"));
        run.outcome = {true, u("1-1")};
        run.print();
        QCOMPARE(int(run.answerer.asked.size()), 1);
        QVERIFY(run.answerer.asked.front().text.find(toCp1251(u("Принтер не установлен")).value()) != std::string::npos);
    }

    // Printed to a PDF and read back: every text where the layout put it, on an A4 portrait sheet.
    void printedPdfMatchesTheLayout() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdftotext.isEmpty() || pdfinfo.isEmpty()) QSKIP("needs pdftotext and pdfinfo (poppler-utils)");
        Run run;
        // The line end makes the name take two lines on the form, which counts as two texts below.
        run.payer.Name = cp1251("АО Плательщик\nГлавный офис");
        run.payer.INN = "5001234567";
        run.payer.Bank = cp1251("ПАО Банк плательщика");
        run.payer.korr_shet = "30101810400000000225";
        run.payer.shet = "40702810900000001234";
        run.payer.bik = "044525225";
        int payee = run.addPayee("ООО Ромашка", [](DataFileRecord& p) {
            p.INN = "7701234567";
            p.BANK = cp1251("АО Банк получателя");
            p.BIK = "044525999";
            p.KORR_SHET = "30101810100000000999";
            p.SHET = "40702810000000000777";
        });
        run.addOrderFor(payee, [](DorvenkiRecord& o) {
            o.PL_DATA = dateFromYmd({2001, 1, 5});
            o.VID_PLATEZA = cp1251("электронно");
            o.SUMMA = "1234.56";
            o.SUMMAPROP = "1,234.56";
            o.VID_OPL = "01";
            o.NAZN_PL = cp1251("Оплата по счёту 7 от 1 января за поставку товара по договору 15");
            o.NAZ_PL = "NAZ";
            o.KOD = "KOD";
            o.SROK_PL = "SROK";
            o.OHER_PL = "6";
            o.REZ_POLE = "REZ";
        });
        QPrinter& pdf = run.printToPdf("order.pdf");
        pdf.setPageOrientation(QPageLayout::Landscape); // the run sets portrait whatever the printer says
        const QString file = pdf.outputFileName();
        run.outcome = {true, u("1-1")};
        run.inPreview = [](const PreviewPages& pages) { saveScreenshot(pages, 100, QStringLiteral("order-page")); };
        run.print();
        if (QString dir = qEnvironmentVariable("DORVENKA_SCREENSHOT_DIR"); !dir.isEmpty()) QFile::copy(file, dir + QStringLiteral("/order.pdf"));

        verifyOneA4PortraitPage(pdfinfo, file);

        struct Word {
            QString text;
            double x, y; // layout units
        };
        std::vector<Word> words;
        // From points to layout units: 72 points are one inch, so a word 72 points from the edge
        // stands at 25.
        for (const PdfWord& w : pdfWords(pdftotext, file))
            words.push_back({w.text, w.box.left() * kUnitsPerInch / 72, w.box.top() * kUnitsPerInch / 72});
        QtTextMeasurer measure;
        // Laid out again from the records that the run left in the task, with the same date mask,
        // so the expected places come from the same data as the printed ones.
        PageDisplayList page = OrderLayout(measure, run.longDate.get()).page(run.task.DOR, run.task.DTF, run.payer);
        int checked = 0;
        for (const PageItem& item : page.items) {
            const auto* t = std::get_if<PageText>(&item);
            if (!t) continue;
            const std::string& s = t->text;
            // The PDF gives words without blanks, but a laid out text may start with some, as the
            // padded number does. The first word is looked for, and its x is moved right by the
            // width of the blanks before it. A text must have at least one character that isn't a
            // blank.
            std::size_t start = s.find_first_not_of(' ');
            std::size_t end = s.find(' ', start);
            QString first = qs(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
            double x = t->x + measure.width(s.substr(0, start), t->font);
            // The same word may stand in several places, as "Сч." does, so the nearest one is
            // taken and then held to the limit of half a unit, about half a millimetre.
            const Word* best = nullptr;
            for (const Word& w : words)
                if (w.text == first && (!best || std::hypot(w.x - x, w.y - t->y) < std::hypot(best->x - x, best->y - t->y))) best = &w;
            QVERIFY2(best, qPrintable(first));
            QVERIFY2(std::abs(best->x - x) <= 0.5 && std::abs(best->y - t->y) <= 0.5,
                     qPrintable(QStringLiteral("%1 at %2,%3, laid out at %4,%5").arg(first).arg(best->x).arg(best->y).arg(x).arg(t->y)));
            ++checked;
        }
        // The 53 texts of the detail block, the header, and one more for the second line of the
        // payer's name. The count also guards against a loop that checked too little.
        QCOMPARE(checked, 55); // every text and value; the payer's name takes two lines
    }
    // Today's form chosen, the single tax payment printed to a PDF and read back: every caption
    // and value inside its cell of the form, and no word anywhere else.
    void currentFormPdfHasEveryWordInItsCell() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdftotext.isEmpty() || pdfinfo.isEmpty()) QSKIP("needs pdftotext and pdfinfo (poppler-utils)");
        Run run;
        // The form is chosen through the settings, so this has to be done before print().
        QVERIFY(keepPrintedForm(*run.ini, PrintedForm::Current));
        run.payer.Name = cp1251("Общество с ограниченной ответственностью \"Ромашка\"");
        run.payer.INN = "7701234567";
        run.payer.KPP = "770101001";
        run.payer.Bank = cp1251("ПАО СБЕРБАНК г. Москва");
        run.payer.korr_shet = "30101810400000000225";
        run.payer.shet = "40702810900000001234";
        run.payer.bik = "044525225";
        int payee = run.addPayee("", test::fillTreasuryPayee);
        run.addOrderFor(payee, [](DorvenkiRecord& o) {
            test::fillSingleTaxPayment(o);
            // Set after the payment is filled in, so that this date is the one printed.
            o.PL_DATA = dateFromYmd({2025, 3, 28});
        });
        const QString file = run.printToPdf("current.pdf").outputFileName();
        run.outcome = {true, u("1")};
        run.inPreview = [](const PreviewPages& pages) { saveScreenshot(pages, 150, QStringLiteral("form0401060")); };
        run.print();
        verifyOneA4PortraitPage(pdfinfo, file);
        // The helper's failed checks end the helper alone; this keeps a wrong sheet from causing a
        // row of follow-up failures.
        if (QTest::currentTestFailed()) return;

        // Measured from the sheet's corner. The texts are split at single blanks, and a cell lists
        // its value together with its caption.
        struct Cell {
            double x, y, w, h; // mm
            const char* texts; // UTF-8, the words printed inside
        };
        const QString number = QString::number(run.task.DOR.PL_ID);
        // Has to outlive cells, which keeps a bare pointer to its characters.
        const QByteArray title = (u("ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № ") + number).toUtf8();
        // Cells that print nothing, such as the one beside "Наз. пл.", have no row. A word that
        // turned up there would be left over at the end and fail the test.
        const Cell cells[] = {
            {185, 7, 15, 7, "0401060"},
            {20, 15, 35, 5, "Поступ. в банк плат."},
            {65, 15, 35, 5, "Списано со сч. плат."},
            {20, 23, 73, 7, title.constData()},
            {95, 23, 35, 7, "28.03.2025"},
            {95, 30, 35, 5, "Дата"},
            {140, 23, 35, 7, "электронно"},
            {140, 30, 35, 5, "Вид платежа"},
            {193, 23, 7, 7, "01"},
            {20, 33, 20, 15, "Сумма прописью"},
            {40, 33, 160, 15, "Двенадцать тысяч триста сорок пять рублей 67 копеек"},
            {20, 48, 50, 5, "ИНН 7701234567"},
            {70, 48, 50, 5, "КПП 770101001"},
            {120, 48, 15, 10, "Сумма"},
            {135, 48, 65, 10, "12345-67"},
            {20, 53, 100, 25, "Общество с ограниченной ответственностью \"Ромашка\" Плательщик"},
            {120, 58, 15, 20, "Сч. №"},
            {135, 58, 65, 20, "40702810900000001234"},
            {20, 78, 100, 15, "ПАО СБЕРБАНК г. Москва Банк плательщика"},
            {120, 78, 15, 5, "БИК"},
            {135, 78, 65, 5, "044525225"},
            {120, 83, 15, 10, "Сч. №"},
            {135, 83, 65, 10, "30101810400000000225"},
            {20, 93, 100, 15, "ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула Банк получателя"},
            {120, 93, 15, 5, "БИК"},
            {135, 93, 65, 5, "017003983"},
            {120, 98, 15, 10, "Сч. №"},
            {135, 98, 65, 10, "40102810445370000059"},
            {20, 108, 50, 5, "ИНН 7727406020"},
            {70, 108, 50, 5, "КПП 770701001"},
            {120, 108, 15, 15, "Сч. №"},
            {135, 108, 65, 15, "03100643000000018500"},
            {20, 113, 100, 25, "Казначейство России (ФНС России) Получатель"},
            {120, 123, 15, 5, "Вид оп."},
            {135, 123, 20, 5, "01"},
            {155, 123, 20, 5, "Срок плат."},
            {120, 128, 15, 5, "Наз. пл."},
            {155, 128, 20, 5, "Очер. плат."},
            {175, 128, 25, 5, "5"},
            {120, 133, 15, 5, "Код"},
            {135, 133, 40, 5, "0"},
            {175, 133, 15, 5, "Рез. поле"},
            {20, 138, 45, 5, "18201061201010000510"},
            {65, 138, 30, 5, "0"},
            {95, 138, 10, 5, "0"},
            {105, 138, 25, 5, "0"},
            {130, 138, 35, 5, "0"},
            {165, 138, 25, 5, "0"},
            {20, 143, 180, 25, "Единый налоговый платеж Назначение платежа"},
            {20, 168, 60, 32, "М.П."},
            {80, 168, 60, 32, "Подписи"},
            {140, 168, 60, 32, "Отметки банка"},
        };
        std::vector<PdfWord> words = pdfWords(pdftotext, file);
        // Marks the printed words already matched. One word can't serve two cells or two places in
        // a cell, so the several "0" values each need a printed word of their own.
        std::vector<bool> placed(words.size(), false);
        constexpr double kMmPerPoint = 25.4 / 72, kSlack = 0.2; // mm
        for (const Cell& c : cells) {
            // The cell grown by 0.2 mm on each side, since the reported box of a word may reach
            // slightly over the edge.
            const QRectF cell(c.x - kSlack, c.y - kSlack, c.w + 2 * kSlack, c.h + 2 * kSlack);
            for (const QString& word : u(c.texts).split(QLatin1Char(' '))) {
                bool found = false;
                for (std::size_t i = 0; i < words.size() && !found; ++i) {
                    const QRectF box(words[i].box.topLeft() * kMmPerPoint, words[i].box.bottomRight() * kMmPerPoint);
                    // The whole box of the word must lie in the cell, so text running over into a
                    // neighbouring cell isn't accepted.
                    if (!placed[i] && words[i].text == word && cell.contains(box)) placed[i] = found = true;
                }
                QVERIFY2(found, qPrintable(QStringLiteral("\"%1\" not inside %2,%3 %4x%5").arg(word).arg(c.x).arg(c.y).arg(c.w).arg(c.h)));
            }
        }
        // What is still unmatched was printed outside its cell, printed twice or not expected at
        // all.
        for (std::size_t i = 0; i < words.size(); ++i)
            QVERIFY2(placed[i], qPrintable(QStringLiteral("\"%1\" at %2,%3 pt belongs to no cell").arg(words[i].text)
                                               .arg(words[i].box.left()).arg(words[i].box.top())));
    }
};

QTEST_MAIN(PrintDorvTest)
#include "printdorv_guitest.moc"
