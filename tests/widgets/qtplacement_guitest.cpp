// The position rule on real windows: an MDI child with a sizing border, a free-standing window
// relative to the frame's client area, maximised and minimised closes, places out of reach, and a
// frame on the second of two screens.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/inifile.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/qtplacement.h"
#include "widgets/services.h"

using namespace dorv;

class QtPlacementTest : public QObject {
    Q_OBJECT
    // A fresh folder and settings file for each test.
    std::unique_ptr<test::ProgramRun> run_;
    test::TempDir* dir_ = nullptr;
    IniFile* ini_ = nullptr;
    QMainWindow* frame_ = nullptr;

    QMdiSubWindow* child() {
        auto* contents = new QLabel(QStringLiteral("Список"));
        contents->setFont(windowFont());
        QMdiSubWindow* sub = run_->mdi->addSubWindow(contents);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(300, 200);
        sub->move(10, 10);
        sub->show();
        return sub;
    }
    std::string read(const char* key) const { return ini_->read("BrowseDataFile", key); }
    void writePlace(const char* section, int x, int y, int width, int height) {
        ini_->write(section, "Maximize", "No");
        ini_->write(section, "XPos", std::to_string(x));
        ini_->write(section, "YPos", std::to_string(y));
        ini_->write(section, "Width", std::to_string(width));
        ini_->write(section, "Height", std::to_string(height));
    }
    // Its top strip, a line of text high, lies on one screen's free area, far enough in to be grabbed.
    static bool titleReachable(const QRect& window, const QList<QRect>& areas) {
        const QRect title(window.topLeft(), QSize(window.width(), QFontMetrics(windowFont()).height()));
        for (const QRect& a : areas) {
            const QRect in = title.intersected(a);
            if (in.height() == title.height() && in.width() >= std::min(title.width(), 40)) return true;
        }
        return false;
    }
    static QList<QRect> screenAreas() {
        QList<QRect> areas;
        for (QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
        return areas;
    }

private Q_SLOTS:
    void initTestCase() { test::useProgramFonts(); }
    void init() {
        run_ = std::make_unique<test::ProgramRun>(test::StandInFrame::placed(QRect(50, 40, 1000, 700)));
        dir_ = &run_->dir;
        ini_ = run_->ini.get();
        frame_ = &run_->frame;
        QVERIFY(QTest::qWaitForWindowExposed(frame_));
    }
    void cleanup() { run_.reset(); }

    // Hand-edited or left from a larger desktop: each window comes back where its title bar can be
    // reached, and that place is what is saved next.
    void placeOutOfReachIsMovedBack_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        for (auto window : {"frame", "child", "free"}) {
            const QString w = QString::fromLatin1(window);
            QTest::addRow("%s below right", window) << w << 1200 << 1000;
            QTest::addRow("%s huge", window) << w << 99999999 << 99999999;
            QTest::addRow("%s far left and below", window) << w << -5000 << 20000;
            QTest::addRow("%s above", window) << w << 10 << -40;
        }
    }
    void placeOutOfReachIsMovedBack() {
        QFETCH(QString, window);
        QFETCH(int, x);
        QFETCH(int, y);
        const QRect frameWas = frame_->geometry();
        const char* section = window == u"frame" ? "Main" : window == u"child" ? "BrowseDataFile" : "AboutWindow";
        writePlace(section, x, y, 150, 100);
        QWidget free(frame_, Qt::Dialog);
        free.setFont(windowFont());
        free.resize(300, 200);
        QWidget* w = window == u"frame" ? static_cast<QWidget*>(frame_) : window == u"child" ? child() : &free;
        if (w == &free) free.show();
        restoreWindowPlacement(run_->services, QString::fromLatin1(section), w);
        const QList<QRect> areas =
            w == frame_ || w == &free ? screenAreas() : QList<QRect>{run_->mdi->viewport()->rect()};
        QVERIFY2(titleReachable(w->frameGeometry(), areas),
                 qPrintable(QStringLiteral("%1,%2").arg(w->frameGeometry().x()).arg(w->frameGeometry().y())));
        if (w == frame_) frame_->setGeometry(frameWas);
    }

