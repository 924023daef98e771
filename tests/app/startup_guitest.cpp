// The whole program in-process: start-up, the frame, shutdown, and what the settings file holds after.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "app/ui/frame.h"
#include "app/ui/startup.h"
#include "base/cp1251.h"
#include "data/errormanager.h"
#include "data/fileaccess.h"
#include "data/records.h"
#include "data/store/localdisk.h"
#include "data/store/store.h"
#include "data/task.h"
#include "support/addrecords.h"
#include "support/pgserver.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/dialogunits.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// Runs the program; `whileOpen` acts on the open frame, then "Вы&ход" closes it.
int runAndExit(const std::function<void(MainFrame&)>& whileOpen = {}, ProgramHooks hooks = {}) {
    // Any onOpened the caller put into hooks is replaced here; a test that needs its own must call
    // runProgram directly, as the signal test does. whileOpen is captured by value because the
    // hook is stored and called later.
    hooks.onOpened = [whileOpen](MainFrame& frame) {
        if (whileOpen) whileOpen(frame);
        // The exit is delayed so that control first returns to the event loop and the frame can
        // settle. With the frame as context object the shot is dropped if the frame is destroyed
        // before the 30 ms are over.
        QTimer::singleShot(30, &frame, [&frame] { frame.action(QStringLiteral("actionExit"))->trigger(); });
    };
    return runProgram(*qApp, hooks);
}

// Either file alone counts, so a negated check proves that neither was made.
bool dataFilesExist(const test::TempDir& dir) {
    return std::filesystem::exists(dir.file("DORVENKI.DAT")) || std::filesystem::exists(dir.file("DATAFILE.DAT"));
}

// For callbacks that are given no frame, such as the answerer's whileShown. The result is null
// while no main frame is visible.
MainFrame* visibleFrame() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<MainFrame*>(w); frame && frame->isVisible()) return frame;
    return nullptr;
}

// The lines of one section, without its header.
QStringList section(const std::string& ini, const QString& name) {
    // The bytes are decoded as UTF-8 although the file holds Windows-1251, so the result is good
    // for comparing ASCII lines. Tests that look for Cyrillic text search the raw bytes instead.
    QStringList lines = QString::fromUtf8(ini).split(QStringLiteral("\r\n"));
    QStringList result;
    bool inside = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            // A header line switches collecting on or off: for the name Main, "[Main]" turns it on
            // and the next header turns it off. The match is exact, case included.
            inside = line == QLatin1Char('[') + name + QLatin1Char(']');
            continue;
        }
        // The line end that closes the file leaves an empty string after the split; dropping empty
        // lines keeps it out of the comparisons.
        if (inside && !line.isEmpty()) result << line;
    }
    return result;
}

// Keeps the part before the first '=', in file order: "Height=298" gives "Height". The order
// matters, since callers compare whole lists.
QStringList keys(const QStringList& lines) {
    QStringList k;
    for (const QString& l : lines)
        k << l.section(QLatin1Char('='), 0, 0);
    return k;
}

} // namespace

