#include "base/replacefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace dorv {

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

Replaced replaceFile(const std::string& path, const std::string& bytes, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    auto refused = [] { return errno == EACCES || errno == EPERM || errno == EROFS; };
    // The temporary file goes, and errno still tells why the write failed.
    auto dropTemp = [](const std::string& temp) {
        const int why = errno;
        ::unlink(temp.c_str());
        errno = why;
    };
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return refused() ? Replaced::NotHere : Replaced::Failed;
    }
    if (fd < 0) return Replaced::Failed;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int why = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = why;
        dropTemp(temp);
        return Replaced::Failed;
    }
    if (::rename(temp.c_str(), path.c_str()) == 0) return Replaced::Done;
    const Replaced result = refused() ? Replaced::NotHere : Replaced::Failed;
    dropTemp(temp);
    return result;
}

} // namespace dorv
