// The exchange file of bank-client programs: what the writer puts down the reader takes back, a file
// of another program read key by key, and damaged or foreign files refused at their line.
#include <gtest/gtest.h>

#include <array>

#include "base/cp1251.h"
#include "base/cp866.h"
#include "exchange/clientbank.h"
#include "exchangeprint.h"

using namespace dorv;

namespace {

// A file as another program writes it: every key this program knows, a few it does not, a bank
// account section and a blank line; UTF-8 here, one "\n" per line.
constexpr const char* kForeign =
    "1CClientBankExchange\n"
    "ВерсияФормата=1.03\n"
    "Кодировка=Windows\n"
    "Отправитель=Учет и отчетность\n"
    "Получатель=\n"
    "ДатаСоздания=15.03.2024\n"
    "ВремяСоздания=10:20:30\n"
    "ДатаНачала=01.03.2024\n"
    "ДатаКонца=14.03.2024\n"
    "РасчСчет=40702810900000000001\n"
    "Документ=Платежное поручение\n"
    "СекцияРасчСчет\n"
    "ДатаНачала=01.01.2000\n"
    "РасчСчет=40702810900000000099\n"
    "КонецРасчСчет\n"
    "\n"
    "СекцияДокумент=Платежное поручение\n"
    "Номер=17\n"
    "Дата=14.03.2024\n"
    "Сумма=12345.67\n"
    "ПлательщикСчет=40702810900000000001\n"
    "Плательщик=ИНН 7701234567 ООО \"Ромашка\"\n"
    "ПлательщикИНН=7701234567\n"
    "ПлательщикКПП=770101001\n"
    "Плательщик1=ООО \"Ромашка\"\n"
    "ПлательщикРасчСчет=40702810900000000001\n"
    "ПлательщикБанк1=ПАО СБЕРБАНК\n"
    "ПлательщикБанк2=г. Москва\n"
    "ПлательщикБИК=044525225\n"
    "ПлательщикКорсчет=30101810400000000225\n"
    "ПолучательСчет=03100643000000018500\n"
    "Получатель=ИНН 7727406020 Казначейство России (ФНС России)\n"
    "ПолучательИНН=7727406020\n"
    "ПолучательКПП=770701001\n"
    "Получатель1=Казначейство России (ФНС России)\n"
    "ПолучательРасчСчет=03100643000000018500\n"
    "ПолучательБанк1=ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула\n"
    "ПолучательБИК=017003983\n"
    "ПолучательКорсчет=40102810445370000059\n"
    "ВидПлатежа=электронно\n"
    "ВидОплаты=01\n"
    "Код=0\n"
    "КодНазПлатежа=\n"
    "Очередность=5\n"
    "НазначениеПлатежа=Единый налоговый платеж\n"
    "СтатусСоставителя=01\n"
    "ПоказательКБК=18201061201010000510\n"
    "ОКАТО=0\n"
    "ПоказательОснования=0\n"
    "ПоказательПериода=0\n"
    "ПоказательНомера=0\n"
    "ПоказательДаты=0\n"
    "ПоказательТипа=\n"
    "СрокПлатежа=\n"
    "КонецДокумента\n"
    "КонецФайла\n";

// Windows-1251 with the line ends given.
std::string windows(std::string_view utf8, std::string_view ending) {
    std::string out;
    // Converting first gives one byte per letter; each "\n" is then replaced by the ending, so one
    // text serves for both CRLF and LF files.
    for (char c : cp1251(utf8)) {
        if (c == '\n') out += ending;
        else out += c;
    }
    return out;
}

// The same text in DOS (CP866), its encoding line saying so.
std::string dos(std::string utf8, std::string_view ending) {
    const std::string mark = "Кодировка=Windows";
    // The text must contain the mark: without it find gives npos and replace throws
    // std::out_of_range. Only this function's own copy of the text is changed.
    utf8.replace(utf8.find(mark), mark.size(), "Кодировка=DOS");
    std::array<char, 256> toDos{};
    for (int b = 0; b < 256; ++b) {
        const int w = byteOf(cp866CodePoint(static_cast<unsigned char>(b)));
        if (w >= 0) toDos[static_cast<std::size_t>(w)] = static_cast<char>(b);
    }
    std::string out;
    // Where char is signed, a Cyrillic byte such as 0xC0 would be a negative index without the
    // cast. The line ends go through the table as well.
    for (char c : windows(utf8, ending)) out += toDos[static_cast<unsigned char>(c)];
    return out;
}

// The literals here are UTF-8 and the fields read are Windows-1251, so values are converted before
// they are compared or printed.
std::string u(const std::string& cp) { return toUtf8(cp); }

} // namespace

