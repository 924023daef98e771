#include "data/store/postgres/pgstore.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unordered_map>

#include "base/collation.h"
#include "base/cp1251.h"
#include "data/store/postgres/libpq.h"
#include "data/store/recordcolumns.h"

namespace dorv {
namespace {

// The first row whose SQLSTATE (five characters) or class (two) matches decides.
struct SqlStateMapping {
    const char* state;
    int number;
    StoreStatus status;
};

const SqlStateMapping kSqlStates[] = {
    {"23505", 40, StoreStatus::Duplicate}, // unique_violation
    {"55P03", 32, StoreStatus::Busy},      // lock_not_available: the lock wait ran out
    {"40P01", 64, StoreStatus::Busy},      // deadlock_detected (another tool locking in another order)
    {"42501", 5, StoreStatus::Failed},     // insufficient_privilege
    {"25006", 5, StoreStatus::Failed},     // read_only_sql_transaction
    {"28", 5, StoreStatus::Failed},        // invalid authorization: no such role, wrong password
    {"42P01", 2, StoreStatus::Failed},     // undefined_table
    {"42703", 47, StoreStatus::Failed},    // undefined_column: the table was altered by another tool
    {"53300", 4, StoreStatus::Failed},     // too_many_connections
};

const SqlStateMapping* mappingOf(std::string_view state) {
    for (const SqlStateMapping& m : kSqlStates) {
        std::string_view s = m.state;
        if (s.size() == 5 ? state == s : state.substr(0, 2) == s) return &m;
    }
    return nullptr;
}

// Lock keys: the program's mark and a number per purpose.
constexpr int kLayoutLock = 0;
int fileLock(FileId f) { return f == FileId::DataFile ? 1 : 2; }
int numberingLock(FileId f) { return 16 + fileLock(f); }

constexpr const char* kBegin = "BEGIN ISOLATION LEVEL READ COMMITTED";
std::string lockSql(int lock) {
    return "; SELECT pg_advisory_xact_lock(" + std::to_string(kApplicationId) + ", " + std::to_string(lock) + ")";
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string decimal(std::int64_t v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

const char* columnType(FieldKind kind) { return kind == FieldKind::ULong ? "bigint" : kind == FieldKind::String ? "text" : "integer"; }

template <typename Record>
std::string tableOf() {
    return lower(fileInfo(fileOf<Record>()).table);
}

// Every query reads a row as: position, version, then the record's fields in order; those the table
// of an earlier layout lacks read as empty.
template <typename Record>
std::string columnsOf(std::uint32_t absent) {
    return "pos, version, " + readColumns<Record>(absent, lower);
}

template <typename Record>
std::string insertSql() {
    return "INSERT INTO " + tableOf<Record>() + "(" + columnNames<Record>(lower) + ") VALUES(" +
           eachColumn<Record>([](int i, const FieldInfo&) { return "$" + std::to_string(i); }) + ") RETURNING pos";
}

// The version moves on in the table's trigger, for every writer.
template <typename Record>
std::string updateSql() {
    // A field passed as NULL keeps what is stored: it was not changed, and may hold text we cannot show.
    const std::string set = eachColumn<Record>([](int i, const FieldInfo& f) {
        const std::string column = lower(f.name);
        return column + " = coalesce($" + std::to_string(i) + ", " + column + ")";
    });
    const int n = Record::fieldCount;
    std::string pos = "$" + std::to_string(n + 1), version = "$" + std::to_string(n + 2) + "::bigint";
    return "UPDATE " + tableOf<Record>() + " SET " + set + " WHERE pos = " + pos + " AND (" + version +
           " < 0 OR version = " + version + ")";
}

// A field's column as the table declares it, empty unless written.
std::string columnSql(const FieldInfo& f) {
    return lower(f.name) + " " + columnType(f.kind) + " NOT NULL DEFAULT " + (f.kind == FieldKind::String ? "''" : "0");
}

// Positions come from an identity column, so a deleted record's position is never given again.
template <typename Record>
std::string tableSql() {
    std::string s = "CREATE TABLE " + tableOf<Record>() +
                    "(pos bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, version bigint NOT NULL DEFAULT 0, " +
                    eachColumn<Record>([](int, const FieldInfo& f) { return columnSql(f); });
    if (const char* key = sortKeyColumn<Record>()) s += ", " + lower(key) + " bytea NOT NULL DEFAULT ''::bytea";
    return s + ")";
}

std::string hex4(char32_t cp) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, cp >>= 4) s[static_cast<std::size_t>(i)] = kDigits[cp & 0xF];
    return s;
}

// The name's sort key worked out by the server from our own collation table, so that a name written
// by any tool sorts as ours do: characters the code page lacks as '?', cut at the field's width,
// trailing blanks dropped, each character replaced by the weight of its upper case.
std::string nameKeyFunctionSql() {
    std::vector<char32_t> points;
    std::string from, to;
    for (int b = 1; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        points.push_back(codePointOf(c));
        from += "\\" + hex4(codePointOf(c));
        to += "\\" + hex4(collationWeight(toUpper1251(c)));
    }
    std::sort(points.begin(), points.end());
    std::string set;
    for (std::size_t i = 0; i < points.size();) {
        std::size_t j = i;
        while (j + 1 < points.size() && points[j + 1] == points[j] + 1) ++j;
        set += "\\u" + hex4(points[i]);
        if (j > i) set += "-\\u" + hex4(points[j]);
        i = j + 1;
    }
    return "CREATE OR REPLACE FUNCTION dorvenka_name_key(name text) RETURNS bytea LANGUAGE sql IMMUTABLE STRICT "
           "PARALLEL SAFE AS $f$ SELECT convert_to(translate(rtrim(left(regexp_replace(name, '[^" + set +
           "]', '?', 'g'), " + std::to_string(DataFileRecord().NAME.width) + "), ' '), U&'" + from + "', U&'" + to +
           "'), 'LATIN1') $f$";
}

const char* kVersionFunction =
    "CREATE OR REPLACE FUNCTION dorvenka_next_version() RETURNS trigger LANGUAGE plpgsql AS "
    "$f$ BEGIN NEW.version := OLD.version + 1; RETURN NEW; END $f$";
const char* kNameKeyTriggerFunction =
    "CREATE OR REPLACE FUNCTION dorvenka_set_name_key() RETURNS trigger LANGUAGE plpgsql AS "
    "$f$ BEGIN NEW.name_key := dorvenka_name_key(NEW.name); RETURN NEW; END $f$";

struct Trigger {
    const char* name;
    const char* sql;
};
const Trigger kOrderTriggers[] = {
    {"dorvenki_version", "CREATE TRIGGER dorvenki_version BEFORE UPDATE ON dorvenki FOR EACH ROW EXECUTE FUNCTION "
                         "dorvenka_next_version()"}};
const Trigger kPayeeTriggers[] = {
    {"datafile_version", "CREATE TRIGGER datafile_version BEFORE UPDATE ON datafile FOR EACH ROW EXECUTE FUNCTION "
                         "dorvenka_next_version()"},
    {"datafile_name_key", "CREATE TRIGGER datafile_name_key BEFORE INSERT OR UPDATE ON datafile FOR EACH ROW "
                          "EXECUTE FUNCTION dorvenka_set_name_key()"}};
std::span<const Trigger> triggersOf(FileId f) {
    if (f == FileId::DataFile) return kPayeeTriggers;
    return kOrderTriggers;
}

// A unique key orders by its column alone; the others break ties by position, in one (key, position) index.
std::string indexSql(const KeyInfo& k) {
    std::string sql = std::string(k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + lower(k.index) + " ON " +
                      lower(fileInfo(k.file).table) + "(" + lower(k.column) + (k.unique ? ")" : ", pos)");
    if (std::string_view(k.included) != "1") sql += std::string(" WHERE ") + k.included;
    return sql;
}

std::string layoutMark(FileId f) { return "dorvenka layout " + std::to_string(fileInfo(f).layout); }

// The layout a table's comment names, when it is one of ours this program reads; 0 otherwise.
int markedLayout(FileId f, std::string_view comment) {
    const std::string_view prefix = "dorvenka layout ";
    if (!comment.starts_with(prefix)) return 0;
    comment.remove_prefix(prefix.size());
    int layout = 0;
    const auto [end, error] = std::from_chars(comment.data(), comment.data() + comment.size(), layout);
    const FileInfo& fi = fileInfo(f);
    if (error != std::errc() || end != comment.data() + comment.size() || layout < fi.oldestLayout || layout > fi.layout)
        return 0;
    return layout;
}

// The table named by parameter $1 as the search path finds it, read from the catalog's rows. Not
// to_regclass: that answers from the session's cache, which may see a table another workstation has
// just made while the statement's own reads do not (its comment and keys then look missing), and
// which waiting for an advisory lock does not bring up to date.
const char* kTableOid =
    "(SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relname = $1 AND n.nspname = ANY (current_schemas(false)) "
    "ORDER BY array_position(current_schemas(false), n.nspname) LIMIT 1)";

enum Slot { SlotReadAt, SlotReadMany, SlotInsert, SlotUpdate, SlotRemove, SlotAnyOrder, SlotMoveOrders, SlotLock,
            SlotCommit, SlotRollback, SlotKeys };

enum Variant { VFirst, VLast, VAfter, VBefore, VGe, VLe, VEq, VEqAfter, VHighest, VariantCount };
constexpr int kKeyCount = 5;
constexpr int kSlotCount = SlotKeys + kKeyCount * VariantCount;

bool usesValue(int v) { return v != VFirst && v != VLast && v != VHighest; }
bool usesPosition(int v, bool unique) { return !unique && (v == VAfter || v == VBefore || v == VEqAfter); }

// The parameters of a key's query before its limit.
int keyParameters(int variant, bool unique) { return (usesValue(variant) ? 1 : 0) + (usesPosition(variant, unique) ? 1 : 0); }

// The condition of the rows a key holds is repeated literally: the server uses a partial index only
// for a query that carries its condition.
template <typename Record>
std::string keySql(const KeyInfo& k, int variant, const std::string& select, const std::string& also = {}) {
    const std::string col = lower(k.column);
    const bool unique = k.unique;
    std::vector<std::string> where;
    if (std::string_view(k.included) != "1") where.push_back(k.included);
    if (!also.empty()) where.push_back(also);
    switch (variant) {
    case VAfter: where.push_back(unique ? col + " > $1" : "(" + col + ", pos) > ($1, $2)"); break;
    case VBefore: where.push_back(unique ? col + " < $1" : "(" + col + ", pos) < ($1, $2)"); break;
    case VGe: where.push_back(col + " >= $1"); break;
    case VLe: where.push_back(col + " <= $1"); break;
    case VEq: where.push_back(col + " = $1"); break;
    // Only the keys with ties read on past the rows of one value.
    case VEqAfter: where.push_back(col + " = $1"); where.push_back(unique ? "false" : "pos > $2"); break;
    default: break;
    }
    const bool desc = variant == VLast || variant == VBefore || variant == VLe || variant == VHighest;
    std::string sql = "SELECT " + (variant == VHighest ? col : select) + " FROM " + tableOf<Record>();
    for (std::size_t i = 0; i < where.size(); ++i) sql += (i ? " AND " : " WHERE ") + where[i];
    sql += " ORDER BY " + col + (desc ? " DESC" : "");
    if (!unique && variant != VHighest) sql += desc ? ", pos DESC" : ", pos";
    if (variant == VHighest) return sql + " LIMIT 1";
    return sql + " LIMIT $" + std::to_string(1 + keyParameters(variant, unique));
}

// A filter's conditions sent with a key's query: at most so many (two values each at most), so that the
// query's parameters stay within what run() passes.
constexpr int kMaxKept = 10;

std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A condition the server can test as the client would: a text compared byte for byte (collation "C",
// which no database default can make ignore case), a number as a number. A value longer than the field
// differs from every text read cut to the field: that is the client's to find.
template <typename Record>
bool serverTests(const KeptCondition& c) {
    using T = KeptCondition::Test;
    if (!c.text) return c.test != T::Contains && c.test != T::BeginsWith;
    if (c.test == T::AtMost || c.test == T::AtLeast || c.value.find('\0') != std::string::npos) return false;
    return c.test != T::NotEqual || characters(c.value) <= static_cast<std::size_t>(Record::fields[static_cast<std::size_t>(c.field)].width);
}

// The values a condition sends: equal texts also as the value and a blank, which the text read may go on with.
template <typename Record, typename Send>
void sendKept(const KeptCondition& c, Send&& send) {
    if (!c.text) return send(std::to_string(c.number));
    send(c.value);
    if (c.test == KeptCondition::Test::Equal)
        send(characters(c.value) < static_cast<std::size_t>(Record::fields[static_cast<std::size_t>(c.field)].width) ? c.value + " " : c.value);
}

// What the statement's text depends on: each condition's field and test, in order.
std::string keptShape(const std::vector<const KeptCondition*>& kept) {
    std::string shape;
    for (const KeptCondition* c : kept) {
        shape += static_cast<char>(c->field);
        shape += static_cast<char>(static_cast<int>(c->test) + (c->text ? 16 : 0));
    }
    return shape;
}

// The conditions as the server tests them, their values parameters $first, $first + 1, ... as sendKept
// sends them. Each leaves out only rows the client's test turns away; what it keeps, the client tests:
// a text with blanks after the value, a text of more characters than its field (read cut), a number its
// field cannot hold.
template <typename Record>
std::string keptSql(const std::vector<const KeptCondition*>& kept, int first, std::uint32_t absent) {
    using T = KeptCondition::Test;
    std::string sql;
    for (const KeptCondition* c : kept) {
        const std::string col = readColumn<Record>(c->field, absent, lower) + " COLLATE \"C\"";
        const std::string p = "$" + std::to_string(first++) + (c->text ? "::text" : "::bigint");
        std::string test;
        if (c->text) {
            switch (c->test) {
            case T::Contains: test = "strpos(" + col + ", " + p + ") > 0"; break;
            case T::BeginsWith: test = "starts_with(" + col + ", " + p + ")"; break;
            // The text itself, or the text and blanks (and, read cut, anything after them): never before
            // it in byte order, which most texts fail at the first comparison.
            case T::Equal:
                test = col + " >= " + p + " AND (" + col + " = " + p + " OR starts_with(" + col + ", $" +
                       std::to_string(first++) + "::text))";
                break;
            default: test = col + " <> " + p; break;
            }
        } else {
            const std::string number = readColumn<Record>(c->field, absent, lower);
            const char* op = c->test == T::Equal ? " = " : c->test == T::NotEqual ? " <> " : c->test == T::AtMost ? " <= " : " >= ";
            test = number + op + p;
            // The field holds 32 bits; the column more.
            if (Record::fields[static_cast<std::size_t>(c->field)].kind == FieldKind::ULong)
                test = "(" + test + " OR " + number + " NOT BETWEEN 0 AND 4294967295)";
        }
        sql += (sql.empty() ? "" : " AND ") + test;
    }
    return sql;
}

// The first line of a message, without the severity word libpq puts before a server's own text
// ("FATAL:  terminating connection ...").
std::string firstLine(const char* text) {
    std::string s = text ? text : "";
    s = s.substr(0, s.find('\n'));
    for (std::string_view severity : {"FATAL:  ", "ERROR:  ", "PANIC:  "})
        if (s.starts_with(severity)) s.erase(0, severity.size());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// A connection refused by the server: its verbose message carries "FATAL:  3D000: ...".
bool parseVerbose(const std::string& message, std::string& state, std::string& text) {
    for (std::size_t at = message.find(":  "); at != std::string::npos; at = message.find(":  ", at + 1)) {
        std::string_view rest = std::string_view(message).substr(at + 3);
        if (rest.size() < 7 || rest[5] != ':' || rest[6] != ' ') continue;
        bool code = std::all_of(rest.begin(), rest.begin() + 5, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
        if (!code) continue;
        state = std::string(rest.substr(0, 5));
        text = firstLine(std::string(rest.substr(7)).c_str());
        return true;
    }
    return false;
}

std::int64_t numberAt(const PGresult* res, int i, int col) {
    std::int64_t v = 0;
    const char* p = PQgetvalue(res, i, col);
    std::from_chars(p, p + PQgetlength(res, i, col), v);
    return v;
}

// One field of a record from column col of row i.
template <typename Record>
void parseField(const PGresult* res, int i, int col, int field, Record& record) {
    const char* p = PQgetvalue(res, i, col);
    const auto size = static_cast<std::size_t>(PQgetlength(res, i, col));
    const FieldInfo& info = Record::fields[static_cast<std::size_t>(field)];
    if (info.kind != FieldKind::String) {
        record.setFieldText(field, std::string_view(p, size));
        return;
    }
    char buf[256];
    const std::size_t width = std::min(static_cast<std::size_t>(info.width), sizeof buf);
    record.setFieldText(field, std::string_view(buf, cp1251Into(std::string_view(p, size), buf, width)));
}

// One row of a result: position, version, then the record's fields in order.
template <typename Row>
void parseRow(const PGresult* res, int i, Row& row) {
    using Record = decltype(Row::record);
    row.position = numberAt(res, i, 0);
    if constexpr (requires { row.version; }) row.version = numberAt(res, i, 1);
    for (int f = 0; f < Record::fieldCount; ++f) parseField(res, i, f + 2, f, row.record);
}

// The fields in mask of a row read by maskedColumns.
template <typename Record>
void parseMasked(const PGresult* res, int i, std::uint32_t mask, Record& record) {
    for (int f = 0; f < Record::fieldCount; ++f)
        if (mask >> f & 1) parseField(res, i, maskedColumn(mask, f), f, record);
}

} // namespace

int errorNumberOfSqlState(std::string_view sqlState) {
    const SqlStateMapping* m = mappingOf(sqlState);
    return m ? m->number : 90;
}

StoreStatus statusOfSqlState(std::string_view sqlState) {
    const SqlStateMapping* m = mappingOf(sqlState);
    return m ? m->status : StoreStatus::Failed;
}

struct PgStore::Params {
    std::vector<std::string> values;
    std::vector<int> formats;
    std::vector<bool> nulls;
    void number(std::int64_t v) {
        values.push_back(decimal(v));
        formats.push_back(0);
    }
    void text(std::string v) {
        values.push_back(std::move(v));
        formats.push_back(0);
    }
    void key(const KeyValue& v) {
        if (!v.isBytes) return number(v.number);
        values.push_back(v.bytes);
        formats.push_back(1);
    }
    // Fields equal to those of asRead go as NULL.
    template <typename Record>
    void record(const Record& r, const Record* asRead = nullptr) {
        for (int i = 0; i < Record::fieldCount; ++i) {
            std::string v = r.fieldText(i);
            if (asRead && v == asRead->fieldText(i)) {
                text({});
                nulls.resize(values.size());
                nulls.back() = true;
                continue;
            }
            if (Record::fields[static_cast<std::size_t>(i)].kind == FieldKind::String) {
                v = toUtf8(v);
                // The server's texts hold no NUL; what is stored is what comes back.
                v.resize(std::min(v.size(), v.find('\0')));
            }
            text(std::move(v));
        }
    }
};

struct PgStore::Result {
    PGresult* res = nullptr;
    Result() = default;
    explicit Result(PGresult* r) : res(r) {}
    Result(Result&& o) noexcept : res(o.res) { o.res = nullptr; }
    Result& operator=(Result&&) = delete;
    ~Result() {
        if (res) PQclear(res);
    }
    explicit operator bool() const { return res != nullptr; }
    std::string_view value(int row, int col) const {
        return {PQgetvalue(res, row, col), static_cast<std::size_t>(PQgetlength(res, row, col))};
    }
};

PgStore::PgStore(FileId file, ServerOptions options) : file_(file), options_(std::move(options)) {}

StoreFactory databaseServer(ServerOptions options) {
    return [options = std::move(options)](FileId file) -> std::unique_ptr<Store> { return std::make_unique<PgStore>(file, options); };
}

PgStore::~PgStore() { disconnect(); }

void PgStore::failWith(StoreStatus status, FileError error, std::string sqlState) {
    lastStatus_ = status;
    lastError_ = std::move(error);
    lastSqlState_ = std::move(sqlState);
}

void PgStore::fail(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string sqlState = state ? state : "";
    std::string text = primary ? firstLine(primary) : firstLine(conn_ ? PQerrorMessage(conn_) : "");
    // The connection went without a word from the server.
    if (sqlState.empty()) sqlState = (!conn_ || PQstatus(conn_) == CONNECTION_BAD) ? "08006" : "XX000";
    const int number = errorNumberOfSqlState(sqlState);
    failWith(statusOfSqlState(sqlState), FileError{number, number == 90 ? sqlState : std::string(), number == 90 ? cp1251(text) : std::string()}, sqlState);
}

bool PgStore::connect() {
    disconnect();
    // The client library comes with the first connection; without it the opening fails as an
    // unreachable server's does.
    if (std::string why; !libpq::ensureLoaded(why)) {
        failWith(StoreStatus::Failed, FileError{90, "08001", why}, "08001");
        return false;
    }
    // One plan per statement, made once: every query names its key's index condition, so the plan does
    // not depend on the values, and planning each call would cost more than the page itself.
    const std::string settings = "-c lock_timeout=" + std::to_string(options_.lockWait.count()) +
                                 " -c idle_in_transaction_session_timeout=" + std::to_string(options_.idleLimit.count()) +
                                 " -c plan_cache_mode=force_generic_plan";
    const char* keys[] = {"dbname", "client_encoding", "options", "fallback_application_name", nullptr};
    const char* values[] = {options_.conninfo.c_str(), "UTF8", settings.c_str(), "dorvenka", nullptr};
    conn_ = PQconnectStartParams(keys, values, 1);
    if (!conn_) {
        failWith(StoreStatus::Failed, FileError{8}, {});
        return false;
    }
    // So that a refusal comes with its SQLSTATE.
    PQsetErrorVerbosity(conn_, PQERRORS_VERBOSE);
    const auto deadline = std::chrono::steady_clock::now() + options_.connectLimit;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(conn_) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{PQsocket(conn_), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) == 0) {
            failWith(StoreStatus::Failed, FileError{90, "08001", cp1251("timeout expired")}, "08001");
            disconnect();
            return false;
        }
        state = PQconnectPoll(conn_);
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn_), sqlState, text;
        if (!parseVerbose(message, sqlState, text)) {
            sqlState = "08001"; // could not reach the server at all
            text = firstLine(message.c_str());
        }
        const int number = errorNumberOfSqlState(sqlState);
        std::string shown = number == 90 ? cp1251(text) : std::string();
        // No such database (invalid_catalog_name), as a misspelt Database= gives: said in our words,
        // with the server that was asked and the name it does not know.
        if (sqlState == "3D000")
            shown = cp1251("На сервере " + std::string(PQhost(conn_) ? PQhost(conn_) : "") + ", порт " +
                           std::string(PQport(conn_) ? PQport(conn_) : "") + ", нет базы данных «" +
                           std::string(PQdb(conn_) ? PQdb(conn_) : "") + "»");
        failWith(statusOfSqlState(sqlState), FileError{number, number == 90 ? sqlState : std::string(), shown}, sqlState);
        disconnect();
        return false;
    }
    PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
    // The server's notices are no failures, and nobody reads stderr.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    prepared_.assign(kSlotCount, false);
    return true;
}

void PgStore::disconnect() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
}

// A connection that was lost is made anew on the next use; the failure itself was reported by the
// operation that met it.
bool PgStore::connected() {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    // A new connection would run the rest of the transaction's statements on their own.
    if (inTransaction_ && !beginPending_) {
        failWith(StoreStatus::Failed, FileError{90, "08006", cp1251("connection lost inside a transaction")}, "08006");
        return false;
    }
    return connect();
}

PgStore::Result PgStore::run(int slot, const std::function<std::string()>& sql, const Params& params) {
    if (!connected() || !startPending()) return {};
    char name[16];
    std::snprintf(name, sizeof name, "d%d", slot);
    const int n = static_cast<int>(params.values.size());
    if (static_cast<std::size_t>(slot) >= prepared_.size()) prepared_.resize(static_cast<std::size_t>(slot) + 1, false);
    if (!prepared_[static_cast<std::size_t>(slot)]) {
        Result r(PQprepare(conn_, name, sql().c_str(), n, nullptr));
        if (PQresultStatus(r.res) != PGRES_COMMAND_OK) return fail(r.res), Result();
        prepared_[static_cast<std::size_t>(slot)] = true;
    }
    constexpr int kMaxParams = 24; // the widest statement: an order's fields, its position and version
    if (n > kMaxParams) {
        failWith(StoreStatus::Failed, FileError{78}, {});
        return {};
    }
    const char* values[kMaxParams];
    int lengths[kMaxParams];
    for (int i = 0; i < n; ++i) {
        const bool null = static_cast<std::size_t>(i) < params.nulls.size() && params.nulls[static_cast<std::size_t>(i)];
        values[i] = null ? nullptr : params.values[static_cast<std::size_t>(i)].data();
        lengths[i] = static_cast<int>(params.values[static_cast<std::size_t>(i)].size());
    }
    Result r(PQexecPrepared(conn_, name, n, values, lengths, params.formats.data(), 0));
    ExecStatusType st = PQresultStatus(r.res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) return fail(r.res), Result();
    return r;
}

// For the statements run once per opening: not worth a prepared statement.
PgStore::Result PgStore::runText(const std::string& sql, const Params& params) {
    if (!connected() || !startPending()) return {};
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const std::string& v : params.values) {
        values.push_back(v.c_str());
        lengths.push_back(static_cast<int>(v.size()));
    }
    Result r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), lengths.data(),
                          params.formats.data(), 0));
    ExecStatusType st = PQresultStatus(r.res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) return fail(r.res), Result();
    return r;
}

