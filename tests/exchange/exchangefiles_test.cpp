// The orders a list shows written out for the bank and the payees of such a file taken in, over real
// data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/cp1251.h"
#include "exchange/exchangefile.h"
#include "exchangeprint.h"
#include "exchange/orderexport.h"
#include "exchange/payeeimport.h"
#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;

namespace {

StandardDate day(int y, int m, int d) { return dateFromYmd({y, m, d}); }
std::string u(const std::string& cp) { return toUtf8(cp); }

class ExchangeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        files().OpenForUse(task, FileId::Dorvenki);
        files().OpenForUse(task, FileId::DataFile);
    }
    void TearDown() override {
        files().CloseAfterUse(task, FileId::DataFile);
        files().CloseAfterUse(task, FileId::Dorvenki);
    }
    FileAccess& files() { return user.files; }

    std::int32_t payee(const char* name, const char* inn, const char* account, const char* kpp = "") {
        EXPECT_EQ(files().PrepareNew(task, FileId::DataFile), ResultOk);
        task.DTF.NAME = cp1251(name);
        task.DTF.INN = inn;
        task.DTF.SHET = account;
        task.DTF.KPP = kpp;
        task.DTF.BANK = cp1251("АО Банк, г. Тула");
        task.DTF.BIK = "047003608";
        task.DTF.KORR_SHET = "30101810300000000608";
        EXPECT_EQ(files().AddNew(task, FileId::DataFile), ResultOk);
        return task.DTF.POLUCH_ID;
    }
    DorvenkiRecord order(StandardDate date, std::int32_t payee, const char* sum,
                         const std::function<void(DorvenkiRecord&)>& fill = {}) {
        EXPECT_EQ(files().PrepareNew(task, FileId::Dorvenki), ResultOk);
        task.DOR.PL_DATA = date;
        task.DOR.POLUCHATEL_ID = payee;
        task.DOR.SUMMA = cp1251(sum);
        task.DOR.VID_OPL = "01";
        task.DOR.OHER_PL = "5";
        task.DOR.NAZN_PL = cp1251("Оплата по счету");
        if (fill) fill(task.DOR);
        EXPECT_EQ(files().AddNew(task, FileId::Dorvenki), ResultOk);
        return task.DOR;
    }
    std::vector<DataFileRecord> payees() {
        std::vector<DataFileRecord> out;
        for (auto& row : files().payeeView(task, KeyId::DTF_KEYCUST_ID)->first(1000)) out.push_back(row.record);
        return out;
    }

    TempDir dir;
    User user;
    Task task{"BrowseDorvenki"};
};

PayerDetails ourPayer() {
    PayerDetails p;
    p.Name = cp1251("ООО \"Ромашка\"");
    p.INN = "7701234567";
    p.KPP = "770101001";
    p.Bank = cp1251("ПАО СБЕРБАНК\r\nг. Москва");
    p.korr_shet = "30101810400000000225";
    p.shet = "40702810900000000001";
    p.bik = "044525225";
    return p;
}

// The documents an export makes, kept here as the export itself keeps none.
struct Collected {
    OrderExport e;
    std::vector<ExchangeDocument> documents;
    std::string bytes() const { return writeExchange({e.header, documents}); } // the whole file as one text
};

Collected collect(KeyedView<DorvenkiRecord>& orders, KeyedView<DataFileRecord>& payees,
                  const FieldFilter<DorvenkiRecord>& filter, const ExchangeStamp& created) {
    Collected c;
    c.e = eachOrderDocument(orders, payees, filter, ourPayer(), created, [&c](const ExchangeDocument& d) {
        c.documents.push_back(d);
        return true;
    });
    return c;
}

} // namespace

