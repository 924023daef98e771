#pragma once
// What the benches over a private database server share: the server with its order table, the
// processor time of a call on both sides of the socket, and running a statement.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <libpq-fe.h>
#include <memory>

#include "data/store/postgres/pgstore.h"
#include "tests/support/pgserver.h"

namespace dorv::bench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

inline double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// What one call costs: its wall time, and the processor time of the client and of its server process
// together (the wall time adds the waits for a processor on a busy machine).
struct Cost {
    double wall = 0, cpu = 0;
};

class Meter {
public:
    explicit Meter(int serverPid) : fd_(::open(("/proc/" + std::to_string(serverPid) + "/schedstat").c_str(), O_RDONLY)) {}
    ~Meter() {
        if (fd_ >= 0) ::close(fd_);
    }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;
    template <typename F>
    Cost operator()(F&& f) {
        const double s0 = server(), c0 = client();
        const auto w0 = Clock::now();
        f();
        const auto w1 = Clock::now();
        const double c1 = client(), s1 = server();
        return {micros(w1 - w0), (c1 - c0) + (s1 - s0)};
    }

private:
    static double client() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }
    double server() const {
        char buf[128] = {};
        if (fd_ < 0 || pread(fd_, buf, sizeof buf - 1, 0) <= 0) return 0;
        return std::strtod(buf, nullptr) / 1e3;
    }
    int fd_;
};

inline bool exec(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s: %s\n", sql.c_str(), PQerrorMessage(c));
    PQclear(r);
    return ok;
}


// A private server's fresh database with the order table laid out by the store, and the plain client's
// connection to it, planning its statements once as the store does. store is empty when either could
// not be had; why has been printed.
struct OrdersOnServer {
    test::PgServer server;
    ServerOptions options;
    std::unique_ptr<PgStore> store;
    PGconn* raw = nullptr;
    OrdersOnServer() {
        if (!server.ready()) {
            std::printf("not measured: %s\n", server.problem().c_str());
            return;
        }
        options.conninfo = server.conninfo(server.createDatabase());
        store = std::make_unique<PgStore>(FileId::Dorvenki, options);
        if (store->open(true) != PgStore::Open::Missing || !store->create() || store->open(true) != PgStore::Open::Ok) {
            std::printf("store did not open: %s\n", store->lastSqlState().c_str());
            store.reset();
            return;
        }
        raw = PQconnectdb((options.conninfo + " client_encoding=UTF8 options='-c plan_cache_mode=force_generic_plan'").c_str());
    }
    ~OrdersOnServer() {
        if (raw) PQfinish(raw);
    }
    OrdersOnServer(const OrdersOnServer&) = delete;
    OrdersOnServer& operator=(const OrdersOnServer&) = delete;
    // The exit code of a bench that found no store.
    int missing() const { return server.ready() ? 1 : 0; }
};

} // namespace dorv::bench
