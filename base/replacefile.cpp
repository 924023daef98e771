/*
 * Writes a new version of a file under a temporary name and puts it in place with one rename, so
 * the old content stays until the new is complete. ReplacingFile opens the temporary file in its
 * constructor, takes any number of writes and moves, and finishes with replace(). A failed write
 * or move removes the temporary file and closes the descriptor, after which every further step is
 * refused. replaceFile runs the whole sequence for content already in memory.
 */
#include "base/replacefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace dorv {
namespace {

bool refused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// pwrite may take only part of the bytes, so the loop goes on with the rest at the advanced
// offset. It leaves the descriptor's own position alone, so appends and writes elsewhere don't
// disturb each other.
bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

bool readAllAt(int fd, char* to, std::size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t n = ::pread(fd, to, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO; // the file is shorter than it was written
            return false;
        }
        to += n;
        count -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

ReplacingFile::ReplacingFile(const std::string& path, mode_t mode) : path_(path) {
    // Shared by all objects, so that two files being written in one process get different names;
    // the process id keeps processes apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 20 && fd_ < 0; ++attempt) {
        temp_ = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL refuses a name that already exists, so no other file is overwritten. The name
        // extends path because rename works only within one file system.
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a taken name is worth another try; any other error would meet the next name too.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errno;
        opened_ = refused(error_) ? Replaced::NotHere : Replaced::Failed;
        return;
    }
    // The mode asked for, whatever the umask.
    if (::fchmod(fd_, mode) != 0) {
        failed();
        return;
    }
    opened_ = Replaced::Done;
}

ReplacingFile::~ReplacingFile() { drop(); }

// Must be called before anything else can change errno. It returns false so that callers can pass
// it straight on.
bool ReplacingFile::failed() {
    error_ = errno;
    drop();
    return false;
}

// The temporary file goes, and errno still tells why the write failed.
void ReplacingFile::drop() {
    const int why = errno;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
    errno = why;
}

bool ReplacingFile::append(std::string_view bytes) {
    if (fd_ < 0) return false;
    if (!writeAllAt(fd_, bytes, size_)) return failed();
    size_ += static_cast<off_t>(bytes.size());
    return true;
}

bool ReplacingFile::writeAt(off_t offset, std::string_view bytes) {
    if (fd_ < 0) return false;
    if (!writeAllAt(fd_, bytes, offset)) return failed();
    // A write inside the file leaves its length as it was; only one reaching past the end extends
    // it.
    size_ = std::max(size_, offset + static_cast<off_t>(bytes.size()));
    return true;
}

// from must not lie beyond the end of the file. A move down leaves stale bytes at the end, which
// ftruncate cuts off.
bool ReplacingFile::moveTail(off_t from, off_t to) {
    if (fd_ < 0) return false;
    if (from == to) return true;
    const off_t length = size_ - from;
    std::vector<char> buffer(65536);
    // Down: from the front, up: from the back, so that no byte is written over before it is read.
    for (off_t done = 0; done < length;) {
        const std::size_t n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(buffer.size()), length - done));
        // Moving 200000 bytes up from 10 to 30, the first piece of 65536 starts at 134464 within
        // the tail: it is read at 134474 and written at 134494.
        const off_t at = from < to ? length - done - static_cast<off_t>(n) : done;
        if (!readAllAt(fd_, buffer.data(), n, from + at) || !writeAllAt(fd_, {buffer.data(), n}, to + at))
            return failed();
        done += static_cast<off_t>(n);
    }
    size_ = to + length;
    if (::ftruncate(fd_, size_) != 0) return failed();
    return true;
}

Replaced ReplacingFile::replace() {
    if (fd_ < 0) return Replaced::Failed;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = ::fsync(fd_) == 0;
    const int why = errno;
    // close stands first in the condition so that it runs even when fsync failed.
    ok = ::close(fd_) == 0 && ok;
    // From here the destructor has nothing to remove, so a failed rename needs its own unlink
    // below.
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), path_.c_str()) == 0) return Replaced::Done;
    error_ = ok ? errno : why;
    const bool renameRefused = ok && refused(error_);
    ::unlink(temp_.c_str());
    errno = error_;
    return renameRefused ? Replaced::NotHere : Replaced::Failed;
}

Replaced replaceFile(const std::string& path, const std::string& bytes, mode_t mode) {
    ReplacingFile file(path, mode);
    Replaced result = file.opened();
    if (result == Replaced::Done) result = file.append(bytes) ? file.replace() : Replaced::Failed;
    // The destructor of file runs after this, but drop() hands errno back unchanged.
    if (result != Replaced::Done) errno = file.error();
    return result;
}

} // namespace dorv
