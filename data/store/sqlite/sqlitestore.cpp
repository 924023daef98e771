#include "data/store/sqlite/sqlitestore.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <chrono>
#include <random>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/cp1251.h"
#include "data/store/recordcolumns.h"
#include "data/store/sqlite/sqliteerrors.h"

namespace dorv {
namespace {

void bindText(sqlite3_stmt* st, int i, std::string_view cp1251Text) {
    std::string utf8 = toUtf8(cp1251Text);
    sqlite3_bind_text(st, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// A value as a result column gives it, or as the filter function's argument gives the same column:
// both go through one conversion, so a row tests as it reads.
struct ColumnValue {
    sqlite3_stmt* st;
    int i;
    const unsigned char* text() const { return sqlite3_column_text(st, i); }
    int bytes() const { return sqlite3_column_bytes(st, i); }
    std::int64_t number() const { return sqlite3_column_int64(st, i); }
};
struct ArgumentValue {
    sqlite3_value* v;
    const unsigned char* text() const { return sqlite3_value_text(v); }
    int bytes() const { return sqlite3_value_bytes(v); }
    std::int64_t number() const { return sqlite3_value_int64(v); }
};

// UTF-8 value to a Windows-1251 field, without a heap allocation: this runs for every column of
// every row a list shows.
template <typename Value, std::size_t N>
void readText(const Value& value, FixedString<N>& out) {
    const auto* p = reinterpret_cast<const char*>(value.text());
    const auto size = static_cast<std::size_t>(value.bytes());
    char buf[N];
    out.assign(std::string_view(buf, cp1251Into(std::string_view(p ? p : "", size), buf, N)));
}

// Parameters: the fields, then the sort key, then the position and the version an update expects.
template <typename Record>
struct Layout {
    static constexpr int keyParameter = Record::fieldCount + 1;
    static constexpr int positionParameter = keyParameter + 1;
    static constexpr int versionParameter = positionParameter + 1;

    static const char* table() { return fileInfo(fileOf<Record>()).table; }
    // What every read takes: the fields the file lacks read as empty.
    static std::string columns(std::uint32_t absent) { return "rowid, version, " + readColumns<Record>(absent, asNamed); }
    static std::string keyColumn(const std::string& before, const std::string& after) {
        return sortKeyColumn<Record>() ? before + sortKeyColumn<Record>() + after : std::string();
    }
    static std::string parameter(int i) { return "?" + std::to_string(i); }
    static const std::string& insert() {
        static const std::string s =
            std::string("INSERT INTO ") + table() + "(" + columnNames<Record>(asNamed) +
            keyColumn(", ", "") + ", version) VALUES(" + eachColumn<Record>([](int i, const FieldInfo&) { return parameter(i); }) +
            (sortKeyColumn<Record>() ? ", " + parameter(keyParameter) : "") + ", 0)";
        return s;
    }
    // A field's assignment in an update, and the sort key's after the name it is made from.
    static std::string assignment(int field) {
        const int i = field + 1;
        std::string s = std::string(Record::fields[static_cast<std::size_t>(field)].name) + " = " + parameter(i);
        if (field == RecordTraits<Record>::sortKey.field) s += keyColumn(", ", " = " + parameter(keyParameter));
        return s;
    }
    static std::string updateTail() {
        return " WHERE rowid = " + parameter(positionParameter) + " AND (" + parameter(versionParameter) +
               " < 0 OR version = " + parameter(versionParameter) + ")";
    }
    static const std::string& update() {
        static const std::string s = std::string("UPDATE ") + table() + " SET " +
                                     eachColumn<Record>([](int i, const FieldInfo&) { return assignment(i - 1); }) +
                                     ", version = version + 1" + updateTail();
        return s;
    }
    static void bind(sqlite3_stmt* st, const Record& r) {
        forEachField<Record>([&](int i, const auto& f) {
            if constexpr (isTextField<decltype(f)>) bindText(st, i + 1, (r.*f.member).text());
            else sqlite3_bind_int64(st, i + 1, static_cast<std::int64_t>(r.*f.member));
        });
        if (sortKeyColumn<Record>()) {
            std::string key = sortKeyOf(r);
            sqlite3_bind_blob(st, keyParameter, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        }
    }
    template <typename Value, typename Field>
    static void read(const Value& value, const Field& f, Record& r) {
        auto& member = r.*f.member;
        if constexpr (isTextField<Field>) readText(value, member);
        else member = static_cast<std::remove_reference_t<decltype(member)>>(value.number());
    }
    template <typename Field>
    static void read(sqlite3_stmt* st, const Field& f, int c, Record& r) { read(ColumnValue{st, c}, f, r); }
};

// The fields follow the position and the version.
template <typename Record>
void readColumns(sqlite3_stmt* st, Record& r) {
    forEachField<Record>([&](int i, const auto& f) { Layout<Record>::read(st, f, i + 2, r); });
}

enum Slot { SlotReadAt, SlotInsert, SlotUpdate, SlotRemove, SlotAnyOrder, SlotMoveOrders, SlotBegin, SlotCommit,
            SlotRollback, SlotUnmark, SlotCount };

// Variants of a key's statements.
enum Variant { VFirst, VLast, VTieAfter, VGt, VTieBefore, VLt, VGe, VLe, VEq, VHighest, VariantCount };

// test: a condition after the key's own, evaluated on the rows they leave.
template <typename Record>
std::string keySql(const KeyInfo& k, int variant, std::uint32_t absent, const std::string& test = {}) {
    std::string col = k.column;
    std::string head = "SELECT " + Layout<Record>::columns(absent) + " FROM " + Layout<Record>::table() +
                       " INDEXED BY " + k.index + " WHERE " + k.included;
    std::string asc = test + " ORDER BY " + col + ", rowid";
    std::string desc = test + " ORDER BY " + col + " DESC, rowid DESC";
    switch (variant) {
    case VFirst: return head + asc;
    case VLast: return head + desc;
    case VTieAfter: return head + " AND " + col + " = ?1 AND rowid > ?2" + asc;
    case VGt: return head + " AND " + col + " > ?1" + asc;
    case VTieBefore: return head + " AND " + col + " = ?1 AND rowid < ?2" + desc;
    case VLt: return head + " AND " + col + " < ?1" + desc;
    case VGe: return head + " AND " + col + " >= ?1" + asc;
    case VLe: return head + " AND " + col + " <= ?1" + desc;
    case VEq: return head + " AND " + col + " = ?1" + asc;
    case VHighest:
        return "SELECT " + col + " FROM " + Layout<Record>::table() + " INDEXED BY " + k.index + " WHERE " +
               k.included + " ORDER BY " + col + " DESC LIMIT 1";
    }
    return {};
}

// A filter that names its fields runs inside SQLite, as the function dorv_passes in the WHERE clause
// of the key's statement: SQLite hands it the named columns of each row the key leaves, so a row that
// fails is never stepped out, and one that passes is read as any other. The condition is a pointer
// bound to the statement under a type only this code uses: no value of it ever becomes SQL text.
constexpr const char* kConditionFunction = "dorv_passes";
constexpr const char* kConditionType = "dorvenka-row-condition";
constexpr int kConditionParameter = 3; // after the key value and the position

class RowCondition {
public:
    virtual bool passes(int count, sqlite3_value** values) = 0;
    // What the test threw, thrown again once SQLite has given the statement back.
    std::exception_ptr error;

protected:
    ~RowCondition() = default;
};

template <typename Record>
class NamedFieldsCondition final : public RowCondition {
public:
    NamedFieldsCondition(const FieldFilter<Record>& filter, std::uint32_t mask) : filter_(filter) {
        for (int i = 0; i < Record::fieldCount; ++i)
            if (mask >> i & 1) {
                fields_[static_cast<std::size_t>(count_)] = i;
                readers_[static_cast<std::size_t>(count_++)] = readers[static_cast<std::size_t>(i)];
            }
        for (const KeptCondition& k : filter.keptConditions())
            if (k.text && k.field >= 0 && k.field < Record::fieldCount && (mask >> k.field & 1))
                kept_.push_back({maskedColumn(mask, k.field) - 1, k.test, k.value,
                                 static_cast<std::size_t>(Record::fields[static_cast<std::size_t>(k.field)].width)});
    }
    // The values come in field order, as namedColumns names them.
    bool passes(int count, sqlite3_value** values) override {
        // A row a condition turns away on its stored text is gone before anything else is looked at.
        for (const Kept& k : kept_) {
            if (k.value >= count) continue;
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(values[k.value]));
            const auto size = static_cast<std::size_t>(sqlite3_value_bytes(values[k.value]));
            if (decideStoredText(k.test, k.needle, std::string_view(p ? p : "", size), k.width) == false) return false;
        }
        if (const auto& stored = filter_.storedTextTest()) {
            for (int i = 0; i < count && i < count_; ++i) {
                const ArgumentValue v{values[i]};
                const auto* p = reinterpret_cast<const char*>(v.text());
                texts_[static_cast<std::size_t>(fields_[static_cast<std::size_t>(i)])] =
                    std::string_view(p ? p : "", static_cast<std::size_t>(v.bytes()));
            }
            if (auto decided = stored(texts_.data())) return *decided;
        }
        for (int i = 0; i < count && i < count_; ++i) readers_[static_cast<std::size_t>(i)](ArgumentValue{values[i]}, probe_);
        return filter_(probe_);
    }

    // The function's arguments after the condition: the columns of the fields in mask, in field order.
    static std::string namedColumns(std::uint32_t mask, std::uint32_t absent) {
        return std::string(" AND ") + kConditionFunction + "(" +
               maskedColumns<Record>(Layout<Record>::parameter(kConditionParameter).c_str(), mask, absent, asNamed) + ")";
    }

private:
    using Reader = void (*)(const ArgumentValue&, Record&);
    template <std::size_t... I>
    static constexpr std::array<Reader, sizeof...(I)> readersOf(std::index_sequence<I...>) {
        return {[](const ArgumentValue& v, Record& r) { Layout<Record>::read(v, std::get<I>(RecordTraits<Record>::fields), r); }...};
    }
    static constexpr auto readers = readersOf(std::make_index_sequence<Record::fieldCount>());

    struct Kept {
        int value; // among the values passed
        KeptCondition::Test test;
        std::string_view needle; // the filter's own, which outlives the condition
        std::size_t width;
    };
    const FieldFilter<Record>& filter_;
    std::vector<Kept> kept_;
    std::array<Reader, Record::fieldCount> readers_{};
    std::array<int, Record::fieldCount> fields_{};
    int count_ = 0;
    std::array<std::string_view, Record::fieldCount> texts_{};
    // Fields the filter does not name keep their empty values, row after row.
    Record probe_;
};

void conditionFunction(sqlite3_context* context, int count, sqlite3_value** values) {
    // Kept beside the bound argument while SQLite keeps it (until the statement's run ends): looking the
    // pointer up by its type on every row costs more than many a condition.
    auto* condition = count > 0 ? static_cast<RowCondition*>(sqlite3_get_auxdata(context, 0)) : nullptr;
    if (!condition && count > 0) {
        condition = static_cast<RowCondition*>(sqlite3_value_pointer(values[0], kConditionType));
        if (condition) sqlite3_set_auxdata(context, 0, condition, nullptr);
    }
    if (!condition) return sqlite3_result_error(context, "dorv_passes: no condition bound", -1);
    // Nothing may unwind through SQLite's frames.
    try {
        sqlite3_result_int(context, condition->passes(count - 1, values + 1));
    } catch (...) {
        condition->error = std::current_exception();
        sqlite3_result_error(context, "dorv_passes: the condition failed", -1);
    }
}

// Not deterministic: a filter may count the rows it sees, so SQLite must call it for each row, once.
// Direct only: no view or trigger of a file may call it.
int registerConditionFunction(sqlite3* db) {
    return sqlite3_create_function_v2(db, kConditionFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                      conditionFunction, nullptr, nullptr, nullptr);
}

void bindKey(sqlite3_stmt* st, int i, const KeyValue& v) {
    if (v.isBytes)
        sqlite3_bind_blob(st, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(st, i, v.number);
}

// A local file's answers in the terms every store gives.
StoreStatus statusOf(int code) {
    if (code == SQLITE_ROW) return StoreStatus::Row;
    if (code == SQLITE_DONE) return StoreStatus::Done;
    if (isBusy(code)) return StoreStatus::Busy;
    if (isUniqueClash(code)) return StoreStatus::Duplicate;
    return StoreStatus::Failed;
}

// Resets a statement when its use ends, so no read lock outlives a call.
struct Use {
    sqlite3_stmt* st;
    ~Use() {
        if (st) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    }
};

// A statement prepared for one call only.
struct Owned {
    sqlite3_stmt* st;
    ~Owned() { sqlite3_finalize(st); }
};

// Waits for another user's lock for at most 2 seconds. Short, uneven sleeps: with the library's own
// handler (sleeps growing to 100 ms) a process writing without pause starves the other one.
int busyWait(void* slot, int count) {
    auto& busy = *static_cast<SqliteStore::Busy*>(slot);
    auto now = std::chrono::steady_clock::now();
    if (count == 0) busy.start = now;
    busy.lastWait = now;
    if (now - busy.start >= std::chrono::milliseconds(2000)) return 0;
    thread_local std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
    std::this_thread::sleep_for(std::chrono::microseconds(100 + jitter() % 500));
    return 1;
}

} // namespace

SqliteStore::SqliteStore(FileId file, std::string path) : file_(file), path_(std::move(path)) {}

StoreFactory localFiles(std::string folder) {
    return [folder = std::move(folder)](FileId file) -> std::unique_ptr<Store> {
        return std::make_unique<SqliteStore>(file, folder + "/" + fileInfo(file).label + ".DAT");
    };
}

StoreStatus SqliteStore::lastStatus() const { return statusOf(lastCode_ ? lastCode_ : SQLITE_ERROR); }

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() {
    for (auto* st : statements_) sqlite3_finalize(st);
    statements_.clear();
    for (auto*& st : keyStatements_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    for (auto& [id, st] : filteredStatements_) sqlite3_finalize(st);
    filteredStatements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    ordersAttached_ = false;
    readOnly_ = false;
    absent_ = 0;
}

int SqliteStore::fail(int code) {
    lastCode_ = db_ ? sqlite3_extended_errcode(db_) : code;
    if ((lastCode_ & 0xff) != (code & 0xff)) lastCode_ = code;
    lastError_ = fileErrorOf(lastCode_, db_ ? sqlite3_system_errno(db_) : 0,
                             db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    return code;
}

bool SqliteStore::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    return true;
}

sqlite3_stmt* SqliteStore::statement(int slot, const char* sql) {
    return statement(slot, [sql] { return std::string(sql); });
}

sqlite3_stmt* SqliteStore::statement(int slot, const std::function<std::string()>& sql) {
    if (statements_.size() < SlotCount) statements_.resize(SlotCount, nullptr);
    sqlite3_stmt*& st = statements_[static_cast<std::size_t>(slot)];
    if (!st) {
        int rc = sqlite3_prepare_v3(db_, sql().c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
            st = nullptr;
        }
    }
    return st;
}

sqlite3_stmt* SqliteStore::keyStatement(KeyId key, int variant) {
    sqlite3_stmt*& st = keyStatements_[static_cast<std::size_t>(static_cast<int>(key) * VariantCount + variant)];
    if (!st) {
        const KeyInfo& k = keyInfo(key);
        std::string sql = k.file == FileId::Dorvenki ? keySql<DorvenkiRecord>(k, variant, absent_)
                                                     : keySql<DataFileRecord>(k, variant, absent_);
        int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
            st = nullptr;
        }
    }
    return st;
}

sqlite3_stmt* SqliteStore::filteredStatement(KeyId key, int variant, std::uint32_t mask) {
    const std::uint64_t id = (static_cast<std::uint64_t>(static_cast<int>(key) * VariantCount + variant) << 32) | mask;
    if (auto it = filteredStatements_.find(id); it != filteredStatements_.end()) return it->second;
    const KeyInfo& k = keyInfo(key);
    std::string sql = k.file == FileId::Dorvenki
                          ? keySql<DorvenkiRecord>(k, variant, absent_, NamedFieldsCondition<DorvenkiRecord>::namedColumns(mask, absent_))
                          : keySql<DataFileRecord>(k, variant, absent_, NamedFieldsCondition<DataFileRecord>::namedColumns(mask, absent_));
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        return nullptr;
    }
    filteredStatements_[id] = st;
    return st;
}

SqliteStore::Open SqliteStore::open(bool writable) {
    close();
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0 && errno == ENOENT) return Open::Missing;
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        int sysErrno = db_ ? sqlite3_system_errno(db_) : 0;
        close();
        if ((rc & 0xff) == SQLITE_CANTOPEN && (sysErrno == EACCES || sysErrno == EPERM)) return Open::Denied;
        return Open::Failed;
    }
    if (writable && sqlite3_db_readonly(db_, "main") == 1) {
        fail(SQLITE_READONLY);
        close();
        return Open::Denied;
    }
    readOnly_ = !writable;
    sqlite3_busy_handler(db_, busyWait, &busy_);
    sqlite3_extended_result_codes(db_, 1);
    if (rc = registerConditionFunction(db_); rc != SQLITE_OK) return fail(rc), close(), Open::Failed;
    // No memory map: each opening would fault in afresh the scattered pages of its first page (half a
    // millisecond at a million payees), and the mapped pages would stay resident.
    if (!exec("PRAGMA synchronous = FULL")) return unreadable();

