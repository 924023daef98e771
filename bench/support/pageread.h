#pragma once
// The least a seek must do besides showing the page: read the page's rows from the file, by plain SQLite
// through the key's own index, the statement prepared once.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <variant>

#include "data/dictionary.h"
#include "data/recorddescription.h"
#include "lists/listdescription.h"

namespace dorv::bench {

// The columns a list shows, as the file names them.
template <typename Record>
std::string listColumnNames(const ListDescription<Record>& list) {
    std::string names;
    for (const auto& c : list.columns)
        names += (names.empty() ? "" : ", ") + std::string(Record::fields[static_cast<std::size_t>(c.field)].name);
    return names;
}

// The best of runs, in milliseconds: rows rows of table read from the first whose key is >= from (a
// number, or the bytes of a stored sort key), every shown column's text taken.
inline double pageReadByPlainSqlite(const std::string& file, const char* table, const std::string& columns, KeyId key,
                                    const std::variant<std::int64_t, std::string>& from, int rows, int runs) {
    const KeyInfo& k = keyInfo(key);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT " + columns + " FROM " + table + " INDEXED BY " + k.index + " WHERE " + k.included +
                            " AND " + k.column + " >= ?1 ORDER BY " + k.column + ", rowid LIMIT ?2";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 0;
    }
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (const auto* n = std::get_if<std::int64_t>(&from))
            sqlite3_bind_int64(st, 1, *n);
        else {
            const std::string& bytes = std::get<std::string>(from);
            sqlite3_bind_blob(st, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        }
        sqlite3_bind_int(st, 2, rows);
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                sqlite3_column_text(st, c);
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
            }
        sqlite3_reset(st);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (bytes == 0) std::fprintf(stderr, "%s: no rows read\n", k.index);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return best;
}

} // namespace dorv::bench
