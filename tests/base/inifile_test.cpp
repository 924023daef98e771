/*
 * Checks IniFile by comparing whole files byte for byte as well as the values read, so spacing,
 * line ends and untouched lines count too. Most tests set up a TempDir, put a file in it or leave
 * it empty, and then drive read, write and the remove calls. Plain names such as t.ini rely on the
 * TempDir being the working directory, so it has to be made before the IniFile is used. One test
 * goes through a forked child that gives up root rights, because file modes do not hold root back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/cp1251.h"
#include "base/inifile.h"
#include "support/tempdir.h"

using namespace dorv;
using dorv::test::TempDir;
using dorv::test::filesIn;

TEST(IniFile, ReadsEntriesLikeThePrivateProfileFunctions) {
    TempDir dir;
    // Both lengths lie beyond what is kept, 63 characters of a name and 1023 of a value, so the
    // cases below can show the cut.
    std::string longName(70, 'K');
    std::string longValue(1100, 'v');
    // Every oddity sits in one file with mixed CRLF and LF ends, so each lookup also has to get
    // past all the others. The Cyrillic parts go through cp1251() because the file is matched in
    // Windows-1251, while these literals are UTF-8.
    dir.writeFile("t.ini", "orphan=before any section\r\n"
                           "[Main]\r\n"
                           "XPos=  12  \r\n"
                           "; XPos=99\r\n"
                           "odd line without equals\n"
                           "  Width =\t300\t\n"
                           "Empty=\n"
                           "Eq=a=b\n" +
                               cp1251("[Данные]\n") + cp1251("Ключ=значение\n") + "[" + longName + "]\n" +
                               longName + "=long\n" + "Big=" + longValue + "\n" +
                               "[main]\nXPos=second copy\nHeight=7\n"
                               "[Last]\nNoEnd=tail");
    IniFile ini("t.ini");
    struct Case {
        std::string section, key, expected;
    } cases[] = {
        {"Main", "XPos", "12"},
        {"MAIN", "xpos", "12"},            // Latin case ignored
        {"Main", "Width", "300"},          // blanks and tabs around name and value
        {"Main", "Empty", ""},
        {"Main", "Eq", "a=b"},             // only the first '=' splits
        {"Main", "orphan", ""},            // entries before the first section belong to none
        {"Main", "Height", ""},            // the first copy of a section is the one searched
        {"Main", "; XPos", ""},
        {"Main", "odd line without equals", ""},
        {cp1251("ДАННЫЕ"), cp1251("КЛЮЧ"), cp1251("значение")}, // Cyrillic case ignored
        {cp1251("данные"), cp1251("ключ"), cp1251("значение")},
        {longName, longName, "long"},
        {longName.substr(0, 63), longName.substr(0, 63) + "xyz", "long"}, // names count to 63
        {longName, "Big", longValue.substr(0, 1023)},
        {"Last", "NoEnd", "tail"},
        {"Missing", "XPos", ""},
        {"Main", "Missing", ""},
    };
    // A missing section, a missing key and an entry without a value all read as "", so an expected
    // "" does not tell them apart.
    for (const Case& c : cases) EXPECT_EQ(ini.read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST(IniFile, MissingFileReadsEmptyAndFirstWriteCreatesItWithCrLf) {
    TempDir dir;
    IniFile ini(dir.file("Dorvenka.ini"));
    EXPECT_EQ(ini.read("Main", "XPos"), "");
    // Reading must leave no trace on disk; only a write may create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Dorvenka.ini")));
    ASSERT_TRUE(ini.write("Main", "Maximize", "No"));
    // The blanks at the end are dropped before the line is written, so the file gets XPos=10.
    ASSERT_TRUE(ini.write("Main", "XPos", "10   "));
    // A colon in a key and an empty value are both allowed. The new section follows the last one
    // with no blank line between.
    ASSERT_TRUE(ini.write("Preserved", "CNST:Name", ""));
    EXPECT_EQ(dir.readFile("Dorvenka.ini"), "[Main]\r\nMaximize=No\r\nXPos=10\r\n[Preserved]\r\nCNST:Name=\r\n");
    EXPECT_EQ(filesIn(dir.path()), 1u); // no temporary left behind
}

TEST(IniFile, WriteKeepsEveryOtherLineByteForByte) {
    TempDir dir;
    // LF ends, a CRLF end and a last line with none are mixed on purpose: old lines keep the end
    // they have, while added lines get CRLF.
    const std::string before = "; settings\n"
                               "[Other]\n"
                               "A = 1 \n"
                               "\n"
                               "[Main]\n"
                               "xpos=5\n"
                               "junk\n"
                               "YPos=6\n"
                               "; trailing comment\n"
                               "\n"
                               "[Tail]\r\n"
                               "B=2";
    dir.writeFile("t.ini", before);
    IniFile ini("t.ini");
    // The key takes the spelling of the call, so xpos=5 becomes XPos=50, but the line keeps its LF
    // and the header stays [Main] although MAIN was asked for.
    ASSERT_TRUE(ini.write("MAIN", "XPos", "50"));   // replaced in place
    // The entry lands between YPos=6 and the trailing comment, so the comment and blank line
    // before [Tail] stay where they were.
    ASSERT_TRUE(ini.write("main", "Width", "300")); // appended after the section's last entry
    // Without a line end added after B=2 the two entries would run together as B=2C=3.
    ASSERT_TRUE(ini.write("tail", "C", "3"));       // the last line gains its line end
    ASSERT_TRUE(ini.write("New", "D", "4"));        // new section at the end
    EXPECT_EQ(dir.readFile("t.ini"), "; settings\n"
                                     "[Other]\n"
                                     "A = 1 \n"
                                     "\n"
                                     "[Main]\n"
                                     "XPos=50\n"
                                     "junk\n"
                                     "YPos=6\n"
                                     "Width=300\r\n"
                                     "; trailing comment\n"
                                     "\n"
                                     "[Tail]\r\n"
                                     "B=2\r\n"
                                     "C=3\r\n"
                                     "[New]\r\n"
                                     "D=4\r\n");
    EXPECT_EQ(ini.read("Main", "xpos"), "50");

    // The byte order mark stands directly before the header. It must not hide [Main], or the write
    // would add a second section of that name, and it must still be there once afterwards.
    dir.writeFile("bom.ini", "\xEF\xBB\xBF[Main]\r\nXPos=1\r\n");
    IniFile bom("bom.ini");
    EXPECT_EQ(bom.read("Main", "XPos"), "1");
    ASSERT_TRUE(bom.write("Main", "YPos", "2"));
    EXPECT_EQ(dir.readFile("bom.ini"), "\xEF\xBB\xBF[Main]\r\nXPos=1\r\nYPos=2\r\n");
}

// Names and values that are too long are cut and the write still succeeds, while characters that
// would alter the structure of the file make write() return false.
TEST(IniFile, WriteCutsNamesAndValuesAndRefusesWhatWouldNotReadBack) {
    TempDir dir;
    IniFile ini("t.ini");
    std::string name(80, 'n');
    ASSERT_TRUE(ini.write(name, name, std::string(1500, 'x') + "  "));
    EXPECT_EQ(dir.readFile("t.ini"), "[" + name.substr(0, 63) + "]\r\n" + name.substr(0, 63) + "=" +
                                         std::string(1023, 'x') + "\r\n");
    // The lookup uses the full 80 characters and still finds the entry, because only the first 63
    // count on this side too.
    EXPECT_EQ(ini.read(name, name), std::string(1023, 'x'));

    const std::string snapshot = dir.readFile("t.ini");
    // Each of these would come back as something else: a line break splits the entry, a ']' ends
    // the header early, "K=" moves the place where name and value part, and a key that starts with
    // '[' or ';' turns the line into a header or a comment.
    struct Case {
        std::string section, key, value;
    } refused[] = {
        {"S", "K", "two\nlines"}, {"S", "K", "cr\r"}, {"S\n[X]", "K", "v"}, {"S]", "K", "v"},
        {"S", "K=", "v"},         {"S", "", "v"},     {"", "K", "v"},       {"S", "[K", "v"},
        {"S", ";K", "v"},
    };
    for (const Case& c : refused) EXPECT_FALSE(ini.write(c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(dir.readFile("t.ini"), snapshot);
}

TEST(IniFile, FailedWriteReturnsFalseAndChangesNothing) {
    TempDir dir;
    dir.writeFile("plain", "not a folder");
    // The first path lacks its folder; the second names a plain file where a folder is needed.
    for (std::string path : {dir.file("missing/Dorvenka.ini"), dir.file("plain/Dorvenka.ini")}) {
        IniFile ini(path);
        EXPECT_FALSE(ini.write("Main", "XPos", "1")) << path;
        EXPECT_EQ(ini.read("Main", "XPos"), "") << path;
    }
    EXPECT_EQ(dir.readFile("plain"), "not a folder");
    // The one file is "plain" itself, so the failed writes left no temporary behind.
    EXPECT_EQ(filesIn(dir.path()), 1u);

    // A folder where the file should be: cannot be read, must not be replaced.
    std::filesystem::create_directory(dir.file("dir.ini"));
    IniFile folder(dir.file("dir.ini"));
    EXPECT_FALSE(folder.write("Main", "XPos", "2"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("dir.ini")));
}

namespace {

// Writes one entry as an ordinary user (root ignores permissions) in a child process; the exit
// status says whether write() reported success and the value then read back.
bool writeAsUser(const std::string& path, const std::string& value) {
    // The rights are given up in a child because a process that has dropped root cannot take it
    // back for the remaining tests.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first: once setuid has given up root, setgid would be refused.
        // Leaving by _exit keeps the child from returning into the test and running the rest of
        // the suite a second time.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        IniFile ini(path);
        // The answer of write() must agree with what read() then finds. Status 0 means written and
        // readable, 1 means refused and not there, and 4 means that the two disagree.
        const bool wrote = ini.write("Main", "XPos", value);
        ::_exit(wrote == (ini.read("Main", "XPos") == value) ? (wrote ? 0 : 1) : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only 0 and 1 are proper outcomes. A 3, a 4 or a death by signal fails the test here, so it
    // cannot pass for an ordinary refusal.
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))
        << "child status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(IniFile, NeverReplacesAReadOnlyFileAndWritesInPlaceWhereTheFolderIsReadOnly) {
    // When the tests run as root the child is another user, so the folder is opened to it with
    // 0755; otherwise it could not reach the files below.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string before = "; kept\r\n[Main]\r\nXPos=1\r\n";
    struct Case {
        const char* name;
        // The folder's mode decides whether a new file can be made and renamed over the old one,
        // the file's mode whether it may be written at all.
        mode_t folderMode, fileMode;
        bool written;
    } cases[] = {
        {"rofile", 0777, 0444, false}, // the rename could replace it: it must not
        {"rodir", 0555, 0666, true},   // no rename possible, the file itself takes the change
        {"both", 0555, 0444, false},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directory(dir.file(c.name));
        const std::string file = std::string(c.name) + "/Dorvenka.ini";
        // The file is written before the modes change, because a test run without root could not
        // create it in a 0555 folder.
        dir.writeFile(file, before);
        ::chmod(dir.file(file).c_str(), c.fileMode);
        ::chmod(dir.file(c.name).c_str(), c.folderMode);
        EXPECT_EQ(writeAsUser(dir.file(file), "2"), c.written) << c.name;
        EXPECT_EQ(dir.readFile(file), c.written ? "; kept\r\n[Main]\r\nXPos=2\r\n" : before) << c.name;
        struct stat st {};
        ::stat(dir.file(file).c_str(), &st);
        // The mode must survive in all three cases, so a replacement file left with default rights
        // would show here.
        EXPECT_EQ(st.st_mode & 0777, c.fileMode) << c.name;
        // No temporary may remain, even after a refusal. The folder then gets its write permission
        // back so that it can be emptied without root.
        EXPECT_EQ(filesIn(dir.file(c.name)), 1u) << c.name;
        ::chmod(dir.file(c.name).c_str(), 0755);
    }
}

TEST(IniFile, SeesChangesMadeByOthers) {
    TempDir dir;
    // Two objects on one file take turns, so one that trusted its earlier reading would give
    // itself away with an old value.
    IniFile a("t.ini"), b("t.ini");
    ASSERT_TRUE(a.write("Main", "XPos", "1"));
    EXPECT_EQ(b.read("Main", "XPos"), "1");
    ASSERT_TRUE(b.write("Main", "XPos", "2"));
    EXPECT_EQ(a.read("Main", "XPos"), "2");
    ASSERT_TRUE(a.write("Main", "YPos", "3"));
    EXPECT_EQ(b.read("Main", "XPos"), "2"); // a merged b's change, did not overwrite it

    // Same size, different content: the modification time alone must trigger a re-read.
    dir.writeFile("t.ini", "[Main]\r\nXPos=9\r\nYPos=3\r\n");
    // The access time is left alone and the modification time goes far into the past, so a check
    // that looked only for a newer time would miss this change.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "t.ini", times, 0), 0);
    EXPECT_EQ(a.read("Main", "XPos"), "9");

    // Once the file is gone, the values read before must not be served any more.
    std::filesystem::remove("t.ini");
    EXPECT_EQ(a.read("Main", "XPos"), "");
}

TEST(IniFile, RemovesAnEntryOrAWholeSection) {
    TempDir dir;
    // The section "filter x" and the key XPos each occur twice in different case, and a comment
    // stands between entries, so removal has to deal with copies and with lines that are no
    // entries.
    dir.writeFile("t.ini", "; top\r\n[Keep]\r\nA=1\r\n[filter x]\r\nField1=Name\r\n; note\r\nValue1=abc\r\n"
                           "[Keep2]\r\nXPos=1\r\nxpos=2\r\nYPos=3\r\n[FILTER X]\r\nField1=again\r\n");
    IniFile ini("t.ini");
    ASSERT_TRUE(ini.removeKey("keep2", "XPOS")); // both copies, or the second would surface
    EXPECT_EQ(ini.read("Keep2", "XPos"), "");
    ASSERT_TRUE(ini.removeSection("Filter X")); // every copy with all its lines
    EXPECT_EQ(ini.read("filter x", "Field1"), "");
    EXPECT_EQ(dir.readFile("t.ini"), "; top\r\n[Keep]\r\nA=1\r\n[Keep2]\r\nYPos=3\r\n");
    // Removing what is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(ini.removeSection("Absent"));
    EXPECT_TRUE(ini.removeKey("Keep", "Absent"));
    // Writing makes the section anew, and the old Value1 must not come back with it.
    ASSERT_TRUE(ini.write("filter x", "Field1", "Sum"));
    EXPECT_EQ(ini.read("filter x", "Value1"), "");

    // There is nothing to take out, so the missing folder, which makes write() fail, does no harm
    // here.
    IniFile nowhere(dir.file("missing/t.ini"));
    EXPECT_TRUE(nowhere.removeSection("Keep"));
}
