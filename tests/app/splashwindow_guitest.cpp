// The splash: size and place over the frame's client area, its colours, and each way it closes.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <memory>

#include "app/ui/splashwindow.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/mnemonics.h"
#include "widgets/services.h"

using namespace dorv;

// One program run and one frame serve the whole class, so a test must not leave its splash open
// for the next. Waiting for the QPointer to become null ensures that: it clears when the window
// object is destroyed, not when it is merely hidden.
class SplashWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ProgramRun> run_;
    QMainWindow* frame_ = nullptr;

    // Hands the splash out only once it is active, which the key and focus tests depend on. On a
    // timeout the result is null and the caller's QVERIFY(s) ends the test there.
    QPointer<SplashWindow> open() {
        QPointer<SplashWindow> s = startSplashWindow(run_->services, frame_);
        if (!QTest::qWaitForWindowActive(s)) return nullptr;
        return s;
    }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramFonts();
        run_ = std::make_unique<test::ProgramRun>(test::StandInFrame::placed(QRect(0, 0, 800, 600)));
        frame_ = &run_->frame;
        QVERIFY(QTest::qWaitForWindowExposed(frame_));
    }
    // frame_ points to the frame of run_, so nothing may use it after this.
    void cleanupTestCase() { run_.reset(); }

    void designedSizeAndPlace() {
        auto s = open();
        QVERIFY(s);
        DialogUnits du(windowFont());
        QCOMPARE(s->size(), du.size(238, 97) + QSize(2, 2));
        // The viewport's corner is mapped to the screen because the splash's geometry is compared
        // with it in screen coordinates.
        QRect client(run_->mdi->viewport()->mapToGlobal(QPoint(0, 0)), run_->mdi->viewport()->size());
        QPoint delta = s->geometry().center() - client.center();
        // Rounding may shift the centre a little: an offset of 1,1 sums to 2 and passes, 2,1 sums
        // to 3 and fails.
        QVERIFY2(delta.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(delta.x()).arg(delta.y())));
        QCOMPARE(QString::fromStdString(s->task().procedureName()), QStringLiteral("SplashWindow"));
        test::saveScreenshot(s, QStringLiteral("splash"));
        s->close();
        QTRY_VERIFY(s.isNull());
    }

    // The splash is painted from an image composed once; a new palette composes it again.
    void followsAPaletteChange() {
        auto s = open();
        QVERIFY(s);
        const QPoint caption = DialogUnits(windowFont()).rect(6, 30, 1, 1).topLeft() + QPoint(1, 1); // the box, beside the texts
        QCOMPARE(QColor(s->grab().toImage().pixel(caption)), s->palette().color(QPalette::Active, QPalette::Highlight));
        QPalette changed = s->palette();
        // Without a colour group the call changes the active, inactive and disabled groups alike.
        changed.setColor(QPalette::Highlight, QColor(200, 30, 40));
        s->setPalette(changed);
        QCOMPARE(QColor(s->grab().toImage().pixel(caption)), QColor(200, 30, 40));
        s->close();
        QTRY_VERIFY(s.isNull());
    }

    void closesByItselfAfterFourSeconds() {
        auto s = open();
        QVERIFY(s);
        QTest::qWait(3500); // the 4 s timer cannot have fired yet
        QVERIFY(!s.isNull());
        // The limit comes to 3.5 + 3 = 6.5 s after activation, which leaves a slow machine room
        // past the 4 s.
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 3000);
    }

    void closesOnClicks_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("right") << int(Qt::RightButton) << false;
        QTest::newRow("left") << int(Qt::LeftButton) << false;
        QTest::newRow("left double") << int(Qt::LeftButton) << true;
    }
    void closesOnClicks() {
        QFETCH(int, button);
        QFETCH(bool, doubleClick);
        auto s = open();
        QVERIFY(s);
        QPoint at(s->width() - 10, s->height() - 10);
        if (doubleClick) QTest::mouseDClick(s, Qt::MouseButton(button), {}, at);
        else QTest::mouseClick(s, Qt::MouseButton(button), {}, at);
        // 500 ms is far below the splash's own 4 s, so the timer cannot be what closed it.
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 500);
    }

    // Alt+С typed at once after start is for the frame: the splash goes and the menu opens.
    void aKeyTypedOverItIsForTheFrame() {
        auto mnemonics = installMnemonics(*qApp);
        QMenu* list = frame_->menuBar()->addMenu(QStringLiteral("&Список"));
        list->addAction(QStringLiteral("Список &получателей"));
        auto s = open();
        QVERIFY(s);
        QWindow* w = s->windowHandle();
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_Alt, QString(), Qt::AltModifier);
        QVERIFY(!s.isNull()); // Alt alone is on its way to a letter
        // Qt's key code for a letter is its upper-case code point, here U+0421, while the event's
        // text carries the lower-case letter.
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key(QChar(u'С').unicode()), QStringLiteral("с"), Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 500);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(list));
        // The frame is shared, so the popup and the added menu are taken away before another test
        // runs.
        list->close();
        frame_->menuBar()->clear();
    }

    void closesWhenTheFrameTakesTheFocus() {
        auto s = open();
        QVERIFY(s);
        frame_->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s.isNull(), 1000);
    }
};

QTEST_MAIN(SplashWindowTest)
#include "splashwindow_guitest.moc"
