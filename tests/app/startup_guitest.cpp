// The whole program in-process: start-up, the frame, shutdown, and what the settings file holds after.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>

#include "app/ui/frame.h"
#include "app/ui/startup.h"
#include "data/cp1251.h"
#include "data/records.h"
#include "platform/dialogunits.h"
#include "platform/services.h"
#include "support/tempdir.h"

using namespace dorv;

namespace {

// Runs the program; `whileOpen` acts on the open frame, then "Вы&ход" closes it.
int runAndExit(const std::function<void(MainFrame&)>& whileOpen = {}) {
    return runProgram(*qApp, [whileOpen](MainFrame& frame) {
        if (whileOpen) whileOpen(frame);
        QTimer::singleShot(30, &frame, [&frame] { frame.action(QStringLiteral("actionExit"))->trigger(); });
    });
}

// The lines of one section, without its header.
QStringList section(const std::string& ini, const QString& name) {
    QStringList lines = QString::fromUtf8(ini).split(QStringLiteral("\r\n"));
    QStringList result;
    bool inside = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            inside = line == QLatin1Char('[') + name + QLatin1Char(']');
            continue;
        }
        if (inside && !line.isEmpty()) result << line;
    }
    return result;
}

QStringList keys(const QStringList& lines) {
    QStringList k;
    for (const QString& l : lines)
        k << l.section(QLatin1Char('='), 0, 0);
    return k;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void firstRunLeavesTheSettingsFile() {
        test::TempDir dir;
        bool splashOverFrame = false;
        const int code = runAndExit(
            [&](MainFrame& frame) { splashOverFrame = frame.splash() && frame.splash()->isVisible(); });
        QCOMPARE(code, 0);
        QVERIFY(splashOverFrame);
        const std::string ini = dir.readFile("Dorvenka.ini");
        QCOMPARE(section(ini, QStringLiteral("Preserved")),
                 (QStringList{QStringLiteral("CNST:Name="), QStringLiteral("CNST:INN="),
                              QStringLiteral("CNST:Bank="), QStringLiteral("CNST:korr_shet="),
                              QStringLiteral("CNST:shet="), QStringLiteral("CNST:bik=")}));
        const QStringList main = section(ini, QStringLiteral("Main"));
        QCOMPARE(keys(main),
                 (QStringList{QStringLiteral("Maximize"), QStringLiteral("XPos"), QStringLiteral("YPos"),
                              QStringLiteral("Height"), QStringLiteral("Width")}));
        QCOMPARE(main.first(), QStringLiteral("Maximize=No"));
        // The size is measured as the designed one: below the menu bar.
        QCOMPARE(main.mid(3), (QStringList{QStringLiteral("Height=298"), QStringLiteral("Width=427")}));
        QCOMPARE(section(ini, QStringLiteral("__Dont_Touch_Me__")), QStringList{QStringLiteral("Sectors=0")});
    }

    void listWindowsOpenInTheFrameAndCloseWithIt() {
        test::TempDir dir;
        int opened = 0;
        const int code = runAndExit([&](MainFrame& frame) {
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
        QCOMPARE(section(ini, QStringLiteral("Main")), QStringList{QStringLiteral("Maximize=Yes")});
        bool maximised = false;
        runAndExit([&](MainFrame& frame) { maximised = frame.isMaximized(); });
        QVERIFY(maximised);
    }

    void restoresAndKeepsTheSectionWhenClosedMinimised() {
        test::TempDir dir;
        const std::string saved =
            "[Main]\r\nMaximize=No\r\nXPos=12\r\nYPos=20\r\nHeight=420\r\nWidth=520\r\n";
        dir.writeFile("Dorvenka.ini", saved);
        QRect restored; // the outer position, the size below the menu bar
        QRect expected;
        runAndExit([&](MainFrame& frame) {
            DialogUnits du(frame.font());
            restored = QRect(frame.pos(), frame.centralWidget()->size());
            expected = QRect(du.x(12), du.y(20), du.x(520), du.y(420));
            frame.showMinimized();
        });
        QCOMPARE(restored, expected);
        const std::string ini = dir.readFile("Dorvenka.ini");
        QCOMPARE(section(ini, QStringLiteral("Main")), section(saved, QStringLiteral("Main")));
    }

    void payerDetailsSurviveARestart() {
        test::TempDir dir;
        const std::string name70 = cp1251("ООО ") + std::string(66, 'N');
        dir.writeFile("Dorvenka.ini", "[Preserved]\r\nCNST:Name=" + name70 + "\r\nCNST:bik=044525225   \r\n");
        PayerDetails seen;
        runAndExit([&](MainFrame& frame) {
            seen = *frame.services().payer;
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
        QCOMPARE(dir.readFile("Dorvenka.ini"), ini);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_guitest.moc"
