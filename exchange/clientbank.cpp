/*
 * Turns payment documents into the Key=Value text of a bank exchange file and back, with one table
 * of document keys serving both directions. To write in pieces, call exchangeHead, then
 * appendDocument for each document, then exchangeEnd; writeExchange does the same in memory. To
 * read, readExchange splits the bytes into lines, settles the code page, then walks the lines
 * while tracking whether a document or an account section is open. Literals here are UTF-8 and
 * values Windows-1251, so keys and messages are converted on the way.
 */
#include "exchange/clientbank.h"

#include <algorithm>

#include "base/cp1251.h"
#include "base/cp866.h"

namespace dorv {
namespace {

// Every key of a document, in the order a file carries them: the document's own fields, or a field of
// one side of the payment.
struct DocumentKey {
    std::string key; // UTF-8
    // Either field is set, or side and of both are; valueOf relies on this and would follow a null
    // member pointer otherwise.
    std::string ExchangeDocument::* field = nullptr;
    ExchangeParty ExchangeDocument::* side = nullptr;
    std::string ExchangeParty::* of = nullptr;
    bool budget = false;
    std::string written = {}; // the key and "=", in Windows-1251
};

// Builds the table in writing order, since appendDocument walks it from front to back; reading
// does not depend on the order.
std::vector<DocumentKey> documentKeys() {
    using D = ExchangeDocument;
    using P = ExchangeParty;
    std::vector<DocumentKey> keys = {{"Номер", &D::number}, {"Дата", &D::date}, {"Сумма", &D::sum}};
    const std::pair<const char*, std::string P::*> partyKeys[] = {
        {"Счет", &P::account}, {"", &P::name},           {"ИНН", &P::inn},   {"КПП", &P::kpp},
        {"1", &P::name1},      {"РасчСчет", &P::settlement}, {"Банк1", &P::bank}, {"БИК", &P::bik},
        {"Корсчет", &P::corr}};
    // Each side takes all nine suffixes: Плательщик with Счет gives ПлательщикСчет, and the empty
    // suffix gives Плательщик itself, which holds the name.
    for (auto [prefix, side] : {std::pair{"Плательщик", &D::payer}, std::pair{"Получатель", &D::payee}})
        for (auto [suffix, of] : partyKeys) keys.push_back({std::string(prefix) + suffix, nullptr, side, of});
    const std::pair<const char*, std::string D::*> own[] = {
        {"ВидПлатежа", &D::paymentKind}, {"ВидОплаты", &D::operationKind}, {"Код", &D::code},
        {"КодНазПлатежа", &D::purposeCode}, {"Очередность", &D::priority}, {"НазначениеПлатежа", &D::purpose}};
    for (auto [key, field] : own) keys.push_back({key, field});
    const std::pair<const char*, std::string D::*> budget[] = {
        {"СтатусСоставителя", &D::status},   {"ПоказательКБК", &D::kbk},       {"ОКАТО", &D::oktmo},
        {"ПоказательОснования", &D::basis},  {"ПоказательПериода", &D::period}, {"ПоказательНомера", &D::docNumber},
        {"ПоказательДаты", &D::docDate},     {"ПоказательТипа", &D::payKind}};
    for (auto [key, field] : budget) keys.push_back({key, field, nullptr, nullptr, true});
    // Done once, after the last key is added, so that appendDocument need not convert these keys
    // for each document.
    for (DocumentKey& k : keys) k.written = cp1251(k.key) + "=";
    return keys;
}

std::string& valueOf(ExchangeDocument& d, const DocumentKey& k) { return k.field ? d.*k.field : (d.*k.side).*k.of; }
const std::string& valueOf(const ExchangeDocument& d, const DocumentKey& k) {
    return k.field ? d.*k.field : (d.*k.side).*k.of;
}

struct HeaderKey {
    const char* key;
    std::string ExchangeHeader::* field;
};

// Получатель is a document key as well; readExchange tells the two apart by whether a document is
// open at that line.
constexpr HeaderKey kHeaderKeys[] = {
    {"Отправитель", &ExchangeHeader::sender},       {"Получатель", &ExchangeHeader::receiver},
    {"ДатаСоздания", &ExchangeHeader::createdDate}, {"ВремяСоздания", &ExchangeHeader::createdTime},
    {"ДатаНачала", &ExchangeHeader::firstDate},     {"ДатаКонца", &ExchangeHeader::lastDate},
    {"РасчСчет", &ExchangeHeader::account}};

constexpr const char* kFirstLine = "1CClientBankExchange";
constexpr const char* kPaymentOrder = "Платежное поручение";

// A value on one line, added to out: each line break (CRLF counts as one) becomes a blank.
void appendOneLine(std::string& out, std::string_view v) {
    if (v.find_first_of("\r\n") == std::string_view::npos) {
        out += v;
        return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The CR of a CRLF is dropped and its LF becomes the blank, so a pair gives one blank; an
        // LF followed by a CR gives two.
        if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;
        out += (v[i] == '\r' || v[i] == '\n') ? ' ' : v[i];
    }
}

} // namespace

bool ExchangeDocument::hasBudget() const {
    for (const auto* f : {&status, &kbk, &oktmo, &basis, &period, &docNumber, &docDate, &payKind})
        if (!f->empty()) return true;
    return false;
}

namespace {

// The key comes in UTF-8 and is converted; the value must already be Windows-1251 and is copied as
// it is but for line breaks.
void putLine(std::string& out, std::string_view keyUtf8, std::string_view value) {
    out += cp1251(keyUtf8);
    out += '=';
    appendOneLine(out, value);
    out += "\r\n";
}

} // namespace

// An empty field still gets its Key= line, so the length of the head depends only on the lengths
// of its values. ExchangeFileWriter counts on this when it keeps room for a head not yet known.
std::string exchangeHead(const ExchangeHeader& header) {
    std::string out = kFirstLine;
    out += "\r\n";
    putLine(out, "ВерсияФормата", header.version);
    putLine(out, "Кодировка", "Windows");
    for (const HeaderKey& k : kHeaderKeys) putLine(out, k.key, header.*k.field);
    putLine(out, "Документ", cp1251(kPaymentOrder));
    return out;
}

void appendDocument(std::string& out, const ExchangeDocument& d) {
    static const std::vector<DocumentKey> keys = documentKeys(); // a constant table, built once
    putLine(out, "СекцияДокумент", d.kind);
    // One filled budget field brings out all eight budget lines, the empty ones as a bare Key=.
    const bool budget = d.hasBudget();
    for (const DocumentKey& k : keys)
        if (!k.budget || budget) {
            out += k.written;
            appendOneLine(out, valueOf(d, k));
            out += "\r\n";
        }
    out += cp1251("КонецДокумента\r\n");
}

std::string exchangeEnd() { return cp1251("КонецФайла\r\n"); }

std::string writeExchange(const ExchangeFile& file) {
    std::string out = exchangeHead(file.header);
    for (const ExchangeDocument& d : file.documents) appendDocument(out, d);
    return out + exchangeEnd();
}

namespace {

// The lines of the text without their endings (CRLF or LF).
std::vector<std::string_view> splitLines(std::string_view bytes) {
    // The views point into bytes, which must outlive them. A final LF adds no empty line: "a",
    // CRLF, "b", LF gives two lines.
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view l = bytes.substr(0, end);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The line "Кодировка=…", its key looked for in both code pages: its number (0 for none) and value.
std::pair<int, std::string_view> encodingLine(const std::vector<std::string_view>& lines) {
    const std::string key = cp1251("Кодировка");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t eq = lines[i].find('=');
        if (eq == std::string_view::npos) continue;
        // The code page is not known yet, so the key is compared both as it stands and as
        // converted from CP866. The first match decides.
        const std::string_view k = trimmed(lines[i].substr(0, eq));
        if (k == key || cp866ToCp1251(k) == key) return {static_cast<int>(i) + 1, trimmed(lines[i].substr(eq + 1))};
    }
    return {0, {}};
}

bool sameLetters(std::string_view a, std::string_view b) {
    // Setting bit 0x20 makes ASCII capitals small: D is 0x44 and becomes 0x64, the same as d.
    // Since both ends are given, texts of different length are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

} // namespace

// Succeeds only on reaching КонецФайла, and looks at nothing after it. Each other way out goes
// through fail, which drops the documents read so far, so a caller never gets half a file.
ExchangeReading readExchange(std::string_view bytes) {
    ExchangeReading r;
    auto fail = [&r](int line, const std::string& whyUtf8) {
        r.line = line;
        r.fault = cp1251(whyUtf8);
        r.file = {};
        return r;
    };
    const std::vector<std::string_view> raw = splitLines(bytes);
    if (raw.empty() || trimmed(raw[0]) != kFirstLine)
        return fail(1, "нет заголовка «1CClientBankExchange», это не файл обмена с банком");
    const auto [encodingAt, encoding] = encodingLine(raw);
    // Without an encoding line the text is taken as Windows-1251.
    const bool dos = encodingAt > 0 && sameLetters(encoding, "DOS");
    if (encodingAt > 0 && !dos && !sameLetters(encoding, "Windows"))
        return fail(encodingAt, "кодировка «" + toUtf8(encoding) + "» не известна (бывает Windows или DOS)");
    std::vector<std::string> lines(raw.begin(), raw.end());
    if (dos)
        for (auto& l : lines) l = cp866ToCp1251(l);

    const std::vector<DocumentKey> keys = documentKeys();
    const std::string endFile = cp1251("КонецФайла"), endDocument = cp1251("КонецДокумента"),
                      section = cp1251("СекцияДокумент"), accountSection = cp1251("СекцияРасчСчет"),
                      endAccount = cp1251("КонецРасчСчет");
    ExchangeDocument document;
    int documentAt = 0; // the line of the open document's СекцияДокумент
    // While set, keys outside a document are passed over, so that a РасчСчет in an account section
    // does not overwrite the header's.
    bool inAccount = false;
    auto unclosed = [&](int line) {
        return fail(line, "документ строки " + std::to_string(documentAt) + " не закрыт строкой «КонецДокумента»");
    };
    // The first line was checked above, so at is 2 or more here and documentAt can use 0 for "no
    // document open".
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const std::string_view l = trimmed(lines[i]);
        if (l.empty()) continue;
        // Only the first = divides key from value: a purpose "счет=5" keeps its own.
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) {
            if (l == endFile) {
                if (documentAt) return unclosed(at);
                r.ok = true;
                return r;
            }
            if (l == endDocument) {
                if (!documentAt) return fail(at, "«КонецДокумента» без «СекцияДокумент»");
                r.file.documents.push_back(std::move(document));
                // Starts the next document empty, so that a key it lacks does not show a value
                // left from this one.
                document = {};
                documentAt = 0;
            } else if (l == accountSection || l == endAccount) {
                inAccount = l == accountSection;
            } else {
                return fail(at, "нет знака «=»");
            }
            continue;
        }
        const std::string_view key = trimmed(l.substr(0, eq)), value = trimmed(l.substr(eq + 1));
        if (key == section) {
            if (documentAt) return unclosed(at);
            documentAt = at;
            document.kind = value;
            continue;
        }
        const std::string keyUtf8 = toUtf8(key);
        if (documentAt) {
            for (const DocumentKey& k : keys)
                if (k.key == keyUtf8) valueOf(document, k) = value;
        } else if (!inAccount) {
            if (keyUtf8 == "ВерсияФормата") r.file.header.version = value;
            for (const HeaderKey& k : kHeaderKeys)
                if (keyUtf8 == k.key) r.file.header.*k.field = value;
        }
    }
    if (documentAt) return unclosed(static_cast<int>(lines.size()) + 1);
    return fail(static_cast<int>(lines.size()) + 1, "файл кончается без строки «КонецФайла»");
}

} // namespace dorv
