#pragma once
// What the file access layer asks of the place the data live: the two local files, or the tables of a
// database server shared by several workstations. Nothing here belongs to one engine: each store
// tells its failures as a status and an error of the locale table.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/errormanager.h"
#include "data/fileids.h"
#include "data/recorddescription.h"
#include "data/store/keyedview.h"

namespace dorv {

// What an operation came to: a row, no (more) rows, or the kind of failure the caller decides on
// (another user holds the file, a unique key clash, anything else). Unknown: a commit whose answer
// was lost with the connection, so it may have been done.
enum class StoreStatus { Row, Done, Busy, Duplicate, Failed, Unknown };

// What opening found.
enum class StoreOpen { Ok, Missing, Denied, KeysDamaged, Failed };

// Where a keyset query starts. After/Before continue from a row (key value and position).
enum class Seek { First, Last, After, Before, AtLeast, AtMost, Equal };

// A key's value: a number, or the stored sort-key bytes of the name key.
struct KeyValue {
    bool isBytes = false;
    std::int64_t number = 0;
    std::string bytes;
    bool isZero() const { return !isBytes && number == 0; }
};

KeyValue keyValueOf(KeyId key, const DorvenkiRecord& r);
KeyValue keyValueOf(KeyId key, const DataFileRecord& r);

// A row with the version it was read at, for change watching.
template <typename Record>
struct StoredRow : PageRow<Record> {
    std::int64_t version = 0;
};

class Store {
public:
    virtual ~Store() = default;

    virtual FileId file() const = 0;
    // An existing file; Missing when there is none.
    virtual StoreOpen open(bool writable) = 0;
    // A missing file, made empty with our layout; true also when another workstation did it first.
    virtual bool create() = 0;
    // Before a repair: a copy of the file as it is now, beside it, named in name (empty when the store
    // keeps none). False when it cannot be made; nothing may be repaired then.
    virtual bool keepCopy(std::string& name) = 0;
    // Puts back every key the file should have and rebuilds them all. A repair that fails leaves the
    // file as the copy holds it.
    virtual bool rebuildKeys() = 0;
    virtual bool isOpen() const = 0;
    virtual bool readOnly() const = 0;

    // The last failure: its kind and what it reads as.
    virtual StoreStatus lastStatus() const = 0;
    virtual const FileError& lastError() const = 0;

    // A write transaction that waits up to the lock wait (2 s) for the files named and fails with Busy
    // after it. The first form names this file, and the orders once related.
    virtual bool begin() = 0;
    virtual bool begin(std::initializer_list<FileId> files) = 0;
    // Inside a transaction: the lock under which the highest number is read and the next one stored.
    virtual bool lockNumbering() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;

    // Row, Done (no such record) or a failure.
    virtual StoreStatus readAt(std::int64_t position, StoredRow<DorvenkiRecord>& row) = 0;
    virtual StoreStatus readAt(std::int64_t position, StoredRow<DataFileRecord>& row) = 0;
    virtual bool insert(const DorvenkiRecord& record, std::int64_t& position) = 0;
    virtual bool insert(const DataFileRecord& record, std::int64_t& position) = 0;
    // Writes when the version still matches (any version when expectedVersion < 0). Rows changed, or
    // -1 on error. Given the record as it was read, only the fields that differ from it are written:
    // text the program cannot show stays as another tool wrote it.
    virtual int update(std::int64_t position, std::int64_t expectedVersion, const DorvenkiRecord& record,
                       const DorvenkiRecord* asRead = nullptr) = 0;
    virtual int update(std::int64_t position, std::int64_t expectedVersion, const DataFileRecord& record,
                       const DataFileRecord* asRead = nullptr) = 0;
    virtual int remove(std::int64_t position) = 0;
    // The highest value present in a key: Row, Done when the key is empty, or a failure.
    virtual StoreStatus highest(KeyId key, std::int64_t& value) = 0;

    // The payee file reaches the orders for the relation's rules; its transactions cover them too.
    virtual bool relateOrders() = 0;
    // Row when some order names the payee, Done when none, or a failure.
    virtual StoreStatus anyOrderOf(std::int64_t payee) = 0;
    // Gives every order of the old payee number the new one. Rows changed, or -1 on error.
    virtual int moveOrders(std::int64_t oldPayee, std::int64_t newPayee) = 0;

    // Rows in the seek's direction (descending for Last, Before and AtMost), at most count of those
    // that pass the filter (one that names its fields is tested on them alone). Done when all went well, otherwise
    // the failure; rows read so far stay in out.
    virtual StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                              const FieldFilter<DorvenkiRecord>& filter, std::vector<PageRow<DorvenkiRecord>>& out) = 0;
    virtual StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                              const FieldFilter<DataFileRecord>& filter, std::vector<PageRow<DataFileRecord>>& out) = 0;
    virtual StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                              const FieldFilter<DorvenkiRecord>& filter, std::vector<StoredRow<DorvenkiRecord>>& out) = 0;
    virtual StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                              const FieldFilter<DataFileRecord>& filter, std::vector<StoredRow<DataFileRecord>>& out) = 0;
};

// DORVENKI.DAT and DATAFILE.DAT in a folder.
StoreFactory localFiles(std::string folder);

// Connection settings of a database server shared by several workstations.
struct ServerOptions {
    std::string conninfo; // libpq connection string, UTF-8 (see storesettings.h)
    // How long a transaction waits for another workstation's lock on a file.
    std::chrono::milliseconds lockWait{2000};
    // A workstation that stops inside a transaction loses it (and its locks) after this long.
    std::chrono::milliseconds idleLimit{10000};
    std::chrono::milliseconds connectLimit{10000};
};

// Both files as tables of one database on a server.
StoreFactory databaseServer(ServerOptions options);

// A write transaction for a scope: committed only when told, rolled back when the scope ends without
// it. On a read-only file it does nothing, so each write there fails with the store's own error.
// File: a Store, or a store's own file.
template <typename File>
class WriteTransaction {
public:
    explicit WriteTransaction(File& file) : file_(file) {
        if (file_.readOnly()) started_ = true;
        else active_ = started_ = file_.begin();
    }
    // Waits only for the files named (none: numbering, which takes its own lock).
    WriteTransaction(File& file, std::initializer_list<FileId> files) : file_(file) {
        if (file_.readOnly()) started_ = true;
        else active_ = started_ = file_.begin(files);
    }
    ~WriteTransaction() { rollback(); }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // False when it could not start in time (the file's lastError tells why).
    bool started() const { return started_; }
    // False when the commit failed; the transaction is rolled back then.
    bool commit() {
        if (!active_) return started_;
        active_ = false;
        if (file_.commit()) return true;
        file_.rollback();
        return false;
    }
    // At once, before a message box, so no lock is held while the user reads it.
    void rollback() {
        if (!active_) return;
        active_ = false;
        file_.rollback();
    }

private:
    File& file_;
    bool active_ = false, started_ = false;
};

} // namespace dorv