    // The header tells whose layout this is; reading it is also where a non-database shows.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT (SELECT application_id FROM pragma_application_id), "
                                 "(SELECT user_version FROM pragma_user_version), "
                                 "(SELECT count(*) FROM sqlite_master)", -1, &st, nullptr);
    std::int64_t appId = 0, layout = 0, objects = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            appId = sqlite3_column_int64(st, 0);
            layout = sqlite3_column_int64(st, 1);
            objects = sqlite3_column_int64(st, 2);
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc), unreadable();
    const FileInfo& fi = fileInfo(file_);
    if (appId == 0 && layout == 0 && objects == 0) {
        // Created by someone who never got to lay it out (or an empty file): ours to lay out.
        if (readOnly_ || !createLayout()) {
            if (readOnly_) lastError_ = FileError{kErrorWrongLayout};
            close();
            return Open::Failed;
        }
        layout = fi.layout;
    } else if (appId != kApplicationId || layout < fi.oldestLayout || layout > fi.layout) {
        lastCode_ = SQLITE_MISMATCH;
        lastError_ = FileError{kErrorWrongLayout};
        close();
        return Open::Failed;
    }
    if (!readOnly_ && !exec("PRAGMA journal_mode = DELETE")) return close(), Open::Failed;
    if (layout != fi.layout && !readOnly_) {
        if (!upgradeLayout()) return close(), Open::Failed;
        layout = fi.layout;
    }
    // A file of an earlier layout that cannot be written is read as it is, without the columns it lacks.
    currentLayout_ = layout == fi.layout;
    if (!currentLayout_) {
        const std::vector<std::string> present = tableColumns(fi.table);
        if (present.empty()) return close(), Open::Failed;
        absent_ = file_ == FileId::DataFile ? absentFields<DataFileRecord>(present, asNamed)
                                            : absentFields<DorvenkiRecord>(present, asNamed);
    }

    // Keys someone dropped or redefined with another tool count as damaged keys.
    if (Open keys = checkKeys(); keys != Open::Ok) return keys;
    // Best effort: a file another user holds keeps its stale keys until the next opening.
    if (file_ == FileId::DataFile && !readOnly_) refreshNameKeys();
    return Open::Ok;
}

