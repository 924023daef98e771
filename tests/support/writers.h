#pragma once
// Several workstations writing at once, for the concurrency tests and the several-writers bench: a
// writer that adds, changes, renumbers and deletes payees and orders at random for a while and logs
// every write it was told succeeded, and the check of the files afterwards against those logs.
// No test framework here: writer processes and the bench include it too.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/recorddescription.h"

namespace dorv::test {

// What a writer does: "all" of it at random, "orders" (adds orders naming payees picked at random) or
// "payees" (keeps a few payees, renumbering and deleting them).
struct WriterPlan {
    std::string mix = "all";
    std::chrono::milliseconds time{3000};
    unsigned seed = 1;
    std::string log; // one line per write the writer was told succeeded
};

// The field each write stamps with a token of its own, so that the files tell which write they hold.
inline auto& stampOf(DorvenkiRecord& r) { return r.NAZN_PL; }
inline auto& stampOf(DataFileRecord& r) { return r.BANK; }
inline char letterOf(FileId file) { return file == FileId::Dorvenki ? 'O' : 'P'; }

class Writer {
public:
    Writer(FileAccess& files, WriterPlan plan) : files_(files), plan_(std::move(plan)), rng_(plan_.seed), log_(plan_.log) {}

    // Writes until the plan's time is up; the number of writes that succeeded.
    int run() {
        if (files_.OpenForUse(task_, FileId::Dorvenki) != ResultOk || files_.OpenForUse(task_, FileId::DataFile) != ResultOk)
            return -1;
        const auto until = std::chrono::steady_clock::now() + plan_.time;
        while (std::chrono::steady_clock::now() < until) step();
        files_.CloseAfterUse(task_, FileId::DataFile);
        files_.CloseAfterUse(task_, FileId::Dorvenki);
        return writes_;
    }

private:
    void step() {
        const unsigned dice = rng_() % 100;
        if (plan_.mix == "orders") return addOrder();
        if (plan_.mix == "payees") {
            if (count<DataFileRecord>(5) < 5) return add<DataFileRecord>();
            return dice < 70 ? renumberPayee() : remove<DataFileRecord>();
        }
        if (count<DataFileRecord>(3) < 3 || dice < 8) return add<DataFileRecord>();
        if (dice < 35) return addOrder();
        if (dice < 58) return change<DorvenkiRecord>();
        if (dice < 66) return remove<DorvenkiRecord>();
        if (dice < 78) return change<DataFileRecord>();
        if (dice < 92) return renumberPayee();
        if (dice < 96) return remove<DataFileRecord>();
        return abandon();
    }

    std::string token() { return "w" + std::to_string(plan_.seed) + "-" + std::to_string(++tokens_); }
    void note(const std::string& line) {
        log_ << line << '\n';
        log_.flush();
        ++writes_;
    }

    template <typename Record>
    int count(int atMost) {
        auto view = RecordTraits<Record>::view(files_, task_, fileInfo(fileOf<Record>()).primary);
        return view ? static_cast<int>(view->first(atMost).size()) : 0;
    }

    // A record picked at random by its number, with its position.
    template <typename Record>
    std::optional<PageRow<Record>> pick() {
        auto view = RecordTraits<Record>::view(files_, task_, fileInfo(fileOf<Record>()).primary);
        if (!view) return std::nullopt;
        auto last = view->last(1);
        if (last.empty() || primaryOf(last[0].record) < 1) return std::nullopt;
        Record probe;
        setPrimary(probe, 1 + static_cast<std::int64_t>(rng_() % static_cast<std::uint64_t>(primaryOf(last[0].record))));
        auto rows = view->from(probe, 1);
        return rows.empty() ? last[0] : rows[0];
    }

    // The user sometimes takes a moment over the form: another writer may meet the reservation.
    void typing() {
        if (rng_() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(rng_() % 1500));
    }

    template <typename Record>
    bool store(Record& buffer) {
        constexpr FileId file = fileOf<Record>();
        const std::string t = token();
        stampOf(buffer) = t;
        if (files_.AddNew(task_, file) != ResultOk) {
            files_.ReleaseReserved(task_, file); // the form's Cancel
            return false;
        }
        note(std::string("add ") + letterOf(file) + " " + std::to_string(files_.currentPosition(task_, file)) + " " + t);
        return true;
    }

    template <typename Record>
    void add() {
        constexpr FileId file = fileOf<Record>();
        if (files_.PrepareNew(task_, file) != ResultOk) return;
        typing();
        Record& buffer = bufferOf<Record>(task_);
        if constexpr (std::is_same_v<Record, DataFileRecord>) buffer.NAME = "payee " + std::to_string(rng_() % 1000);
        store(buffer);
    }

    void addOrder() {
        if (files_.PrepareNew(task_, FileId::Dorvenki) != ResultOk) return;
        auto payee = pick<DataFileRecord>();
        task_.DOR.POLUCHATEL_ID = payee ? payee->record.POLUCH_ID : 0;
        task_.DOR.PL_DATA = 4 + static_cast<std::int32_t>(rng_() % 1000);
        typing();
        store(task_.DOR);
    }

