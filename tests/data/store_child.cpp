// A second user of the data files, in a process of its own, for the concurrent-use tests. The store is
// sqlite:<folder> (the local files there) or pg:<conninfo> (a database server).
//   store_child numbers <store> <count>      takes count new order numbers (new record each)
//   store_child change <store> <position> <sum>  changes one order's sum
//   store_child cascade <store>              renumbers its one payee 1 <-> 2 over and over, "ready" after the first
//   store_child layout <store> <at>          at the steady clock's moment at (ns) uses both files: a payee, an order
//   store_child write <store> <mix> <ms> <seed> <log>   a writer of support/writers.h; prints "writes=<n> boxes=<n>",
//                                            then "<count> <title>" for each kind of box, then "end"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/store/store.h"
#include "tests/support/writers.h"

using namespace dorv;

namespace {

class CountingAnswerer : public MessageAnswerer {
public:
    ButtonRole ask(const MessageBoxRequest& box) override {
        ++count;
        ++titles[toUtf8(box.title)];
        if (!quiet) std::fprintf(stderr, "box: %s: %s\n", toUtf8(box.title).c_str(), toUtf8(box.text).c_str());
        // A record someone else deleted cannot be deleted again, however often one tries.
        if (quiet && box.title == cp1251(ErrorManager::find(MessageId::DeleteRetry)->title)) return ButtonRole::No;
        return box.defaultButton;
    }
    int count = 0;
    bool quiet = false;
    std::map<std::string, int> titles;
};

StoreFactory storeOf(const std::string& address) {
    if (address.rfind("sqlite:", 0) == 0) return localFiles(address.substr(7));
    if (address.rfind("pg:", 0) == 0) {
        ServerOptions options;
        options.conninfo = address.substr(3);
        return databaseServer(options);
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string mode = argv[1];
    LocaleTexts locale;
    locale.installStandard();
    CountingAnswerer answerer;
    ErrorManager errors(locale, answerer, [] { std::_Exit(3); });
    StoreFactory stores = storeOf(argv[2]);
    if (!stores) return 2;
    FileAccess files(errors, std::move(stores));
    Task task("BrowseDorvenki");
    int failures = 0;

    if (mode == "numbers" && argc == 4) {
        int count = std::atoi(argv[3]);
        if (files.OpenForUse(task, FileId::Dorvenki) != ResultOk) return 1;
        for (int i = 0; i < count; ++i) {
            if (files.PrepareNew(task, FileId::Dorvenki) != ResultOk) ++failures;
            task.DOR.SUMMA = std::to_string(i);
            if (files.AddNew(task, FileId::Dorvenki) != ResultOk) ++failures;
        }
    } else if (mode == "change" && argc == 5) {
        if (files.OpenForUse(task, FileId::Dorvenki) != ResultOk) return 1;
        if (files.ReadForChange(task, FileId::Dorvenki, std::atoll(argv[3])) != ResultOk) ++failures;
        task.DOR.SUMMA = argv[4];
        if (files.SaveChanges(task, FileId::Dorvenki, false) != ResultOk) ++failures;
    } else if (mode == "cascade") {
        if (files.OpenForUse(task, FileId::DataFile) != ResultOk) return 1;
        auto payees = files.payeeView(task, KeyId::DTF_KEYCUST_ID)->first(1);
        if (payees.size() != 1) return 1;
        std::int32_t number = payees[0].record.POLUCH_ID;
        for (long round = 0;; ++round) {
            task.DTF.clear();
            task.DTF.POLUCH_ID = number;
            if (files.ReadByKey(task, FileId::DataFile, KeyId::DTF_KEYCUST_ID) != ResultOk) return 1;
            number = number == 1 ? 2 : 1;
            task.DTF.POLUCH_ID = number;
            if (files.SaveChanges(task, FileId::DataFile, false) != ResultOk) return 1;
            if (round == 0) {
                std::printf("ready\n");
                std::fflush(stdout);
            }
        }
    } else if (mode == "layout" && argc == 4) {
        // Several processes started one after another meet the empty place at the same moment.
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(std::atoll(argv[3]))));
        for (FileId file : {FileId::DataFile, FileId::Dorvenki}) {
            if (files.OpenForUse(task, file) != ResultOk) return 1;
            if (files.PrepareNew(task, file) != ResultOk) ++failures;
            if (files.AddNew(task, file) != ResultOk) ++failures;
        }
    } else if (mode == "write" && argc == 7) {
        // Conflicts with the other writers are answered as a user would, and only counted.
        answerer.quiet = true;
        test::WriterPlan plan;
        plan.mix = argv[3];
        plan.time = std::chrono::milliseconds(std::atoi(argv[4]));
        plan.seed = static_cast<unsigned>(std::atoi(argv[5]));
        plan.log = argv[6];
        const int writes = test::Writer(files, plan).run();
        std::printf("writes=%d boxes=%d\n", writes, answerer.count);
        for (auto& [title, n] : answerer.titles) std::printf("%d %s\n", n, title.c_str());
        std::printf("end\n");
        return writes < 0 ? 1 : 0;
    } else {
        return 2;
    }
    std::printf("failures=%d boxes=%d\n", failures, answerer.count);
    return failures == 0 && answerer.count == 0 ? 0 : 1;
}
