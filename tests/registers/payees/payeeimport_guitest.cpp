// "&Загрузить получателей..." in the payee list, driven as a user does: a bank-client file chosen in
// the file window, the payees it names added once each, a damaged file refused whole.
#include <QTest>

#include "base/cp1251.h"
#include "registers/payees/payeerun.h"
#include "support/guisupport.h"
#include "support/popupchoice.h"

using namespace dorv;
using namespace dorv::test;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A file of another program, Windows-1251 with CRLF; body: the documents' lines, "\n" apart.
std::string exchangeFile(const std::string& body) {
    std::string text = "1CClientBankExchange\nВерсияФормата=1.03\nКодировка=Windows\nОтправитель=Бухгалтерия\n" + body +
                       "КонецФайла\n";
    std::string out;
    for (char c : cp1251(text)) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string document(const char* name, const char* inn, const char* account) {
    return std::string("СекцияДокумент=Платежное поручение\nНомер=1\nСумма=10.00\nПолучатель=") + name +
           "\nПолучательИНН=" + inn + "\nПолучательСчет=" + account +
           "\nПолучательБанк1=ПАО Банк\nПолучательБИК=044525225\nПолучательКорсчет=30101810400000000225\n"
           "КонецДокумента\n";
}

// The popup's import chosen, the file window answered with file.
void importFrom(BrowseDataFileWindow* w, const QString& file) {
    const FileDialogSeen seen = chooseWithFile(w, "importPayees", file);
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, u("Загрузка получателей"));
}

std::string box(PayeeRun& run) {
    if (run.answerer.asked.size() != 1) return "boxes: " + std::to_string(run.answerer.asked.size());
    const std::string s = toUtf8(run.answerer.asked[0].title) + "|" + toUtf8(run.answerer.asked[0].text);
    run.answerer.asked.clear();
    return s;
}

} // namespace

class PayeeImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp"));
        useProgramFonts();
    }

    void newPayeesAreAddedAndShown() {
        PayeeRun run;
        run.addPayee("Петров Иван", [](DataFileRecord& p) {
            p.INN = "710500000000";
            p.SHET = "40802810100000000002";
        });
        auto* w = run.openList();
        run.dir.writeFile("kl_to_1c.txt", exchangeFile(document("ИП Петров", "710500000000", "40802810100000000002") +
                                                       document("ООО Лютик", "7105000001", "40702810000000000003") +
                                                       document("ООО Лютик", "7105000001", "40702810000000000003") +
                                                       document("ООО Василек", "7105000002", "40702810000000000004")));
        const QString file = QString::fromStdString(run.dir.file("kl_to_1c.txt"));
        importFrom(w, file);
        QCOMPARE(box(run), "Загрузка получателей|Из файла " + file.toStdString() +
                               "\nдобавлено получателей: 2.\nУже были в списке: 1.");
        const auto payees = run.payees();
        QCOMPARE(payees.size(), std::size_t(3));
        QCOMPARE(u(toUtf8(payees[1].NAME.str()).c_str()), u("ООО Лютик"));
        QCOMPARE(payees[2].POLUCH_ID, 3);
        QCOMPARE(w->table()->model()->rowCount(), 3); // the list shows them at once
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->table()));
    }

    // Checked whole before anything is taken: a damaged file adds nothing and names its line.
    void aDamagedFileAddsNothing() {
        PayeeRun run;
        auto* w = run.openList();
        std::string text = exchangeFile(document("ООО Лютик", "7105000001", "40702810000000000003") +
                                        "СекцияДокумент=Платежное поручение\nНомер=2\n");
        run.dir.writeFile("broken.txt", text);
        const QString file = QString::fromStdString(run.dir.file("broken.txt"));
        importFrom(w, file);
        QCOMPARE(box(run), "Загрузка получателей|Файл " + file.toStdString() +
                               " поврежден или это не файл обмена с банком.\nСтрока 17: документ строки 15 не закрыт "
                               "строкой «КонецДокумента».\n\nПолучатели не добавлены.");
        QVERIFY(run.payees().empty());
    }
};

QTEST_MAIN(PayeeImportTest)
#include "payeeimport_guitest.moc"