    // Read for change, altered, saved; a failed write is tried again as a user answering Yes would.
    template <typename Record>
    void change(const std::function<void(Record&)>& alter = {}) {
        constexpr FileId file = fileOf<Record>();
        auto row = pick<Record>();
        if (!row || files_.ReadForChange(task_, file, row->position) != ResultOk) return;
        Record& buffer = bufferOf<Record>(task_);
        const std::string base(stampOf(buffer).text()), t = token();
        stampOf(buffer) = t;
        if constexpr (std::is_same_v<Record, DorvenkiRecord>) {
            if (rng_() % 3 == 0)
                if (auto payee = pick<DataFileRecord>()) task_.DOR.POLUCHATEL_ID = payee->record.POLUCH_ID;
            task_.DOR.SUMMA = std::to_string(rng_() % 100000);
        }
        if (alter) alter(buffer);
        typing();
        for (int attempt = 0; attempt < 3; ++attempt) {
            Result r = files_.SaveChanges(task_, file, true);
            if (r == ResultOk) {
                note(std::string("save ") + letterOf(file) + " " + std::to_string(row->position) + " " +
                     (base.empty() ? "-" : base) + " " + t);
                return;
            }
            if (r != ResultRetry || files_.lastError(task_, file) == kErrorDuplicateKey) return;
        }
    }

    void renumberPayee() {
        auto view = files_.payeeView(task_, KeyId::DTF_KEYCUST_ID);
        auto last = view ? view->last(1) : std::vector<PageRow<DataFileRecord>>{};
        if (last.empty()) return;
        const std::int32_t next = last[0].record.POLUCH_ID + 1 + static_cast<std::int32_t>(rng_() % 3);
        change<DataFileRecord>([next](DataFileRecord& r) { r.POLUCH_ID = next; });
    }

    template <typename Record>
    void remove() {
        constexpr FileId file = fileOf<Record>();
        auto row = pick<Record>();
        if (!row || files_.ReadForChange(task_, file, row->position) != ResultOk) return;
        if (files_.DeleteCurrent(task_, file, false) == ResultOk)
            note(std::string("del ") + letterOf(file) + " " + std::to_string(row->position));
    }

    // A new order begun and given up.
    void abandon() {
        if (files_.PrepareNew(task_, FileId::Dorvenki) != ResultOk) return;
        typing();
        files_.ReleaseReserved(task_, FileId::Dorvenki);
    }

    FileAccess& files_;
    WriterPlan plan_;
    std::mt19937 rng_;
    std::ofstream log_;
    Task task_{"BrowseDorvenki"};
    int writes_ = 0, tokens_ = 0;
};

// What the files hold after the writers, against what the writers were told.
struct WritersCheck {
    int orders = 0, payees = 0;
    int orphans = 0;     // orders naming a payee number no payee has
    int duplicates = 0;  // a number held twice in a file, or one write's token in two records
    int lostUpdates = 0; // two writes that both succeeded from the same state of a record, or a record
                         // that does not hold the last write it was told it got
    int writes = 0;
};

template <typename Record>
std::vector<PageRow<Record>> everyRecord(FileAccess& files, Task& task) {
    std::vector<PageRow<Record>> all;
    auto view = RecordTraits<Record>::view(files, task, fileInfo(fileOf<Record>()).primary);
    if (!view) return all;
    for (auto page = view->first(500); !page.empty(); page = view->after(page.back(), 500))
        all.insert(all.end(), page.begin(), page.end());
    return all;
}

inline WritersCheck checkWriters(FileAccess& files, const std::vector<std::string>& logs) {
    WritersCheck c;
    Task task{"BrowseDorvenki"};
    if (files.OpenForUse(task, FileId::Dorvenki) != ResultOk) return c;
    auto orders = everyRecord<DorvenkiRecord>(files, task);
    auto payees = everyRecord<DataFileRecord>(files, task);
    files.CloseAfterUse(task, FileId::Dorvenki);
    c.orders = static_cast<int>(orders.size());
    c.payees = static_cast<int>(payees.size());

    // What each position holds now, by file letter.
    std::map<std::pair<char, std::int64_t>, std::string> stored;
    std::set<std::int64_t> payeeNumbers;
    std::map<std::string, int> tokenUses;
    std::set<std::int64_t> numbers;
    for (auto& p : payees) {
        const std::string stamp(p.record.BANK.text());
        stored[{'P', p.position}] = stamp;
        if (!payeeNumbers.insert(p.record.POLUCH_ID).second) ++c.duplicates;
        ++tokenUses[stamp];
    }
    for (auto& o : orders) {
        const std::string stamp(o.record.NAZN_PL.text());
        stored[{'O', o.position}] = stamp;
        if (!numbers.insert(o.record.PL_ID).second) ++c.duplicates;
        if (o.record.POLUCHATEL_ID != 0 && !payeeNumbers.count(o.record.POLUCHATEL_ID)) ++c.orphans;
        ++tokenUses[stamp];
    }
    for (auto& [t, uses] : tokenUses)
        if (!t.empty() && uses > 1) c.duplicates += uses - 1;

    // Per record: the tokens it was given and the states they were written over.
    struct History {
        std::set<std::string> tokens;
        std::map<std::string, int> bases;
        bool deleted = false;
    };
    std::map<std::pair<char, std::int64_t>, History> histories;
    for (const std::string& path : logs) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string what, base, t;
            char file = 0;
            std::int64_t position = 0;
            words >> what >> file >> position;
            History& h = histories[{file, position}];
            ++c.writes;
            if (what == "del") h.deleted = true;
            if (what == "add" && words >> t) h.tokens.insert(t);
            if (what == "save" && words >> base >> t) {
                h.tokens.insert(t);
                ++h.bases[base == "-" ? std::string() : base];
            }
        }
    }
    for (auto& [where, h] : histories) {
        for (auto& [base, uses] : h.bases)
            if (uses > 1) c.lostUpdates += uses - 1;
        if (h.deleted || h.tokens.empty()) continue;
        std::vector<std::string> last;
        for (const std::string& t : h.tokens)
            if (!h.bases.count(t)) last.push_back(t);
        auto it = stored.find(where);
        if (it == stored.end() || last.size() != 1 || it->second != last[0]) ++c.lostUpdates;
    }
    return c;
}

} // namespace dorv::test
