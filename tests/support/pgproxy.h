#pragma once
// The network between the program and its database server, as a test needs it to fail: a Unix
// socket of its own that passes the protocol through to the server's, and can cut a connection at the
// next COMMIT, just before the server hears it or just after the server has answered it (the commit
// done, its answer lost), and refuse new connections for a while (a server that is not back yet).
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dorv::test {

class PgProxy {
public:
    enum class Cut { None, BeforeCommit, AfterCommit };

    // serverSocketFolder and port as in the server's conninfo (host=, port=).
    PgProxy(const std::string& serverSocketFolder, int port) : port_(port) {
        std::string pattern = "/tmp/dorvenka-proxy-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        server_ = serverSocketFolder + "/.s.PGSQL." + std::to_string(port);
        listen_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a = address(folder_ + "/.s.PGSQL." + std::to_string(port));
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0) return;
        thread_ = std::thread([this] { serve(); });
    }
    ~PgProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (Pair& p : pairs_) closePair(p);
        if (listen_ >= 0) ::close(listen_);
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    std::string conninfo(const std::string& database) const {
        return "host=" + folder_ + " port=" + std::to_string(port_) + " dbname=" + database + " user=postgres";
    }
    void cutAtNextCommit(Cut cut) { cut_ = cut; }
    void refuseConnections(bool refuse) { refuse_ = refuse; }
    // The cut has happened.
    bool cutDone() const { return cutDone_; }

private:
    struct Side {
        int fd = -1;
        std::string pending; // bytes read and not yet passed on as whole messages
        bool typed = true;   // the client's first message (the start-up) has no type byte
    };
    struct Pair {
        Side client, server;
        std::set<std::string> commits; // names of the client's prepared statements that are COMMIT
        bool commitSent = false;
    };

    static sockaddr_un address(const std::string& path) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        return a;
    }
    static void closePair(Pair& p) {
        for (Side* s : {&p.client, &p.server})
            if (s->fd >= 0) ::close(s->fd), s->fd = -1;
    }
    // Bind names its portal, then the statement.
    static std::string secondName(const std::string& body) {
        const std::size_t first = body.find('\0');
        if (first == std::string::npos) return {};
        return body.substr(first + 1, body.find('\0', first + 1) - first - 1);
    }
    static std::uint32_t length(const std::string& b, std::size_t at) {
        return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
    }

    void accept() {
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        if (refuse_) return void(::close(fd));
        Pair p;
        p.client.fd = fd;
        p.client.typed = false;
        p.server.fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a = address(server_);
        if (::connect(p.server.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return closePair(p);
        pairs_.push_back(std::move(p));
    }

    // Passes on the whole messages read from one side; false when the pair is to be cut.
    bool pass(Pair& p, Side& from, Side& to, bool fromClient) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t head = from.typed ? 1 : 0;
            if (from.pending.size() < at + head + 4) break;
            const std::size_t size = head + length(from.pending, at + head);
            if (from.pending.size() < at + size) break;
            const std::string message = from.pending.substr(at, size);
            at += size;
            from.typed = true;
            const char type = head ? message[0] : 0;
            const std::string body = message.substr(head + 4);
            if (fromClient && type == 'P' && body.find('\0') != std::string::npos &&
                body.compare(body.find('\0') + 1, 7, std::string("COMMIT", 7)) == 0)
                p.commits.insert(body.substr(0, body.find('\0')));
            const bool commit = fromClient && ((type == 'B' && p.commits.count(secondName(body))) ||
                                               (type == 'Q' && body.starts_with("COMMIT")));
            if (commit && cut_ == Cut::BeforeCommit) return cutNow();
            if (commit) p.commitSent = true;
            if (!fromClient && p.commitSent && type == 'C' && body.starts_with("COMMIT") && cut_ == Cut::AfterCommit)
                return cutNow();
            if (::write(to.fd, message.data(), message.size()) != static_cast<ssize_t>(message.size())) return false;
        }
        from.pending.erase(0, at);
        return true;
    }
    bool cutNow() {
        cut_ = Cut::None;
        cutDone_ = true;
        return false;
    }

    void serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (Pair& p : pairs_) {
                fds.push_back({p.client.fd, POLLIN, 0});
                fds.push_back({p.server.fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) accept();
            for (std::size_t i = 0; i < pairs_.size() && 1 + 2 * i < fds.size(); ++i) {
                Pair& p = pairs_[i];
                bool alive = true;
                for (int k = 0; k < 2 && alive; ++k) {
                    if (!(fds[1 + 2 * i + static_cast<std::size_t>(k)].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    Side& from = k == 0 ? p.client : p.server;
                    char buf[65536];
                    const ssize_t n = ::read(from.fd, buf, sizeof buf);
                    if (n <= 0) alive = false;
                    else {
                        from.pending.append(buf, static_cast<std::size_t>(n));
                        alive = pass(p, from, k == 0 ? p.server : p.client, k == 0);
                    }
                }
                if (!alive) closePair(p);
            }
            std::erase_if(pairs_, [](const Pair& p) { return p.client.fd < 0; });
        }
    }

    int port_;
    std::string folder_, server_;
    int listen_ = -1;
    std::vector<Pair> pairs_;
    std::atomic<Cut> cut_{Cut::None};
    std::atomic<bool> refuse_{false}, cutDone_{false}, stop_{false};
    std::thread thread_;
};

} // namespace dorv::test
