// The data files' layout as this program lays it out, its upgrade from the earlier layout, and finding
// and rebuilding damaged keys.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/cp1251.h"
#include "data/store/recordcolumns.h"
#include "data/store/sqlite/sqliteerrors.h"
#include "data/store/sqlite/sqlitestore.h"

namespace dorv {
namespace {

// The fields the first layout had. Those added since follow the version column, where adding a column
// to a stored table puts it, so a table given its new columns reads as one laid out afresh.
template <typename Record>
constexpr int firstLayoutFields = 0;
template <>
constexpr int firstLayoutFields<DataFileRecord> = 7;
template <>
constexpr int firstLayoutFields<DorvenkiRecord> = 13;

std::string fieldDeclaration(const FieldInfo& f) {
    return std::string(f.name) + (f.kind == FieldKind::String ? " TEXT NOT NULL DEFAULT ''" : " INTEGER NOT NULL DEFAULT 0");
}

// The columns after the position, as our layout declares them.
template <typename Record>
std::string columnDeclarations() {
    std::string s;
    for (int i = 0; i < firstLayoutFields<Record>; ++i)
        s += (i ? ", " : "") + fieldDeclaration(Record::fields[static_cast<std::size_t>(i)]);
    if (const char* key = sortKeyColumn<Record>()) s += std::string(", ") + key + " BLOB NOT NULL DEFAULT x''";
    s += ", version INTEGER NOT NULL DEFAULT 0";
    for (int i = firstLayoutFields<Record>; i < Record::fieldCount; ++i)
        s += ", " + fieldDeclaration(Record::fields[static_cast<std::size_t>(i)]);
    return s;
}

// What an upgrade copies: every column after the position that the earlier table has; the others
// start empty.
template <typename Record>
std::string copiedColumns(const std::vector<std::string>& present) {
    std::vector<std::string> ours;
    for (const FieldInfo& f : Record::fields) ours.push_back(f.name);
    if (const char* key = sortKeyColumn<Record>()) ours.push_back(key);
    ours.push_back("version");
    std::string s;
    for (const std::string& column : ours)
        if (std::find(present.begin(), present.end(), column) != present.end()) s += (s.empty() ? "" : ", ") + column;
    return s;
}

// A position is never given twice, so a position read once can only ever name that record.
std::string tableSql(FileId file) {
    return std::string("CREATE TABLE ") + fileInfo(file).table + "(ROW_ID INTEGER PRIMARY KEY AUTOINCREMENT, " +
           (file == FileId::DataFile ? columnDeclarations<DataFileRecord>() : columnDeclarations<DorvenkiRecord>()) + ")";
}

// What keeps the keys right besides the indexes, as the file stores it (compared on opening).
struct SchemaObject {
    const char* type;
    std::string name, sql;
};

std::string indexSql(const KeyInfo& k) {
    std::string sql = std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + k.index + " ON " +
                      fileInfo(k.file).table + "(" + k.column + ")";
    if (std::string_view(k.included) != "1") sql += std::string(" WHERE ") + k.included;
    return sql;
}

// In creation order: tables before the triggers that write them.
std::vector<SchemaObject> keyObjects(FileId file, bool withTriggers = true) {
    std::vector<SchemaObject> out;
    const std::string table = fileInfo(file).table;
    if (withTriggers) {
        if (file == FileId::DataFile) {
            // Rows whose name another tool may have written without its sort key; the opening puts
            // those keys right, so it never has to look at the other rows.
            out.push_back({"table", "DATAFILE_STALE", "CREATE TABLE DATAFILE_STALE(ROW_ID INTEGER PRIMARY KEY)"});
            const char* mark = " BEGIN INSERT INTO DATAFILE_STALE SELECT new.rowid WHERE NOT EXISTS "
                               "(SELECT 1 FROM DATAFILE_STALE WHERE ROW_ID = new.rowid); END";
            out.push_back({"trigger", "DATAFILE_added", std::string("CREATE TRIGGER DATAFILE_added AFTER INSERT ON DATAFILE") + mark});
            out.push_back({"trigger", "DATAFILE_renamed",
                           std::string("CREATE TRIGGER DATAFILE_renamed AFTER UPDATE OF NAME, NAME_KEY ON DATAFILE") + mark});
        }
        // Another tool's change that leaves the version as it was still counts as a change.
        out.push_back({"trigger", table + "_version",
                       "CREATE TRIGGER " + table + "_version AFTER UPDATE ON " + table +
                           " WHEN new.version = old.version BEGIN UPDATE " + table +
                           " SET version = old.version + 1 WHERE rowid = new.rowid; END"});
    }
    for (KeyId key : keysOf(file)) out.push_back({"index", keyInfo(key).index, indexSql(keyInfo(key))});
    return out;
}

} // namespace

// Keys someone dropped or redefined with another tool count as damaged keys, and so do keys whose pages
// cannot be read.
SqliteStore::Open SqliteStore::checkKeys() {
    std::size_t present = 0;
    const auto expected = keyObjects(file_, currentLayout_);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        close();
        return Open::Failed;
    }
    for (const SchemaObject& object : expected) {
        sqlite3_bind_text(st, 1, object.type, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, object.name.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT &&
            reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) == object.sql)
            ++present;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (present != expected.size() || !keysReadable()) return keysDamaged();
    return Open::Ok;
}

