#pragma once
// Exchange files on disk: read whole, or written through a temporary file so that a failure leaves
// the old one as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "base/replacefile.h"
#include "data/errormanager.h"
#include "exchange/clientbank.h"

namespace dorv {

// The whole file into bytes; the error (number 0 when read) otherwise.
FileError readWholeFile(const std::string& path, std::string& bytes);

// An exchange file written as its documents are made, so that none is kept once written. The header
// comes first in the file but is known only at the end: its room is kept, sized by a header whose
// values are as long as the real ones will be, and filled in by finish (the documents moved only when
// the real one is not that long after all). The file named is replaced only by finish: a failure, or
// no finish at all, leaves the old one (or none) as it was, and no temporary file behind.
class ExchangeFileWriter {
public:
    ExchangeFileWriter(std::string path, ExchangeHeader roomy);
    ~ExchangeFileWriter();
    ExchangeFileWriter(const ExchangeFileWriter&) = delete;
    ExchangeFileWriter& operator=(const ExchangeFileWriter&) = delete;

    // The first makes the temporary file. False when it cannot be made or written: error() says why,
    // and nothing more is written.
    bool add(const ExchangeDocument& d);
    std::int64_t added() const { return added_; }
    // The header in its room, the last line, the file in place of the old one; number 0 when written.
    FileError finish(const ExchangeHeader& header);
    const FileError& error() const { return error_; }

private:
    bool open();
    bool flush();
    bool fail();

    std::string path_;
    ExchangeHeader roomy_;
    std::unique_ptr<ReplacingFile> file_;
    std::size_t room_ = 0;
    std::string pending_; // written out in blocks
    std::int64_t added_ = 0;
    FileError error_;
};

} // namespace dorv