bool PgStore::exec(const std::string& sql) { return static_cast<bool>(runText(sql, {})); }

PgStore::Open PgStore::open(bool writable) {
    close();
    Params p;
    p.text(lower(fileInfo(file_).table));
    Result r = runText("SELECT t IS NOT NULL, coalesce(obj_description(t, 'pg_class'), ''), "
                       "coalesce(has_table_privilege(t, 'SELECT'), false), "
                       "coalesce(has_table_privilege(t, 'INSERT, UPDATE, DELETE'), false), "
                       "current_setting('transaction_read_only') = 'on', "
                       "coalesce((SELECT pg_has_role(relowner, 'USAGE') FROM pg_catalog.pg_class WHERE oid = t), false), "
                       "current_setting('server_encoding') = 'UTF8' "
                       "FROM (SELECT " + std::string(kTableOid) + "::regclass AS t) s",
                       p);
    if (!r) return Open::Failed;
    if (r.value(0, 0) != "t") {
        failWith(StoreStatus::Failed, FileError{2}, {});
        return Open::Missing;
    }
    const int layout = markedLayout(file_, r.value(0, 1));
    if (layout == 0) {
        failWith(StoreStatus::Failed, FileError{47}, {});
        return Open::Failed;
    }
    if (r.value(0, 2) != "t") {
        failWith(StoreStatus::Failed, FileError{5}, "42501");
        return Open::Failed;
    }
    if (writable && (r.value(0, 3) != "t" || r.value(0, 4) == "t")) {
        failWith(StoreStatus::Failed, FileError{5}, r.value(0, 4) == "t" ? "25006" : "42501");
        return Open::Denied;
    }
    if (layout != fileInfo(file_).layout) {
        // Only the table's owner may give it the new columns; any other role reads it as it is.
        if (writable && r.value(0, 5) != "t") {
            failWith(StoreStatus::Failed, FileError{5}, "42501");
            return Open::Denied;
        }
        if (writable ? !upgradeLayout() : !readAbsentColumns()) return Open::Failed;
    }
    utf8Server_ = r.value(0, 6) == "t";
    bool damaged = false;
    if (!checkKeys(damaged)) return Open::Failed;
    open_ = true;
    readOnly_ = !writable;
    if (damaged) {
        failWith(StoreStatus::Failed, FileError{46}, {});
        return Open::KeysDamaged;
    }
    return Open::Ok;
}

