// The About window: blocks the frame and what is inside it, closes by itself and by its button or
// Escape, and reopens where it was closed, relative to the frame's client area.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/ui/aboutwindow.h"
#include "base/cp1251.h"
#include "base/inifile.h"
#include "data/errormanager.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/services.h"

using namespace dorv;

// Opens the About dialog once or more per test over a single program run that initTestCase builds
// and the tests share. Each test goes through runAbout, which blocks in the dialog while a lambda
// checks it from inside its event loop; results that must hold after closing are checked once
// runAbout has returned. The frame, its button and the child field carry over from test to test,
// so a test that disturbs activation or counts clicks sets that state itself.
class AboutWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::ProgramRun> run_;
    // This and the two pointers below own nothing: the frame is a member of run_, and the other
    // two widgets sit inside it. They dangle once cleanupTestCase resets run_.
    QMainWindow* frame_ = nullptr;
    QPushButton* frameButton_ = nullptr;
    QLineEdit* childField_ = nullptr;
    int frameClicks_ = 0;

    // Runs `during` while the dialog is open, then lets `close` end it (nothing: it times out).
    void runAbout(int timeoutMs, std::function<void(AboutDialog&)> during) {
        AboutDialog dialog(run_->services, frame_, timeoutMs);
        // Queued before run(), because run() does not return until the dialog has ended. A failed
        // QVERIFY in here leaves only the lambda, so `during` is skipped and the dialog stays up
        // until its timeout.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            during(dialog);
        });
        dialog.run();
    }

    void clickFrameButton() {
        QPoint at = frameButton_->mapTo(frame_, frameButton_->rect().center());
        // Sent to the native window, not to the button: QTest's widget overload hands the event
        // straight to the widget and would get past the modal block under test.
        QTest::mouseClick(frame_->windowHandle(), Qt::LeftButton, {}, at);
    }