// Under the list's filter and in its key's order; an order whose sum is no amount and one whose payee
// is missing (none chosen, or deleted since) are left out and named, the rest written.
TEST_F(ExchangeFiles, OrdersOfTheListWithTheirPayeesAndThePayer) {
    const std::int32_t a = payee("ИП Петров", "710500000000", "40802810100000000002");
    const std::int32_t b = payee("Казначейство России (ФНС России)", "7727406020", "03100643000000018500", "770701001");
    const DorvenkiRecord first = order(day(2024, 3, 2), a, "1500,5");
    order(day(2024, 3, 1), a, "сто");
    order(day(2024, 3, 1), 0, "100");
    order(day(2024, 3, 1), b, " 12345.67", [](DorvenkiRecord& tax) {
        tax.KOD = "0";
        tax.STATUS = "01";
        tax.KBK = "18201061201010000510";
        tax.OKTMO = "0";
        tax.OSNOV = "0";
        tax.PERIOD = "0";
        tax.NOMER_DOK = "0";
        tax.DATA_DOK = "0";
    });
    order(day(2024, 3, 1), a, "300");
    // A payee number that names no payee, as another tool may leave it.
    sql("DORVENKI.DAT", "UPDATE DORVENKI SET POLUCHATEL_ID = 99 WHERE PL_ID = 5");
    order(day(2024, 3, 3), b, "50"); // not under the filter

    auto orders = files().orderView(task, KeyId::DOR_ONDATA);
    auto payeeView = files().payeeView(task, KeyId::DTF_KEYCUST_ID);
    const FieldFilter<DorvenkiRecord> notThird([](const DorvenkiRecord& o) { return o.PL_DATA != day(2024, 3, 3); });
    const ExchangeStamp stamp{day(2027, 1, 2), 9, 5, 7};
    const Collected c = collect(*orders, *payeeView, notThird, stamp);
    const OrderExport& e = c.e;

    EXPECT_FALSE(e.failed);
    EXPECT_EQ(e.unreadableSum, std::vector<std::uint32_t>{2});
    EXPECT_EQ(e.missingPayee, (std::vector<std::uint32_t>{3, 5}));
    const ExchangeHeader& h = e.header;
    EXPECT_EQ(u(h.sender), "Дорвенка");
    EXPECT_EQ(h.createdDate, "02.01.2027");
    EXPECT_EQ(h.createdTime, "09:05:07");
    EXPECT_EQ(h.firstDate, "01.03.2024");
    EXPECT_EQ(h.lastDate, "02.03.2024");
    EXPECT_EQ(h.account, "40702810900000000001");
    EXPECT_EQ(e.written, 2);
    ASSERT_EQ(c.documents.size(), 2u);
    const ExchangeDocument& d = c.documents[0]; // by date: the tax first
    const std::pair<std::string, const char*> expected[] = {
        {d.number, "4"},
        {d.date, "01.03.2024"},
        {d.sum, "12345.67"},
        {d.payer.account, "40702810900000000001"},
        {d.payer.name, "ООО \"Ромашка\""},
        {d.payer.inn, "7701234567"},
        {d.payer.kpp, "770101001"},
        {d.payer.name1, "ООО \"Ромашка\""},
        {d.payer.settlement, "40702810900000000001"},
        {d.payer.bank, "ПАО СБЕРБАНК\r\nг. Москва"},
        {d.payer.bik, "044525225"},
        {d.payer.corr, "30101810400000000225"},
        {d.payee.account, "03100643000000018500"},
        {d.payee.name, "Казначейство России (ФНС России)"},
        {d.payee.inn, "7727406020"},
        {d.payee.kpp, "770701001"},
        {d.payee.name1, "Казначейство России (ФНС России)"},
        {d.payee.settlement, "03100643000000018500"},
        {d.payee.bank, "АО Банк, г. Тула"},
        {d.payee.bik, "047003608"},
        {d.payee.corr, "30101810300000000608"},
        {d.paymentKind, "электронно"},
        {d.operationKind, "01"},
        {d.code, "0"},
        {d.priority, "5"},
        {d.purpose, "Оплата по счету"},
        {d.status, "01"},
        {d.kbk, "18201061201010000510"},
        {d.oktmo, "0"},
        {d.docDate, "0"},
        {d.payKind, ""},
    };
    for (const auto& [value, text] : expected) EXPECT_EQ(u(value), text);
    EXPECT_EQ(c.documents[1].number, std::to_string(first.PL_ID));
    EXPECT_EQ(c.documents[1].sum, "1500.50");
    EXPECT_FALSE(c.documents[1].hasBudget());

    EXPECT_EQ(u(exportSummary(e, cp1251("/дом/kl_to_1c.txt"))),
              "Выгружено платежных поручений: 2\nв файл /дом/kl_to_1c.txt.\n\nНе выгружены:\n"
              "№ 2 — сумма не читается как число;\n№ 3, 5 — получатель не найден в списке получателей.");

    // Through the disk and back: what the bank-client program gets.
    const std::string path = dir.file("kl_to_1c.txt");
    const OrderExport written = exportOrders(path, *orders, *payeeView, notThird, ourPayer(), stamp);
    ASSERT_EQ(written.fileError.number, 0);
    EXPECT_EQ(written.written, 2);
    EXPECT_EQ(written.missingPayee, e.missingPayee);
    std::string bytes;
    ASSERT_EQ(readWholeFile(path, bytes).number, 0);
    EXPECT_EQ(bytes, c.bytes());
    // Byte for byte what the export wrote when it kept every document until the end.
    std::string before;
    ASSERT_EQ(readWholeFile(DORVENKA_SOURCE_DIR "/tests/exchange/orders_kl_to_1c.txt", before).number, 0);
    EXPECT_TRUE(bytes == before);
    const ExchangeReading back = readExchange(bytes);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.file.documents.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ExchangeDocument sent = c.documents[i];
        sent.payer.bank = cp1251("ПАО СБЕРБАНК г. Москва"); // the file's values are one line each
        EXPECT_EQ(back.file.documents[i], sent);
    }
}