// Keys or triggers someone dropped or redefined with another tool count as damaged keys.
bool PgStore::checkKeys(bool& damaged) {
    Params p;
    p.text(lower(fileInfo(file_).table));
    Result r = runText("SELECT c.relname::text, x.indisunique, x.indisvalid, x.indnatts, pg_get_indexdef(x.indexrelid, 1, true), "
                       "pg_get_indexdef(x.indexrelid, 2, true), coalesce(pg_get_expr(x.indpred, x.indrelid), '') "
                       "FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid WHERE x.indrelid = " + std::string(kTableOid) + " "
                       "UNION ALL SELECT tgname::text, false, tgenabled <> 'D', -1, '', '', '' FROM pg_trigger "
                       "WHERE tgrelid = " + std::string(kTableOid) + " AND NOT tgisinternal",
                       p);
    if (!r) return false;
    auto found = [&](const std::string& name, bool unique, int columns, const std::string& first, const std::string& second,
                     const std::string& condition) {
        for (int i = 0; i < PQntuples(r.res); ++i)
            if (r.value(i, 0) == name)
                return (r.value(i, 1) == "t") == unique && r.value(i, 2) == "t" && r.value(i, 3) == std::to_string(columns) &&
                       r.value(i, 4) == first && r.value(i, 5) == second && r.value(i, 6) == condition;
        return false;
    };
    damaged = false;
    for (KeyId key : keysOf(file_)) {
        const KeyInfo& k = keyInfo(key);
        const bool all = std::string_view(k.included) == "1";
        damaged = damaged || !found(lower(k.index), k.unique, k.unique ? 1 : 2, lower(k.column), k.unique ? "" : "pos",
                                    all ? "" : "(" + lower(k.included) + ")");
    }
    for (const Trigger& t : triggersOf(file_)) damaged = damaged || !found(t.name, false, -1, "", "", "");
    return true;
}