// Each test makes its own temporary folder before it runs the program, so the settings file there
// starts absent or as the test wrote it. Two runs within one test share that file, which is how a
// restart is imitated. Values seen in the frame are copied to locals and checked after the run,
// when the frame is no longer available.
class StartupTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void firstRunLeavesTheSettingsFile() {
        test::TempDir dir;
        bool splashOverFrame = false;
        // The splash is looked at from the opened hook, before the delayed exit; the pointer is
        // tested first because the frame may have no splash.
        const int code = runAndExit(
            [&](MainFrame& frame) { splashOverFrame = frame.splash() && frame.splash()->isVisible(); });
        QCOMPARE(code, 0);
        QVERIFY(splashOverFrame);
        const std::string ini = dir.readFile("Dorvenka.ini");
        // With no file to read the payer details are still written, empty and in this fixed order.
        QCOMPARE(section(ini, QStringLiteral("Preserved")),
                 (QStringList{QStringLiteral("CNST:Name="), QStringLiteral("CNST:INN="),
                              QStringLiteral("CNST:Bank="), QStringLiteral("CNST:korr_shet="),
                              QStringLiteral("CNST:shet="), QStringLiteral("CNST:bik="), QStringLiteral("CNST:KPP=")}));
        const QStringList main = section(ini, QStringLiteral("Main"));
        QCOMPARE(keys(main),
                 (QStringList{QStringLiteral("Maximize"), QStringLiteral("XPos"), QStringLiteral("YPos"),
                              QStringLiteral("Height"), QStringLiteral("Width")}));
        QCOMPARE(main.first(), QStringLiteral("Maximize=No"));
        // The size is measured as the designed one: below the menu bar.
        QCOMPARE(main.mid(3), (QStringList{QStringLiteral("Height=298"), QStringLiteral("Width=427")}));
        // Sectors counts the stored filters: 0 here, while one filter entry gives 1 in the test of
        // the settings written at the end.
        QCOMPARE(section(ini, QStringLiteral("__Dont_Touch_Me__")), QStringList{QStringLiteral("Sectors=0")});
    }

    // The session ending (SIGTERM, SIGHUP, Ctrl+C) closes the frame as "Вы&ход" does: the payer
    // details typed meanwhile are written, and the system's own handling is back afterwards.
    void endRequestedBySystemKeepsThePayerDetails() {
        // Three complete runs in one process, one for each signal, so a handler left behind by one
        // run would show in its own check below.
        for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
            test::TempDir dir;
            ProgramHooks hooks;
            hooks.onOpened = [sig](MainFrame& frame) {
                frame.services().payer->Name = cp1251("ООО Ромашка");
                // Raised from a timer, so the signal arrives while the event loop is running.
                // Under the default handling it would kill the test process, so reaching the
                // checks below already shows that the program caught it.
                QTimer::singleShot(30, [sig] { ::raise(sig); });
            };
            QCOMPARE(runProgram(*qApp, hooks), 0);
            QVERIFY(dir.readFile("Dorvenka.ini").find(cp1251("[Preserved]\r\nCNST:Name=ООО Ромашка\r\n")) != std::string::npos);
            struct sigaction now = {};
            // With a null new action sigaction changes nothing and only reports the current
            // handler.
            sigaction(sig, nullptr, &now);
            QVERIFY(now.sa_handler == SIG_DFL);
        }
    }

    void listWindowsOpenInTheFrameAndCloseWithIt() {
        test::TempDir dir;
        int opened = 0;
        const int code = runAndExit([&](MainFrame& frame) {
            // One list is opened by the menu action and the other by its toolbar button, so both
            // ways are covered and two subwindows are expected.
            frame.action(QStringLiteral("actionPayeeList"))->trigger();
            QTest::mouseClick(frame.buttonByImage(QStringLiteral("Member.ico")), Qt::LeftButton);
            opened = static_cast<int>(frame.mdiArea()->subWindowList().size());
        });
        QCOMPARE(code, 0);
        QCOMPARE(opened, 2);
        // Both lists closed with the frame, which then saved its own position.
        QCOMPARE(section(dir.readFile("Dorvenka.ini"), QStringLiteral("Main")).first(),
                 QStringLiteral("Maximize=No"));
    }

    void reopensMaximised() {
        test::TempDir dir;
        runAndExit([](MainFrame& frame) { frame.showMaximized(); });
        const std::string ini = dir.readFile("Dorvenka.ini");
        // A maximised frame leaves this one line: position and size are not written beside it.
        QCOMPARE(section(ini, QStringLiteral("Main")), QStringList{QStringLiteral("Maximize=Yes")});
        bool maximised = false;
        // The second run starts from the file the first one left in the same folder.
        runAndExit([&](MainFrame& frame) { maximised = frame.isMaximized(); });
        QVERIFY(maximised);
    }

    void restoresAndKeepsTheSectionWhenClosedMinimised() {
        test::TempDir dir;
        // The numbers differ from the first-run size of 298 by 427, so a frame that ignored the
        // file would not pass.
        const std::string saved =
            "[Main]\r\nMaximize=No\r\nXPos=12\r\nYPos=20\r\nHeight=420\r\nWidth=520\r\n";
        dir.writeFile("Dorvenka.ini", saved);
        QRect restored; // the outer position, the size below the menu bar
        QRect expected;
        runAndExit([&](MainFrame& frame) {
            DialogUnits du(frame.font());
            restored = QRect(frame.pos(), frame.centralWidget()->size());
            // The file holds dialog units, which depend on the font, so they are converted with
            // the frame's own. QRect takes the width first: 520 is the width and 420 the height,
            // the reverse of their order in the file.
            expected = QRect(du.x(12), du.y(20), du.x(520), du.y(420));
            frame.showMinimized();
        });
        QCOMPARE(restored, expected);
        const std::string ini = dir.readFile("Dorvenka.ini");
        // Closing while minimised must not store the minimised state or place: the five lines come
        // back as they were.
        QCOMPARE(section(ini, QStringLiteral("Main")), section(saved, QStringLiteral("Main")));
    }

    void payerDetailsSurviveARestart() {
        test::TempDir dir;
        // The name is 4 + 66 = 70 bytes long against a field of 60, so the 4 bytes of the prefix
        // and 56 letters N remain. Windows-1251 has one byte per character, so substr cuts at a
        // character too.
        const std::string name70 = cp1251("ООО ") + std::string(66, 'N');
        dir.writeFile("Dorvenka.ini", "[Preserved]\r\nCNST:Name=" + name70 + "\r\nCNST:bik=044525225   \r\n");
        PayerDetails seen;
        runAndExit([&](MainFrame& frame) {
            // Copied by value, since the services belong to the running program.
            seen = *frame.services().payer;
            // The three trailing blanks must not reach the file, just as those after the bik read
            // from it must not be written back.
            frame.services().payer->INN = "7701234567   ";
        });
        QCOMPARE(seen.Name.str(), name70.substr(0, 60));
        QCOMPARE(seen.bik.str(), std::string("044525225"));
        const std::string ini = dir.readFile("Dorvenka.ini");
        QVERIFY(ini.find("CNST:Name=" + name70.substr(0, 60) + "\r\n") != std::string::npos);
        QVERIFY(ini.find("CNST:INN=7701234567\r\n") != std::string::npos);
        QVERIFY(ini.find("CNST:bik=044525225\r\n") != std::string::npos);

        PayerDetails again;
        runAndExit([&](MainFrame& frame) { again = *frame.services().payer; });
        QVERIFY(again.Name == seen.Name);
        QVERIFY(again.INN == std::string_view("7701234567"));
        // A run that changes nothing writes the same bytes again, so cutting and trimming happen
        // once and do not eat further into the values at later restarts.
        QCOMPARE(dir.readFile("Dorvenka.ini"), ini);
    }

    // A [Store] section that cannot be used ends the program after one box, before the frame: no
    // data file is made in the folder, and the settings file keeps every byte.
    void unusableStoreSectionEndsBeforeTheFrame() {
        // One unknown driver and one port that is not a number; the box must quote the offending
        // value so that the user can find it in the file.
        const struct {
            const char* store;
            const char* named; // in the box
        } cases[] = {
            {"Driver=Foo\r\n", "\"Foo\""},
            {"Driver=PostgreSQL\r\nHost=srv\r\nPort=54x\r\n", "\"54x\""},
        };
        for (const auto& c : cases) {
            test::TempDir dir;
            const std::string settings = "[Preserved]\r\nCNST:Name=" + cp1251("ООО Ромашка") + "\r\n[Store]\r\n" + c.store;
            dir.writeFile("Dorvenka.ini", settings);
            test::ScriptedAnswerer answerer;
            ProgramHooks hooks;
            hooks.answerer = &answerer;
            int networkChecks = 0;
            // The comma expression counts the call and then answers false, meaning not a network
            // disk.
            hooks.onNetworkDisk = [&](const std::string&) { return ++networkChecks, false; };
            bool opened = false;
            // The exit is triggered from the opened hook too, so here the program has to end by
            // itself.
            const int code = runAndExit([&](MainFrame&) { opened = true; }, hooks);
            QCOMPARE(code, 0);
            QVERIFY(!opened);
            QCOMPARE(answerer.asked.size(), std::size_t(1));
            // The box text is in Windows-1251 and is converted before it is compared with literals
            // in UTF-8.
            const QString text = QString::fromStdString(toUtf8(answerer.asked[0].text));
            QVERIFY2(text.contains(QString::fromUtf8(c.named)) && text.contains(QStringLiteral("[Store]")) &&
                         text.contains(QStringLiteral("завершает работу")),
                     qPrintable(text));
            QCOMPARE(networkChecks, 0);
            QVERIFY(!dataFilesExist(dir));
            QCOMPARE(dir.readFile("Dorvenka.ini"), settings);
        }
    }

    // Local files on a network disk: one notice over the open frame, however many files the windows
    // open, and the program runs on as usual.
    void networkFolderIsWarnedOnceOverTheFrame() {
        test::TempDir dir;
        test::ScriptedAnswerer answerer;
        bool frameUnderBox = false;
        // Runs while the box is up, so it records whether the frame was already visible behind it.
        answerer.whileShown = [&] { frameUnderBox = visibleFrame() != nullptr; };
        ProgramHooks hooks;
        hooks.answerer = &answerer;
        std::vector<std::string> checked;
        // Records the folder asked about and answers true, so the folder is treated as lying on a
        // network disk.
        hooks.onNetworkDisk = [&](const std::string& folder) { return checked.push_back(folder), true; };
        const int code = runAndExit(
            [](MainFrame& frame) {
                frame.action(QStringLiteral("actionPayeeList"))->trigger();
                QTest::mouseClick(frame.buttonByImage(QStringLiteral("Member.ico")), Qt::LeftButton);
                // Lets the event loop run, so that pending work of the two new windows is done
                // before another file use is added.
                QTest::qWait(50);
                test::addPayee(*frame.services().files, cp1251("ООО Ромашка"));
            },
            hooks);
        QCOMPARE(code, 0);
        // Two windows and one added payee use the files, yet the folder is asked about once.
        QCOMPARE(checked, std::vector<std::string>{"."});
        QCOMPARE(answerer.asked.size(), std::size_t(1));
        QCOMPARE(answerer.asked[0].text, networkFolderWarning());
        QVERIFY(frameUnderBox);
        QVERIFY(std::filesystem::exists(dir.file("DATAFILE.DAT")));
        QVERIFY(dir.readFile("Dorvenka.ini").find("[Preserved]") != std::string::npos);
    }

    // With the server named in [Store] the data go to its database, none to the folder; the local
    // disk is not asked about.
    void databaseServerHoldsTheData() {
        test::PgServer server;
        // Where no database server can be had the test is skipped with the reason, not failed.
        if (!server.ready()) QSKIP(("database server store not tried: " + server.problem()).c_str());
        const std::string database = server.createDatabase();
        std::string section = "[Store]\r\nDriver=PostgreSQL\r\n";
        const std::pair<const char*, const char*> keys[] = {
            {"host=", "Host="}, {"port=", "Port="}, {"dbname=", "Database="}, {"user=", "User="}};
        const std::string conninfo = server.conninfo(database);
        for (const auto& [parameter, key] : keys) {
            // Takes the value between the parameter's '=' and the next space: in "host=/tmp
            // port=5433" the host starts at 5, the space is at 9, and substr(5, 4) gives "/tmp".
            // For the last pair find returns npos, and substr limits the huge count to the end of
            // the string. The four parameters must be present.
            const std::size_t at = conninfo.find(parameter) + std::string_view(parameter).size();
            section += key + conninfo.substr(at, conninfo.find(' ', at) - at) + "\r\n";
        }
        test::TempDir dir;
        dir.writeFile("Dorvenka.ini", section);
        test::ScriptedAnswerer answerer;
        ProgramHooks hooks;
        hooks.answerer = &answerer;
        bool networkChecked = false;
        // The assignment is also the answer, so a call would both be noted and report a network
        // disk.
        hooks.onNetworkDisk = [&](const std::string&) { return networkChecked = true; };
        const std::string name = cp1251("ООО Ромашка");
        int number = 0;
        runAndExit([&](MainFrame& frame) { number = test::addPayee(*frame.services().files, name); }, hooks);
        QVERIFY(!networkChecked);
        QVERIFY2(answerer.asked.empty(), answerer.asked.empty() ? "" : toUtf8(answerer.asked[0].text).c_str());
        QVERIFY(number > 0);
        QVERIFY(!dataFilesExist(dir));

        ServerOptions options;
        options.conninfo = conninfo;
        LocaleTexts locale;
        locale.installStandard();
        ErrorManager errors(locale, answerer, [] { qFatal("fatal message"); });
        // The record is read back through a separate file access after the program has ended, so
        // it must have reached the database and not just the program's memory.
        FileAccess files(errors, databaseServer(options));
        Task t("Check");
        QCOMPARE(files.OpenForUse(t, FileId::DataFile), ResultOk);
        // ReadByKey takes the key from the record buffer, so the number is set there first; a
        // successful read then fills the same buffer with the record's name.
        t.DTF.POLUCH_ID = number;
        QCOMPARE(files.ReadByKey(t, FileId::DataFile, KeyId::DTF_KEYCUST_ID), ResultOk);
        QCOMPARE(t.DTF.NAME.str(), name);
        files.CloseAfterUse(t, FileId::DataFile);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_guitest.moc"
