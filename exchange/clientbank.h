#pragma once
// The text exchange format of bank-client programs, 1CClientBankExchange version 1.03: lines of
// Key=Value, a header, one section per document, "КонецФайла". Written in Windows-1251 with CRLF;
// read in Windows-1251 or DOS (CP866), with CRLF or LF. Every text here is Windows-1251.
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

// One side of a payment, as the keys Плательщик… and Получатель… carry it.
struct ExchangeParty {
    std::string account;    // …Счет
    std::string name;       // Плательщик, Получатель
    std::string inn;        // …ИНН
    std::string kpp;        // …КПП
    std::string name1;      // …1: the name alone
    std::string settlement; // …РасчСчет: the account again, where no bank stands between
    std::string bank;       // …Банк1
    std::string bik;        // …БИК
    std::string corr;       // …Корсчет
    bool operator==(const ExchangeParty&) const = default;
};

struct ExchangeDocument {
    std::string kind; // the value of СекцияДокумент
    std::string number, date, sum; // date dd.mm.yyyy, sum "1500.50"
    ExchangeParty payer, payee;
    std::string paymentKind;   // ВидПлатежа
    std::string operationKind; // ВидОплаты
    std::string code;          // Код: the УИН
    std::string purposeCode;   // КодНазПлатежа
    std::string priority;      // Очередность
    std::string purpose;       // НазначениеПлатежа
    // The budget row 101, 104-110 (ОКАТО carries the ОКТМО); written only when one of them is filled.
    std::string status, kbk, oktmo, basis, period, docNumber, docDate, payKind;

    bool hasBudget() const;
    bool operator==(const ExchangeDocument&) const = default;
};

struct ExchangeHeader {
    std::string version = "1.03";
    std::string sender, receiver;
    std::string createdDate, createdTime; // dd.mm.yyyy, hh:mm:ss
    std::string firstDate, lastDate;      // the earliest and latest document date
    std::string account;                  // РасчСчет: the payer's account
    bool operator==(const ExchangeHeader&) const = default;
};

struct ExchangeFile {
    ExchangeHeader header;
    std::vector<ExchangeDocument> documents;
};

// The whole file as a bank-client program reads it: Windows-1251, CRLF, no byte-order mark. A line
// break inside a value (a purpose typed on two lines) becomes a blank.
std::string writeExchange(const ExchangeFile& file);
// The same in pieces, for a file written as its documents are made: the lines before the first
// document, one document's section added to out, the last line.
std::string exchangeHead(const ExchangeHeader& header);
void appendDocument(std::string& out, const ExchangeDocument& d);
std::string exchangeEnd();

struct ExchangeReading {
    bool ok = false;
    ExchangeFile file;
    int line = 0;      // the line at fault (1 = the first; one past the last when the end is missing)
    std::string fault; // what is wrong there, in the program's words
};

// Reads and checks the whole text before anything is taken from it. Keys it does not know are passed
// over; so are the bank account sections (СекцияРасчСчет … КонецРасчСчет) and blank lines.
ExchangeReading readExchange(std::string_view bytes);

} // namespace dorv
