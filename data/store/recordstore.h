/*
 * Calls made through the Store interface reach an engine's code in two steps: a virtual call lands
 * in the override for its record type, which casts the object to the engine and calls a template
 * whose arguments are deduced. One layer of overrides per record type is stacked on Store, so an
 * engine inherits both sets by deriving from RecordStore. The layers hold no state and pass
 * arguments and results through unchanged. The two macros supply the engine's side: the first goes
 * inside the class, the second after the template bodies in its source.
 */
#pragma once
// The contract's calls for each record, handed to an engine's templates of one name each, so an
// engine writes its record code once for both files. The engine declares them in its class with
// DORV_RECORD_STORE_ENGINE and makes them in its source with DORV_RECORD_STORE.
#include <cstdint>
#include <vector>

#include "data/store/store.h"

namespace dorv {

// One record's calls over Base (Store, or the other record's calls).
template <typename Engine, typename Record, typename Base>
class RecordCalls : public Base {
public:
    using Base::fetch;
    using Base::insert;
    using Base::readAt;
    using Base::update;

    // The row's type alone selects the record, since the position is the same integer for both.
    StoreStatus readAt(std::int64_t position, StoredRow<Record>& row) override { return engine().readRecord(position, row); }
    bool insert(const Record& record, std::int64_t& position) override { return engine().insertRecord(record, position); }
    // A default argument comes from the static type of the call, so this one has to agree with the
    // base declaration, or the same call would mean different things through Store and through the
    // engine.
    int update(std::int64_t position, std::int64_t expectedVersion, const Record& record,
               const Record* asRead = nullptr) override {
        return engine().updateRecord(position, expectedVersion, record, asRead);
    }
    // Both fetch overloads end in the same fetchRows. Its Row is deduced from out alone, because
    // the filter's type is spelled with decltype, which takes no part in deduction.
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<Record>& filter, std::vector<PageRow<Record>>& out) override {
        return engine().fetchRows(key, seek, value, position, count, filter, out);
    }
    StoreStatus fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                      const FieldFilter<Record>& filter, std::vector<StoredRow<Record>>& out) override {
        return engine().fetchRows(key, seek, value, position, count, filter, out);
    }

private:
    // Unchecked at run time: it holds only because the engine names itself as the argument, as in
    // PgStore deriving from RecordStore<PgStore>. The engine's templates are private, hence the
    // friend declaration in the macro.
    Engine& engine() { return static_cast<Engine&>(*this); }
};

// An override hides the base's overloads of the same name, so the using lines in RecordCalls keep
// the inner layer's DorvenkiRecord calls visible beside those for DataFileRecord.
template <typename Engine>
class RecordStore : public RecordCalls<Engine, DataFileRecord, RecordCalls<Engine, DorvenkiRecord, Store>> {};

// In the engine's class: its record code, for the calls above.
#define DORV_RECORD_STORE_ENGINE                                                                              \
    template <typename, typename, typename>                                                                   \
    friend class RecordCalls;                                                                                 \
    template <typename Record>                                                                                \
    StoreStatus readRecord(std::int64_t position, StoredRow<Record>& row);                                    \
    template <typename Record>                                                                                \
    bool insertRecord(const Record& record, std::int64_t& position);                                          \
    template <typename Record>                                                                                \
    int updateRecord(std::int64_t position, std::int64_t expectedVersion, const Record& record,               \
                     const Record* asRead);                                                                   \
    template <typename Row>                                                                                   \
    StoreStatus fetchRows(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,      \
                          const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out);

// In the engine's source, after its templates: every record's code of the engine, made there.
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
    DORV_RECORD_STORE_FETCH(Engine, StoredRow<DataFileRecord>)
// Other sources see only the templates' declarations, so a row type without its line in the list
// above would fail at linking.
#define DORV_RECORD_STORE_FETCH(Engine, Row)                                                                   \
    template StoreStatus Engine::fetchRows(KeyId, Seek, const KeyValue&, std::int64_t, int,                    \
                                           const FieldFilter<decltype(Row::record)>&, std::vector<Row>&);

} // namespace dorv