TEST_F(ExchangeFiles, NothingWrittenIsSaidSo) {
    order(day(2024, 3, 1), 0, "100");
    auto orders = files().orderView(task, KeyId::DOR_ONID);
    auto payeeView = files().payeeView(task, KeyId::DTF_KEYCUST_ID);
    const OrderExport e = exportOrders(dir.file("x.txt"), *orders, *payeeView, {}, ourPayer(), ExchangeStamp::now());
    EXPECT_EQ(e.written, 0);
    EXPECT_EQ(e.fileError.number, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.txt")));
    EXPECT_EQ(u(exportSummary(e, "x.txt")), "Ни одно платежное поручение не выгружено, файл не записан.\n\n"
                                            "Не выгружены:\n№ 1 — получатель не найден в списке получателей.");
}

namespace {

// The orders' view failing on its second batch, as a lost connection would.
class FailingAfterFirstBatch : public KeyedView<DorvenkiRecord> {
public:
    explicit FailingAfterFirstBatch(KeyedView<DorvenkiRecord>& inner) : inner_(inner) {}
    std::vector<Row> first(int count) override { return inner_.first(count); }
    std::vector<Row> last(int count) override { return inner_.last(count); }
    std::vector<Row> after(const Row&, int) override {
        failed_ = true;
        return {};
    }
    std::vector<Row> before(const Row& row, int count) override { return inner_.before(row, count); }
    std::vector<Row> from(const DorvenkiRecord& key, int count) override { return inner_.from(key, count); }
    std::optional<Row> reread(std::int64_t position) override { return inner_.reread(position); }
    void setFilter(Filter filter) override { inner_.setFilter(std::move(filter)); }
    bool failed() const override { return failed_; }

private:
    KeyedView<DorvenkiRecord>& inner_;
    bool failed_ = false;
};

} // namespace

// The header comes first but is written last, in the room kept for it: whatever dates the orders have
// (none, or one no calendar has), and however long the rest, the file is the one the whole text
// written at once would be.
TEST_F(ExchangeFiles, TheHeadersDatesWrittenLastLeaveTheFileAsWrittenAtOnce) {
    const std::int32_t a = payee("ИП Петров", "710500000000", "40802810100000000002");
    const struct {
        const char* name;
        std::vector<StandardDate> dates;
        int copies; // of the last order, as many as make the file longer than the blocks it is written in
        const char *first, *last;
    } cases[] = {
        {"dated", {day(2024, 3, 2), day(2024, 2, 29)}, 0, "29.02.2024", "02.03.2024"},
        {"none dated", {0}, 0, "", ""},
        {"one past the calendar", {day(2024, 3, 2), kLastValidDate + 1}, 0, "02.03.2024", ""},
        {"one before it", {-5, day(2024, 3, 2)}, 0, "", "02.03.2024"},
        {"many none dated", {0}, 299, "", ""},
    };
    const std::string path = dir.file("kl_to_1c.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql("DORVENKI.DAT", "DELETE FROM DORVENKI");
        for (StandardDate date : c.dates) order(date, a, "100,10");
        std::string copies = "BEGIN; CREATE TEMP TABLE c AS SELECT * FROM DORVENKI ORDER BY ROW_ID DESC LIMIT 1;";
        for (int i = 0; i < c.copies; ++i)
            copies += "UPDATE c SET ROW_ID = NULL, PL_ID = PL_ID + 1; INSERT INTO DORVENKI SELECT * FROM c;";
        sql("DORVENKI.DAT", (copies + "COMMIT;").c_str());

        auto orders = files().orderView(task, KeyId::DOR_ONID);
        auto payeeView = files().payeeView(task, KeyId::DTF_KEYCUST_ID);
        const ExchangeStamp stamp{day(2027, 1, 2), 23, 59, 0};
        const Collected whole = collect(*orders, *payeeView, {}, stamp);
        EXPECT_EQ(whole.e.header.firstDate, c.first);
        EXPECT_EQ(whole.e.header.lastDate, c.last);
        const OrderExport e = exportOrders(path, *orders, *payeeView, {}, ourPayer(), stamp);
        ASSERT_EQ(e.fileError.number, 0);
        EXPECT_EQ(e.written, static_cast<std::int64_t>(c.dates.size()) + c.copies);
        const std::string bytes = dir.readFile("kl_to_1c.txt");
        EXPECT_EQ(bytes.size(), whole.bytes().size());
        EXPECT_TRUE(bytes == whole.bytes());
        EXPECT_GT(bytes.size(), c.copies ? 2u << 16 : 0u);
        EXPECT_EQ(filesIn(dir.path()), 3u); // the two data files and the export, no temporary file
    }
    // Far enough for the file to be partly written when the read fails: the old one stays.
    dir.writeFile("kl_to_1c.txt", "old");
    auto orders = files().orderView(task, KeyId::DOR_ONID);
    FailingAfterFirstBatch failing(*orders);
    auto payeeView = files().payeeView(task, KeyId::DTF_KEYCUST_ID);
    const OrderExport e = exportOrders(path, failing, *payeeView, {}, ourPayer(), ExchangeStamp::now());
    EXPECT_TRUE(e.failed);
    EXPECT_EQ(e.written, 256);
    EXPECT_EQ(dir.readFile("kl_to_1c.txt"), "old");
    EXPECT_EQ(filesIn(dir.path()), 3u);
}

namespace {

// A file of one document, as the export writes it: its error number (0 when written).
int writeOne(const std::string& path, const char* number) {
    ExchangeHeader header;
    ExchangeDocument d;
    d.number = number;
    ExchangeFileWriter file(path, header);
    if (!file.add(d)) return file.error().number;
    return file.finish(header).number;
}

std::string oneDocument(const char* number) {
    ExchangeFile file;
    file.documents.resize(1);
    file.documents[0].number = number;
    return writeExchange(file);
}

// writeOne as an ordinary user (root ignores permissions), in a child process.
int writeAsUser(const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(writeOne(path, "3"));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Nothing written unless all of it is; a file that cannot be made, or an export that stops before its
// end, leaves the old one as it was and no temporary file beside it.
TEST_F(ExchangeFiles, TheFileIsReplacedWholeOrLeftAsItWas) {
    EXPECT_EQ(writeOne(dir.file("missing/kl_to_1c.txt"), "1"), kErrorPathMissing);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));

    std::filesystem::create_directory(dir.file("out"));
    const std::string path = dir.file("out/kl_to_1c.txt");
    dir.writeFile("out/kl_to_1c.txt", "old");
    ASSERT_EQ(writeOne(path, "2"), 0);
    EXPECT_EQ(dir.readFile("out/kl_to_1c.txt"), oneDocument("2"));
    EXPECT_EQ(filesIn(dir.file("out")), 1u);

    {
        ExchangeHeader header;
        ExchangeFileWriter stopped(path, header);
        ASSERT_TRUE(stopped.add(ExchangeDocument()));
        EXPECT_EQ(filesIn(dir.file("out")), 2u); // the temporary file
    }
    EXPECT_EQ(dir.readFile("out/kl_to_1c.txt"), oneDocument("2"));
    EXPECT_EQ(filesIn(dir.file("out")), 1u);

    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.file("out").c_str(), 0755); // root's: another user may not make files there
    EXPECT_EQ(writeAsUser(path), kErrorDenied);
    EXPECT_EQ(writeAsUser(dir.file("out/new.txt")), kErrorDenied);
    EXPECT_EQ(dir.readFile("out/kl_to_1c.txt"), oneDocument("2"));
    EXPECT_EQ(filesIn(dir.file("out")), 1u);

    std::string bytes;
    EXPECT_EQ(readWholeFile(dir.file("none.txt"), bytes).number, kErrorFileMissing);
}