bool SqliteStore::create() {
    close();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        close();
        // The library's last system error comes from a read-only retry ("not found"); the folder tells
        // the real reason.
        std::string folder = path_.substr(0, path_.find_last_of('/') + 1);
        if ((rc & 0xff) == SQLITE_CANTOPEN && ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK, AT_EACCESS) != 0)
            lastError_ = FileError{errno == ENOENT ? kErrorPathMissing : kErrorDenied};
        return false;
    }
    sqlite3_busy_handler(db_, busyWait, &busy_);
    sqlite3_extended_result_codes(db_, 1);
    bool ok = exec("PRAGMA synchronous = FULL") && createLayout();
    close();
    return ok;
}

bool SqliteStore::begin() {
    sqlite3_stmt* st = statement(SlotBegin, "BEGIN IMMEDIATE");
    if (!st) return false;
    Use use{st};
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    return true;
}

bool SqliteStore::commit() {
    sqlite3_stmt* st = statement(SlotCommit, "COMMIT");
    if (!st) return false;
    Use use{st};
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    // While another user is writing too, leave the lock free for a moment after each commit, so
    // neither of two busy writers waits out the other's 2 seconds.
    if (std::chrono::steady_clock::now() - busy_.lastWait < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::microseconds(400));
    return true;
}

