// The position rule on real windows: an MDI child with a sizing border, a free-standing window
// relative to the frame's client area, maximised and minimised closes.
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "app/inifile.h"
#include "platform/dialogunits.h"
#include "platform/qtplacement.h"
#include "platform/services.h"
#include "support/guisupport.h"
#include "support/tempdir.h"

using namespace dorv;

// The frame opens once for the whole run, while the folder and the settings file are renewed for
// each test, so no saved place leaks from one test into the next.
class QtPlacementTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> dir_;
    // Opened by a relative path, so it is made after dir_ has set up its folder and dropped before
    // that folder goes.
    std::unique_ptr<IniFile> ini_;
    // Borrows ini_ through a plain pointer: init() sets it and cleanup() nulls it before the file
    // object is destroyed.
    Services services_;
    QMainWindow* frame_ = nullptr;

    // The window deletes itself when closed, so closeAllSubWindows() in cleanup() is enough to
    // free it. It starts at 10,10, away from the places the tests save, so a restore has something
    // to change.
    QMdiSubWindow* child() {
        auto* contents = new QLabel(QStringLiteral("Список"));
        contents->setFont(windowFont());
        QMdiSubWindow* sub = services_.mdi->addSubWindow(contents);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(300, 200);
        sub->move(10, 10);
        sub->show();
        return sub;
    }
    std::string read(const char* key) const { return ini_->read("BrowseDataFile", key); }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramFonts();
        frame_ = test::openStandInFrame(services_, QRect(50, 40, 1000, 700));
        QVERIFY(QTest::qWaitForWindowExposed(frame_));
    }
    void init() {
        dir_ = std::make_unique<test::TempDir>();
        ini_ = std::make_unique<IniFile>("./Dorvenka.ini");
        services_.ini = ini_.get();
    }
    // Windows close first, while the settings they might use still exist; then the pointer, the
    // file object and the folder go in that order.
    void cleanup() {
        services_.mdi->closeAllSubWindows();
        services_.ini = nullptr;
        ini_.reset();
        // Before the next test's folder, or the current directory falls back to the starting one.
        dir_.reset();
    }
    void cleanupTestCase() { delete frame_; }

    void childWithSizingBorder() {
        QMdiSubWindow* sub = child();
        sub->move(60, 45);
        // The outer size less the contents' size is what the border and title take. Adding it to
        // 390 by 300 gives the contents exactly that size, which is what Width and Height are
        // expected to record.
        sub->resize(sub->size() - sub->widget()->size() + QSize(390, 300));
        saveWindowPlacement(services_, QStringLiteral("BrowseDataFile"), sub);
        DialogUnits du(windowFont());
        QCOMPARE(read("Maximize"), std::string("No"));
        QCOMPARE(read("XPos"), std::to_string(du.toUnitsX(60)));
        QCOMPARE(read("YPos"), std::to_string(du.toUnitsY(45)));
        QCOMPARE(read("Width"), std::to_string(du.toUnitsX(390)));
        QCOMPARE(read("Height"), std::to_string(du.toUnitsY(300)));

        QMdiSubWindow* again = child();
        restoreWindowPlacement(services_, QStringLiteral("BrowseDataFile"), again);
        // Places are stored in whole dialog units, so the trip from pixels to units and back may
        // round; two pixels of slack allow for that.
        QVERIFY((again->pos() - QPoint(60, 45)).manhattanLength() <= 2);
        QSize inner = again->widget()->size();
        QVERIFY(std::abs(inner.width() - 390) <= 2 && std::abs(inner.height() - 300) <= 2);
    }

    // Closed maximised: only "Maximize" changes; the earlier place is applied, then maximised.
    // Closed minimised: nothing is written.
    void maximisedAndMinimised() {
        ini_->write("BrowseDataFile", "Maximize", "No");
        // These figures are dialog units, not pixels, which is why the position is later compared
        // with du.x(20) and du.y(16).
        ini_->write("BrowseDataFile", "XPos", "20");
        ini_->write("BrowseDataFile", "YPos", "16");
        ini_->write("BrowseDataFile", "Width", "200");
        ini_->write("BrowseDataFile", "Height", "120");
        QMdiSubWindow* sub = child();
        sub->showMaximized();
        saveWindowPlacement(services_, QStringLiteral("BrowseDataFile"), sub);
        QCOMPARE(read("Maximize"), std::string("Yes"));
        QCOMPARE(read("XPos"), std::string("20"));

        QMdiSubWindow* again = child();
        restoreWindowPlacement(services_, QStringLiteral("BrowseDataFile"), again);
        QVERIFY(again->isMaximized());
        // Leaving the maximised state uncovers the normal place that the restore applied
        // underneath.
        again->showNormal();
        DialogUnits du(windowFont());
        QVERIFY((again->pos() - QPoint(du.x(20), du.y(16))).manhattanLength() <= 2);

        // Comparing the whole file catches a change to any key, including Maximize, which still
        // says Yes from the save above.
        const std::string before = dir_->readFile("Dorvenka.ini");
        again->showMinimized();
        saveWindowPlacement(services_, QStringLiteral("BrowseDataFile"), again);
        QCOMPARE(dir_->readFile("Dorvenka.ini"), before);
    }

    // A free-standing window counts from the frame's client area, not from the screen.
    void freeStandingWindowFollowsTheFrame() {
        // Having the frame as parent while being a dialog makes this a top-level window, so its
        // pos() is in screen coordinates, unlike that of an MDI child.
        QWidget window(frame_, Qt::Dialog);
        window.setFont(windowFont());
        window.setFixedSize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The viewport's top left corner on the screen is the zero point: a window 90 pixels to
        // its right is saved as toUnitsX(90), wherever the frame stands.
        const QPoint client = services_.mdi->viewport()->mapToGlobal(QPoint(0, 0));
        window.move(client + QPoint(90, 60));
        saveWindowPlacement(services_, QStringLiteral("AboutWindow"), &window);
        DialogUnits du(windowFont());
        QCOMPARE(ini_->read("AboutWindow", "XPos"), std::to_string(du.toUnitsX(90)));
        QVERIFY(ini_->read("AboutWindow", "Width").empty()); // fixed size: no sizing border

        // A place left of the client area comes back too.
        window.move(client + QPoint(-30, 60));
        saveWindowPlacement(services_, QStringLiteral("AboutWindow"), &window);
        // Moved away first, so that only a working restore can bring the window back to 30 pixels
        // left of the client area.
        window.move(0, 0);
        restoreWindowPlacement(services_, QStringLiteral("AboutWindow"), &window);
        QVERIFY2((window.pos() - client - QPoint(-30, 60)).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(window.pos().x() - client.x()).arg(window.pos().y() - client.y())));
    }
};

QTEST_MAIN(QtPlacementTest)
#include "qtplacement_guitest.moc"