// Read committed whatever the server's default, so the checks made under the lock see what was
// committed while we waited for it.
bool PgStore::beginLayout() {
    return connected() && exec(kBegin) &&
           exec("SELECT pg_advisory_xact_lock(" + std::to_string(kApplicationId) + ", " + std::to_string(kLayoutLock) + ")");
}

bool PgStore::commitLayout(bool ok) {
    ok = ok && exec("COMMIT");
    if (!ok && conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
    return ok;
}

// The fields whose columns the table lacks; false when its columns cannot be read.
bool PgStore::readAbsentColumns() {
    Params p;
    p.text(lower(fileInfo(file_).table));
    Result r = runText("SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = " + std::string(kTableOid) +
                       " AND attnum > 0 AND NOT attisdropped", p);
    if (!r) return false;
    std::vector<std::string> present;
    for (int i = 0; i < PQntuples(r.res); ++i) present.emplace_back(r.value(i, 0));
    absent_ = file_ == FileId::DataFile ? absentFields<DataFileRecord>(present, lower) : absentFields<DorvenkiRecord>(present, lower);
    return true;
}

// A table of an earlier layout gets the columns it lacks, empty, and our mark, in one transaction
// under the layout lock; a workstation that waited for it finds the work done.
bool PgStore::upgradeLayout() {
    const std::string table = lower(fileInfo(file_).table);
    bool ok = beginLayout() && readAbsentColumns();
    const std::span<const FieldInfo> fields = fieldsOf(file_);
    for (std::size_t i = 0; ok && i < fields.size(); ++i)
        if (absent_ >> i & 1) ok = exec("ALTER TABLE " + table + " ADD COLUMN " + columnSql(fields[i]));
    absent_ = 0;
    return commitLayout(ok && exec("COMMENT ON TABLE " + table + " IS '" + layoutMark(file_) + "'"));
}

// Creation and repair run under one lock, so two workstations opening an empty database at once
// lay it out once.
bool PgStore::layOut(bool fresh) {
    const std::string table = lower(fileInfo(file_).table);
    bool ok = beginLayout();
    if (ok && fresh) {
        Params p;
        p.text(table);
        Result r = runText("SELECT " + std::string(kTableOid) + " IS NOT NULL", p);
        ok = static_cast<bool>(r);
        if (ok && r.value(0, 0) == "t") {
            exec("ROLLBACK");
            return true; // checked by the caller's next open
        }
        ok = ok && exec(file_ == FileId::DataFile ? tableSql<DataFileRecord>() : tableSql<DorvenkiRecord>());
        // Made meanwhile by a layout that took no lock (another tool, an earlier version of ours).
        if (!ok && (lastSqlState_ == "42P07" || lastSqlState_ == "23505")) {
            if (conn_) PQclear(PQexec(conn_, "ROLLBACK"));
            return true;
        }
        ok = ok && exec("COMMENT ON TABLE " + table + " IS '" + layoutMark(file_) + "'");
    }
    ok = ok && exec(kVersionFunction);
    if (file_ == FileId::DataFile) ok = ok && exec(nameKeyFunctionSql()) && exec(kNameKeyTriggerFunction);
    for (KeyId key : keysOf(file_))
        ok = ok && (fresh || exec("DROP INDEX IF EXISTS " + lower(keyInfo(key).index))) && exec(indexSql(keyInfo(key)));
    for (const Trigger& t : triggersOf(file_))
        ok = ok && (fresh || exec(std::string("DROP TRIGGER IF EXISTS ") + t.name + " ON " + table)) && exec(t.sql);
    // Names another tool wrote while the trigger was missing.
    if (!fresh && file_ == FileId::DataFile)
        ok = ok && exec("UPDATE datafile SET name = name WHERE name_key IS DISTINCT FROM dorvenka_name_key(name)");
    return commitLayout(ok);
}

bool PgStore::create() {
    close();
    return layOut(true);
}

bool PgStore::rebuildKeys() {
    if (!open_ || readOnly_) {
        failWith(StoreStatus::Failed, FileError{open_ ? 5 : 37}, {});
        return false;
    }
    return layOut(false);
}

void PgStore::close() {
    rollback();
    open_ = false;
    readOnly_ = false;
    absent_ = 0;
    ordersRelated_ = false;
}

bool PgStore::begin() {
    if (ordersRelated_) return begin({file_, FileId::Dorvenki});
    return begin({file_});
}

// The start of a transaction and its locks go to the server as one message, so that each costs one
// wait for the network. With no file to wait for, the start waits for the first statement: numbering
// sends it with its own lock.
bool PgStore::begin(std::initializer_list<FileId> files) {
    if (!connected()) return false;
    inTransaction_ = true;
    if (files.size() == 0) {
        beginPending_ = true;
        return true;
    }
    std::string script = kBegin;
    for (FileId f : {FileId::DataFile, FileId::Dorvenki})
        if (std::find(files.begin(), files.end(), f) != files.end()) script += lockSql(fileLock(f));
    return startWith(script);
}

bool PgStore::startWith(const std::string& script) {
    beginPending_ = false;
    Result r(PQexec(conn_, script.c_str()));
    const ExecStatusType st = PQresultStatus(r.res);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return true;
    fail(r.res);
    // A failed wait has spoilt the transaction; the caller has nothing to roll back.
    const StoreStatus status = lastStatus_;
    FileError error = lastError_;
    std::string state = lastSqlState_;
    rollback();
    failWith(status, std::move(error), std::move(state));
    return false;
}

// Sends the start that begin({}) held back, before a statement of the transaction.
bool PgStore::startPending() {
    if (!beginPending_) return true;
    beginPending_ = false;
    Result r(PQexec(conn_, kBegin));
    if (PQresultStatus(r.res) == PGRES_COMMAND_OK) return true;
    fail(r.res);
    return false;
}

bool PgStore::lockNumbering() {
    if (beginPending_) return startWith(std::string(kBegin) + lockSql(numberingLock(file_)));
    Params p;
    p.number(numberingLock(file_));
    return static_cast<bool>(
        run(SlotLock, [] { return "SELECT pg_advisory_xact_lock(" + std::to_string(kApplicationId) + ", $1::int)"; }, p));
}

bool PgStore::commit() {
    if (beginPending_) {
        // Nothing was sent: there is nothing to commit.
        beginPending_ = inTransaction_ = false;
        return true;
    }
    // A connection that went before the commit was sent took the transaction with it; one that goes
    // while the server answers leaves it unknown whether the server committed.
    const bool sent = conn_ && PQstatus(conn_) == CONNECTION_OK;
    Result r = run(SlotCommit, [] { return "COMMIT"; }, {});
    if (!r) {
        if (sent && (!conn_ || PQstatus(conn_) != CONNECTION_OK)) lastStatus_ = StoreStatus::Unknown;
        return false;
    }
    inTransaction_ = false;
    // A transaction spoilt by an earlier failure ends in a rollback, not a commit.
    if (std::string_view(PQcmdStatus(r.res)) != "COMMIT") {
        failWith(StoreStatus::Failed, FileError{90, "25P02", cp1251("transaction rolled back")}, "25P02");
        return false;
    }
    return true;
}

void PgStore::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    if (beginPending_) {
        beginPending_ = false;
        return;
    }
    // A lost connection took its transaction with it.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) run(SlotRollback, [] { return "ROLLBACK"; }, {});
}