    // Saved on the second screen, the frame comes back there, not at the same place on the first.
    void frameComesBackOnItsScreen() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        const QRect frameWas = frame_->geometry();
        const QRect second = QGuiApplication::screens().at(1)->geometry();
        frame_->move(second.topLeft() + QPoint(100, 80));
        saveWindowPlacement(run_->services, QStringLiteral("Main"), frame_);
        frame_->move(frameWas.topLeft());
        restoreWindowPlacement(run_->services, QStringLiteral("Main"), frame_);
        QVERIFY2((frame_->pos() - second.topLeft() - QPoint(100, 80)).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(frame_->pos().x()).arg(frame_->pos().y())));
        frame_->setGeometry(frameWas);
    }

    void childWithSizingBorder() {
        QMdiSubWindow* sub = child();
        sub->move(60, 45);
        sub->resize(sub->size() - sub->widget()->size() + QSize(390, 300));
        saveWindowPlacement(run_->services, QStringLiteral("BrowseDataFile"), sub);
        DialogUnits du(windowFont());
        QCOMPARE(read("Maximize"), std::string("No"));
        QCOMPARE(read("XPos"), std::to_string(du.toUnitsX(60)));
        QCOMPARE(read("YPos"), std::to_string(du.toUnitsY(45)));
        QCOMPARE(read("Width"), std::to_string(du.toUnitsX(390)));
        QCOMPARE(read("Height"), std::to_string(du.toUnitsY(300)));

        QMdiSubWindow* again = child();
        restoreWindowPlacement(run_->services, QStringLiteral("BrowseDataFile"), again);
        QVERIFY((again->pos() - QPoint(60, 45)).manhattanLength() <= 2);
        QSize inner = again->widget()->size();
        QVERIFY(std::abs(inner.width() - 390) <= 2 && std::abs(inner.height() - 300) <= 2);
    }

    // Closed maximised: only "Maximize" changes; the earlier place is applied, then maximised.
    // Closed minimised: nothing is written.
    void maximisedAndMinimised() {
        ini_->write("BrowseDataFile", "Maximize", "No");
        ini_->write("BrowseDataFile", "XPos", "20");
        ini_->write("BrowseDataFile", "YPos", "16");
        ini_->write("BrowseDataFile", "Width", "200");
        ini_->write("BrowseDataFile", "Height", "120");
        QMdiSubWindow* sub = child();
        sub->showMaximized();
        saveWindowPlacement(run_->services, QStringLiteral("BrowseDataFile"), sub);
        QCOMPARE(read("Maximize"), std::string("Yes"));
        QCOMPARE(read("XPos"), std::string("20"));

        QMdiSubWindow* again = child();
        restoreWindowPlacement(run_->services, QStringLiteral("BrowseDataFile"), again);
        QVERIFY(again->isMaximized());
        again->showNormal();
        DialogUnits du(windowFont());
        QVERIFY((again->pos() - QPoint(du.x(20), du.y(16))).manhattanLength() <= 2);

        const std::string before = dir_->readFile("Dorvenka.ini");
        again->showMinimized();
        saveWindowPlacement(run_->services, QStringLiteral("BrowseDataFile"), again);
        QCOMPARE(dir_->readFile("Dorvenka.ini"), before);
    }

    // A free-standing window counts from the frame's client area, not from the screen.
    void freeStandingWindowFollowsTheFrame() {
        QWidget window(frame_, Qt::Dialog);
        window.setFont(windowFont());
        window.setFixedSize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint client = run_->mdi->viewport()->mapToGlobal(QPoint(0, 0));
        window.move(client + QPoint(90, 60));
        saveWindowPlacement(run_->services, QStringLiteral("AboutWindow"), &window);
        DialogUnits du(windowFont());
        QCOMPARE(ini_->read("AboutWindow", "XPos"), std::to_string(du.toUnitsX(90)));
        QVERIFY(ini_->read("AboutWindow", "Width").empty()); // fixed size: no sizing border

        // A place left of the client area comes back too.
        window.move(client + QPoint(-30, 60));
        saveWindowPlacement(run_->services, QStringLiteral("AboutWindow"), &window);
        window.move(0, 0);
        restoreWindowPlacement(run_->services, QStringLiteral("AboutWindow"), &window);
        QVERIFY2((window.pos() - client - QPoint(-30, 60)).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(window.pos().x() - client.x()).arg(window.pos().y() - client.y())));
    }
};

// Two screens side by side, the second larger and lower, so places on either can be tried.
int main(int argc, char** argv) {
    const std::string config = (std::filesystem::temp_directory_path() / "dorvenka-two-screens.json").string();
    std::ofstream(config) << R"({"screens": [
        {"name": "first", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "second", "x": 1280, "y": 200, "width": 1600, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config));
    QApplication app(argc, argv);
    QtPlacementTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "qtplacement_guitest.moc"
