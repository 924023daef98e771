/*
 * Reads an exchange file whole, and writes one through a ReplacingFile whose header is settled
 * last. The first add opens the file and puts a provisional head into pending_; documents then
 * gather there and go out in blocks of 64 KiB. finish writes the rest, puts the real head at the
 * front and replaces the old file. The first error is kept in error_ and stops later calls.
 */
#include "exchange/exchangefile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace dorv {
namespace {

// The locale's text where it has one; the system's own otherwise.
FileError errorOf(int error, bool reading) {
    switch (error) {
    // When writing, a missing name means that the directory is not there, since the file itself
    // need not exist.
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
            // Kept before close, which may change errno.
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

ExchangeFileWriter::ExchangeFileWriter(std::string path, ExchangeHeader roomy)
    : path_(std::move(path)), roomy_(std::move(roomy)) {}

ExchangeFileWriter::~ExchangeFileWriter() = default;

bool ExchangeFileWriter::fail() {
    // Before a ReplacingFile exists the cause is in errno, so nothing may come between the failed
    // call and this one.
    error_ = errorOf(file_ ? file_->error() : errno, false);
    file_.reset();
    return false;
}

bool ExchangeFileWriter::open() {
    mode_t mode;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        // Replacing it by a rename would pass over the file's own protection.
        if (::access(path_.c_str(), W_OK) != 0) return fail();
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    file_ = std::make_unique<ReplacingFile>(path_, mode);
    if (file_->opened() != Replaced::Done) return fail();
    pending_ = exchangeHead(roomy_);
    room_ = pending_.size();
    return true;
}

bool ExchangeFileWriter::flush() {
    if (!file_->append(pending_)) return fail();
    pending_.clear();
    return true;
}

bool ExchangeFileWriter::add(const ExchangeDocument& d) {
    constexpr std::size_t kBlock = 1 << 16;
    if (error_.number != 0 || (!file_ && !open())) return false;
    appendDocument(pending_, d);
    ++added_;
    return pending_.size() < kBlock || flush();
}

FileError ExchangeFileWriter::finish(const ExchangeHeader& header) {
    if (error_.number != 0 || !file_) return error_;
    pending_ += exchangeEnd();
    const std::string head = exchangeHead(header);
    const auto room = static_cast<off_t>(room_);
    // The documents must all be in the file before moveTail shifts them. If both dates turn out
    // empty, the head is 20 bytes shorter and the documents move forward by that much; replace is
    // reached only when the move and the header's write succeed.
    if (!flush()) return error_;
    if (!file_->moveTail(room, static_cast<off_t>(head.size())) || !file_->writeAt(0, head) ||
        file_->replace() != Replaced::Done)
        fail();
    file_.reset();
    return error_;
}

} // namespace dorv