private Q_SLOTS:
    void initTestCase() {
        test::useProgramFonts();
        run_ = std::make_unique<test::ProgramRun>(test::StandInFrame::placed(QRect(100, 80, 900, 650)));
        // A known name to come back to: designedLook expects "AboutWindow" while the dialog is
        // open and "Main" again afterwards.
        run_->errors->setProcedureName("Main");
        frame_ = &run_->frame;
        auto* bar = frame_->addToolBar(QStringLiteral("tools"));
        frameButton_ = new QPushButton(QStringLiteral("Список"));
        bar->addWidget(frameButton_);
        connect(frameButton_, &QPushButton::clicked, this, [this] { ++frameClicks_; });
        childField_ = new QLineEdit;
        run_->mdi->addSubWindow(childField_)->show();
        QVERIFY(QTest::qWaitForWindowActive(frame_));
    }
    void cleanupTestCase() { run_.reset(); }

    void designedLook() {
        runAbout(20000, [this](AboutDialog& d) {
            DialogUnits du(windowFont());
            // Sizes are compared in dialog units of the window font, so the check holds for
            // whatever pixel size the font gives.
            QCOMPARE(d.size(), du.size(231, 134));
            QCOMPARE(d.windowTitle(), QStringLiteral("О программе..."));
            QVERIFY(!(d.windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
            auto* close = d.findChild<QPushButton*>(QStringLiteral("close"));
            QCOMPARE(close->text(), QStringLiteral("&Закрыть"));
            QCOMPARE(close->geometry(), du.rect(178, 92, 45, 14));
            QCOMPARE(run_->errors->procedureName(), std::string("AboutWindow"));
            test::saveScreenshot(&d, QStringLiteral("about"));
            close->click();
        });
        QCOMPARE(run_->errors->procedureName(), std::string("Main"));
    }

    void blocksTheFrameAndClosesByItself() {
        frameClicks_ = 0;
        QElapsedTimer clock;
        // Started before the dialog is built, so the elapsed time can only exceed the 400 ms
        // timeout, not fall short of it.
        clock.start();
        runAbout(400, [this](AboutDialog& d) {
            QCOMPARE(QApplication::activeModalWidget(), &d);
            clickFrameButton();
            // Puts the child field in line for the key, so that a frame that was not blocked would
            // type the letter into it and the empty-text check below would fail.
            childField_->setFocus();
            QTest::keyClick(frame_->windowHandle(), Qt::Key_A);
        });
        QVERIFY(clock.elapsed() >= 400);
        QCOMPARE(frameClicks_, 0);
        QCOMPARE(childField_->text(), QString());
        // Once it has closed, the frame answers again.
        clickFrameButton();
        // Exactly 1 also shows that the click made during the block was dropped and not held back
        // for later delivery.
        QCOMPARE(frameClicks_, 1);
    }

    // Escape, or the user turning to another program (no window of ours active any more).
    void closesOnEscapeAndOnLosingTheFocus_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("another program") << false;
    }
    void closesOnEscapeAndOnLosingTheFocus() {
        QFETCH(bool, escape);
        QElapsedTimer clock;
        clock.start();
        // The timeout is 20 s and the bound below 15 s, so a dialog that ignored the event and
        // merely timed out fails the test.
        runAbout(20000, [escape](AboutDialog& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            if (escape) QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
            else QApplication::setActiveWindow(nullptr);
        });
        QVERIFY(clock.elapsed() < 15000);
        // The "another program" row leaves no window active, so the frame is activated again for
        // the next row or test.
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_));
    }

    // The help stands beside the program: F1 in the About window opens it, and it takes input.
    void helpStaysUsable() {
        HelpViewer& help = run_->help();
        const auto helpKey = installHelpKey(*qApp, help);
        runAbout(20000, [&](AboutDialog& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTest::keyClick(d.windowHandle(), Qt::Key_F1);
            QTRY_VERIFY(help.window() && help.window()->isVisible());
            QWidget* window = help.window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* text = window->findChild<QTextBrowser*>();
            // Kept to compare after the click: a changed text is the proof that the help window
            // received input while the modal dialog was still open.
            const QString aboutTopic = text->toPlainText();
            QPushButton* onHelp = nullptr;
            for (auto* b : window->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&Об использовании справки")) onHelp = b;
            QVERIFY(onHelp);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onHelp->mapTo(window, onHelp->rect().center()));
            QVERIFY(text->toPlainText() != aboutTopic);
            // Leaves time for a delayed reaction to the lost activation; checked at once, the
            // dialog might still be visible although about to close.
            QTest::qWait(200);
            QVERIFY(d.isVisible()); // turning to the help is not turning to another program
            d.reject();
        });
        help.window()->close();
    }

    // Saved relative to the frame's client area, position only: it follows the frame.
    void reopensWhereItWasClosed() {
        QPoint where;
        runAbout(20000, [&](AboutDialog& d) {
            // Measured after the move and against the viewport's screen origin, so `where` does
            // not depend on where the frame stands.
            d.move(d.pos() + QPoint(37, 23));
            where = d.pos() - run_->mdi->viewport()->mapToGlobal(QPoint(0, 0));
            d.reject();
        });
        QCOMPARE(run_->ini->read("AboutWindow", "Maximize"), std::string("No"));
        QVERIFY(!run_->ini->read("AboutWindow", "XPos").empty());
        QVERIFY(run_->ini->read("AboutWindow", "Width").empty());

        const QPoint moved = frame_->pos() + QPoint(20, 10);
        // Shifts the frame between the two openings: a position saved in screen coordinates would
        // now come out (20, 10) away and miss the tolerance below.
        frame_->move(moved);
        QTRY_COMPARE(frame_->pos(), moved);
        runAbout(20000, [&](AboutDialog& d) {
            QPoint now = d.pos() - run_->mdi->viewport()->mapToGlobal(QPoint(0, 0));
            // Allows 2 pixels in total over both axes: an offset of (1, 1) passes, (2, 1) does
            // not.
            QVERIFY2((now - where).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(now.x()).arg(now.y()).arg(where.x()).arg(where.y())));
            d.reject();
        });
    }
};

QTEST_MAIN(AboutWindowTest)
#include "aboutwindow_guitest.moc"
