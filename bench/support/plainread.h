#pragma once
// Reads of a list's rows by plain SQLite, the least the list's own reads can be measured against: the
// same index, the same query shape, the statement prepared once.
#include <QString>
#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "bench/support/orderfile.h"
#include "data/datepicture.h"
#include "data/dictionary.h"
#include "data/picture.h"
#include "lists/listdescription.h"
#include "lists/ui/pagemodel.h"

namespace dorv::bench {

template <typename Record>
std::string columnNames(const std::vector<ListColumn>& columns) {
    std::string names;
    for (const auto& c : columns)
        names += (names.empty() ? "" : ", ") + std::string(Record::fields[static_cast<std::size_t>(c.field)].name);
    return names;
}

// The first page of key as plain SQLite reads it from file, formatted by the list's pictures.
template <typename Record>
std::vector<QString> firstPageByPlainSqlite(const std::string& file, const char* table, KeyId key,
                                            const std::vector<ListColumn>& columns, int rows,
                                            const LongDateMask* longDate) {
    const KeyInfo& k = keyInfo(key);
    const std::string names = columnNames<Record>(columns);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT " + names + " FROM " + table + " INDEXED BY " + k.index + " WHERE " + k.included +
                            " ORDER BY " + k.column + ", rowid LIMIT ?1";
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    sqlite3_bind_int(st, 1, rows);
    std::vector<QString> cells;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            Record r;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, static_cast<int>(c)));
            r.setFieldText(columns[c].field, cp1251(text ? text : ""));
            cells.push_back(cellText(Picture::parse(columns[c].picture, longDate)->display(r.fieldText(columns[c].field))));
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cells;
}

// rows records of key from its value on, as the list reads the records a move brings in: in a read
// transaction of its own (one held across keys would keep other workstations from committing), each
// column's text taken.
class PlainRowRead {
public:
    template <typename Record>
    static PlainRowRead of(const std::string& file, const char* table, KeyId key, const std::vector<ListColumn>& columns,
                           int rows = 1) {
        const KeyInfo& k = keyInfo(key);
        return PlainRowRead(file, "SELECT " + columnNames<Record>(columns) + " FROM " + table + " INDEXED BY " + k.index +
                                      " WHERE " + k.included + " AND " + k.column + " >= ?1 ORDER BY " + k.column +
                                      ", rowid LIMIT " + std::to_string(rows));
    }
    PlainRowRead(PlainRowRead&& o) noexcept : db_(o.db_), st_(o.st_) { o.db_ = nullptr, o.st_ = nullptr; }
    PlainRowRead(const PlainRowRead&) = delete;
    PlainRowRead& operator=(const PlainRowRead&) = delete;
    ~PlainRowRead() {
        sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    // The bytes of the record's texts, so that nothing is left unread.
    std::size_t operator()(std::int64_t from) {
        sqlite3_bind_int64(st_, 1, from);
        return readAll();
    }
    // From a stored sort key's bytes on.
    std::size_t operator()(const std::string& from) {
        sqlite3_bind_blob(st_, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
        return readAll();
    }

private:
    std::size_t readAll() {
        std::size_t bytes = 0;
        while (sqlite3_step(st_) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st_); ++c) {
                sqlite3_column_text(st_, c);
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st_, c));
            }
        sqlite3_reset(st_);
        return bytes;
    }
    PlainRowRead(const std::string& file, const std::string& sql) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr), db_);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace dorv::bench
