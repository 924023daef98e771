#include "exchange/exchangefile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/replacefile.h"

namespace dorv {
namespace {

// The locale's text where it has one; the system's own otherwise.
FileError errorOf(int error, bool reading) {
    switch (error) {
    case ENOENT: return FileError(reading ? kErrorFileMissing : kErrorPathMissing);
    case ENOTDIR: return FileError(kErrorPathMissing);
    case EACCES:
    case EPERM:
    case EROFS: return FileError(kErrorDenied);
    default: return FileError(kErrorDriver, std::to_string(error), std::strerror(error));
    }
}

} // namespace

FileError readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errorOf(errno, true);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return errorOf(EISDIR, true);
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            bytes.clear();
            return errorOf(why, true);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

FileError writeWholeFile(const std::string& path, const std::string& bytes) {
    mode_t mode;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Replacing it by a rename would pass over the file's own protection.
        if (::access(path.c_str(), W_OK) != 0) return errorOf(errno, false);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (replaceFile(path, bytes, mode) != Replaced::Done) return errorOf(errno, false);
    return {};
}

} // namespace dorv