// One text in four forms has to give one result. DOS files are checked through the same u() as
// Windows ones, so the reader must hand back Windows-1251 whatever encoding the file declares.
TEST(ClientBankExchange, ReadsEveryKeyOfAnotherProgramsFileInEachEncodingAndLineEnd) {
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"Windows, CRLF", windows(kForeign, "\r\n")},
        {"Windows, LF", windows(kForeign, "\n")},
        {"DOS, CRLF", dos(kForeign, "\r\n")},
        {"DOS, LF", dos(kForeign, "\n")},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const ExchangeReading r = readExchange(f.bytes);
        ASSERT_TRUE(r.ok) << r.line << ": " << u(r.fault);
        const ExchangeHeader& h = r.file.header;
        EXPECT_EQ(h.version, "1.03");
        EXPECT_EQ(u(h.sender), "Учет и отчетность");
        // The key "Получатель" stands both in the header, where it is empty, and in the document,
        // where it names the payee. The empty value here and payee.name below show that the place
        // of the line decides which field it fills.
        EXPECT_EQ(h.receiver, "");
        EXPECT_EQ(h.createdDate, "15.03.2024");
        EXPECT_EQ(h.createdTime, "10:20:30");
        // The account section's own dates and account are not the header's.
        EXPECT_EQ(h.firstDate, "01.03.2024");
        EXPECT_EQ(h.lastDate, "14.03.2024");
        EXPECT_EQ(h.account, "40702810900000000001");
        ASSERT_EQ(r.file.documents.size(), 1u);
        const ExchangeDocument& d = r.file.documents[0];
        // The pairs refer to the fields of d without copying them, so they are good only while r
        // lives. The bank is the text of "ПлательщикБанк1" alone: "г. Москва" from
        // "ПлательщикБанк2" is not joined to it. Keys with nothing after "=" give empty strings.
        const std::pair<const std::string&, const char*> expected[] = {
            {d.kind, "Платежное поручение"},
            {d.number, "17"},
            {d.date, "14.03.2024"},
            {d.sum, "12345.67"},
            {d.payer.account, "40702810900000000001"},
            {d.payer.name, "ИНН 7701234567 ООО \"Ромашка\""},
            {d.payer.inn, "7701234567"},
            {d.payer.kpp, "770101001"},
            {d.payer.name1, "ООО \"Ромашка\""},
            {d.payer.settlement, "40702810900000000001"},
            {d.payer.bank, "ПАО СБЕРБАНК"},
            {d.payer.bik, "044525225"},
            {d.payer.corr, "30101810400000000225"},
            {d.payee.account, "03100643000000018500"},
            {d.payee.name, "ИНН 7727406020 Казначейство России (ФНС России)"},
            {d.payee.inn, "7727406020"},
            {d.payee.kpp, "770701001"},
            {d.payee.name1, "Казначейство России (ФНС России)"},
            {d.payee.settlement, "03100643000000018500"},
            {d.payee.bank, "ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области, г Тула"},
            {d.payee.bik, "017003983"},
            {d.payee.corr, "40102810445370000059"},
            {d.paymentKind, "электронно"},
            {d.operationKind, "01"},
            {d.code, "0"},
            {d.purposeCode, ""},
            {d.priority, "5"},
            {d.purpose, "Единый налоговый платеж"},
            {d.status, "01"},
            {d.kbk, "18201061201010000510"},
            {d.oktmo, "0"},
            {d.basis, "0"},
            {d.period, "0"},
            {d.docNumber, "0"},
            {d.docDate, "0"},
            {d.payKind, ""},
        };
        for (const auto& [value, text] : expected) EXPECT_EQ(u(value), text);
    }
}