int PgStore::serverProcess() const { return conn_ ? PQbackendPID(conn_) : 0; }

template <typename Record>
StoreStatus PgStore::readRecord(std::int64_t position, StoredRow<Record>& row) {
    Params p;
    p.number(position);
    Result r = run(SlotReadAt, [this] {
        return "SELECT " + columnsOf<Record>(absent_) + " FROM " + tableOf<Record>() + " WHERE pos = $1";
    }, p);
    if (!r) return lastStatus_;
    if (PQntuples(r.res) == 0) return StoreStatus::Done;
    parseRow(r.res, 0, row);
    return StoreStatus::Row;
}

// A table of an earlier layout is open only for reading: a write is refused as the server refuses a
// reader's, before its statement could name a column the table lacks.
bool PgStore::refuseLacking() {
    if (!absent_) return false;
    failWith(StoreStatus::Failed, FileError{5}, "42501");
    return true;
}

template <typename Record>
bool PgStore::insertRecord(const Record& record, std::int64_t& position) {
    if (refuseLacking()) return false;
    Params p;
    p.record(record);
    Result r = run(SlotInsert, [] { return insertSql<Record>(); }, p);
    if (!r) return false;
    std::from_chars(PQgetvalue(r.res, 0, 0), PQgetvalue(r.res, 0, 0) + PQgetlength(r.res, 0, 0), position);
    return true;
}

