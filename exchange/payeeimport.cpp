/*
 * Adds the payees named in an exchange file's documents to the payee file. importPayees first
 * gathers the identities already stored, then turns each document into a record with payeeOf and
 * writes those not yet known. importSummary words its counts and failure flag for the user.
 */
#include "exchange/payeeimport.h"

#include <set>
#include <utility>

#include "base/cp1251.h"

namespace dorv {
namespace {

using Identity = std::pair<std::string, std::string>; // ИНН and account

Identity identityOf(const DataFileRecord& p) { return {p.INN.str(), p.SHET.str()}; }

// Every payee of the file, read in pages.
bool readIdentities(KeyedView<DataFileRecord>& view, std::set<Identity>& out) {
    constexpr int kChunk = 512;
    // Each page starts after the last row of the one before, and a short page ends the loop: 1000
    // records take two reads, 512 and 488.
    for (auto rows = view.first(kChunk); !rows.empty(); rows = view.after(rows.back(), kChunk)) {
        for (const auto& row : rows) out.insert(identityOf(row.record));
        if (static_cast<int>(rows.size()) < kChunk) break;
    }
    // The loop looks only at row counts, so errors are asked of the view; a partial set would let
    // stored payees be added again.
    return !view.failed();
}

} // namespace

DataFileRecord payeeOf(const ExchangeDocument& d) {
    DataFileRecord p;
    p.NAME = d.payee.name1.empty() ? d.payee.name : d.payee.name1;
    p.INN = d.payee.inn;
    p.KPP = d.payee.kpp;
    p.SHET = d.payee.account.empty() ? d.payee.settlement : d.payee.account;
    p.BANK = d.payee.bank;
    p.BIK = d.payee.bik;
    p.KORR_SHET = d.payee.corr;
    return p;
}

PayeeImport importPayees(FileAccess& files, Task& task, const ExchangeFile& file) {
    PayeeImport r;
    std::set<Identity> known, counted;
    auto view = files.payeeView(task, KeyId::DTF_KEYCUST_ID);
    if (!view || !readIdentities(*view, known)) {
        r.failed = true;
        return r;
    }
    for (const ExchangeDocument& d : file.documents) {
        const DataFileRecord payee = payeeOf(d);
        if (payee == DataFileRecord()) continue;
        const Identity id = identityOf(payee);
        // Checked before known, so a repeated payee raises neither count.
        if (!counted.insert(id).second) continue;
        if (known.count(id)) {
            ++r.present;
            continue;
        }
        if (files.PrepareNew(task, FileId::DataFile) != ResultOk) {
            r.failed = true;
            break;
        }
        // payeeOf sets no number, so the one in the buffer after PrepareNew is carried across the
        // whole-record assignment.
        const std::int32_t number = task.DTF.POLUCH_ID;
        task.DTF = payee;
        task.DTF.POLUCH_ID = number;
        if (files.AddNew(task, FileId::DataFile) != ResultOk) {
            // The number held for it goes back, as when a new payee's form is cancelled.
            files.ReleaseReserved(task, FileId::DataFile);
            r.failed = true;
            break;
        }
        ++r.added;
    }
    return r;
}

std::string importSummary(const PayeeImport& r, std::string_view fileName) {
    std::string text = "Из файла " + toUtf8(fileName) + "\nдобавлено получателей: " + std::to_string(r.added) +
                       ".\nУже были в списке: " + std::to_string(r.present) + ".";
    if (r.failed) text += "\n\nЗагрузка прервана: остальные получатели не добавлены.";
    return cp1251(text);
}

} // namespace dorv
