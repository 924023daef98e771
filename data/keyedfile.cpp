/*
 * Keeps one data file as a SQLite database: it opens, checks, lays out, upgrades and repairs the
 * file, and reads and writes its records. create() lays a file out and closes it again, so open()
 * has to succeed before records are used; when open() reports KeysDamaged the connection stays
 * open for rebuildKeys(). Layout turns a record into bound parameters and a row back into a
 * record, keySql writes the query for a key and direction, and fetch() runs it through cached
 * statements. Updates raise a row's version, which update() compares to notice another user's
 * change. fail() stores the error in lastCode_ and lastError_, which survive close().
 */
#include "data/keyedfile.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <random>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "data/cp1251.h"
#include "data/storeerrors.h"

namespace dorv {
namespace {

// The columns of a row in every query: position, version, then the record's fields in order.
template <typename Record>
struct Layout;

// The UTF-8 copy dies when this function returns, while the statement runs later; SQLITE_TRANSIENT
// makes SQLite take its own copy, and SQLITE_STATIC here would leave it reading freed memory.
void bindText(sqlite3_stmt* st, int i, std::string_view cp1251Text) {
    std::string utf8 = toUtf8(cp1251Text);
    sqlite3_bind_text(st, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// UTF-8 column to a Windows-1251 field, without a heap allocation: this runs for every column of
// every row a list shows.
template <std::size_t N>
void readText(sqlite3_stmt* st, int i, FixedString<N>& out) {
    // The text is asked for before its length, since the text call may convert the value and the
    // length must be that of the converted form. A NULL column gives a null pointer and length 0,
    // so the loop does not run and the field becomes empty.
    const auto* p = sqlite3_column_text(st, i);
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st, i));
    char buf[N];
    std::size_t n = 0, k = 0;
    while (k < size && n < N) {
        unsigned char b = p[k];
        if (b < 0x80) {
            buf[n++] = static_cast<char>(b);
            ++k;
            continue;
        }
        // The lead byte gives the length of the sequence: 0xD0 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three; 0xF0 >> 3 is 30, so four. A stray continuation byte gives 0, and the
        // next line leaves the loop for it, as it does for a sequence cut off at the end of the
        // text.
        std::size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || k + len > size) break;
        char32_t cp = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = true;
        for (std::size_t j = 1; j < len; ++j) {
            if ((p[k + j] >> 6) != 2) valid = false;
            cp = (cp << 6) | (p[k + j] & 0x3F);
        }
        // The main Cyrillic letters lie in one run in both encodings and need no lookup: the bytes
        // D0 90 give 0x0410 and so 0xC0, and 0x044F gives 0xFF. Other characters go through
        // byteOf, and a negative result ends the fast path.
        int byte = !valid ? -1 : (cp >= 0x0410 && cp <= 0x044F) ? static_cast<int>(0xC0 + (cp - 0x0410)) : byteOf(cp);
        if (byte < 0) break;
        buf[n++] = static_cast<char>(byte);
        k += len;
    }
    // Both conditions hold only after a break, that is, when a character could not be converted.
    // When the field is simply full, n equals N and the rest of the text is dropped without the
    // slower conversion.
    if (k < size && n < N) {
        // Written by another tool with characters we cannot hold.
        out = cp1251(std::string_view(reinterpret_cast<const char*>(p), size));
        return;
    }
    out.assign(std::string_view(buf, n));
}

// Parameter n and result column n + 1 are the same field, because the position and version take
// columns 0 and 1: PL_ID is ?1 and column 2, REZ_POLE is ?13 and column 14. A field added or moved
// has to change in columns, insert, update, bind and read together, and in kColumnsDorvenki and
// kFieldsDorvenki.
template <>
struct Layout<DorvenkiRecord> {
    static constexpr const char* table = "DORVENKI";
    static constexpr const char* columns = "rowid, version, PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, "
                                           "SUMMAPROP, VID_OPL, NAZN_PL, NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE";
    static constexpr const char* insert =
        "INSERT INTO DORVENKI(PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, VID_OPL, NAZN_PL, "
        "NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE, version) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
        "?12, ?13, 0)";
    // ?20 and ?21 stand apart from the field numbers, so bind() never touches them. A negative ?21
    // switches the version check off. With ?21 = 4 and a row already at version 5, no row matches,
    // and update() sees zero changed rows instead of overwriting the other user's work.
    static constexpr const char* update =
        "UPDATE DORVENKI SET PL_ID = ?1, PL_DATA = ?2, VID_PLATEZA = ?3, POLUCHATEL_ID = ?4, SUMMA = ?5, "
        "SUMMAPROP = ?6, VID_OPL = ?7, NAZN_PL = ?8, NAZ_PL = ?9, KOD = ?10, SROK_PL = ?11, OHER_PL = ?12, "
        "REZ_POLE = ?13, version = version + 1 WHERE rowid = ?20 AND (?21 < 0 OR version = ?21)";
    static void bind(sqlite3_stmt* st, const DorvenkiRecord& r) {
        sqlite3_bind_int64(st, 1, r.PL_ID);
        sqlite3_bind_int64(st, 2, r.PL_DATA);
        bindText(st, 3, r.VID_PLATEZA.text());
        sqlite3_bind_int64(st, 4, r.POLUCHATEL_ID);
        bindText(st, 5, r.SUMMA.text());
        bindText(st, 6, r.SUMMAPROP.text());
        bindText(st, 7, r.VID_OPL.text());
        bindText(st, 8, r.NAZN_PL.text());
        bindText(st, 9, r.NAZ_PL.text());
        bindText(st, 10, r.KOD.text());
        bindText(st, 11, r.SROK_PL.text());
        bindText(st, 12, r.OHER_PL.text());
        bindText(st, 13, r.REZ_POLE.text());
    }
    static void read(sqlite3_stmt* st, DorvenkiRecord& r) {
        r.PL_ID = static_cast<std::uint32_t>(sqlite3_column_int64(st, 2));
        r.PL_DATA = static_cast<StandardDate>(sqlite3_column_int64(st, 3));
        readText(st, 4, r.VID_PLATEZA);
        r.POLUCHATEL_ID = static_cast<std::int32_t>(sqlite3_column_int64(st, 5));
        readText(st, 6, r.SUMMA);
        readText(st, 7, r.SUMMAPROP);
        readText(st, 8, r.VID_OPL);
        readText(st, 9, r.NAZN_PL);
        readText(st, 10, r.NAZ_PL);
        readText(st, 11, r.KOD);
        readText(st, 12, r.SROK_PL);
        readText(st, 13, r.OHER_PL);
        readText(st, 14, r.REZ_POLE);
    }
};

// NAME_KEY is written as ?8 but is not among the columns read, so the field numbering of read()
// ends at BIK. The key exists for the index and for comparisons inside the database.
template <>
struct Layout<DataFileRecord> {
    static constexpr const char* table = "DATAFILE";
    static constexpr const char* columns = "rowid, version, POLUCH_ID, NAME, INN, BANK, KORR_SHET, SHET, BIK";
    static constexpr const char* insert =
        "INSERT INTO DATAFILE(POLUCH_ID, NAME, INN, BANK, KORR_SHET, SHET, BIK, NAME_KEY, version) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)";
    static constexpr const char* update =
        "UPDATE DATAFILE SET POLUCH_ID = ?1, NAME = ?2, INN = ?3, BANK = ?4, KORR_SHET = ?5, SHET = ?6, "
        "BIK = ?7, NAME_KEY = ?8, version = version + 1 WHERE rowid = ?20 AND (?21 < 0 OR version = ?21)";
    static void bind(sqlite3_stmt* st, const DataFileRecord& r) {
        sqlite3_bind_int64(st, 1, r.POLUCH_ID);
        bindText(st, 2, r.NAME.text());
        bindText(st, 3, r.INN.text());
        bindText(st, 4, r.BANK.text());
        bindText(st, 5, r.KORR_SHET.text());
        bindText(st, 6, r.SHET.text());
        bindText(st, 7, r.BIK.text());
        // The sort key is worked out from NAME at every bind, so no caller can store a name with a
        // key that belongs to another one. The blob is copied by SQLite because key is a local.
        std::string key = nameSortKey(r.NAME.text());
        sqlite3_bind_blob(st, 8, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    static void read(sqlite3_stmt* st, DataFileRecord& r) {
        r.POLUCH_ID = static_cast<std::int32_t>(sqlite3_column_int64(st, 2));
        readText(st, 3, r.NAME);
        readText(st, 4, r.INN);
        readText(st, 5, r.BANK);
        readText(st, 6, r.KORR_SHET);
        readText(st, 7, r.SHET);
        readText(st, 8, r.BIK);
    }
};

// The columns after the position, as both layouts declare them.
const char* kColumnsDataFile =
    "POLUCH_ID INTEGER NOT NULL DEFAULT 0, NAME TEXT NOT NULL DEFAULT '', INN TEXT NOT NULL DEFAULT '', "
    "BANK TEXT NOT NULL DEFAULT '', KORR_SHET TEXT NOT NULL DEFAULT '', SHET TEXT NOT NULL DEFAULT '', "
    "BIK TEXT NOT NULL DEFAULT '', NAME_KEY BLOB NOT NULL DEFAULT x'', version INTEGER NOT NULL DEFAULT 0";
const char* kColumnsDorvenki =
    "PL_ID INTEGER NOT NULL DEFAULT 0, PL_DATA INTEGER NOT NULL DEFAULT 0, VID_PLATEZA TEXT NOT NULL DEFAULT '', "
    "POLUCHATEL_ID INTEGER NOT NULL DEFAULT 0, SUMMA TEXT NOT NULL DEFAULT '', SUMMAPROP TEXT NOT NULL DEFAULT '', "
    "VID_OPL TEXT NOT NULL DEFAULT '', NAZN_PL TEXT NOT NULL DEFAULT '', NAZ_PL TEXT NOT NULL DEFAULT '', "
    "KOD TEXT NOT NULL DEFAULT '', SROK_PL TEXT NOT NULL DEFAULT '', OHER_PL TEXT NOT NULL DEFAULT '', "
    "REZ_POLE TEXT NOT NULL DEFAULT '', version INTEGER NOT NULL DEFAULT 0";
// The upgrade uses this list on both sides of its INSERT ... SELECT, so every name in it must
// exist in the earlier table as well as in the new one. The position is not listed, since its
// column has different names on the two sides.
const char* kFieldsDataFile = "POLUCH_ID, NAME, INN, BANK, KORR_SHET, SHET, BIK, NAME_KEY, version";
const char* kFieldsDorvenki = "PL_ID, PL_DATA, VID_PLATEZA, POLUCHATEL_ID, SUMMA, SUMMAPROP, VID_OPL, NAZN_PL, "
                              "NAZ_PL, KOD, SROK_PL, OHER_PL, REZ_POLE, version";

// A position is never given twice, so a position read once can only ever name that record.
std::string tableSql(FileId file) {
    // onlyKeysUnreadable() compares this text character by character with what the file stores.
    // Even a change of spacing would make the tables of existing files count as not ours there.
    return std::string("CREATE TABLE ") + fileInfo(file).table + "(ROW_ID INTEGER PRIMARY KEY AUTOINCREMENT, " +
           (file == FileId::DataFile ? kColumnsDataFile : kColumnsDorvenki) + ")";
}

// What keeps the keys right besides the indexes, as the file stores it (compared on opening).
struct SchemaObject {
    const char* type;
    std::string name, sql;
};

// An included condition of "1" means that every row is in the key; anything else makes a partial
// index. SQLite uses a partial index only when the query's own WHERE implies the same condition,
// which is why keySql repeats it. The text is also what open() compares with the file, so it has
// to stay exactly the same for existing files.
std::string indexSql(const KeyInfo& k) {
    std::string sql = std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + k.index + " ON " +
                      fileInfo(k.file).table + "(" + k.column + ")";
    if (std::string_view(k.included) != "1") sql += std::string(" WHERE ") + k.included;
    return sql;
}

// In creation order: tables before the triggers that write them.
std::vector<SchemaObject> keyObjects(FileId file, bool withTriggers = true) {
    // Without triggers the list holds the indexes alone, which is what open() expects of a file of
    // the earlier layout that it can only read. With them, the payee file also gets its table of
    // marks.
    std::vector<SchemaObject> out;
    const std::string table = fileInfo(file).table;
    if (withTriggers) {
        if (file == FileId::DataFile) {
            // Rows whose name another tool may have written without its sort key; the opening puts
            // those keys right, so it never has to look at the other rows.
            out.push_back({"table", "DATAFILE_STALE", "CREATE TABLE DATAFILE_STALE(ROW_ID INTEGER PRIMARY KEY)"});
            // The NOT EXISTS test lets a row be changed twice without the second mark hitting the
            // primary key and failing the write that fired the trigger. Our own writes fire it
            // too; unmarkName() takes that mark away afterwards.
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
    // The indexes come last, so recreateKeys(), which goes through the list backwards to drop,
    // removes them first and the table of marks after the triggers that write to it.
    for (KeyId key : keysOf(file)) out.push_back({"index", keyInfo(key).index, indexSql(keyInfo(key))});
    return out;
}

// Places in statements_. SlotCount must stay last because statement() sizes the vector by it.
enum Slot { SlotReadAt, SlotInsert, SlotUpdate, SlotRemove, SlotAnyOrder, SlotMoveOrders, SlotBegin, SlotCommit,
            SlotRollback, SlotUnmark, SlotCount };

// Variants of a key's statements.
enum Variant { VFirst, VLast, VTieAfter, VGt, VTieBefore, VLt, VGe, VLe, VEq, VHighest, VariantCount };

// INDEXED BY makes the preparation fail when the key is missing, instead of quietly scanning the
// table. Adding rowid to the order gives rows with equal key values a fixed sequence, without
// which a list could skip or repeat some of them between pages. Except for VHighest there is no
// LIMIT: the caller stops stepping when it has enough rows.
template <typename Record>
std::string keySql(const KeyInfo& k, int variant) {
    std::string col = k.column;
    std::string head = std::string("SELECT ") + Layout<Record>::columns + " FROM " + Layout<Record>::table +
                       " INDEXED BY " + k.index + " WHERE " + k.included;
    std::string asc = " ORDER BY " + col + ", rowid";
    std::string desc = " ORDER BY " + col + " DESC, rowid DESC";
    switch (variant) {
    case VFirst: return head + asc;
    case VLast: return head + desc;
    // Going on from key value 7 at position 12 takes two queries: this one gives the other rows
    // with value 7 at positions above 12, and VGt then gives those from the next value on. Each is
    // one continuous stretch of the index. VTieBefore and VLt do the same backwards.
    case VTieAfter: return head + " AND " + col + " = ?1 AND rowid > ?2" + asc;
    case VGt: return head + " AND " + col + " > ?1" + asc;
    case VTieBefore: return head + " AND " + col + " = ?1 AND rowid < ?2" + desc;
    case VLt: return head + " AND " + col + " < ?1" + desc;
    case VGe: return head + " AND " + col + " >= ?1" + asc;
    case VLe: return head + " AND " + col + " <= ?1" + desc;
    case VEq: return head + " AND " + col + " = ?1" + asc;
    case VHighest:
        return "SELECT " + col + " FROM " + Layout<Record>::table + " INDEXED BY " + k.index + " WHERE " +
               k.included + " ORDER BY " + col + " DESC LIMIT 1";
    }
    return {};
}

// The kind has to match the column: SQLite orders every integer before every blob, so a number
// bound against NAME_KEY would compare by type and never by content.
void bindKey(sqlite3_stmt* st, int i, const KeyValue& v) {
    if (v.isBytes)
        sqlite3_bind_blob(st, i, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(st, i, v.number);
}

// Resets a statement when its use ends, so no read lock outlives a call.
struct Use {
    // May be null; update() passes null when the statement belongs to an Owned and must not be
    // touched here.
    sqlite3_stmt* st;
    ~Use() {
        if (st) {
            sqlite3_reset(st);
            // Bindings survive a reset, so without this a value from one call could slip into the
            // next one that leaves the parameter unset. It also frees the copies made of bound
            // text.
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
    // SQLite calls this again and again while a lock is held, with count starting at 0 for each
    // new wait, so start marks the beginning of the present wait. lastWait is kept for commit(),
    // which reads it to tell whether another user has been active lately. Returning 0 gives up and
    // the statement ends with SQLITE_BUSY; 1 tries once more.
    auto& busy = *static_cast<KeyedFile::Busy*>(slot);
    auto now = std::chrono::steady_clock::now();
    if (count == 0) busy.start = now;
    busy.lastWait = now;
    if (now - busy.start >= std::chrono::milliseconds(2000)) return 0;
    // Seeding with the process number gives two waiting processes different sleeps, from 100 to
    // 599 microseconds, so they do not keep knocking at the same moments.
    thread_local std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
    std::this_thread::sleep_for(std::chrono::microseconds(100 + jitter() % 500));
    return 1;
}

} // namespace

// A key that belongs to the payee file reaches the default branch and gives back the KeyValue as
// it was constructed, not an error, so the caller has to pair key and record correctly.
KeyValue keyValueOf(KeyId key, const DorvenkiRecord& r) {
    KeyValue v;
    switch (key) {
    case KeyId::DOR_ONID: v.number = r.PL_ID; break;
    case KeyId::DOR_ONDATA: v.number = r.PL_DATA; break;
    case KeyId::DOR_ONPOLUCH: v.number = r.POLUCHATEL_ID; break;
    default: break;
    }
    return v;
}

// The name is looked up by the same nameSortKey bytes that bind() stores in NAME_KEY; seeking with
// the plain name would land in the wrong place. Every KeyId other than DTF_KEYNAME yields
// POLUCH_ID.
KeyValue keyValueOf(KeyId key, const DataFileRecord& r) {
    KeyValue v;
    if (key == KeyId::DTF_KEYNAME) {
        v.isBytes = true;
        v.bytes = nameSortKey(r.NAME.text());
    } else {
        v.number = r.POLUCH_ID;
    }
    return v;
}

KeyedFile::KeyedFile(FileId file, std::string path) : file_(file), path_(std::move(path)) {}

KeyedFile::~KeyedFile() { close(); }

// Statements are finalized before the connection goes, because close_v2 would otherwise keep the
// connection, and with it the file, alive until the last one is gone. Finalizing a null statement
// does nothing, so unused places need no test. lastCode_ and lastError_ are left alone: callers
// close first and report afterwards. Closing twice is harmless.
void KeyedFile::close() {
    for (auto* st : statements_) sqlite3_finalize(st);
    statements_.clear();
    for (auto*& st : keyStatements_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    ordersAttached_ = false;
    readOnly_ = false;
}

// Takes the connection's extended code when it belongs to the same failure, for its finer detail:
// for code 10 (I/O error) an extended 266 has 10 in its low byte and is kept. If the low bytes
// differ, the connection is speaking of something else and the given code stands. Call it before
// any other use of the connection, which would replace the message. The given code is returned,
// not the extended one.
int KeyedFile::fail(int code) {
    lastCode_ = db_ ? sqlite3_extended_errcode(db_) : code;
    if ((lastCode_ & 0xff) != (code & 0xff)) lastCode_ = code;
    lastError_ = fileErrorOf(lastCode_, db_ ? sqlite3_system_errno(db_) : 0,
                             db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    return code;
}

bool KeyedFile::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    return true;
}

// The text counts only the first time a slot is used on a connection; later calls get the prepared
// statement whatever they pass. A slot must therefore always go with the same text, which also
// means one KeyedFile serves one record type. A failed preparation leaves the slot empty, so the
// next call tries again.
sqlite3_stmt* KeyedFile::statement(int slot, const char* sql) {
    if (statements_.size() < SlotCount) statements_.resize(SlotCount, nullptr);
    sqlite3_stmt*& st = statements_[static_cast<std::size_t>(slot)];
    if (!st) {
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
            st = nullptr;
        }
    }
    return st;
}

// Each key has VariantCount places in a row. With ten variants, DOR_ONPOLUCH (2) and VGt (3) give
// place 23, and the last place is 49, so a new key or variant needs a larger array.
sqlite3_stmt* KeyedFile::keyStatement(KeyId key, int variant) {
    sqlite3_stmt*& st = keyStatements_[static_cast<std::size_t>(static_cast<int>(key) * VariantCount + variant)];
    if (!st) {
        const KeyInfo& k = keyInfo(key);
        std::string sql = k.file == FileId::Dorvenki ? keySql<DorvenkiRecord>(k, variant)
                                                     : keySql<DataFileRecord>(k, variant);
        int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
            st = nullptr;
        }
    }
    return st;
}

// Missing, Denied and Failed leave no connection behind, while Ok and KeysDamaged leave it open.
// The steps build on each other: the header decides whether the file is ours, then an empty file
// is laid out or an earlier layout upgraded, and only then can the keys be compared with what this
// layout expects. Missing sets no error, so lastError_ may still hold an older one.
KeyedFile::Open KeyedFile::open(bool writable) {
    close();
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0 && errno == ENOENT) return Open::Missing;
    // Without the CREATE flag SQLite does not make an empty file out of a wrong path. NOMUTEX
    // means that the connection has no lock of its own and must not be used by two threads at
    // once.
    int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
        // The system error has to be read before close(), which drops the connection that holds
        // it.
        int sysErrno = db_ ? sqlite3_system_errno(db_) : 0;
        close();
        if ((rc & 0xff) == SQLITE_CANTOPEN && (sysErrno == EACCES || sysErrno == EPERM)) return Open::Denied;
        return Open::Failed;
    }
    // Asked to open for writing, SQLite falls back to read-only without an error when the system
    // refuses write access; without this test the refusal would show up only at the first save.
    if (writable && sqlite3_db_readonly(db_, "main") == 1) {
        fail(SQLITE_READONLY);
        close();
        return Open::Denied;
    }
    readOnly_ = !writable;
    // SQLite keeps the address of busy_, so this object has to stay where it is for as long as the
    // connection is open.
    sqlite3_busy_handler(db_, busyWait, &busy_);
    // From here on result codes carry detail in their upper bits, which is why later tests for a
    // kind of error compare only the low byte.
    sqlite3_extended_result_codes(db_, 1);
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
    // This SELECT has no FROM of its own and so gives exactly one row when all goes well; any
    // other outcome is an error, including SQLITE_DONE.
    if (rc != SQLITE_ROW) return fail(rc), unreadable();
    const FileInfo& fi = fileInfo(file_);
    // All three zero means that nobody has put anything into the file. A file with tables but no
    // mark of ours does not pass and is refused below, so a stranger's database is never laid out
    // over.
    if (appId == 0 && layout == 0 && objects == 0) {
        // Created by someone who never got to lay it out (or an empty file): ours to lay out.
        if (readOnly_ || !createLayout()) {
            if (readOnly_) lastError_ = FileError{kErrorWrongLayout, 0, {}};
            close();
            return Open::Failed;
        }
        layout = fi.layout;
    } else if (appId != kApplicationId || (layout != fi.layout && layout != fi.previousLayout)) {
        // SQLite itself reported nothing here, so the code and the error are set by hand instead
        // of through fail().
        lastCode_ = SQLITE_MISMATCH;
        lastError_ = FileError{kErrorWrongLayout, 0, {}};
        close();
        return Open::Failed;
    }
    if (!readOnly_ && !exec("PRAGMA journal_mode = DELETE")) return close(), Open::Failed;
    if (layout == fi.previousLayout && !readOnly_) {
        if (!upgradeLayout()) return close(), Open::Failed;
        layout = fi.layout;
    }
    // A file of the earlier layout that cannot be written is read as it is.
    currentLayout_ = layout == fi.layout;

    // Keys someone dropped or redefined with another tool count as damaged keys.
    std::size_t present = 0;
    // The earlier layout has no table of marks and no mark triggers, so only the indexes are asked
    // for; otherwise every such file opened read-only would count as damaged.
    const auto expected = keyObjects(file_, currentLayout_);
    rc = sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE type = ?1 AND name = ?2", -1, &st, nullptr);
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
    // The comparison comes first because keysReadable() looks for corruption alone: a missing key
    // makes its query fail to prepare, which it would not report.
    if (present != expected.size() || !keysReadable()) return keysDamaged();
    // Best effort: a file another user holds keeps its stale keys until the next opening.
    if (file_ == FileId::DataFile && !readOnly_) refreshNameKeys();
    return Open::Ok;
}

// The first statements that read the file's description are where an unreadable one shows.
KeyedFile::Open KeyedFile::unreadable() {
    // Relies on the lastCode_ that the failed call just left. When the keys alone are at fault the
    // connection stays open for rebuildKeys(); in every other case it is closed.
    if ((lastCode_ & 0xff) == SQLITE_CORRUPT && onlyKeysUnreadable()) return keysDamaged();
    close();
    return Open::Failed;
}

// Leaves the connection open, since the records can still be read and rebuildKeys() needs it.
// blameKey() also uses it for damage found in the middle of a read.
KeyedFile::Open KeyedFile::keysDamaged() {
    lastCode_ = SQLITE_CORRUPT_INDEX;
    lastError_ = FileError{kErrorKeysDamaged, 0, {}};
    return Open::KeysDamaged;
}

// The first and last entry of every key, read from the key alone: a key whose pages were overwritten
// shows here, for the cost of two short descents per key.
bool KeyedFile::keysReadable() {
    // Builds a single query with two subqueries per key, so all keys are tested in one step. An
    // empty table gives NULLs but still a row, and passes.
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
    // A lock held by another user or any other failure is no evidence against the keys, so only
    // corruption gives false.
    return (rc & 0xff) != SQLITE_CORRUPT;
}

// A file whose description of the keys cannot be read at all, while the record table is ours as we
// laid it out: the keys can be built again from the records.
bool KeyedFile::onlyKeysUnreadable() {
    // With writable_schema on, SQLite carries on past entries of sqlite_master that it cannot
    // parse, so the entry of the record table can still be read. It is switched off again below,
    // as it also allows direct writes to that table.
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
    // The result is true only for a file of the current layout, so the rebuild that follows may
    // use the table of marks.
    currentLayout_ = true;
    return tableWhole && appId == kApplicationId && layout == fi.layout;
}

// Sort keys of the names marked as written by another tool; our own writes leave no mark.
bool KeyedFile::refreshNameKeys() {
    // The look for marks happens outside any transaction, so the usual opening, with nothing
    // marked, does not ask for the write lock.
    sqlite3_stmt* any = nullptr;
    bool marked = sqlite3_prepare_v2(db_, "SELECT 1 FROM DATAFILE_STALE LIMIT 1", -1, &any, nullptr) == SQLITE_OK &&
                  sqlite3_step(any) == SQLITE_ROW;
    sqlite3_finalize(any);
    if (!marked) return true;
    WriteTransaction transaction(*this);
    if (!transaction.started()) return false;
    sqlite3_stmt *scan = nullptr, *fix = nullptr, *unmark = nullptr;
    // The LEFT JOIN also brings marks whose payee has been deleted; they come with a NULL name,
    // get no key, and are removed with the others.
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
        // The name is converted to Windows-1251 first, because nameSortKey gets text in that
        // encoding from bind() too; a key made from the UTF-8 bytes would sort elsewhere.
        FixedString<120> name;
        readText(scan, 1, name);
        std::string key = nameSortKey(name.text());
        // The statement sets NAME_KEY but not version, so the version trigger raises the version:
        // a form that read this payee earlier will find it changed.
        sqlite3_bind_int64(fix, 1, row);
        sqlite3_bind_blob(fix, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(fix) != SQLITE_DONE) rc = sqlite3_errcode(db_);
        sqlite3_reset(fix);
    }
    // Entered only when the scan ran to its end, so a row whose key could not be written keeps its
    // mark.
    for (std::size_t i = 0; (rc == SQLITE_OK || rc == SQLITE_DONE) && i < rows.size(); ++i) {
        sqlite3_bind_int64(unmark, 1, rows[i]);
        rc = sqlite3_step(unmark) == SQLITE_DONE ? SQLITE_DONE : sqlite3_errcode(db_);
        sqlite3_reset(unmark);
    }
    for (auto* st : {scan, fix, unmark}) sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return fail(rc), false;
    return transaction.commit();
}

// The definitions have no IF NOT EXISTS, so a leftover object is an error and not silently
// accepted. After the first failure the rest is skipped, and lastError_ still describes that first
// one. It runs inside the caller's transaction.
bool KeyedFile::createKeyObjects() {
    bool ok = true;
    for (const SchemaObject& object : keyObjects(file_)) ok = ok && exec(object.sql.c_str());
    return ok;
}

bool KeyedFile::createLayout() {
    // SQLite does not change the journal mode inside a transaction, so this comes before the
    // transaction starts.
    if (!exec("PRAGMA journal_mode = DELETE")) return false;
    WriteTransaction transaction(*this);
    if (!transaction.started()) return false;
    // Another process may have laid the file out while we waited for the lock.
    sqlite3_stmt* st = nullptr;
    // -1 stands for a count that could not be read and ends in false. A count above 0 means that
    // another process was faster, and ends in true with nothing written.
    std::int64_t objects = -1;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        objects = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (objects != 0) return objects > 0; // checked by the caller's next open
    // The indexes need the table, so the table comes first. A break anywhere before the commit
    // leaves the file empty, and the next opening starts over.
    return exec(tableSql(file_).c_str()) && createKeyObjects() && setLayoutMark() && transaction.commit();
}

// Both numbers live in the database header and are part of the transaction, so other users see the
// mark and the tables appear together, never one without the other.
bool KeyedFile::setLayoutMark() {
    // Pragmas take no parameters; both values are our own constants.
    return exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str()) &&
           exec(("PRAGMA user_version = " + std::to_string(fileInfo(file_).layout)).c_str());
}

// The earlier layout let the library give a deleted record's position to the next new one. Every
// record moves, at its position and version, into a table that never reuses one; all in one
// transaction, so a failure leaves the file as it was.
bool KeyedFile::upgradeLayout() {
    WriteTransaction transaction(*this);
    if (!transaction.started()) return false;
    sqlite3_stmt* st = nullptr;
    std::int64_t layout = -1;
    // Read again under the write lock, because the value open() saw may be out of date by the time
    // the lock is ours.
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        layout = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (layout == fileInfo(file_).layout) return true; // another user was first
    const std::string table = fileInfo(file_).table, old = table + "_EARLIER";
    const char* fields = file_ == FileId::DataFile ? kFieldsDataFile : kFieldsDorvenki;
    // The earlier keys and trigger go with the old table; ours take their names.
    bool ok = exec(("ALTER TABLE " + table + " RENAME TO " + old).c_str());
    // Renaming a table leaves its indexes their names, and index names are shared by the whole
    // database, so ours could not be created while these exist.
    for (KeyId key : keysOf(file_)) ok = ok && exec((std::string("DROP INDEX IF EXISTS ") + keyInfo(key).index).c_str());
    // The triggers exist before the records are copied, so each copied payee is marked, and the
    // refreshNameKeys() call at the end of the same open() works through all of them.
    ok = ok && exec(("DROP TRIGGER IF EXISTS " + table + "_version").c_str()) && exec(tableSql(file_).c_str()) &&
         createKeyObjects() &&
         exec(("INSERT INTO " + table + "(ROW_ID, " + fields + ") SELECT rowid, " + fields + " FROM " + old).c_str()) &&
         exec(("DROP TABLE " + old).c_str()) && setLayoutMark();
    return ok && transaction.commit();
}

// Succeeds also when the file is there already and has been laid out by someone else. It ends with
// the file closed, and lastError_ keeps the reason of a failure.
bool KeyedFile::create() {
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
            lastError_ = FileError{errno == ENOENT ? kErrorPathMissing : kErrorDenied, 0, {}};
        return false;
    }
    sqlite3_busy_handler(db_, busyWait, &busy_);
    sqlite3_extended_result_codes(db_, 1);
    bool ok = exec("PRAGMA synchronous = FULL") && createLayout();
    close();
    return ok;
}

// Needs an open, writable file, as open() leaves it after KeysDamaged. The ordinary way of
// dropping and creating is tried first; only corruption leads on to editing the file's
// description, so a lock or a full disk simply returns false.
bool KeyedFile::rebuildKeys() {
    if (!db_ || readOnly_) {
        if (!db_) lastError_ = FileError{kErrorNotOpen, 0, {}};
        else lastError_ = FileError{kErrorDenied, 0, {}};
        return false;
    }
    if (recreateKeys()) return true;
    if ((lastCode_ & 0xff) != SQLITE_CORRUPT) return false;
    // A key whose pages or description are damaged cannot be dropped the ordinary way: its entry goes
    // from the file's description, and the pages it leaves behind are reclaimed by rewriting the file.
    if (!exec("PRAGMA writable_schema = ON")) return false;
    // The transaction lives in a block of its own because it has to be over before recreateKeys()
    // begins another, and VACUUM cannot run inside one either.
    bool ok = false;
    {
        WriteTransaction transaction(*this);
        sqlite3_stmt* st = nullptr;
        ok = transaction.started() &&
             sqlite3_prepare_v2(db_, "DELETE FROM sqlite_master WHERE type = ?1 AND name = ?2", -1, &st, nullptr) == SQLITE_OK;
        for (const SchemaObject& object : keyObjects(file_)) {
            // The table of marks keeps its entry here and is dropped by recreateKeys() in the
            // ordinary way.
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

bool KeyedFile::recreateKeys() {
    // Built afresh from our own definitions: the damage may be in how the file describes them.
    WriteTransaction transaction(*this);
    bool ok = transaction.started();
    auto objects = keyObjects(file_);
    // Backwards, so the triggers go before the table they write to. IF EXISTS covers objects that
    // another tool, or the editing in rebuildKeys(), has already removed.
    for (auto it = objects.rbegin(); ok && it != objects.rend(); ++it)
        ok = exec((std::string("DROP ") + it->type + " IF EXISTS " + it->name).c_str());
    // Two records with the same value in a unique key make the index creation fail. The keys then
    // remain as they were, and rebuildKeys() returns false, since this is not corruption.
    ok = ok && createKeyObjects();
    // Names written while the marks were gone are found only by looking at every one.
    if (file_ == FileId::DataFile) ok = ok && exec("INSERT INTO DATAFILE_STALE SELECT rowid FROM DATAFILE");
    return ok && transaction.commit();
}

// IMMEDIATE takes the write lock at once, so the waiting happens here, before anything was read or
// written. A plain BEGIN would start as a reader, and two such users could block each other when
// both turn to writing. Once the orders are attached, it covers both files.
bool KeyedFile::begin() {
    sqlite3_stmt* st = statement(SlotBegin, "BEGIN IMMEDIATE");
    if (!st) return false;
    Use use{st};
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    return true;
}

// A commit that fails can leave the transaction open; WriteTransaction::commit() rolls it back in
// that case.
bool KeyedFile::commit() {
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

// After some errors, such as a full disk, SQLite has already rolled back by itself, and another
// ROLLBACK would be an error, hence the test. Nothing is reported from here, so lastError_ keeps
// the cause that led to the rollback.
void KeyedFile::rollback() {
    if (!inTransaction()) return;
    sqlite3_stmt* st = statement(SlotRollback, "ROLLBACK");
    if (!st) return;
    Use use{st};
    sqlite3_step(st);
}

bool KeyedFile::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

// For a read-only file no transaction is begun, yet started_ is true: code that only reads runs
// the same way in both cases, and commit() then returns true without doing anything.
WriteTransaction::WriteTransaction(KeyedFile& file) : file_(file) {
    if (file_.readOnly()) {
        started_ = true;
        return;
    }
    active_ = started_ = file_.begin();
}

bool WriteTransaction::commit() {
    // Not active means that there is nothing to commit: true for a read-only file, false when
    // begin() failed, so a caller that tests only the result of commit() still learns of it.
    if (!active_) return started_;
    active_ = false;
    if (file_.commit()) return true;
    file_.rollback();
    return false;
}

void WriteTransaction::rollback() {
    if (!active_) return;
    active_ = false;
    file_.rollback();
}

// The triggers cannot tell our writes from another tool's, so insert() and update() take the mark
// away here. Orders have no marks, and a file of the earlier layout has no table for them; both
// count as success, as does a mark that is not there.
bool KeyedFile::unmarkName(std::int64_t position) {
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
int KeyedFile::readAt(std::int64_t position, StoredRow<Record>& row) {
    // One text per record type, built at the first call. The result is SQLITE_ROW when the record
    // was found, SQLITE_DONE when there is none at this position, and otherwise an error; row is
    // filled only for SQLITE_ROW.
    static const std::string sql =
        std::string("SELECT ") + Layout<Record>::columns + " FROM " + Layout<Record>::table + " WHERE rowid = ?1";
    sqlite3_stmt* st = statement(SlotReadAt, sql.c_str());
    if (!st) return lastCode_ ? lastCode_ : SQLITE_ERROR;
    Use use{st};
    sqlite3_bind_int64(st, 1, position);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        row.position = sqlite3_column_int64(st, 0);
        row.version = sqlite3_column_int64(st, 1);
        Layout<Record>::read(st, row.record);
        return rc;
    }
    if (rc != SQLITE_DONE) fail(rc);
    return rc;
}

template <typename Record>
bool KeyedFile::insert(const Record& record, std::int64_t& position) {
    sqlite3_stmt* st = statement(SlotInsert, Layout<Record>::insert);
    if (!st) return false;
    Use use{st};
    Layout<Record>::bind(st, record);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    // The mark trigger inserts into DATAFILE_STALE as well, but SQLite puts the last row number
    // back when a trigger ends, so this is the record's own position.
    position = sqlite3_last_insert_rowid(db_);
    return unmarkName(position);
}

// Returns 1 when the record was written, 0 when it is gone or has another version than expected,
// and -1 on an error. With asRead only the fields that differ from it are written, so columns the
// user did not touch keep whatever another user has stored since. A negative expectedVersion
// writes regardless of the version.
template <typename Record>
int KeyedFile::update(std::int64_t position, std::int64_t expectedVersion, const Record& record, const Record* asRead) {
    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* own = nullptr;
    if (!asRead) {
        st = statement(SlotUpdate, Layout<Record>::update);
    } else {
        // Parameters keep the numbers of the full write, so one bind serves both.
        std::string sql = std::string("UPDATE ") + Layout<Record>::table + " SET version = version + 1";
        for (int i = 0; i < Record::fieldCount; ++i) {
            // A change of SHET alone gives "SET version = version + 1, SHET = ?6". The number is
            // the field's index plus one, so Record::fields has to be in the order in which bind()
            // numbers its parameters.
            if (record.fieldText(i) == asRead->fieldText(i)) continue;
            const char* column = Record::fields[static_cast<std::size_t>(i)].name;
            sql += std::string(", ") + column + " = ?" + std::to_string(i + 1);
            if constexpr (std::is_same_v<Record, DataFileRecord>)
                if (std::string_view(column) == "NAME") sql += ", NAME_KEY = ?8";
        }
        // SQLite makes room for every number up to the highest one used, here 21, so bind() can
        // set all fields even though the text names only a few of them.
        sql += " WHERE rowid = ?20 AND (?21 < 0 OR version = ?21)";
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &own, nullptr);
        if (rc != SQLITE_OK) return fail(rc), -1;
        st = own;
    }
    if (!st) return -1;
    // Owned finalizes a one-off statement and is destroyed before use; a Use holding the same
    // statement would then reset it after it is gone.
    Use use{own ? nullptr : st};
    Owned owned{own};
    Layout<Record>::bind(st, record);
    sqlite3_bind_int64(st, 20, position);
    sqlite3_bind_int64(st, 21, expectedVersion);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), -1;
    // Counts only rows the statement itself changed, not the work of triggers, so it is 0 or 1. It
    // has to be read before unmarkName(), whose DELETE replaces the count.
    int changed = sqlite3_changes(db_);
    if (changed == 1 && !unmarkName(position)) return -1;
    return changed;
}

// Returns 1 when deleted, 0 when there was no such record and -1 on an error. The version is not
// compared, so a caller that cares about another user's change must check it first, in the same
// transaction.
int KeyedFile::remove(std::int64_t position) {
    sqlite3_stmt* st = statement(SlotRemove, file_ == FileId::DataFile ? "DELETE FROM DATAFILE WHERE rowid = ?1"
                                                                        : "DELETE FROM DORVENKI WHERE rowid = ?1");
    if (!st) return -1;
    Use use{st};
    sqlite3_bind_int64(st, 1, position);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) return fail(rc), -1;
    return sqlite3_changes(db_);
}

// SQLITE_DONE means that the key holds no entry, and value is then left as the caller set it.
int KeyedFile::highest(KeyId key, std::int64_t& value) {
    sqlite3_stmt* st = keyStatement(key, VHighest);
    if (!st) return lastCode_ ? lastCode_ : SQLITE_ERROR;
    Use use{st};
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    else if (rc != SQLITE_DONE) fail(rc);
    return rc;
}

// Brings the order file into this connection under the name dor, which anyOrderOf() and
// moveOrders() use. Call it before begin(): SQLite refuses to change synchronous inside a
// transaction. The attachment lasts until close(), and further calls return at once.
bool KeyedFile::attachOrders(const std::string& ordersPath) {
    if (ordersAttached_) return true;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS dor", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, ordersPath.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(rc), false;
    ordersAttached_ = exec("PRAGMA dor.synchronous = FULL");
    // With rollback journals in both files SQLite can commit a change to a payee and its orders as
    // one; with write-ahead logging a crash could leave one file changed and the other not.
    if (ordersAttached_ && !readOnly_) exec("PRAGMA dor.journal_mode = DELETE");
    return ordersAttached_;
}

// SQLITE_ROW means that at least one order names the payee, SQLITE_DONE that none does. The test
// for 0 repeats the condition of the key, and so payee 0 always gives SQLITE_DONE.
int KeyedFile::anyOrderOf(std::int64_t payee) {
    sqlite3_stmt* st = statement(SlotAnyOrder, "SELECT 1 FROM dor.DORVENKI INDEXED BY DOR_ONPOLUCH "
                                               "WHERE POLUCHATEL_ID <> 0 AND POLUCHATEL_ID = ?1 LIMIT 1");
    if (!st) return lastCode_ ? lastCode_ : SQLITE_ERROR;
    Use use{st};
    sqlite3_bind_int64(st, 1, payee);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc);
    return rc;
}

// Returns the number of orders moved, where 0 is an ordinary result, or -1 on an error: with three
// orders of payee 7, a move to 12 gives 3. Raising the version makes a form that holds one of
// these orders notice the change when it saves.
int KeyedFile::moveOrders(std::int64_t oldPayee, std::int64_t newPayee) {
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
int KeyedFile::stepRows(sqlite3_stmt* st, int& remaining,
                        const std::function<bool(const decltype(Row::record)&)>& filter, std::vector<Row>& out) {
    using Record = decltype(Row::record);
    int rc;
    // remaining is tested before the step, so no row is fetched and thrown away once the page is
    // full.
    while (remaining > 0 && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row& row = out.emplace_back();
        row.position = sqlite3_column_int64(st, 0);
        if constexpr (requires { row.version; }) row.version = sqlite3_column_int64(st, 1);
        Layout<Record>::read(st, row.record);
        // A rejected row does not count towards the page, so a strict filter may read on to the
        // end of the key.
        if (filter && !filter(row.record)) {
            out.pop_back();
            continue;
        }
        --remaining;
    }
    // SQLITE_DONE covers both a full page and the end of the key; the caller tells them apart by
    // remaining.
    if (remaining == 0) return SQLITE_DONE;
    if (rc != SQLITE_DONE) fail(rc);
    return rc;
}

// Damage met on the way through a key while every record still reads whole: the key is damaged, and
// the records can build it again. Reading them all costs a scan, paid only after such a failure.
int KeyedFile::blameKey(int rc) {
    if ((rc & 0xff) != SQLITE_CORRUPT || rc == SQLITE_CORRUPT_INDEX) return rc;
    sqlite3_stmt* st = nullptr;
    // NOT INDEXED keeps the suspect key out of the scan, which runs over the table itself. An
    // empty table still gives one row, so it passes as readable.
    const std::string sql = std::string("SELECT sum(length(version)) FROM ") + fileInfo(file_).table + " NOT INDEXED";
    int scan = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    if (scan == SQLITE_OK) scan = sqlite3_step(st);
    sqlite3_finalize(st);
    // The records themselves cannot be read through, so rebuilding keys would not help and the
    // original error stands.
    if (scan != SQLITE_ROW) return rc;
    keysDamaged();
    return SQLITE_CORRUPT_INDEX;
}

template <typename Row>
int KeyedFile::fetch(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                     const std::function<bool(const decltype(Row::record)&)>& filter, std::vector<Row>& out) {
    // Rows are appended to out, which is never cleared here. A result of SQLITE_DONE with fewer
    // rows than count means the key has ended; after an error out may hold the rows read before
    // it.
    if (count <= 0) return SQLITE_DONE;
    const bool unique = keyInfo(key).unique;
    int first = -1, second = -1;
    switch (seek) {
    case Seek::First: first = VFirst; break;
    case Seek::Last: first = VLast; break;
    // A unique key has no ties, so it goes straight to the greater values and position is not
    // used. Otherwise, with entries (7, position 12), (7, 15) and (8, 3), going on after (7, 12)
    // for two rows takes (7, 15) from the first query and (8, 3) from the second.
    case Seek::After: first = unique ? -1 : VTieAfter, second = VGt; break;
    case Seek::Before: first = unique ? -1 : VTieBefore, second = VLt; break;
    case Seek::AtLeast: first = VGe; break;
    case Seek::AtMost: first = VLe; break;
    case Seek::Equal: first = VEq; break;
    }
    out.reserve(out.size() + static_cast<std::size_t>(count));
    int remaining = count;
    for (int variant : {first, second}) {
        if (variant < 0 || remaining == 0) continue;
        sqlite3_stmt* st = keyStatement(key, variant);
        if (!st) return lastCode_ ? lastCode_ : SQLITE_ERROR;
        Use use{st};
        // VFirst and VLast have no parameters, and only the tie variants have a second one.
        if (variant != VFirst && variant != VLast) bindKey(st, 1, value);
        if (variant == VTieAfter || variant == VTieBefore) sqlite3_bind_int64(st, 2, position);
        int rc = stepRows<Row>(st, remaining, filter, out);
        if (rc != SQLITE_DONE) return blameKey(rc);
    }
    return SQLITE_DONE;
}

// The template bodies stand in this source file, so other sources can link only against the record
// types instantiated here; a new record type needs its own lines.
template int KeyedFile::readAt(std::int64_t, StoredRow<DorvenkiRecord>&);
template int KeyedFile::readAt(std::int64_t, StoredRow<DataFileRecord>&);
template bool KeyedFile::insert(const DorvenkiRecord&, std::int64_t&);
template bool KeyedFile::insert(const DataFileRecord&, std::int64_t&);
template int KeyedFile::update(std::int64_t, std::int64_t, const DorvenkiRecord&, const DorvenkiRecord*);
template int KeyedFile::update(std::int64_t, std::int64_t, const DataFileRecord&, const DataFileRecord*);
// fetch() is needed for both kinds of row and both records. stepRows() fills in the version only
// for a row type that has such a member.
#define DORV_FETCH(Row)                                                                                   \
    template int KeyedFile::fetch(KeyId, Seek, const KeyValue&, std::int64_t, int,                       \
                                  const std::function<bool(const decltype(Row::record)&)>&, std::vector<Row>&);
DORV_FETCH(PageRow<DorvenkiRecord>)
DORV_FETCH(PageRow<DataFileRecord>)
DORV_FETCH(StoredRow<DorvenkiRecord>)
DORV_FETCH(StoredRow<DataFileRecord>)
#undef DORV_FETCH

} // namespace dorv