void SqliteStore::rollback() {
    if (!inTransaction()) return;
    sqlite3_stmt* st = statement(SlotRollback, "ROLLBACK");
    if (!st) return;
    Use use{st};
    sqlite3_step(st);
}

// A local file's write transaction always holds the whole file and the attached orders.
bool SqliteStore::begin(std::initializer_list<FileId>) { return begin(); }

bool SqliteStore::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

// A file of an earlier layout is open only for reading: a write is refused as the library refuses
// it there, before its statement could name a column the file lacks.
bool SqliteStore::refuseLacking() {
    if (!absent_) return false;
    fail(SQLITE_READONLY);
    return true;
}

bool SqliteStore::unmarkName(std::int64_t position) {
    if (file_ != FileId::DataFile || !currentLayout_) return true;
    sqlite3_stmt* st = statement(SlotUnmark, "DELETE FROM DATAFILE_STALE WHERE ROW_ID = ?1");
    if (!st) return false;
    Use use{st};
    sqlite3_bind_int64(st, 1, position);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    return true;
}

template <typename Record>
int SqliteStore::readAtCode(std::int64_t position, StoredRow<Record>& row) {
    sqlite3_stmt* st = statement(SlotReadAt, [this] {
        return "SELECT " + Layout<Record>::columns(absent_) + " FROM " + Layout<Record>::table() + " WHERE rowid = ?1";
    });
    if (!st) return lastCode_ ? lastCode_ : SQLITE_ERROR;
    Use use{st};
    sqlite3_bind_int64(st, 1, position);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        row.position = sqlite3_column_int64(st, 0);
        row.version = sqlite3_column_int64(st, 1);
        readColumns(st, row.record);
        return rc;
    }
    if (rc != SQLITE_DONE) fail(rc);
    return rc;
}

