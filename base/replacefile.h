#pragma once
// A file written whole or not at all: a temporary file beside it, renamed over it.
#include <string>
#include <sys/types.h>

namespace dorv {

// Writes all of bytes to fd, going on after interruptions.
bool writeAll(int fd, const std::string& bytes);

enum class Replaced { Done, NotHere, Failed };

// The old file (if any) stays as it was unless Done. NotHere when the folder takes no new file or no
// rename (the caller may still write the file itself). errno tells why when not Done.
Replaced replaceFile(const std::string& path, const std::string& bytes, mode_t mode);

} // namespace dorv