template <typename Record>
int PgStore::updateRecord(std::int64_t position, std::int64_t expectedVersion, const Record& record, const Record* asRead) {
    if (refuseLacking()) return -1;
    Params p;
    p.record(record, asRead);
    p.number(position);
    p.number(expectedVersion);
    Result r = run(SlotUpdate, [] { return updateSql<Record>(); }, p);
    return r ? std::atoi(PQcmdTuples(r.res)) : -1;
}

int PgStore::remove(std::int64_t position) {
    Params p;
    p.number(position);
    Result r = run(SlotRemove, [this] { return "DELETE FROM " + lower(fileInfo(file_).table) + " WHERE pos = $1"; }, p);
    return r ? std::atoi(PQcmdTuples(r.res)) : -1;
}

StoreStatus PgStore::highest(KeyId key, std::int64_t& value) {
    const int slot = SlotKeys + static_cast<int>(key) * VariantCount + VHighest;
    Result r = run(slot, [key] {
        return keyInfo(key).file == FileId::DataFile ? keySql<DataFileRecord>(keyInfo(key), VHighest, {})
                                                     : keySql<DorvenkiRecord>(keyInfo(key), VHighest, {});
    }, {});
    if (!r) return lastStatus_;
    if (PQntuples(r.res) == 0) return StoreStatus::Done;
    std::from_chars(PQgetvalue(r.res, 0, 0), PQgetvalue(r.res, 0, 0) + PQgetlength(r.res, 0, 0), value);
    return StoreStatus::Row;
}