template <typename Record>
bool SqliteStore::insertRecord(const Record& record, std::int64_t& position) {
    if (refuseLacking()) return false;
    sqlite3_stmt* st = statement(SlotInsert, Layout<Record>::insert().c_str());
    if (!st) return false;
    Use use{st};
    Layout<Record>::bind(st, record);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    position = sqlite3_last_insert_rowid(db_);
    return unmarkName(position);
}

template <typename Record>
int SqliteStore::updateRecord(std::int64_t position, std::int64_t expectedVersion, const Record& record, const Record* asRead) {
    if (refuseLacking()) return -1;
    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* own = nullptr;
    if (!asRead) {
        st = statement(SlotUpdate, Layout<Record>::update().c_str());
    } else {
        // Parameters keep the numbers of the full write, so one bind serves both.
        std::string sql = std::string("UPDATE ") + Layout<Record>::table() + " SET version = version + 1";
        for (int i = 0; i < Record::fieldCount; ++i)
            if (record.fieldText(i) != asRead->fieldText(i)) sql += ", " + Layout<Record>::assignment(i);
        sql += Layout<Record>::updateTail();
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &own, nullptr);
        if (rc != SQLITE_OK) return fail(rc), -1;
        st = own;
    }
    if (!st) return -1;
    Use use{own ? nullptr : st};
    Owned owned{own};
    Layout<Record>::bind(st, record);
    sqlite3_bind_int64(st, Layout<Record>::positionParameter, position);
    sqlite3_bind_int64(st, Layout<Record>::versionParameter, expectedVersion);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), -1;
    int changed = sqlite3_changes(db_);
    if (changed == 1 && !unmarkName(position)) return -1;
    return changed;
}

