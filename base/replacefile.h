#pragma once
// A file written whole or not at all: a temporary file beside it, renamed over it.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dorv {

// Writes all of bytes to fd, going on after interruptions.
bool writeAll(int fd, std::string_view bytes);

enum class Replaced { Done, NotHere, Failed };

// The new file written piece by piece into a temporary file beside path, which replaces the old one
// (if any) only on replace(); the temporary file goes when the object does without it.
class ReplacingFile {
public:
    ReplacingFile(const std::string& path, mode_t mode);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Done when the temporary file is open; NotHere when the folder takes no new file.
    Replaced opened() const { return opened_; }
    bool append(std::string_view bytes);
    bool writeAt(off_t offset, std::string_view bytes);
    // The bytes from offset from to the end, moved to begin at offset to; the file's length follows.
    bool moveTail(off_t from, off_t to);
    // Done: the old file is replaced. NotHere when the folder takes no rename.
    Replaced replace();
    // Why the last step failed (an errno value).
    int error() const { return error_; }

private:
    bool failed();
    void drop();

    std::string path_, temp_;
    int fd_ = -1;
    off_t size_ = 0;
    Replaced opened_ = Replaced::Failed;
    int error_ = 0;
};

// The old file (if any) stays as it was unless Done. NotHere when the folder takes no new file or no
// rename (the caller may still write the file itself). errno tells why when not Done.
Replaced replaceFile(const std::string& path, const std::string& bytes, mode_t mode);

} // namespace dorv
