#pragma once
// Both data files in a fresh folder, one file access layer over them and scripted message boxes.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/localetexts.h"
#include "data/cp1251.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"

namespace dorv::test {

struct FatalMessage : std::runtime_error {
    FatalMessage() : std::runtime_error("fatal message") {}
};

// One user of the files: its own connections, answers and tasks.
struct User {
    explicit User(const std::string& folder = ".")
        : errors(locale(), answerer, [this] {
              ++fatalCount;
              throw FatalMessage();
          }),
          files(errors, folder) {}

    static const LocaleTexts& locale() {
        static LocaleTexts texts = [] {
            LocaleTexts t;
            t.installStandard();
            return t;
        }();
        return texts;
    }

    // Titles of the boxes shown since the last call, in UTF-8 for readable failures.
    std::vector<std::string> takeTitles() {
        std::vector<std::string> titles;
        for (auto& box : answerer.asked) titles.push_back(toUtf8(box.title));
        answerer.asked.clear();
        return titles;
    }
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

} // namespace dorv::test