int SqliteStore::remove(std::int64_t position) {
    sqlite3_stmt* st = statement(SlotRemove, file_ == FileId::DataFile ? "DELETE FROM DATAFILE WHERE rowid = ?1"
                                                                        : "DELETE FROM DORVENKI WHERE rowid = ?1");
    if (!st) return -1;
    Use use{st};
    sqlite3_bind_int64(st, 1, position);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), -1;
    return sqlite3_changes(db_);
}

StoreStatus SqliteStore::highest(KeyId key, std::int64_t& value) {
    sqlite3_stmt* st = keyStatement(key, VHighest);
    if (!st) return lastStatus();
    Use use{st};
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    else if (rc != SQLITE_DONE) fail(rc);
    return statusOf(rc);
}

bool SqliteStore::relateOrders() {
    return attachOrders(path_.substr(0, path_.find_last_of('/') + 1) + fileInfo(FileId::Dorvenki).label + ".DAT");
}

bool SqliteStore::attachOrders(const std::string& ordersPath) {
    if (ordersAttached_) return true;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS dor", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, ordersPath.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    // A BEGIN prepared before the attach locks only the files there were then; the next one must hold
    // the orders too, or a payee could be removed while another user adds an order naming it.
    if (statements_.size() > SlotBegin) {
        sqlite3_finalize(statements_[SlotBegin]);
        statements_[SlotBegin] = nullptr;
    }
    ordersAttached_ = exec("PRAGMA dor.synchronous = FULL");
    if (ordersAttached_ && !readOnly_) exec("PRAGMA dor.journal_mode = DELETE");
    return ordersAttached_;
}

