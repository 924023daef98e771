// The database server's client library, loaded at run time: which libraries are taken, what is said
// of those that are not, and that a store without one fails its opening as an unreachable server does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "base/cp1251.h"
#include "data/store/postgres/libpq.h"
#include "support/tempdir.h"

using namespace dorv;

TEST(ClientLibrary, IsTakenWithEveryFunctionOrNotAtAll) {
    struct Case {
        const char* library;
        bool taken;
        const char* why;
    };
    const Case cases[] = {
        {"libpq.so.5", true, ""},
        {"libdorvenka-none.so.5", false,
         "Не загружается библиотека клиента PostgreSQL (пакет libpq5): libdorvenka-none.so.5: cannot open shared "
         "object file: No such file or directory"},
        // A library that loads, but another one.
        {"libsqlite3.so.0", false,
         "В библиотеке libsqlite3.so.0 нет функции PQbackendPID: нужна библиотека клиента PostgreSQL (пакет libpq5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        libpq::Functions f;
        std::string why;
        EXPECT_EQ(libpq::load(c.library, f, why), c.taken);
        EXPECT_EQ(toUtf8(why), c.why);
        int all = 0, resolved = 0;
#define DORV_COUNT(name) ++all, resolved += f.name##_ != nullptr;
        DORV_LIBPQ_FUNCTIONS(DORV_COUNT)
#undef DORV_COUNT
        EXPECT_EQ(resolved, c.taken ? all : 0);
    }
}

// The helper process links no client library, so the one it loads is the first on its library path.
TEST(ClientLibrary, OneThatCannotBeLoadedEndsTheOpeningAsAnUnreachableServerDoes) {
    test::TempDir dir;
    dir.writeFile("libpq.so.5", "not a library");
    struct Case {
        const char* what;
        std::string libraryPath;
        std::string said;
    };
    const std::string opening = "box: Ошибка доступа к файлу: Файл (Dorvenki) не может быть открыт.  Ошибка: ";
    const Case cases[] = {
        {"no server at the address", "", opening + "connection to server on socket \"" + dir.path() + "/.s.PGSQL.5432\" failed"},
        {"no client library", dir.path(),
         opening + "Не загружается библиотека клиента PostgreSQL (пакет libpq5): " + dir.path() +
             "/libpq.so.5: file too short (08001).  Нажмите OK для завершения выполнения этого приложения"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string command = "LD_LIBRARY_PATH='" + c.libraryPath + "' '" DORVENKA_TEST_BIN_DIR "/store_child' numbers 'pg:host=" +
                                    dir.path() + "' 1 2>&1";
        FILE* child = popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        std::string out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, child)) out += buffer;
        const int status = pclose(child);
        // The fatal message's end of the program.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}
