/*
 * Checks how the error manager turns a message and its values into boxes, and how SQLite result
 * codes become the program's file error numbers. The message tests work through a User whose
 * answerer records each box and plays scripted answers, so a test shows a message and then reads
 * what was asked. The SQLite test calls the conversion directly and opens no database.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <sqlite3.h>

#include "data/store/sqlite/sqliteerrors.h"
#include "support/storefixture.h"

using namespace dorv;
using namespace dorv::test;

namespace {

// A notice has OK alone and returns true, a question returns whether Yes was chosen, and a fatal
// message shows two boxes and then throws.
TEST(ErrorManager, TheThreeKindsOfBox) {
    User user;
    user.errors.setProcedureName(cp1251("Main"));
    EXPECT_TRUE(user.errors.show(MessageId::ChangedElsewhere));
    // This refers to an element of the list of boxes, which may move when the next box is added,
    // so its checks are finished before show is called again.
    const MessageBoxRequest& notice = user.answerer.asked.back();
    EXPECT_EQ(notice.buttons, std::vector<ButtonRole>{ButtonRole::Ok});
    EXPECT_EQ(notice.icon, BoxIcon::Exclamation);
    EXPECT_EQ(notice.procedure, "Main");

    user.answerer.script({ButtonRole::No});
    EXPECT_FALSE(user.errors.show(MessageId::DeleteRetry));
    const MessageBoxRequest& question = user.answerer.asked.back();
    EXPECT_EQ(question.buttons, (std::vector<ButtonRole>{ButtonRole::Yes, ButtonRole::No}));
    EXPECT_EQ(question.defaultButton, ButtonRole::Yes);
    EXPECT_EQ(question.icon, BoxIcon::Question);
    EXPECT_TRUE(user.errors.show(MessageId::DeleteRetry)); // closed without a choice: the default, Yes

    user.answerer.asked.clear();
    // The throw comes after both boxes, and fatalCount rises by one for the pair, not once for
    // each box.
    EXPECT_THROW(user.errors.show(MessageId::CreateFailed, "DataFile", 5), FatalMessage);
    ASSERT_EQ(user.answerer.asked.size(), 2u);
    EXPECT_EQ(toUtf8(user.answerer.asked[0].title), "Ошибка создания файла");
    EXPECT_EQ(toUtf8(user.answerer.asked[0].text),
              "Ошибка: (Нет доступа (5)) создания DataFile.  Нажмите OK для завершения выполнения этого приложения");
    EXPECT_EQ(user.answerer.asked[1].title, "Halt");
    EXPECT_EQ(toUtf8(user.answerer.asked[1].text), "Ошибка создания файла");
    EXPECT_EQ(user.fatalCount, 1);
}

// In the first row the value itself contains %File. It has to appear unchanged, so inserted text
// must not be searched for placeholders again.
TEST(ErrorManager, PlaceholdersAreFilledOnceWithTheirValues) {
    User user;
    struct Case {
        MessageId id;
        const char* file;
        // Error 90 stands for a failure reported by the driver and is shown by the driver's text
        // and code, as in disk I/O error (778). Without a driver text a general sentence with the
        // code takes its place. Other numbers, such as 89, use the program's own wording.
        FileError error;
        const char* message;
        const char* text;
    } cases[] = {
        {MessageId::DuplicateKey, "", {}, "%File по Номеру", "Добавление этой записи создает дублирование для ключа: %File по Номеру"},
        {MessageId::ReadFailed, "Dorvenki", {89}, "",
         "Ошибка: (Запись была изменена другим пользователем (89)) возникла при доступе к файлу Dorvenki.  "
         "Возвращаемся к предыдущему окну."},
        {MessageId::WriteFailed, "DataFile", {90, "778", "disk I/O error"}, "",
         "Возникла ошибка (disk I/O error (778)) при внесении изменений в файл DataFile."},
        {MessageId::WriteFailed, "DataFile", {90, "13"}, "",
         "Возникла ошибка (Ошибка драйвера баз данных : 13 (13)) при внесении изменений в файл DataFile."},
        // A database server's failure carries its five-character state.
        {MessageId::WriteFailed, "Dorvenki", {90, "23514", cp1251("нарушение ограничения")}, "",
         "Возникла ошибка (нарушение ограничения (23514)) при внесении изменений в файл Dorvenki."},
        {MessageId::AddFailed, "", {99}, "", "Возникла ошибка при создании записи. Ошибка: Неизвестная ошибка драйвера баз данных : 99 (99)."},
    };
    for (const Case& c : cases) {
        user.errors.show(c.id, c.file, c.error, cp1251(c.message));
        EXPECT_EQ(user.lastText(), c.text) << "message " << static_cast<int>(c.id);
    }
}

// Extended codes matter: SQLITE_CORRUPT gives 36 but SQLITE_CORRUPT_INDEX gives 46. For
// SQLITE_CANTOPEN the system's errno decides between 2, not found, and 5, no access.
TEST(StoreErrors, SqliteResultsReadAsErrorNumbers) {
    struct Case {
        int code;
        int sysErrno;
        int number;
    } cases[] = {
        {SQLITE_NOTADB, 0, 36},         {SQLITE_CORRUPT, 0, 36},     {SQLITE_CORRUPT_INDEX, 0, 46},
        {SQLITE_CONSTRAINT_UNIQUE, 0, 40}, {SQLITE_CONSTRAINT_TRIGGER, 0, 90}, {SQLITE_BUSY, 0, 32},
        {SQLITE_LOCKED, 0, 64},         {SQLITE_READONLY, 0, 5},     {SQLITE_READONLY_DIRECTORY, 0, 5},
        {SQLITE_CANTOPEN, ENOENT, 2},   {SQLITE_CANTOPEN, EACCES, 5}, {SQLITE_NOMEM, 0, 8},
        {SQLITE_FULL, 0, 90},           {SQLITE_IOERR_FSYNC, 0, 90},
    };
    for (const Case& c : cases) {
        FileError e = fileErrorOf(c.code, c.sysErrno, sqlite3_errstr(c.code));
        EXPECT_EQ(e.number, c.number) << "code " << c.code;
        // 90 covers several different results, so the original code has to travel along for the
        // message to tell them apart.
        if (e.number == 90) {
            EXPECT_EQ(e.driverCode, std::to_string(c.code));
        }
    }
    // The driver's message is UTF-8; another tool's trigger may put Cyrillic into it.
    EXPECT_EQ(toUtf8(fileErrorOf(SQLITE_CONSTRAINT_TRIGGER, 0, "отказано").driverText), "отказано");
}

} // namespace
