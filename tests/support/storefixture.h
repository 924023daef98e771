#pragma once
// Both data files in a fresh folder (or as tables of a fresh database on a private server), one file
// access layer over them and scripted message boxes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "base/localetexts.h"
#include "data/dictionary.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/store/store.h"
#include "support/pgserver.h"
#include "support/scriptedanswerer.h"
#include "support/standardtexts.h"
#include "support/tempdir.h"

namespace dorv::test {

struct FatalMessage : std::runtime_error {
    FatalMessage() : std::runtime_error("fatal message") {}
};

// One user of the files: its own connections, answers and tasks.
struct User {
    explicit User(const std::string& folder = ".") : User(localFiles(folder)) {}
    explicit User(StoreFactory stores)
        : errors(standardTexts(), answerer, [this] {
              ++fatalCount;
              throw FatalMessage();
          }),
          files(errors, std::move(stores)) {}

    // Titles of the boxes shown since the last call, in UTF-8 for readable failures.
    std::vector<std::string> takeTitles() { return answerer.takeTitles(); }
    std::string lastText() const { return answerer.asked.empty() ? std::string() : toUtf8(answerer.asked.back().text); }

    ScriptedAnswerer answerer;
    int fatalCount = 0;
    ErrorManager errors;
    FileAccess files;
};

inline std::string titleOf(MessageId id) { return ErrorManager::find(id)->title; }

// Runs SQL on a data file as another tool would.
inline void sql(const char* file, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file, &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, statement, nullptr, nullptr, &error);
    std::string text = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// The first column of the first row a query gives, as text; empty when there is none.
inline std::string firstValue(const char* file, const char* query) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, query, -1, &st, nullptr);
    std::string text;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return text;
}

// Where the data live in a test: the files of the current folder, or a fresh database on the server
// this test program starts on first need (and stops when it ends).
enum class StoreKind { LocalFiles, DatabaseServer };

inline PgServer& testServer() {
    static PgServer server;
    return server;
}

class StorePlace {
public:
    explicit StorePlace(StoreKind kind) : kind_(kind), folder_(std::filesystem::current_path().string()) {
        if (kind_ == StoreKind::LocalFiles) return;
        PgServer& server = testServer();
        if (!server.ready()) {
            problem_ = "database server store not tried: " + server.problem();
            return;
        }
        conninfo_ = server.conninfo(server.createDatabase());
    }

    bool local() const { return kind_ == StoreKind::LocalFiles; }
    // Why this place cannot be used; empty when it can. A test skips with it, visibly.
    const std::string& problem() const { return problem_; }
    const std::string& conninfo() const { return conninfo_; }

    StoreFactory stores() const {
        if (local()) return localFiles(folder_);
        ServerOptions options;
        options.conninfo = conninfo_;
        return databaseServer(options);
    }
    // How a helper process is told the place: "sqlite:<folder>" or "pg:<conninfo>".
    std::string address() const { return local() ? "sqlite:" + folder_ : "pg:" + conninfo_; }

    // Another tool's statements on the file, or on the database that holds its table.
    void tool(FileId file, const std::string& statements) const {
        if (local()) return sql(pathOf(file).c_str(), statements.c_str());
        std::string error;
        PgClient(conninfo_).sql(statements, &error);
        ASSERT_EQ(error, "");
    }
    // The first value a query gives, as text; empty when there is none.
    std::string toolValue(FileId file, const std::string& query) const {
        if (local()) return firstValue(pathOf(file).c_str(), query.c_str());
        return PgClient(conninfo_).sql(query);
    }
    // The file, or its table, has been made.
    bool exists(FileId file) const {
        if (local()) return std::filesystem::exists(pathOf(file));
        return toolValue(file, "SELECT to_regclass('" + tableName(file) + "') IS NOT NULL") == "t";
    }
    // Gone, as if never made.
    void remove(FileId file) const {
        if (local()) std::filesystem::remove(pathOf(file));
        else tool(file, "DROP TABLE IF EXISTS " + tableName(file));
    }

private:
    std::string pathOf(FileId file) const { return folder_ + "/" + fileInfo(file).label + ".DAT"; }
    static std::string tableName(FileId file) {
        std::string name = fileInfo(file).table;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }

    StoreKind kind_;
    std::string folder_, conninfo_, problem_;
};

// For INSTANTIATE_TEST_SUITE_P over both stores.
inline auto bothStores() { return ::testing::Values(StoreKind::LocalFiles, StoreKind::DatabaseServer); }
inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::LocalFiles ? "LocalFiles" : "DatabaseServer";
}
inline void PrintTo(StoreKind kind, std::ostream* out) { *out << storeName({kind, 0}); }

} // namespace dorv::test
