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
#include "printing/ui/pagerenderer.h"
#include "printing/ui/printdorv.h"
#include "printing/ui/printprogress.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/programmodal.h"
#include "widgets/qtcp1251.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct Run : test::ProgramRun {
    Task task{"BrowseDorvenki"};

    Run() : ProgramRun(test::StandInFrame::placed(QRect(100, 80, 900, 650))) {
        errors->setProcedureName("BrowseDorvenki");
    }

    // Leaves the new order in the list's buffer, as the list does before "Печать".
    void addOrderFor(int payee, const std::function<void(DorvenkiRecord&)>& fill = {}) {
        task.DOR = addOrder([&](DorvenkiRecord& o) {
            o.POLUCHATEL_ID = payee;
            o.SUMMA = "100";
            if (fill) fill(o);
        });
    }

    // Qt's print to a PDF file, chosen as the frame's printer.
    std::unique_ptr<QPrinter> pdf;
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
    std::function<void(PrintProgressWindow&)> opened;
    std::function<void(const PreviewPages&)> inPreview;
    void print() {
        PrintDorvOptions options;
        options.opened = opened;
        options.preview = [this](const PreviewPages& pages) {
            ++previews;
            pageCount = pages.count;
            if (inPreview) inPreview(pages);
            return outcome;
        };
        PrintDorv(services, task, options);
    }
    int pageCount = 0;
};

PrintProgressWindow* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PrintProgressWindow*>(w)) return p;
    return nullptr;
}

