// The database server's client library is loaded only when the settings choose the server: a whole
// run on the local files, both lists opened and a payee written, leaves it unmapped. A binary of its
// own that links nothing of the client, so no other test has loaded it first.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/ui/frame.h"
#include "app/ui/startup.h"
#include "base/cp1251.h"
#include "data/store/store.h"
#include "support/addrecords.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// By its soname, which the mapped file's name begins with (libpq.so.5.15).
bool mapped(const std::string& soname) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + soname) != std::string::npos) return true;
    return false;
}

} // namespace

class ClientLibraryTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void localFilesNeverMapIt() {
        QVERIFY(!mapped("libpq.so.5"));
        test::TempDir dir;
        test::ScriptedAnswerer answerer;
        ProgramHooks hooks;
        hooks.answerer = &answerer;
        int lists = 0, number = 0;
        hooks.onOpened = [&](MainFrame& frame) {
            frame.action(QStringLiteral("actionPayeeList"))->trigger();
            frame.action(QStringLiteral("actionOrderList"))->trigger();
            lists = static_cast<int>(frame.mdiArea()->subWindowList().size());
            number = test::addPayee(*frame.services().files, cp1251("ООО Ромашка"));
            QTimer::singleShot(30, &frame, [&frame] { frame.action(QStringLiteral("actionExit"))->trigger(); });
        };
        QCOMPARE(runProgram(*qApp, hooks), 0);
        QCOMPARE(lists, 2);
        QVERIFY(number > 0);
        QVERIFY(answerer.asked.empty());
        QVERIFY(std::filesystem::exists(dir.file("DATAFILE.DAT")));
        QVERIFY(!mapped("libpq.so.5"));

        // The check sees the library once a server's store has tried to connect, reachable or not.
        ServerOptions options;
        options.conninfo = "host=" + dir.path();
        QCOMPARE(databaseServer(options)(FileId::Dorvenki)->open(false), StoreOpen::Failed);
        QVERIFY(mapped("libpq.so.5"));
    }
};

QTEST_MAIN(ClientLibraryTest)
#include "clientlibrary_guitest.moc"