// The first statements that read the file's description are where an unreadable one shows.
SqliteStore::Open SqliteStore::unreadable() {
    if ((lastCode_ & 0xff) == SQLITE_CORRUPT && onlyKeysUnreadable()) return keysDamaged();
    close();
    return Open::Failed;
}

SqliteStore::Open SqliteStore::keysDamaged() {
    lastCode_ = SQLITE_CORRUPT_INDEX;
    lastError_ = FileError{kErrorKeysDamaged};
    return Open::KeysDamaged;
}

// The first and last entry of every key, read from the key alone: a key whose pages were overwritten
// shows here, for the cost of two short descents per key.
bool SqliteStore::keysReadable() {
    std::string sql = "SELECT 1";
    for (KeyId key : keysOf(file_)) {
        const KeyInfo& k = keyInfo(key);
        const std::string head = std::string(", (SELECT ") + k.column + " FROM " + fileInfo(file_).table +
                                 " INDEXED BY " + k.index + " WHERE " + k.included + " ORDER BY " + k.column;
        sql += head + " LIMIT 1)" + head + " DESC LIMIT 1)";
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return (rc & 0xff) != SQLITE_CORRUPT;
}

// A file whose description of the keys cannot be read at all, while the record table is ours as we
// laid it out: the keys can be built again from the records.
bool SqliteStore::onlyKeysUnreadable() {
    if (!exec("PRAGMA writable_schema = ON")) return false;
    const FileInfo& fi = fileInfo(file_);
    sqlite3_stmt* st = nullptr;
    bool tableWhole = false;
    if (sqlite3_prepare_v2(db_, "SELECT sql = ?2 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &st,
                           nullptr) == SQLITE_OK) {
        const std::string table = tableSql(file_);
        sqlite3_bind_text(st, 1, fi.table, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, table.c_str(), -1, SQLITE_STATIC);
        tableWhole = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    }
    sqlite3_finalize(st);
    std::int64_t appId = 0, layout = 0;
    for (auto [pragma, value] : {std::pair{"PRAGMA application_id", &appId}, std::pair{"PRAGMA user_version", &layout}}) {
        if (sqlite3_prepare_v2(db_, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            *value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    exec("PRAGMA writable_schema = OFF");
    currentLayout_ = true;
    return tableWhole && appId == kApplicationId && layout == fi.layout;
}

// Sort keys of the names marked as written by another tool; our own writes leave no mark.
bool SqliteStore::refreshNameKeys() {
    sqlite3_stmt* any = nullptr;
    bool marked = sqlite3_prepare_v2(db_, "SELECT 1 FROM DATAFILE_STALE LIMIT 1", -1, &any, nullptr) == SQLITE_OK &&
                  sqlite3_step(any) == SQLITE_ROW;
    sqlite3_finalize(any);
    if (!marked) return true;
    WriteTransaction transaction(*this);
    if (!transaction.started()) return false;
    sqlite3_stmt *scan = nullptr, *fix = nullptr, *unmark = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT s.ROW_ID, d.NAME FROM DATAFILE_STALE s LEFT JOIN DATAFILE d "
                                     "ON d.rowid = s.ROW_ID", -1, &scan, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "UPDATE DATAFILE SET NAME_KEY = ?2 WHERE rowid = ?1", -1, &fix, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM DATAFILE_STALE WHERE ROW_ID = ?1", -1, &unmark, nullptr);
    // Marks are removed after the scan: the key's own write marks the row again.
    std::vector<std::int64_t> rows;
    while (rc == SQLITE_OK && (rc = sqlite3_step(scan)) == SQLITE_ROW) {
        std::int64_t row = sqlite3_column_int64(scan, 0);
        rows.push_back(row);
        rc = SQLITE_OK;
        if (sqlite3_column_type(scan, 1) == SQLITE_NULL) continue; // deleted since
        FixedString<120> name;
        name = cp1251(std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(scan, 1)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(scan, 1))));
        std::string key = nameSortKey(name.text());
        sqlite3_bind_int64(fix, 1, row);
        sqlite3_bind_blob(fix, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(fix) != SQLITE_DONE) rc = sqlite3_errcode(db_);
        sqlite3_reset(fix);
    }
    for (std::size_t i = 0; (rc == SQLITE_OK || rc == SQLITE_DONE) && i < rows.size(); ++i) {
        sqlite3_bind_int64(unmark, 1, rows[i]);
        rc = sqlite3_step(unmark) == SQLITE_DONE ? SQLITE_DONE : sqlite3_errcode(db_);
        sqlite3_reset(unmark);
    }
    for (auto* st : {scan, fix, unmark}) sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return fail(rc), false;
    return transaction.commit();
}

bool SqliteStore::createKeyObjects() {
    bool ok = true;
    for (const SchemaObject& object : keyObjects(file_)) ok = ok && exec(object.sql.c_str());
    return ok;
}

bool SqliteStore::createLayout() {
    if (!exec("PRAGMA journal_mode = DELETE")) return false;
    WriteTransaction transaction(*this);
    if (!transaction.started()) return false;
    // Another process may have laid the file out while we waited for the lock.
    sqlite3_stmt* st = nullptr;
    std::int64_t objects = -1;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        objects = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (objects != 0) return objects > 0; // checked by the caller's next open
    return exec(tableSql(file_).c_str()) && createKeyObjects() && setLayoutMark() && transaction.commit();
}

bool SqliteStore::setLayoutMark() {
    // Pragmas take no parameters; both values are our own constants.
    return exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str()) &&
           exec(("PRAGMA user_version = " + std::to_string(fileInfo(file_).layout)).c_str());
}

std::vector<std::string> SqliteStore::tableColumns(const std::string& table) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        fail(rc);
        out.clear();
    } else if (out.empty()) {
        lastCode_ = SQLITE_MISMATCH;
        lastError_ = FileError{kErrorWrongLayout};
    }
    return out;
}