// What the writer puts down, the reader gives back field by field; the budget keys only stand in a
// document that has one of them.
TEST(ClientBankExchange, WrittenFilesReadBackFieldByField) {
    // The version and the receiver are not set here, yet the whole header is compared at the end,
    // so the reader must give back the values a new ExchangeHeader starts with.
    ExchangeFile file;
    file.header.sender = cp1251("Дорвенка");
    file.header.createdDate = "02.01.2027";
    file.header.createdTime = "09:05:00";
    file.header.firstDate = "01.12.2026";
    file.header.lastDate = "31.12.2026";
    file.header.account = "40702810900000000001";
    ExchangeDocument plain;
    plain.kind = cp1251("Платежное поручение");
    plain.number = "1";
    plain.date = "01.12.2026";
    plain.sum = "1500.50";
    // Filled by position. The values are all strings, so a change in the order of the members
    // would still compile and put them into other fields.
    plain.payer = {"40702810900000000001", cp1251("ООО Ромашка"), "7701234567", "770101001", cp1251("ООО Ромашка"),
                   "40702810900000000001", cp1251("ПАО Банк, г. Тула"), "047003608", "30101810300000000608"};
    // The name contains "=" and must come back whole, which means that a line is split at its
    // first "=" only. The empty third-from-name value, the KPP, must come back empty.
    plain.payee = {"40702810100000000002", cp1251("ИП Петров = Иван"), "710500000000", "", cp1251("ИП Петров = Иван"),
                   "40702810100000000002", cp1251("АО Другой банк"), "044525000", "30101810000000000000"};
    plain.paymentKind = cp1251("электронно");
    plain.operationKind = "01";
    plain.priority = "5";
    plain.purpose = cp1251("Аренда за декабрь, без НДС");
    // Copied only after plain is complete, so the two documents differ just in the fields set
    // below. Those that plain leaves empty are what the writer goes by when it omits the budget
    // keys.
    ExchangeDocument budget = plain;
    budget.number = "2";
    budget.date = "31.12.2026";
    budget.code = "0";
    budget.status = "01";
    budget.kbk = "18201061201010000510";
    budget.oktmo = "0";
    budget.basis = "0";
    budget.period = cp1251("КВ.04.2026");
    budget.docNumber = "0";
    budget.docDate = "0";
    file.documents = {plain, budget};

    const std::string bytes = writeExchange(file);
    // 20 characters of the signature and the two bytes of CRLF.
    EXPECT_EQ(bytes.substr(0, 22), "1CClientBankExchange\r\n");
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r') << at; // every line ends in CRLF
    const std::string kbk = cp1251("ПоказательКБК=");
    // Equal first and last positions mean that the key occurs at most once. Were it absent, both
    // would be npos and this would still pass; the comparison of the budget document below then
    // fails on its kbk.
    EXPECT_EQ(bytes.find(kbk), bytes.rfind(kbk)); // the budget keys once: in the second document
    EXPECT_GT(bytes.find(kbk), bytes.find(cp1251("Номер=2")));
    // In Windows-1251 the word takes 10 bytes, and CRLF makes it 12; nothing may follow it.
    EXPECT_EQ(bytes.substr(bytes.size() - 12), cp1251("КонецФайла\r\n"));

    const ExchangeReading r = readExchange(bytes);
    ASSERT_TRUE(r.ok) << r.line << ": " << u(r.fault);
    EXPECT_EQ(r.file.header, file.header);
    ASSERT_EQ(r.file.documents.size(), 2u);
    // Equality covers the omitted keys too: the budget fields of the first document must read back
    // empty and not pick up anything from the second.
    EXPECT_EQ(r.file.documents[0], plain);
    EXPECT_EQ(r.file.documents[1], budget);
}

