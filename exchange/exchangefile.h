#pragma once
// Exchange files on disk: read whole, or written through a temporary file so that a failure leaves
// the old one as it was.
#include <string>

#include "data/errormanager.h"

namespace dorv {

// The whole file into bytes; the error (number 0 when read) otherwise.
FileError readWholeFile(const std::string& path, std::string& bytes);

// Replaces or creates the file; number 0 when written. A file that may not be written is left alone.
FileError writeWholeFile(const std::string& path, const std::string& bytes);

} // namespace dorv
