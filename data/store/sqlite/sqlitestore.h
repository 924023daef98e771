#pragma once
// One data file as an SQLite database: its layout, record reads and writes by position (rowid),
// transactions and the keyset queries of its keys. Knows nothing of tasks or messages.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/records.h"
#include "data/store/keyedview.h"
#include "data/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dorv {

class KeyedFile {
public:
    using Open = StoreOpen;
    using Seek = dorv::Seek;

    KeyedFile(FileId file, std::string path);
    ~KeyedFile();
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

    FileId file() const { return file_; }
    const std::string& path() const { return path_; }
    // An existing file; Missing when there is none.
    Open open(bool writable);
    // A missing file, created empty with our layout; false when that fails.
    bool create();
    // Puts back every key the file should have and rebuilds them all.
    bool rebuildKeys();
    bool isOpen() const { return db_ != nullptr; }
    bool readOnly() const { return readOnly_; }
    void close();

    // The last failure: its SQLite extended code and what it reads as.
    int lastCode() const { return lastCode_; }
    const FileError& lastError() const { return lastError_; }

    // A write transaction over this file and the attached orders; waits up to the busy timeout.
    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const;

    // SQLITE_ROW, SQLITE_DONE (no such record) or an error code.
    template <typename Record>
    int readAt(std::int64_t position, StoredRow<Record>& row);
    template <typename Record>
    bool insert(const Record& record, std::int64_t& position);
    // Writes when the version still matches (any version when expectedVersion < 0). Rows changed, or
    // -1 on error. Given the record as it was read, only the fields that differ from it are written:
    // text the program cannot show stays in the file as another tool wrote it.
    template <typename Record>
    int update(std::int64_t position, std::int64_t expectedVersion, const Record& record,
               const Record* asRead = nullptr);
    int remove(std::int64_t position);
    // The highest value present in a key: SQLITE_ROW, SQLITE_DONE when the key is empty, or an error.
    int highest(KeyId key, std::int64_t& value);

    // The payee file reaches the orders through an attached copy of DORVENKI.DAT.
    bool attachOrders(const std::string& ordersPath);
    // SQLITE_ROW when some order names the payee, SQLITE_DONE when none, or an error.
    int anyOrderOf(std::int64_t payee);
    // Gives every order of the old payee number the new one. Rows changed, or -1 on error.
    int moveOrders(std::int64_t oldPayee, std::int64_t newPayee);

    // Rows in the seek's direction (descending for Last, Before and AtMost), at most count of those
    // that pass the filter. SQLITE_DONE when all went well, otherwise the error code; rows read so far
    // stay in out.
    // Row: PageRow or StoredRow of the file's record.
    template <typename Row>
    int fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
              const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out);

    sqlite3* handle() const { return db_; }

    // When this connection last had to wait for another's lock.
    struct Busy {
        std::chrono::steady_clock::time_point start, lastWait;
    };

private:
    sqlite3_stmt* statement(int slot, const char* sql);
    sqlite3_stmt* keyStatement(KeyId key, int variant);
    // The same with only the fields in mask read (the filter's), the others NULL.
    sqlite3_stmt* leanStatement(KeyId key, int variant, std::uint32_t mask);
    bool exec(const char* sql);
    int fail(int code);
    bool createLayout();
    bool createKeyObjects();
    bool setLayoutMark();
    bool upgradeLayout();
    Open checkKeys();
    Open keysDamaged();
    Open unreadable();
    bool keysReadable();
    bool onlyKeysUnreadable();
    bool recreateKeys();
    int blameKey(int rc);
    bool refreshNameKeys();
    // Our own write of a name came with its sort key: the trigger's mark is not needed.
    bool unmarkName(std::int64_t position);
    template <typename Row>
    int stepRows(sqlite3_stmt* st, int& remaining, const FieldFilter<decltype(Row::record)>& filter,
                 std::vector<Row>& out);

    FileId file_;
    std::string path_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    bool currentLayout_ = true;
    bool ordersAttached_ = false;
    int lastCode_ = 0;
    FileError lastError_;
    std::vector<sqlite3_stmt*> statements_;
    std::array<sqlite3_stmt*, 5 * 10> keyStatements_{};
    std::map<std::uint64_t, sqlite3_stmt*> leanStatements_;
    Busy busy_;
};

} // namespace dorv
