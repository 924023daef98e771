#pragma once
// One data file as an SQLite database: its layout, record reads and writes by position (rowid),
// transactions and the keyset queries of its keys. Knows nothing of tasks or messages.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/records.h"
#include "data/store/keyedview.h"
#include "data/store/recordstore.h"
#include "data/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dorv {

class SqliteStore final : public RecordStore<SqliteStore> {
public:
    using Open = StoreOpen;
    using Seek = dorv::Seek;

    // The payee file reaches the orders in DORVENKI.DAT beside it.
    SqliteStore(FileId file, std::string path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    FileId file() const override { return file_; }
    const std::string& path() const { return path_; }
    // An existing file; Missing when there is none.
    Open open(bool writable) override;
    // A missing file, created empty with our layout; false when that fails.
    bool create() override;
    // The file's bytes as they are, in <file>.<date-time>.bak beside it, taken while no one writes.
    bool keepCopy(std::string& name) override;
    // Puts back every key the file should have and rebuilds them all; a rebuild that fails puts the
    // kept copy's bytes back.
    bool rebuildKeys() override;
    bool isOpen() const override { return db_ != nullptr; }
    bool readOnly() const override { return readOnly_; }
    void close();

    StoreStatus lastStatus() const override;
    // The last failure's SQLite extended code.
    int lastCode() const { return lastCode_; }
    const FileError& lastError() const override { return lastError_; }

    // A write transaction over this file and the attached orders, whichever files are named; waits up
    // to the busy timeout.
    bool begin() override;
    bool begin(std::initializer_list<FileId> files) override;
    // Writers of a local file follow one another: the transaction is the lock.
    bool lockNumbering() override { return true; }
    bool commit() override;
    void rollback() override;
    bool inTransaction() const;

    int remove(std::int64_t position) override;
    StoreStatus highest(KeyId key, std::int64_t& value) override;

    // Through an attached copy of the orders' file.
    bool relateOrders() override;
    StoreStatus anyOrderOf(std::int64_t payee) override;
    int moveOrders(std::int64_t oldPayee, std::int64_t newPayee) override;

    sqlite3* handle() const { return db_; }

    // When this connection last had to wait for another's lock.
    struct Busy {
        std::chrono::steady_clock::time_point start, lastWait;
    };

private:
    DORV_RECORD_STORE_ENGINE

    // SQLITE_ROW, SQLITE_DONE (no such record) or an error code.
    template <typename Record>
    int readAtCode(std::int64_t position, StoredRow<Record>& row);
    // SQLITE_DONE when all went well, otherwise the error code; rows read so far stay in out.
    template <typename Row>
    int fetchCode(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                  const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out);
    sqlite3_stmt* statement(int slot, const char* sql);
    // The same, its text made only when the statement is first prepared.
    sqlite3_stmt* statement(int slot, const std::function<std::string()>& sql);
    sqlite3_stmt* keyStatement(KeyId key, int variant);
    // The same, passing only the rows the bound condition passes on the columns of the fields in mask.
    sqlite3_stmt* filteredStatement(KeyId key, int variant, std::uint32_t mask);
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
    bool repairKeys();
    void putCopyBack();
    int blameKey(int rc);
    bool refreshNameKeys();
    bool attachOrders(const std::string& ordersPath);
    // Our own write of a name came with its sort key: the trigger's mark is not needed.
    bool unmarkName(std::int64_t position);
    // Fails a write with the read-only refusal when the file lacks some of the record's columns.
    bool refuseLacking();
    // The columns of a table of the file, as it declares them.
    std::vector<std::string> tableColumns(const std::string& table);
    template <typename Row>
    int stepRows(sqlite3_stmt* st, int& remaining, const FieldFilter<decltype(Row::record)>& filter,
                 std::vector<Row>& out);

    FileId file_;
    std::string path_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    bool currentLayout_ = true;
    std::uint32_t absent_ = 0; // fields of the record whose columns a file of an earlier layout lacks
    bool ordersAttached_ = false;
    std::string copy_; // the copy kept before the repair under way
    int lastCode_ = 0;
    FileError lastError_;
    std::vector<sqlite3_stmt*> statements_;
    std::array<sqlite3_stmt*, 5 * 10> keyStatements_{};
    std::map<std::uint64_t, sqlite3_stmt*> filteredStatements_;
    Busy busy_;
};

} // namespace dorv