// A table that keeps its positions gets the columns it lacks, empty: the stored records stay where they
// are, whatever their number. The oldest layout let the library give a deleted record's position to
// the next new one: every record moves, at its position and version, into a table of our layout, with
// the columns the earlier table has. All in one transaction, so a failure leaves the file as it was.
bool SqliteStore::upgradeLayout() {
    WriteTransaction transaction(*this);
    if (!transaction.started()) return false;
    sqlite3_stmt* st = nullptr;
    std::int64_t layout = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        layout = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (layout == fileInfo(file_).layout) return true; // another user was first
    const std::string table = fileInfo(file_).table, old = table + "_EARLIER";
    const std::vector<std::string> present = tableColumns(table);
    if (present.empty()) return false;
    if (std::find(present.begin(), present.end(), "ROW_ID") != present.end()) {
        const std::uint32_t absent = file_ == FileId::DataFile ? absentFields<DataFileRecord>(present, asNamed)
                                                               : absentFields<DorvenkiRecord>(present, asNamed);
        const std::span<const FieldInfo> fields = fieldsOf(file_);
        bool ok = true;
        for (std::size_t i = 0; ok && i < fields.size(); ++i)
            if (absent >> i & 1) ok = exec(("ALTER TABLE " + table + " ADD COLUMN " + fieldDeclaration(fields[i])).c_str());
        return ok && setLayoutMark() && transaction.commit();
    }
    const std::string fields = file_ == FileId::DataFile ? copiedColumns<DataFileRecord>(present)
                                                         : copiedColumns<DorvenkiRecord>(present);
    // The earlier keys and triggers go first, so ours can take their names. Every row copied is marked
    // as a name written by another tool, so its sort key is made again after the opening.
    bool ok = true;
    auto objects = keyObjects(file_);
    for (auto it = objects.rbegin(); ok && it != objects.rend(); ++it)
        ok = exec((std::string("DROP ") + it->type + " IF EXISTS " + it->name).c_str());
    ok = ok && exec(("ALTER TABLE " + table + " RENAME TO " + old).c_str()) && exec(tableSql(file_).c_str()) &&
         createKeyObjects() &&
         exec(("INSERT INTO " + table + "(ROW_ID, " + fields + ") SELECT rowid, " + fields + " FROM " + old).c_str()) &&
         exec(("DROP TABLE " + old).c_str()) && setLayoutMark();
    return ok && transaction.commit();
}