StoreStatus SqliteStore::anyOrderOf(std::int64_t payee) {
    sqlite3_stmt* st = statement(SlotAnyOrder, "SELECT 1 FROM dor.DORVENKI INDEXED BY DOR_ONPOLUCH "
                                               "WHERE POLUCHATEL_ID <> 0 AND POLUCHATEL_ID = ?1 LIMIT 1");
    if (!st) return lastStatus();
    Use use{st};
    sqlite3_bind_int64(st, 1, payee);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc);
    return statusOf(rc);
}

int SqliteStore::moveOrders(std::int64_t oldPayee, std::int64_t newPayee) {
    sqlite3_stmt* st = statement(SlotMoveOrders,
                                 "UPDATE dor.DORVENKI INDEXED BY DOR_ONPOLUCH SET POLUCHATEL_ID = ?2, "
                                 "version = version + 1 WHERE POLUCHATEL_ID <> 0 AND POLUCHATEL_ID = ?1");
    if (!st) return -1;
    Use use{st};
    sqlite3_bind_int64(st, 1, oldPayee);
    sqlite3_bind_int64(st, 2, newPayee);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), -1;
    return sqlite3_changes(db_);
}

template <typename Row>
int SqliteStore::stepRows(sqlite3_stmt* st, int& remaining,
                        const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out) {
    int rc;
    while (remaining > 0 && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row& row = out.emplace_back();
        row.position = sqlite3_column_int64(st, 0);
        if constexpr (requires { row.version; }) row.version = sqlite3_column_int64(st, 1);
        readColumns(st, row.record);
        if (filter && !filter(row.record)) {
            out.pop_back();
            continue;
        }
        --remaining;
    }
    if (remaining == 0) return SQLITE_DONE;
    if (rc != SQLITE_DONE) fail(rc);
    return rc;
}

template <typename Row>
int SqliteStore::fetchCode(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                           const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out) {
    if (count <= 0) return SQLITE_DONE;
    const bool unique = keyInfo(key).unique;
    int first = -1, second = -1;
    switch (seek) {
    case Seek::First: first = VFirst; break;
    case Seek::Last: first = VLast; break;
    case Seek::After: first = unique ? -1 : VTieAfter, second = VGt; break;
    case Seek::Before: first = unique ? -1 : VTieBefore, second = VLt; break;
    case Seek::AtLeast: first = VGe; break;
    case Seek::AtMost: first = VLe; break;
    case Seek::Equal: first = VEq; break;
    }
    using Record = decltype(Row::record);
    // A filter that names its fields is tested inside SQLite on their columns alone (see
    // dorv_passes); any other is tested here on every row read whole.
    const std::vector<int>* named = filter ? filter.fields() : nullptr;
    const std::uint32_t mask = named ? fieldMask<Record>(*named) : 0;
    std::optional<NamedFieldsCondition<Record>> condition;
    if (named) condition.emplace(filter, mask);
    const FieldFilter<Record> none;
    out.reserve(out.size() + static_cast<std::size_t>(count));
    int remaining = count;
    for (int variant : {first, second}) {
        if (variant < 0 || remaining == 0) continue;
        sqlite3_stmt* st = named ? filteredStatement(key, variant, mask) : keyStatement(key, variant);
        if (!st) return lastCode_ ? lastCode_ : SQLITE_ERROR;
        Use use{st};
        if (variant != VFirst && variant != VLast) bindKey(st, 1, value);
        if (variant == VTieAfter || variant == VTieBefore) sqlite3_bind_int64(st, 2, position);
        if (condition)
            sqlite3_bind_pointer(st, kConditionParameter, static_cast<RowCondition*>(&*condition), kConditionType, nullptr);
        int rc = stepRows<Row>(st, remaining, named ? none : filter, out);
        if (condition && condition->error) std::rethrow_exception(condition->error);
        if (rc != SQLITE_DONE) return blameKey(rc);
    }
    return SQLITE_DONE;
}

template <typename Record>
StoreStatus SqliteStore::readRecord(std::int64_t position, StoredRow<Record>& row) {
    return statusOf(readAtCode(position, row));
}

template <typename Row>
StoreStatus SqliteStore::fetchRows(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                                   const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out) {
    return statusOf(fetchCode(key, seek, value, position, count, filter, out));
}

DORV_RECORD_STORE(SqliteStore)

} // namespace dorv