TEST(ClientBankExchange, ALineBreakInAValueIsWrittenAsABlank) {
    ExchangeFile file;
    ExchangeDocument d;
    // Both kinds of break are tried, and "\r\n" must give one blank, not two. Written as it is, a
    // break would end the line early and leave "за май" as a line without "=", which the reader
    // refuses.
    d.purpose = cp1251("Аренда\r\nза май\nи июнь");
    file.documents = {d};
    const ExchangeReading r = readExchange(writeExchange(file));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(u(r.file.documents[0].purpose), "Аренда за май и июнь");
}

TEST(ClientBankExchange, DamagedAndForeignFilesAreRefusedAtTheirLine) {
    const std::string head = "1CClientBankExchange\nВерсияФормата=1.03\nКодировка=Windows\n";
    const std::string document = "СекцияДокумент=Платежное поручение\nНомер=1\n"; // lines 4 and 5 after head
    const struct {
        const char* name;
        std::string text;
        int line;          // 0: read without fault
        const char* fault; // part of the fault's text
    } cases[] = {
        {"a line without \"=\"", head + document + "Сумма 100\nКонецДокумента\nКонецФайла\n", 6, "нет знака «=»"},
        {"no КонецФайла", head + document + "КонецДокумента\n", 7, "без строки «КонецФайла»"},
        {"no КонецФайла, a document open", head + document, 6, "документ строки 4 не закрыт"},
        {"a document without КонецДокумента",
         head + document + document + "КонецДокумента\nКонецФайла\n", 6, "документ строки 4 не закрыт"},
        {"КонецФайла inside a document", head + document + "КонецФайла\n", 6, "документ строки 4 не закрыт"},
        {"КонецДокумента without a document", head + "КонецДокумента\nКонецФайла\n", 4, "без «СекцияДокумент»"},
        {"another program's text", "<html>\n<body>\n", 1, "это не файл обмена"},
        {"an empty file", "", 1, "это не файл обмена"},
        {"an unknown encoding", "1CClientBankExchange\nКодировка=KOI8\nКонецФайла\n", 2, "«KOI8» не известна"},
        {"an unknown key", head + document + "НовыйКлюч=что-то\nКонецДокумента\nКонецФайла\n", 0, ""},
        {"no encoding line, text after the end", "1CClientBankExchange\nКонецФайла\nмусор\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With CRLF throughout, the line numbers also show that a pair of bytes counts as one line
        // end.
        const ExchangeReading r = readExchange(windows(c.text, "\r\n"));
        // Accepted files have no fault text to look for. One of them has a line without "=" after
        // "КонецФайла": what follows the end is not checked.
        if (c.line == 0) {
            EXPECT_TRUE(r.ok) << r.line << ": " << u(r.fault);
            continue;
        }
        EXPECT_FALSE(r.ok);
        // A refused file gives no documents at all, not even those finished before the fault: in
        // the first case without "КонецФайла" the document is already closed when the fault is
        // found.
        EXPECT_TRUE(r.file.documents.empty());
        EXPECT_EQ(r.line, c.line);
        EXPECT_NE(u(r.fault).find(c.fault), std::string::npos) << u(r.fault);
    }
    // Being accepted is not enough: the document around the unknown key must still be there, with
    // the number read before that key.
    const ExchangeReading unknown = readExchange(windows(head + document + "НовыйКлюч=что-то\nКонецДокумента\nКонецФайла\n", "\n"));
    ASSERT_EQ(unknown.file.documents.size(), 1u);
    EXPECT_EQ(unknown.file.documents[0].number, "1");
}