bool PgStore::relateOrders() {
    if (ordersRelated_) return true;
    Params p;
    p.text("dorvenki");
    Result r = runText("SELECT " + std::string(kTableOid) + " IS NOT NULL", p);
    if (!r) return false;
    if (r.value(0, 0) != "t") {
        failWith(StoreStatus::Failed, FileError{2}, "42P01");
        return false;
    }
    return ordersRelated_ = true;
}

StoreStatus PgStore::anyOrderOf(std::int64_t payee) {
    Params p;
    p.number(payee);
    Result r = run(SlotAnyOrder, [] {
        const KeyInfo& k = keyInfo(KeyId::DOR_ONPOLUCH);
        return std::string("SELECT 1 FROM dorvenki WHERE ") + k.included + " AND " + lower(k.column) + " = $1 LIMIT 1";
    }, p);
    if (!r) return lastStatus_;
    return PQntuples(r.res) ? StoreStatus::Row : StoreStatus::Done;
}

int PgStore::moveOrders(std::int64_t oldPayee, std::int64_t newPayee) {
    Params p;
    p.number(oldPayee);
    p.number(newPayee);
    Result r = run(SlotMoveOrders, [] {
        const KeyInfo& k = keyInfo(KeyId::DOR_ONPOLUCH);
        return "UPDATE dorvenki SET " + lower(k.column) + " = $2 WHERE " + k.included + " AND " + lower(k.column) + " = $1";
    }, p);
    return r ? std::atoi(PQcmdTuples(r.res)) : -1;
}

