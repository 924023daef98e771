// A second workstation on the same database, in a process of its own, for the store's concurrency tests.
//   pgstore_child numbers <conninfo> <count> <locks 1|0>   takes count new order numbers; prints "done <clashes>"
//   pgstore_child hold <conninfo> <ms> <idle ms>           holds the orders' lock for ms; prints "held" first
//   pgstore_child cascade <conninfo> <from> <to>           moves the orders of payee from to payee to inside a
//                                                           transaction, prints "moved" and waits to be killed
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "data/store/postgres/pgstore.h"

using namespace dorv;

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::string mode = argv[1];
    ServerOptions options;
    options.conninfo = argv[2];
    if (mode == "hold") options.idleLimit = std::chrono::milliseconds(std::atoi(argv[4]));
    PgStore store(mode == "cascade" ? FileId::DataFile : FileId::Dorvenki, options);
    if (store.open(true) != PgStore::Open::Ok) return 1;

    if (mode == "numbers") {
        const int count = std::atoi(argv[3]);
        const bool locks = std::string(argv[4]) == "1";
        int clashes = 0;
        for (int i = 0; i < count; ++i) {
            for (int attempt = 0;; ++attempt) {
                if (attempt > 1000) return 1;
                bool ok = store.begin({}) && (!locks || store.lockNumbering());
                if (!ok) continue;
                std::int64_t highest = 0;
                StoreStatus s = store.highest(KeyId::DOR_ONID, highest);
                if (s != StoreStatus::Row && s != StoreStatus::Done) return 1;
                DorvenkiRecord r;
                r.PL_ID = static_cast<std::uint32_t>(s == StoreStatus::Row ? highest + 1 : 1);
                std::int64_t position = 0;
                if (store.insert(r, position) && store.commit()) break;
                if (store.lastStatus() == StoreStatus::Duplicate) ++clashes;
                else if (store.lastStatus() != StoreStatus::Busy) return 1;
                store.rollback();
            }
        }
        std::printf("done %d\n", clashes);
    } else if (mode == "hold") {
        if (!store.begin({FileId::Dorvenki})) return 1;
        std::printf("held\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
        if (!store.commit()) return 1;
    } else if (mode == "cascade") {
        if (!store.relateOrders() || !store.begin() || store.moveOrders(std::atoi(argv[3]), std::atoi(argv[4])) < 0) return 1;
        std::printf("moved\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(60));
    } else {
        return 2;
    }
    return 0;
}
