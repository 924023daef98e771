/*
 * Turns the orders of a view into exchange documents and, for exportOrders, into a file.
 * eachOrderDocument reads the orders in batches, looks up each payee through a cache, and hands
 * each finished document to a sink, counting the orders it must leave out. exportOrders makes an
 * ExchangeFileWriter the sink and calls its finish only after a complete run, since only then are
 * the header's dates known. exportSummary words the resulting counts for the user.
 */
#include "exchange/orderexport.h"

#include <ctime>
#include <map>
#include <optional>

#include "base/cp1251.h"
#include "base/money.h"
#include "exchange/exchangefile.h"

namespace dorv {
namespace {

std::string twoDigits(int n) { return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// The numbers named, "и другие" after them when there were more.
std::string numbers(const std::vector<std::uint32_t>& named, std::int64_t count) {
    std::string out = "№";
    // Numbers 12 and 15 with a count of 2 give "№ 12, 15"; with 25 orders left out, the 20 named
    // are followed by the total, 25.
    for (std::size_t i = 0; i < named.size(); ++i) out += (i ? ", " : " ") + std::to_string(named[i]);
    if (count > static_cast<std::int64_t>(named.size())) out += " и другие, всего " + std::to_string(count);
    return out;
}

void leftOut(std::vector<std::uint32_t>& named, std::int64_t& count, std::uint32_t number) {
    if (named.size() < OrderExport::kNamed) named.push_back(number);
    ++count;
}

// A payee's record by its number, read once however many orders name it.
class Payees {
public:
    explicit Payees(KeyedView<DataFileRecord>& view) : view_(view) {}
    // Null means no such payee, but may also follow a failed read, so the caller must ask failed()
    // before believing it. The pointer stays good while this object lives, because adding to a
    // std::map does not move its entries.
    const DataFileRecord* find(std::int32_t number) {
        if (number == 0) return nullptr;
        auto it = known_.find(number);
        if (it == known_.end()) {
            DataFileRecord key;
            key.POLUCH_ID = number;
            auto rows = view_.from(key, 1);
            std::optional<DataFileRecord> found;
            // The row found may belong to another number, so it is compared. A payee not found is
            // remembered too, as an empty optional, and is not looked for again.
            if (!rows.empty() && rows.front().record.POLUCH_ID == number) found = rows.front().record;
            it = known_.emplace(number, found).first;
        }
        return it->second ? &*it->second : nullptr;
    }
    bool failed() const { return view_.failed(); }

private:
    KeyedView<DataFileRecord>& view_;
    std::map<std::int32_t, std::optional<DataFileRecord>> known_;
};

} // namespace

ExchangeStamp ExchangeStamp::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {dateFromYmd({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}), local.tm_hour, local.tm_min,
            local.tm_sec};
}


ExchangeDocument orderDocument(const DorvenkiRecord& order, std::int64_t kopecks, const DataFileRecord& payee,
                               const PayerDetails& payer) {
    ExchangeDocument d;
    d.kind = cp1251("Платежное поручение");
    d.number = std::to_string(order.PL_ID);
    d.date = dateInDigits(order.PL_DATA);
    d.sum = sumInFigures(kopecks, '.');
    // The values follow the member order of ExchangeParty, so a change there must be repeated here
    // and for the payee. Name and account each appear twice because the format has two keys for
    // each.
    d.payer = {payer.shet.str(), payer.Name.str(), payer.INN.str(), payer.KPP.str(), payer.Name.str(),
               payer.shet.str(), payer.Bank.str(), payer.bik.str(), payer.korr_shet.str()};
    d.payee = {payee.SHET.str(), payee.NAME.str(), payee.INN.str(), payee.KPP.str(), payee.NAME.str(),
               payee.SHET.str(), payee.BANK.str(), payee.BIK.str(), payee.KORR_SHET.str()};
    d.paymentKind = order.VID_PLATEZA.str();
    d.operationKind = order.VID_OPL.str();
    d.code = order.KOD.str();
    d.purposeCode = order.NAZ_PL.str();
    d.priority = order.OHER_PL.str();
    d.purpose = order.NAZN_PL.str();
    d.status = order.STATUS.str();
    d.kbk = order.KBK.str();
    d.oktmo = order.OKTMO.str();
    d.basis = order.OSNOV.str();
    d.period = order.PERIOD.str();
    d.docNumber = order.NOMER_DOK.str();
    d.docDate = order.DATA_DOK.str();
    d.payKind = order.TIP_PL.str();
    return d;
}

namespace {

// The header before the dates are known.
ExchangeHeader undatedHeader(const PayerDetails& payer, const ExchangeStamp& created) {
    // Serves both the provisional header and the real one, so the two can differ in length only by
    // their dates. The receiver stays empty.
    ExchangeHeader h;
    h.sender = cp1251("Дорвенка");
    h.createdDate = dateInDigits(created.date);
    h.createdTime = twoDigits(created.hour) + ":" + twoDigits(created.minute) + ":" + twoDigits(created.second);
    h.account = payer.shet.str();
    return h;
}

} // namespace

OrderExport eachOrderDocument(KeyedView<DorvenkiRecord>& orders, KeyedView<DataFileRecord>& payees,
                              const FieldFilter<DorvenkiRecord>& filter, const PayerDetails& payer,
                              const ExchangeStamp& created, const DocumentSink& take,
                              const std::function<void()>& step) {
    constexpr int kChunk = 256;
    OrderExport e;
    e.header = undatedHeader(payer, created);
    StandardDate first = 0, last = 0;
    Payees known(payees);
    bool stopped = false;
    orders.setFilter(filter);
    // Each batch continues after the last row of the one before. With 300 orders the batches are
    // 256 and 44, and the short one ends the loop; with 512 a third, empty read ends it.
    for (auto rows = orders.first(kChunk); !rows.empty(); rows = orders.after(rows.back(), kChunk)) {
        for (const auto& row : rows) {
            const DorvenkiRecord& o = row.record;
            const AmountReading sum = readAmount(o.SUMMA.raw());
            // The payee is looked up only for a readable sum, so an order with both troubles is
            // counted once, under its sum.
            const DataFileRecord* payee = sum ? known.find(o.POLUCHATEL_ID) : nullptr;
            // Must come before the counting below, or a failed read would be reported as a missing
            // payee.
            if (known.failed()) break;
            if (!sum) leftOut(e.unreadableSum, e.unreadable, o.PL_ID);
            else if (!payee) leftOut(e.missingPayee, e.payeeless, o.PL_ID);
            if (!sum || !payee) continue;
            if (!take(orderDocument(o, sum.kopecks, *payee, payer))) {
                stopped = true;
                break;
            }
            ++e.written;
            // A date of 0 means none and must not become the earliest: dates 0, 105 and 101 give
            // 101 as first and 105 as last.
            if (o.PL_DATA != 0 && (first == 0 || o.PL_DATA < first)) first = o.PL_DATA;
            if (o.PL_DATA > last) last = o.PL_DATA;
        }
        if (stopped || orders.failed() || known.failed() || static_cast<int>(rows.size()) < kChunk) break;
        // Reached only after a full batch, not after a last short one.
        if (step) step();
    }
    e.failed = orders.failed() || known.failed();
    // Every way out of the loop passes here, so the caller gets the view back without a filter
    // even after a stop or a failure.
    orders.setFilter({});
    e.header.firstDate = dateInDigits(first);
    e.header.lastDate = dateInDigits(last);
    return e;
}

OrderExport exportOrders(const std::string& path, KeyedView<DorvenkiRecord>& orders,
                         KeyedView<DataFileRecord>& payees, const FieldFilter<DorvenkiRecord>& filter,
                         const PayerDetails& payer, const ExchangeStamp& created, const std::function<void()>& step) {
    // Room for two dates dd.mm.yyyy, the longest exchangeDate gives.
    ExchangeHeader roomy = undatedHeader(payer, created);
    roomy.firstDate = roomy.lastDate = "00.00.0000";
    ExchangeFileWriter file(path, roomy);
    OrderExport e = eachOrderDocument(orders, payees, filter, payer, created,
                                      [&file](const ExchangeDocument& d) { return file.add(d); }, step);
    // A write error makes add return false, which stops the reading. When a read failed or nothing
    // was written, finish is not called and the old file stays.
    if (file.error().number != 0) e.fileError = file.error();
    else if (!e.failed && e.written > 0) e.fileError = file.finish(e.header);
    return e;
}

// Looks at neither failed nor fileError, so the caller must deal with those itself. The text is
// put together in UTF-8 and converted once at the end, hence the file name's way through toUtf8.
std::string exportSummary(const OrderExport& e, std::string_view fileName) {
    std::string text = e.written == 0
                           ? std::string("Ни одно платежное поручение не выгружено, файл не записан.")
                           : "Выгружено платежных поручений: " + std::to_string(e.written) + "\nв файл " +
                                 toUtf8(fileName) + ".";
    if (e.unreadable || e.payeeless) text += "\n\nНе выгружены:";
    if (e.unreadable) text += "\n" + numbers(e.unreadableSum, e.unreadable) + " — сумма не читается как число;";
    if (e.payeeless) text += "\n" + numbers(e.missingPayee, e.payeeless) + " — получатель не найден в списке получателей;";
    // Each reason ends in a semicolon, a single byte in UTF-8, so replacing the last byte closes
    // the list with a full stop whichever reason came last.
    if (e.unreadable || e.payeeless) text.back() = '.';
    return cp1251(text);
}

} // namespace dorv
