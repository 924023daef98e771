#include "data/store/store.h"

#include <sqlite3.h>
#include <type_traits>

#include "data/dictionary.h"
#include "data/store/recordcolumns.h"
#include "data/store/postgres/pgstore.h"
#include "data/store/sqlite/sqliteerrors.h"
#include "data/store/sqlite/sqlitestore.h"

namespace dorv {
namespace {

// A local file's answers in the terms every store gives.
StoreStatus statusOf(int code) {
    if (code == SQLITE_ROW) return StoreStatus::Row;
    if (code == SQLITE_DONE) return StoreStatus::Done;
    if (isBusy(code)) return StoreStatus::Busy;
    if (isUniqueClash(code)) return StoreStatus::Duplicate;
    return StoreStatus::Failed;
}
StoreStatus statusOf(StoreStatus status) { return status; }

// One engine's file behind the contract; the engines differ only in how the relation and the locks
// are reached.
template <typename Engine>
class EngineStore final : public Store {
public:
    template <typename... Args>
    explicit EngineStore(std::string ordersPath, Args&&... args)
        : engine_(std::forward<Args>(args)...), ordersPath_(std::move(ordersPath)) {}

    FileId file() const override { return engine_.file(); }
    StoreOpen open(bool writable) override { return engine_.open(writable); }
    bool create() override { return engine_.create(); }
    bool rebuildKeys() override { return engine_.rebuildKeys(); }
    bool isOpen() const override { return engine_.isOpen(); }
    bool readOnly() const override { return engine_.readOnly(); }

    StoreStatus lastStatus() const override {
        if constexpr (std::is_same_v<Engine, KeyedFile>) return statusOf(engine_.lastCode() ? engine_.lastCode() : SQLITE_ERROR);
        else return engine_.lastStatus();
    }
    const FileError& lastError() const override { return engine_.lastError(); }

    bool begin() override { return engine_.begin(); }
    bool begin(std::initializer_list<FileId> files) override {
        // A local file's write transaction always holds the whole file and the attached orders.
        if constexpr (std::is_same_v<Engine, KeyedFile>) return (void)files, engine_.begin();
        else return engine_.begin(files);
    }
    bool lockNumbering() override {
        // Writers of a local file follow one another: the transaction is the lock.
        if constexpr (std::is_same_v<Engine, KeyedFile>) return true;
        else return engine_.lockNumbering();
    }
    bool commit() override { return engine_.commit(); }
    void rollback() override { engine_.rollback(); }

    StoreStatus readAt(std::int64_t position, StoredRow<DorvenkiRecord>& row) override {
        return statusOf(engine_.readAt(position, row));
    }
    StoreStatus readAt(std::int64_t position, StoredRow<DataFileRecord>& row) override {
        return statusOf(engine_.readAt(position, row));
    }
    bool insert(const DorvenkiRecord& record, std::int64_t& position) override { return engine_.insert(record, position); }
    bool insert(const DataFileRecord& record, std::int64_t& position) override { return engine_.insert(record, position); }
    int update(std::int64_t position, std::int64_t expectedVersion, const DorvenkiRecord& record,
               const DorvenkiRecord* asRead) override {
        return engine_.update(position, expectedVersion, record, asRead);
    }
    int update(std::int64_t position, std::int64_t expectedVersion, const DataFileRecord& record,
               const DataFileRecord* asRead) override {
        return engine_.update(position, expectedVersion, record, asRead);
    }
    int remove(std::int64_t position) override { return engine_.remove(position); }
    StoreStatus highest(KeyId key, std::int64_t& value) override { return statusOf(engine_.highest(key, value)); }

    bool relateOrders() override {
        if constexpr (std::is_same_v<Engine, KeyedFile>) return engine_.attachOrders(ordersPath_);
        else return engine_.relateOrders();
    }
    StoreStatus anyOrderOf(std::int64_t payee) override { return statusOf(engine_.anyOrderOf(payee)); }
    int moveOrders(std::int64_t oldPayee, std::int64_t newPayee) override { return engine_.moveOrders(oldPayee, newPayee); }

    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DorvenkiRecord>& filter, std::vector<PageRow<DorvenkiRecord>>& out) override {
        return fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DataFileRecord>& filter, std::vector<PageRow<DataFileRecord>>& out) override {
        return fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DorvenkiRecord>& filter, std::vector<StoredRow<DorvenkiRecord>>& out) override {
        return fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DataFileRecord>& filter, std::vector<StoredRow<DataFileRecord>>& out) override {
        return fetchRows(key, seek, value, position, count, filter, out);
    }

private:
    template <typename Row>
    StoreStatus fetchRows(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                          const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out) {
        return statusOf(engine_.template fetch<Row>(key, seek, value, position, count, filter, out));
    }

    Engine engine_;
    std::string ordersPath_; // a local payee file reaches the orders by attaching their file
};

std::string pathIn(const std::string& folder, FileId file) { return folder + "/" + fileInfo(file).label + ".DAT"; }

// The value of the field the key orders by, or of the sort-key column when it orders by that.
template <typename Record>
KeyValue keyValueFor(KeyId key, const Record& r) {
    KeyValue v;
    const std::string_view column = keyInfo(key).column;
    if (const char* sortKey = sortKeyColumn<Record>(); sortKey && column == sortKey) {
        v.isBytes = true;
        v.bytes = sortKeyOf(r);
        return v;
    }
    forEachField<Record>([&](int, const auto& f) {
        if constexpr (!isTextField<decltype(f)>)
            if (column == f.name) v.number = static_cast<std::int64_t>(r.*f.member);
    });
    return v;
}

} // namespace

KeyValue keyValueOf(KeyId key, const DorvenkiRecord& r) { return keyValueFor(key, r); }
KeyValue keyValueOf(KeyId key, const DataFileRecord& r) { return keyValueFor(key, r); }

StoreFactory localFiles(std::string folder) {
    return [folder = std::move(folder)](FileId file) -> std::unique_ptr<Store> {
        return std::make_unique<EngineStore<KeyedFile>>(pathIn(folder, FileId::Dorvenki), file, pathIn(folder, file));
    };
}

StoreFactory databaseServer(ServerOptions options) {
    return [options = std::move(options)](FileId file) -> std::unique_ptr<Store> {
        return std::make_unique<EngineStore<PgStore>>(std::string(), file, options);
    };
}

} // namespace dorv
