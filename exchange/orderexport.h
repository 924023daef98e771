#pragma once
// "&Выгрузить в банк...": the orders a list shows, with their payees and the payer, as documents of
// the exchange file a bank-client program loads.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "data/errormanager.h"
#include "data/records.h"
#include "data/store/keyedview.h"
#include "exchange/clientbank.h"

namespace dorv {

// When the file is made.
struct ExchangeStamp {
    StandardDate date = 0;
    int hour = 0, minute = 0, second = 0;
    static ExchangeStamp now(); // by the local clock
};

// One order's document: its sum read as kopecks, the payee from its record, the payer from the details.
ExchangeDocument orderDocument(const DorvenkiRecord& order, std::int64_t kopecks, const DataFileRecord& payee,
                               const PayerDetails& payer);

struct OrderExport {
    static constexpr std::size_t kNamed = 20; // numbers named per reason

    ExchangeHeader header;    // its dates those of the documents made
    std::int64_t written = 0; // documents made (and written, for exportOrders)
    std::int64_t unreadable = 0, payeeless = 0;            // orders left out, by reason
    std::vector<std::uint32_t> unreadableSum, missingPayee; // the first kNamed of each, in the list's order
    bool failed = false;  // a read failed; its message has been shown
    FileError fileError;  // exportOrders: why the file was not written (number 0 when it was, or had nothing)
};

// Takes one document as it is made; false stops the export.
using DocumentSink = std::function<bool(const ExchangeDocument&)>;

// The orders of view (in its key's order) that pass filter, all for an empty one, each order's document
// handed to take as soon as it is made and kept nowhere. An order whose sum is no amount, or whose payee
// is not in the payee file, is left out and counted. step, if any, is called after every batch of
// orders read. The view's own filter is replaced.
OrderExport eachOrderDocument(KeyedView<DorvenkiRecord>& orders, KeyedView<DataFileRecord>& payees,
                              const FieldFilter<DorvenkiRecord>& filter, const PayerDetails& payer,
                              const ExchangeStamp& created, const DocumentSink& take,
                              const std::function<void()>& step = {});

// The same written to the exchange file path as the orders are read. The file is replaced only when
// every order has been read and at least one written; else the old one (or none) stays as it was.
OrderExport exportOrders(const std::string& path, KeyedView<DorvenkiRecord>& orders,
                         KeyedView<DataFileRecord>& payees, const FieldFilter<DorvenkiRecord>& filter,
                         const PayerDetails& payer, const ExchangeStamp& created,
                         const std::function<void()>& step = {});

// The box after the export, Windows-1251: how many were written to the file, and which were not, and why.
std::string exportSummary(const OrderExport& e, std::string_view fileName);

} // namespace dorv
