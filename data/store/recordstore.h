#pragma once
// The contract's calls for each record, handed to an engine's templates of one name each, so an
// engine writes its record code once for both files:
//   template <typename Record> StoreStatus readRecord(std::int64_t, StoredRow<Record>&);
//   template <typename Record> bool insertRecord(const Record&, std::int64_t&);
//   template <typename Record> int updateRecord(std::int64_t, std::int64_t, const Record&, const Record*);
//   template <typename Row> StoreStatus fetchRows(KeyId, Seek, const KeyValue&, std::int64_t, int,
//                                                 const FieldFilter<decltype(Row::record)>&, std::vector<Row>&);
#include <cstdint>
#include <vector>

#include "data/store/store.h"

namespace dorv {

template <typename Engine>
class RecordStore : public Store {
public:
    StoreStatus readAt(std::int64_t position, StoredRow<DorvenkiRecord>& row) override { return engine().readRecord(position, row); }
    StoreStatus readAt(std::int64_t position, StoredRow<DataFileRecord>& row) override { return engine().readRecord(position, row); }
    bool insert(const DorvenkiRecord& record, std::int64_t& position) override { return engine().insertRecord(record, position); }
    bool insert(const DataFileRecord& record, std::int64_t& position) override { return engine().insertRecord(record, position); }
    int update(std::int64_t position, std::int64_t expectedVersion, const DorvenkiRecord& record,
               const DorvenkiRecord* asRead = nullptr) override {
        return engine().updateRecord(position, expectedVersion, record, asRead);
    }
    int update(std::int64_t position, std::int64_t expectedVersion, const DataFileRecord& record,
               const DataFileRecord* asRead = nullptr) override {
        return engine().updateRecord(position, expectedVersion, record, asRead);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DorvenkiRecord>& filter, std::vector<PageRow<DorvenkiRecord>>& out) override {
        return engine().fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DataFileRecord>& filter, std::vector<PageRow<DataFileRecord>>& out) override {
        return engine().fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DorvenkiRecord>& filter, std::vector<StoredRow<DorvenkiRecord>>& out) override {
        return engine().fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<DataFileRecord>& filter, std::vector<StoredRow<DataFileRecord>>& out) override {
        return engine().fetchRows(key, seek, value, position, count, filter, out);
    }

private:
    Engine& engine() { return static_cast<Engine&>(*this); }
};

// In the engine's own source, after its templates: every record's code of the engine, made there.
#define DORV_RECORD_STORE(Engine)                                                                              \
    template StoreStatus Engine::readRecord(std::int64_t, StoredRow<DorvenkiRecord>&);                        \
    template StoreStatus Engine::readRecord(std::int64_t, StoredRow<DataFileRecord>&);                        \
    template bool Engine::insertRecord(const DorvenkiRecord&, std::int64_t&);                                 \
    template bool Engine::insertRecord(const DataFileRecord&, std::int64_t&);                                 \
    template int Engine::updateRecord(std::int64_t, std::int64_t, const DorvenkiRecord&, const DorvenkiRecord*); \
    template int Engine::updateRecord(std::int64_t, std::int64_t, const DataFileRecord&, const DataFileRecord*); \
    DORV_RECORD_STORE_FETCH(Engine, PageRow<DorvenkiRecord>)                                                   \
    DORV_RECORD_STORE_FETCH(Engine, PageRow<DataFileRecord>)                                                   \
    DORV_RECORD_STORE_FETCH(Engine, StoredRow<DorvenkiRecord>)                                                 \
    DORV_RECORD_STORE_FETCH(Engine, StoredRow<DataFileRecord>)                                                 \
    template class RecordStore<Engine>;
#define DORV_RECORD_STORE_FETCH(Engine, Row)                                                                   \
    template StoreStatus Engine::fetchRows(KeyId, Seek, const KeyValue&, std::int64_t, int,                    \
                                           const FieldFilter<decltype(Row::record)>&, std::vector<Row>&);

} // namespace dorv