bool SqliteStore::keepCopy(std::string& name) {
    name.clear();
    if (!db_ || readOnly_) {
        lastError_ = FileError{db_ ? kErrorDenied : kErrorNotOpen};
        return false;
    }
    // Held for writing meanwhile, so the copy is the file as one moment left it; a file too damaged
    // to be held is copied as it lies.
    WriteTransaction transaction(*this);
    if (!transaction.started() && isBusy(lastCode_)) return false;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int n = 1; n < 100; ++n) {
        const std::string candidate = path_ + "." + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".bak";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        bool ok = fd >= 0 && in.is_open() && !in.bad() && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
        const int error = errno;
        if (fd >= 0) ::close(fd);
        if (!ok) {
            if (fd >= 0) ::unlink(candidate.c_str());
            lastError_ = error == EACCES || error == EPERM || error == EROFS
                             ? FileError{kErrorDenied}
                             : FileError{kErrorDriver, std::to_string(error), std::strerror(error)};
            return false;
        }
        copy_ = candidate;
        name = candidate.substr(candidate.find_last_of('/') + 1);
        return true;
    }
    lastError_ = FileError{kErrorDriver, std::to_string(EEXIST), std::strerror(EEXIST)};
    return false;
}

// The kept copy's bytes over the file, after this connection has gone, so nothing of a failed
// repair stays behind.
void SqliteStore::putCopyBack() {
    if (copy_.empty()) return;
    const FileError error = lastError_;
    const int code = lastCode_;
    close();
    std::ifstream in(copy_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && in.is_open() && !in.bad()) {
        if (::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()))
            (void)(::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0);
    }
    if (fd >= 0) ::close(fd);
    lastError_ = error;
    lastCode_ = code;
}

bool SqliteStore::rebuildKeys() {
    if (!db_ || readOnly_) {
        if (!db_) lastError_ = FileError{kErrorNotOpen};
        else lastError_ = FileError{kErrorDenied};
        return false;
    }
    const bool ok = repairKeys();
    if (!ok) putCopyBack();
    copy_.clear();
    return ok;
}

bool SqliteStore::repairKeys() {
    if (recreateKeys()) return true;
    if ((lastCode_ & 0xff) != SQLITE_CORRUPT) return false;
    // A key whose pages or description are damaged cannot be dropped the ordinary way: its entry goes
    // from the file's description, and the pages it leaves behind are reclaimed by rewriting the file.
    if (!exec("PRAGMA writable_schema = ON")) return false;
    bool ok = false;
    {
        WriteTransaction transaction(*this);
        sqlite3_stmt* st = nullptr;
        ok = transaction.started() &&
             sqlite3_prepare_v2(db_, "DELETE FROM sqlite_master WHERE type = ?1 AND name = ?2", -1, &st, nullptr) == SQLITE_OK;
        for (const SchemaObject& object : keyObjects(file_)) {
            if (!ok || std::string_view(object.type) == "table") continue;
            sqlite3_bind_text(st, 1, object.type, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, object.name.c_str(), -1, SQLITE_STATIC);
            int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) ok = (fail(rc), false);
        }
        sqlite3_finalize(st);
        // Other connections learn of the change by the description's version.
        std::int64_t schemaVersion = 0;
        sqlite3_stmt* version = nullptr;
        if (ok && sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &version, nullptr) == SQLITE_OK &&
            sqlite3_step(version) == SQLITE_ROW)
            schemaVersion = sqlite3_column_int64(version, 0);
        sqlite3_finalize(version);
        ok = ok && exec(("PRAGMA schema_version = " + std::to_string(schemaVersion + 1)).c_str()) && transaction.commit();
    }
    exec("PRAGMA writable_schema = OFF");
    if (!ok || !recreateKeys()) return false;
    exec("VACUUM"); // best effort: the file is sound without it, only larger
    return true;
}

bool SqliteStore::recreateKeys() {
    // Built afresh from our own definitions: the damage may be in how the file describes them.
    WriteTransaction transaction(*this);
    bool ok = transaction.started();
    auto objects = keyObjects(file_);
    for (auto it = objects.rbegin(); ok && it != objects.rend(); ++it)
        ok = exec((std::string("DROP ") + it->type + " IF EXISTS " + it->name).c_str());
    ok = ok && createKeyObjects();
    // Names written while the marks were gone are found only by looking at every one.
    if (file_ == FileId::DataFile) ok = ok && exec("INSERT INTO DATAFILE_STALE SELECT rowid FROM DATAFILE");
    return ok && transaction.commit();
}

// Damage met on the way through a key while every record still reads whole: the key is damaged, and
// the records can build it again. Reading them all costs a scan, paid only after such a failure.
int SqliteStore::blameKey(int rc) {
    if ((rc & 0xff) != SQLITE_CORRUPT || rc == SQLITE_CORRUPT_INDEX) return rc;
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT sum(length(version)) FROM ") + fileInfo(file_).table + " NOT INDEXED";
    int scan = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (scan == SQLITE_OK) scan = sqlite3_step(st);
    sqlite3_finalize(st);
    if (scan != SQLITE_ROW) return rc;
    keysDamaged();
    return SQLITE_CORRUPT_INDEX;
}

} // namespace dorv
