// A fatal message ends the program at once, after its two boxes, keeping the payer details.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "base/cp1251.h"
#include "support/tempdir.h"

namespace {

// Runs fatal_child as a second process, since the end of the program is what is tested, then
// checks its exit status, its output and the settings file it left.
TEST(FatalEnd, KeepsPayerDetailsAndEndsAtOnce) {
    dorv::test::TempDir dir;
    std::FILE* child = popen(DORVENKA_TEST_BIN_DIR "/fatal_child", "r");
    ASSERT_NE(child, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, child))
        out += buffer;
    const int status = pclose(child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child returns 3 if the fatal message ever comes back to it, so 0 means the process ended
    // inside errors.show.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, dorv::cp1251("box Ошибка доступа к файлу\nbox Halt\n"));

    const std::string ini = dir.readFile("Dorvenka.ini");
    EXPECT_NE(ini.find("[Preserved]"), std::string::npos);
    // The child's name ends in three spaces; the line break right after the quote shows they are
    // not saved.
    EXPECT_NE(ini.find(dorv::cp1251("CNST:Name=ООО \"Ромашка\"\r\n")), std::string::npos) << ini;
    EXPECT_NE(ini.find("CNST:bik=044525225\r\n"), std::string::npos) << ini;
    // A detail that was never filled in is still written, as a key with nothing after the sign.
    EXPECT_NE(ini.find("CNST:INN=\r\n"), std::string::npos) << ini;
}

} // namespace