// The page as the preview paints it, into $DORVENKA_SCREENSHOT_DIR when that is set.
void saveScreenshot(const PreviewPages& pages, double dpi, const QString& name) {
    const QString dir = qEnvironmentVariable("DORVENKA_SCREENSHOT_DIR");
    if (dir.isEmpty() || pages.count < 1) return;
    QImage img(QSizeF(pages.sheet * dpi / kUnitsPerInch).toSize(), QImage::Format_RGB32);
    QPainter painter(&img);
    pages.paint(painter, 0, QRectF(QPointF(0, 0), QSizeF(img.size())));
    painter.end();
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class PrintDorvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        test::useProgramFonts();
    }

    void oneOrderShowsFiftyPercentThenOnePage() {
        Run run;
        run.addOrderFor(run.addPayee("ООО Ромашка"));
        run.opened = [&](PrintProgressWindow& w) {
            QCOMPARE(w.windowTitle(), u("Подготовка отчета..."));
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
            QVERIFY(!run.frame.isEnabled());
            QVERIFY(w.isEnabled());
            QCOMPARE(run.errors->procedureName(), std::string("PrintDorv"));
            w.setPercentage(50);
            test::saveScreenshot(&w, QStringLiteral("printdorv-progress"));
        };
        run.inPreview = [&](const PreviewPages&) {
            PrintProgressWindow* w = progressWindow();
            QVERIFY(w && !w->isVisible());
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("line2"))->text(), u("50% выполнено"));
            QCOMPARE(w->findChild<QProgressBar*>(QStringLiteral("bar"))->value(), 50);
            QVERIFY(w->findChild<QLabel*>(QStringLiteral("line1"))->text().isEmpty());
            QVERIFY(!run.frame.isEnabled());
        };
        run.print();
        QCOMPARE(run.previews, 1);
        QCOMPARE(run.pageCount, 1);
        QCOMPARE(run.task.DTF.NAME.str(), cp1251("ООО Ромашка"));
        QVERIFY(run.frame.isEnabled());
        QCOMPARE(run.errors->procedureName(), std::string("BrowseDorvenki"));
        QVERIFY(run.answerer.asked.empty());
        QVERIFY(!progressWindow());
    }

    void enterCancelsAndNoPreviewFollows() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        run.opened = [](PrintProgressWindow& w) { QTest::keyClick(&w, Qt::Key_Return); };
        run.print();
        QCOMPARE(run.previews, 0);
        QVERIFY(run.frame.isEnabled());
    }

    void missingOrderTellsNoRecords() {
        Run run;
        run.task.DOR.PL_ID = 0; // an empty list
        run.print();
        QCOMPARE(run.previews, 0);
        QCOMPARE(int(run.answerer.asked.size()), 1);
        const MessageBoxRequest& box = run.answerer.asked.front();
        QCOMPARE(box.title, cp1251("Нет записей"));
        QCOMPARE(box.text, cp1251("Нет записей доступных процессу."));
        QCOMPARE(box.icon, BoxIcon::Exclamation);
        QCOMPARE(box.procedure, std::string("PrintDorv"));
        QVERIFY(run.frame.isEnabled());
    }

    void payeeGoneLeavesItsValuesBlank() {
        Run run;
        run.addOrderFor(77);
        run.task.DTF.NAME = "stale";
        run.print();
        QCOMPARE(run.previews, 1);
        QVERIFY(run.task.DTF.NAME.empty());
    }

    void windowReopensWhereItWasLeft() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        QPoint left;
        run.opened = [&](PrintProgressWindow& w) {
            w.move(w.pos() + QPoint(-120, 90));
            left = w.pos();
        };
        run.print();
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
            ProgramModal outer(&run.frame);
            run.print();
            QVERIFY(!run.frame.isEnabled()); // still held by the outer window
        }
        QVERIFY(run.frame.isEnabled());
    }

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
        QCOMPARE(QFile::exists(pdf.outputFileName()), printed);
        QVERIFY(run.answerer.asked.empty());
    }

    void refusedJobIsReported() {
        Run run;
        run.addOrderFor(run.addPayee("А"));
        const QString target = run.printToPdf("no-such-folder/order.pdf").outputFileName();
        run.outcome = {true, u("1-1")};
        run.print();
        QCOMPARE(int(run.answerer.asked.size()), 1);
        QVERIFY(run.answerer.asked.front().text.find(toCp1251(target).value()) != std::string::npos);
        QVERIFY(!QFile::exists(target));
    }

    // Printed to a PDF and read back: every text where the layout put it, on an A4 portrait sheet.
    void printedPdfMatchesTheLayout() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdftotext.isEmpty() || pdfinfo.isEmpty()) QSKIP("needs pdftotext and pdfinfo (poppler-utils)");
        Run run;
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

        auto output = [](const QString& program, const QStringList& args) {
            QProcess p;
            p.start(program, args);
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString info = output(pdfinfo, {file});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))), qPrintable(info));

        struct Word {
            QString text;
            double x, y; // layout units
        };
        std::vector<Word> words;
        QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
        for (auto it = re.globalMatch(output(pdftotext, {QStringLiteral("-bbox"), file, QStringLiteral("-")})); it.hasNext();) {
            auto m = it.next();
            words.push_back({m.captured(3).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                             m.captured(1).toDouble() * kUnitsPerInch / 72, m.captured(2).toDouble() * kUnitsPerInch / 72});
        }
        QtTextMeasurer measure;
        PageDisplayList page = OrderLayout(measure, run.longDate.get()).page(run.task.DOR, run.task.DTF, run.payer);
        int checked = 0;
        for (const PageItem& item : page.items) {
            const auto* t = std::get_if<PageText>(&item);
            if (!t) continue;
            const std::string& s = t->text;
            std::size_t start = s.find_first_not_of(' ');
            std::size_t end = s.find(' ', start);
            QString first = qs(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
            double x = t->x + measure.width(s.substr(0, start), t->font);
            const Word* best = nullptr;
            for (const Word& w : words)
                if (w.text == first && (!best || std::hypot(w.x - x, w.y - t->y) < std::hypot(best->x - x, best->y - t->y))) best = &w;
            QVERIFY2(best, qPrintable(first));
            QVERIFY2(std::abs(best->x - x) <= 0.5 && std::abs(best->y - t->y) <= 0.5,
                     qPrintable(QStringLiteral("%1 at %2,%3, laid out at %4,%5").arg(first).arg(best->x).arg(best->y).arg(x).arg(t->y)));
            ++checked;
        }
        QCOMPARE(checked, 55); // every text and value; the payer's name takes two lines
    }
};

QTEST_MAIN(PrintDorvTest)
#include "printdorv_guitest.moc"