template <typename Row>
StoreStatus PgStore::fetchRows(KeyId key, Seek seek, const KeyValue& value, std::int64_t position, int count,
                               const FieldFilter<decltype(Row::record)>& filter, std::vector<Row>& out) {
    using Record = decltype(Row::record);
    if (count <= 0) return StoreStatus::Done;
    const KeyInfo& k = keyInfo(key);
    int variant = VFirst;
    switch (seek) {
    case Seek::First: variant = VFirst; break;
    case Seek::Last: variant = VLast; break;
    case Seek::After: variant = VAfter; break;
    case Seek::Before: variant = VBefore; break;
    case Seek::AtLeast: variant = VGe; break;
    case Seek::AtMost: variant = VLe; break;
    case Seek::Equal: variant = VEq; break;
    }
    const bool descending = variant == VLast || variant == VBefore || variant == VLe;
    // Rows the filter turns away are made up for by reading on from the last row seen.
    const int limit = filter ? std::max(count, 64) : count;
    // A filter that names its fields is tested on their columns alone, with the key's field to read on
    // from; the rows that pass are then read whole, all in one statement.
    const std::vector<int>* lean = filter ? filter.fields() : nullptr;
    std::uint32_t mask = 0;
    // The conditions the server can test go with the query: the rows that fail them stay on the server.
    std::vector<const KeptCondition*> kept;
    if (lean) {
        mask = fieldMask<Record>(*lean);
        if (const int keyField = keyFieldOf<Record>(key); keyField >= 0) mask |= 1u << keyField;
        for (const KeptCondition& c : filter.keptConditions())
            if (utf8Server_ && static_cast<int>(kept.size()) < kMaxKept && c.field >= 0 && c.field < Record::fieldCount &&
                (mask >> c.field & 1) && !(absent_ >> c.field & 1) && serverTests<Record>(c))
                kept.push_back(&c);
    }
    const std::string shape = keptShape(kept);
    KeyValue from = value;
    std::int64_t fromPosition = position;
    int remaining = count;
    out.reserve(out.size() + static_cast<std::size_t>(count));
    for (;;) {
        Params p;
        if (usesValue(variant)) p.key(from);
        if (usesPosition(variant, k.unique)) p.number(fromPosition);
        p.number(limit);
        for (const KeptCondition* c : kept) sendKept<Record>(*c, [&p](std::string v) { p.text(std::move(v)); });
        Result r = lean ? run(leanSlot(key, variant, mask, shape),
                              [this, &k, variant, mask, &kept] {
                                  return keySql<Record>(k, variant, maskedColumns<Record>("pos", mask, absent_, lower),
                                                        keptSql<Record>(kept, 2 + keyParameters(variant, k.unique), absent_));
                              }, p)
                        : run(SlotKeys + static_cast<int>(key) * VariantCount + variant,
                              [this, &k, variant] { return keySql<Record>(k, variant, columnsOf<Record>(absent_)); }, p);
        if (!r) return lastStatus_;
        const int n = PQntuples(r.res);
        int seen = 0; // rows of the result looked at
        if (lean) {
            std::vector<std::int64_t> passing;
            for (; seen < n && static_cast<int>(passing.size()) < remaining; ++seen) {
                Record probe;
                parseMasked(r.res, seen, mask, probe);
                if (filter(probe)) passing.push_back(numberAt(r.res, seen, 0));
            }
            if (!passing.empty() && !readPassing(passing, filter, remaining, out)) return lastStatus_;
        } else {
            for (; seen < n && remaining > 0; ++seen) {
                Row& row = out.emplace_back();
                parseRow(r.res, seen, row);
                if (filter && !filter(row.record)) out.pop_back();
                else --remaining;
            }
        }
        if (remaining == 0 || (seen == n && n < limit)) return StoreStatus::Done;
        // Continue after the last row looked at, whether the filter passed it or not.
        Row lastRow;
        if (lean) {
            lastRow.position = numberAt(r.res, seen - 1, 0);
            parseMasked(r.res, seen - 1, mask, lastRow.record);
        } else {
            parseRow(r.res, seen - 1, lastRow);
        }
        from = keyValueOf(key, lastRow.record);
        fromPosition = lastRow.position;
        if (k.unique && variant == VEq) return StoreStatus::Done;
        variant = variant == VEq || variant == VEqAfter ? VEqAfter : descending ? VBefore : VAfter;
    }
}

// Each statement sees the table as it is then: a row removed since the key was read is left out, and
// one changed since is tested again.
template <typename Row>
bool PgStore::readPassing(const std::vector<std::int64_t>& positions, const FieldFilter<decltype(Row::record)>& filter,
                          int& remaining, std::vector<Row>& out) {
    using Record = decltype(Row::record);
    std::string list = "{";
    for (std::int64_t position : positions) list += (list.size() > 1 ? "," : "") + decimal(position);
    Params p;
    p.text(list + "}");
    Result r = run(SlotReadMany, [this] {
        return "SELECT " + columnsOf<Record>(absent_) + " FROM " + tableOf<Record>() + " WHERE pos = ANY($1::bigint[])";
    }, p);
    if (!r) return false;
    std::unordered_map<std::int64_t, int> rowOf;
    for (int i = 0; i < PQntuples(r.res); ++i) rowOf[numberAt(r.res, i, 0)] = i;
    for (std::int64_t position : positions) {
        auto it = rowOf.find(position);
        if (it == rowOf.end() || remaining == 0) continue;
        Row& row = out.emplace_back();
        parseRow(r.res, it->second, row);
        if (!filter(row.record)) out.pop_back();
        else --remaining;
    }
    return true;
}

int PgStore::leanSlot(KeyId key, int variant, std::uint32_t mask, const std::string& shape) {
    std::string id = std::to_string(static_cast<int>(key) * VariantCount + variant) + ":" + std::to_string(mask) + ":" + shape;
    auto it = leanSlots_.find(id);
    if (it == leanSlots_.end()) it = leanSlots_.emplace(id, kSlotCount + static_cast<int>(leanSlots_.size())).first;
    return it->second;
}

DORV_RECORD_STORE(PgStore)

} // namespace dorv
