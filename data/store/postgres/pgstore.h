#pragma once
// One data file as a table of a PostgreSQL database shared by several workstations: its layout, record
// reads and writes by position, transactions that wait a bounded time for the files, numbering under
// its own lock, and the keyset queries of its keys. Both files are tables of the same database, so the
// payee file reaches the orders directly. Knows nothing of tasks or messages.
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
#include "data/store/recordstore.h"
#include "data/store/store.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace dorv {

class PgStore final : public RecordStore<PgStore> {
public:
    using Open = StoreOpen;
    using Seek = dorv::Seek;

    PgStore(FileId file, ServerOptions options);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    FileId file() const override { return file_; }
    // The table exists with our layout; Missing when there is none, Denied when it may not be written.
    Open open(bool writable) override;
    // The missing table, created empty with our layout; true also when another workstation did it first.
    bool create() override;
    // Keys and triggers are rebuilt inside one transaction, and the records are not touched: no copy.
    bool keepCopy(std::string& name) override {
        name.clear();
        return true;
    }
    // Puts back every key and trigger the table should have.
    bool rebuildKeys() override;
    bool isOpen() const override { return open_; }
    bool readOnly() const override { return readOnly_; }
    void close();

    // The last failure: its kind, what it reads as (number 90: the server's message in driverText,
    // driverCode the SQLSTATE), and the server's SQLSTATE (five characters; empty when none).
    StoreStatus lastStatus() const override { return lastStatus_; }
    const FileError& lastError() const override { return lastError_; }
    const std::string& lastSqlState() const { return lastSqlState_; }

    // A write transaction (read committed) holding one lock per file, taken in the order of FileId so
    // that two workstations never wait for each other in a circle. Fails with Busy when a file stays
    // held for the lock wait. The first form takes this file, and the orders once related.
    bool begin() override;
    bool begin(std::initializer_list<FileId> files) override;
    // Numbering needs no lock on the file: begin({}), lockNumbering(), highest(), insert(), commit().
    // A statement of its own, so that the highest number is read after the lock is granted.
    bool lockNumbering() override;
    // A failed commit leaves the transaction to be rolled back.
    bool commit() override;
    void rollback() override;
    // Begun and not yet committed or rolled back, also when the server has already ended it.
    bool inTransaction() const { return inTransaction_; }

    int remove(std::int64_t position) override;
    StoreStatus highest(KeyId key, std::int64_t& value) override;

    // The payee file's transactions take the orders' lock too; the orders table must exist.
    bool relateOrders() override;
    StoreStatus anyOrderOf(std::int64_t payee) override;
    int moveOrders(std::int64_t oldPayee, std::int64_t newPayee) override;

    // The server process serving this store (0 when not connected).
    int serverProcess() const;

    struct Params;

private:
    DORV_RECORD_STORE_ENGINE

    struct Result;
    bool connected();
    bool connect();
    void disconnect();
    Result run(int slot, const std::function<std::string()>& sql, const Params& params);
    Result runText(const std::string& sql, const Params& params);
    bool exec(const std::string& sql);
    void fail(const PGresult* result);
    void failWith(StoreStatus status, FileError error, std::string sqlState);
    bool checkKeys(bool& damaged);
    bool startWith(const std::string& script);
    bool startPending();
    bool layOut(bool create);
    bool beginLayout();
    // Commits when ok, else rolls back; ok when committed.
    bool commitLayout(bool ok);
    bool upgradeLayout();
    bool readAbsentColumns();
    // Fails a write with the reader's refusal when the table lacks some of the record's columns.
    bool refuseLacking();
    // Rows that passed a filter on some of their columns, read whole in the order given.
    template <typename Row>
    bool readPassing(const std::vector<std::int64_t>& positions, const FieldFilter<decltype(Row::record)>& filter,
                     int& remaining, std::vector<Row>& out);
    // The prepared statement of a key's query reading only the columns in mask, with the conditions
    // whose shape is given (see keptShape).
    int leanSlot(KeyId key, int variant, std::uint32_t mask, const std::string& shape);

    FileId file_;
    ServerOptions options_;
    PGconn* conn_ = nullptr;
    bool open_ = false;
    bool readOnly_ = false;
    bool ordersRelated_ = false;
    bool inTransaction_ = false;
    bool beginPending_ = false; // begin({}) sent nothing yet
    std::uint32_t absent_ = 0;  // fields of the record whose columns a table of an earlier layout lacks
    bool utf8Server_ = false;   // the database keeps its texts in UTF-8, as the filter's conditions speak of them
    std::vector<bool> prepared_;
    std::map<std::string, int> leanSlots_;
    StoreStatus lastStatus_ = StoreStatus::Done;
    FileError lastError_;
    std::string lastSqlState_;
};

// The SQLSTATE of a failure as the error numbers of the locale table; 90 for those we have no number
// for (shown with the server's message and the SQLSTATE).
int errorNumberOfSqlState(std::string_view sqlState);
// Failures worth another attempt.
StoreStatus statusOfSqlState(std::string_view sqlState);

} // namespace dorv
