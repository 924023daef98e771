/*
 * Builds a throwaway database cluster and gives callers connection strings for it. The constructor
 * goes step by step: find the programs, make the folder, pick a port, run initdb, start the
 * server, read its process id. A failed step leaves its text in problem_, so ask ready() before
 * calling createDatabase() or conninfo(). PgClient shares no state with PgServer; it needs only
 * such a connection string and must be used while the server still runs.
 */
#pragma once
// A private database server for one test program or benchmark: its own cluster in a temporary folder,
// listening only on a socket in that folder, stopped by its process id when the object goes. Run as
// the postgres user when we are root (the server refuses to run as root).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dorv::test {

class PgServer {
public:
    PgServer() {
        bin_ = findBinaries();
        if (bin_.empty()) {
            problem_ = "the database server's programs (initdb, pg_ctl) are not installed";
            return;
        }
        std::string pattern = "/tmp/dorvenka-pg-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            problem_ = "no temporary folder";
            return;
        }
        // Set only once mkdtemp has filled in the X's, so the destructor has nothing to remove
        // when no folder was made.
        folder_ = pattern;
        std::filesystem::create_directory(folder_ + "/sock");
        if (geteuid() == 0) {
            passwd* pw = getpwnam("postgres");
            if (!pw) {
                problem_ = "running as root and there is no postgres user";
                return;
            }
            // mkdtemp gives access to the owner alone, so the postgres user must own the folder
            // before initdb can create data in it.
            for (const char* f : {"", "/sock"})
                if (chown((folder_ + f).c_str(), pw->pw_uid, pw->pw_gid) != 0) problem_ = "cannot hand the folder over";
            asUser_ = true;
        }
        // With TCP off, the number only names the socket file in the private folder; clients must
        // still give the same one.
        port_ = freePort();
        // Trust authentication is why conninfo() carries no password. The C locale makes text sort
        // by byte value.
        if (run({bin_ + "/initdb", "-D", folder_ + "/data", "-A", "trust", "-U", "postgres", "--no-sync", "-E", "UTF8",
                 "--locale=C"}) != 0) {
            problem_ = "initdb failed: " + log();
            return;
        }
        // Only the private socket; no fsync, it is thrown away.
        std::string options = "-c listen_addresses='' -c unix_socket_directories='" + folder_ + "/sock' -p " +
                              std::to_string(port_) + " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
        // -w waits, up to 30 seconds, until the server accepts connections, so a zero result means
        // a client can connect at once.
        if (run({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/server.log", "-o", options, "-w", "-t",
                 "30", "start"}) != 0) {
            problem_ = "the server did not start: " + log();
            return;
        }
        // The first line of postmaster.pid is the server's process id. A missing file leaves pid_
        // at -1 and unreadable text makes it 0; both count as failure.
        std::ifstream pidFile(folder_ + "/data/postmaster.pid");
        pidFile >> pid_;
        if (pid_ <= 0) problem_ = "no postmaster.pid";
    }

    ~PgServer() {
        // A forked copy of the test program leaves the server to its parent.
        if (getpid() != owner_) return;
        // pid_ is still -1 when start-up failed, and kill(-1) would signal every process we may
        // signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGINT); // fast shutdown
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (alive(pid_) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Reached after ten seconds of polling; the server must be gone before its folder is
            // removed.
            if (alive(pid_)) ::kill(pid_, SIGKILL);
        }
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    // A copy would stop the same server and remove the same folder a second time.
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    bool ready() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

    std::string conninfo(const std::string& database, const std::string& user = "postgres") const {
        // libpq takes a host beginning with a slash as a socket folder. The names go in unquoted,
        // so they must not hold spaces.
        return "host=" + folder_ + "/sock port=" + std::to_string(port_) + " dbname=" + database + " user=" + user;
    }

    // A fresh, empty database; its name.
    std::string createDatabase() {
        // The counter gives t1, t2 and so on, unique within this server.
        std::string name = "t" + std::to_string(++databases_);
        PGconn* admin = PQconnectdb(conninfo("postgres").c_str());
        PQclear(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
        PQfinish(admin);
        return name;
    }

private:
    // Looks through PATH first, then the versioned folders, and takes the first that has both
    // programs; empty when none has.
    static std::string findBinaries() {
        std::vector<std::string> places;
        if (const char* path = std::getenv("PATH")) {
            std::string p = path;
            // "/a::/b" gives "/a", "" and "/b"; the search below skips empty pieces.
            for (std::size_t at = 0; at <= p.size();) {
                std::size_t end = p.find(':', at);
                if (end == std::string::npos) end = p.size();
                places.push_back(p.substr(at, end - at));
                at = end + 1;
            }
        }
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            places.push_back(entry.path().string() + "/bin");
        for (const std::string& dir : places)
            if (!dir.empty() && access((dir + "/initdb").c_str(), X_OK) == 0 && access((dir + "/pg_ctl").c_str(), X_OK) == 0)
                return std::filesystem::canonical(dir + "/pg_ctl", ec).parent_path().string();
        return {};
    }

    // Binding to port 0 lets the kernel choose a free number, which getsockname reads back; 54321
    // serves if that fails.
    static int freePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 54321;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (fd >= 0) ::close(fd);
        return port;
    }

    // The server is not our child, and nobody may reap it: a zombie counts as gone.
    static bool alive(pid_t pid) {
        // Signal 0 only tests for existence. EPERM means the process exists under another user, so
        // only ESRCH counts as gone.
        if (::kill(pid, 0) != 0) return errno != ESRCH;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, name, state;
        stat >> pidText >> name >> state;
        return state != "Z";
    }

    // Waits for the command and gives its exit code, or -1 if it could not be spawned or ended by
    // a signal.
    int run(std::vector<std::string> args) const {
        if (asUser_) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
        std::vector<char*> argv;
        // The pointers lead into args, so the runuser prefix has to be inserted before this.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = folder_ + "/command.log";
        // Truncated for each command, so log() shows the latest one only.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string log() const {
        std::ifstream in(folder_ + "/command.log");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.substr(0, 500);
    }

    std::string bin_, folder_, problem_;
    bool asUser_ = false;
    int port_ = 0;
    pid_t pid_ = -1;
    pid_t owner_ = getpid();
    int databases_ = 0;
};

// Another tool on a database of the server: plain SQL as its superuser.
class PgClient {
public:
    explicit PgClient(const std::string& conninfo) : conn(PQconnectdb(conninfo.c_str())) {}
    ~PgClient() { PQfinish(conn); }
    PgClient(const PgClient&) = delete;
    PgClient& operator=(const PgClient&) = delete;
    // Runs the statements; the first value of the last result ("" when none). Failures go to error.
    std::string sql(const std::string& statements, std::string* error = nullptr) {
        PGresult* r = PQexec(conn, statements.c_str());
        ExecStatusType st = PQresultStatus(r);
        const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (error) *error = ok ? std::string() : statements + ": " + PQerrorMessage(conn);
        // PQgetvalue points into the result, so the text is copied before PQclear. An SQL NULL
        // also gives "".
        std::string v = st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    }
    PGconn* conn;
};

} // namespace dorv::test