// Payees not yet in the payee file are added with new numbers; the same ИНН and account is the same
// payee, whatever its name; a payee named twice counts once.
TEST_F(ExchangeFiles, PayeesOfAFileAddedOnceEach) {
    payee("ИП Петров", "710500000000", "40802810100000000002");
    auto doc = [](const char* name, const char* name1, const char* inn, const char* account, const char* settlement) {
        ExchangeDocument d;
        d.payee = {account, cp1251(name), inn, "710501001", cp1251(name1), settlement, cp1251("ПАО Банк"), "044525225",
                   "30101810400000000225"};
        return d;
    };
    ExchangeFile file;
    file.documents = {
        doc("Петров Иван", "", "710500000000", "40802810100000000002", ""),               // already there
        doc("ИНН 7105000001 ООО Лютик", "ООО Лютик", "7105000001", "40702810000000000003", ""), // new
        doc("ООО Лютик", "", "7105000001", "40702810000000000003", ""),                      // the same again
        doc("ООО Василек", "", "7105000002", "", "40702810000000000004"),                    // account from РасчСчет
        ExchangeDocument(),                                                                  // no payee at all
    };
    const PayeeImport r = importPayees(files(), task, file);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(u(importSummary(r, "kl_to_1c.txt")), "Из файла kl_to_1c.txt\nдобавлено получателей: 2.\nУже были в списке: 1.");
    const auto all = payees();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].POLUCH_ID, 2);
    EXPECT_EQ(u(all[1].NAME.str()), "ООО Лютик");
    EXPECT_EQ(all[1].INN, "7105000001");
    EXPECT_EQ(all[1].KPP, "710501001");
    EXPECT_EQ(all[1].SHET, "40702810000000000003");
    EXPECT_EQ(u(all[1].BANK.str()), "ПАО Банк");
    EXPECT_EQ(all[1].BIK, "044525225");
    EXPECT_EQ(all[1].KORR_SHET, "30101810400000000225");
    EXPECT_EQ(all[2].POLUCH_ID, 3);
    EXPECT_EQ(u(all[2].NAME.str()), "ООО Василек");
    EXPECT_EQ(all[2].SHET, "40702810000000000004");

    const PayeeImport again = importPayees(files(), task, file);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.present, 3);
    EXPECT_EQ(payees().size(), 3u);
}
