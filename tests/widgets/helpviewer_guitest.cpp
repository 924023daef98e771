// The help viewer over the program's own help file: topics by window name, search, missing file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBrowser>

#include "support/guisupport.h"
#include "support/scriptedanswerer.h"
#include "support/tempdir.h"
#include "widgets/helpviewer.h"
#include "widgets/qtcp1251.h"

using namespace dorv;

namespace {

// Found from this source file's own folder: tests/widgets/../../resources/dorvenka.hlp cleans to
// resources/dorvenka.hlp, so the source tree must be present when the test runs.
QString shippedHelp() {
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/../../resources/dorvenka.hlp"));
}

// Empty both when no window is open and when it holds no text browser, so a check on the text
// fails normally instead of dereferencing null.
QString shownText(const HelpViewer& viewer) {
    auto* browser = viewer.window() ? viewer.window()->findChild<QTextBrowser*>() : nullptr;
    return browser ? browser->toPlainText() : QString();
}

} // namespace

// Every test builds its own answerer and viewer, so the count in `asked` starts at zero. The
// answerer takes the viewer's messages in place of real boxes: an empty `asked` means nothing was
// reported. It is declared before the viewer, which is given its address, and so outlives it.
class HelpViewerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::useProgramFonts(); }

    void everyWindowHasATopic_data() {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("title");
        QTest::newRow("Main") << "main" << "Главное окно";
        QTest::newRow("SplashWindow") << "SplashWindow" << "Заставка";
        QTest::newRow("AboutWindow") << "AboutWindow" << "О программе";
        QTest::newRow("BrowseDataFile") << "BrowseDataFile" << "Получатели платежей";
        QTest::newRow("UpdateDataFile") << "UpdateDataFile" << "Изменение записи файла получателя платежа";
        QTest::newRow("BrowseDorvenki") << "BrowseDorvenki" << "Платежные поручения";
        QTest::newRow("UpdateDorvenki") << "UpdateDorvenki" << "Изменение Платежного Поручения";
        QTest::newRow("help on help") << "HelpOnHelp" << "Как работать со справочной системой";
        QTest::newRow("contents") << "Contents" << "Содержание";
    }
    void everyWindowHasATopic() {
        QFETCH(QString, topic);
        QFETCH(QString, title);
        test::ScriptedAnswerer answerer;
        HelpViewer viewer(shippedHelp(), &answerer);
        viewer.showTopic(topic);
        QVERIFY(answerer.asked.empty());
        QString text = shownText(viewer);
        QVERIFY2(text.startsWith(title), qPrintable(text.left(80)));
        // A heading without a body must fail: for "Заставка", 8 letters, the text has to be longer
        // than 48 characters.
        QVERIFY(text.size() > title.size() + 40);
        // The comparison is case-sensitive, so it has to match the "main" of the first data row
        // exactly; only that row saves a picture.
        if (topic == QStringLiteral("main")) test::saveScreenshot(viewer.window(), QStringLiteral("help"));
    }

    void searchByKeyword() {
        test::ScriptedAnswerer answerer;
        HelpViewer viewer(shippedHelp(), &answerer);
        viewer.showSearch();
        auto* keyword = viewer.window()->findChild<QLineEdit*>();
        QVERIFY(keyword);
        keyword->setText(QStringLiteral("бик"));
        // Return alone must bring up the topic: no entry of a result list is picked before the
        // text is checked.
        QTest::keyClick(keyword, Qt::Key_Return);
        QVERIFY(shownText(viewer).startsWith(QStringLiteral("Данные о плательщике")));
    }

    // Beside the program there is none here, so the current folder's file is used; without one,
    // asking for help reports it in Russian and opens nothing.
    void currentFolderThenMissing() {
        test::TempDir dir;
        test::ScriptedAnswerer answerer;
        HelpViewer viewer(QStringLiteral("dorvenka.hlp"), &answerer);
        viewer.showContents();
        QCOMPARE(answerer.asked.size(), std::size_t(1));
        QVERIFY(qs(answerer.asked[0].text).startsWith(QStringLiteral("Не найден файл справки dorvenka.hlp")));
        QVERIFY(!viewer.window());

        // The same viewer is asked again after its failure, so it has to look for the file anew
        // and not remember that it was missing.
        dir.writeFile("dorvenka.hlp", "# test\n== Main | Главное окно\nИз текущей папки.\n");
        viewer.showTopic(QStringLiteral("Main"));
        QCOMPARE(answerer.asked.size(), std::size_t(1));
        QVERIFY(shownText(viewer).contains(QStringLiteral("Из текущей папки.")));

        // The file is found this time, but not the topic: a second message, which must name it.
        viewer.showTopic(QStringLiteral("NoSuchWindow"));
        QCOMPARE(answerer.asked.size(), std::size_t(2));
        QVERIFY(qs(answerer.asked[1].text).contains(QStringLiteral("NoSuchWindow")));
    }

    // Installed, the program is in /usr/bin and its help in /usr/share/dorvenka; it comes before the
    // current folder's.
    void installedPlaceBeforeCurrentFolder() {
        const QString shareDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/dorvenka"));
        // The folder is deleted with all its contents at the end, so one that already exists stops
        // the test before anything in it is touched.
        QVERIFY2(!QFileInfo::exists(shareDir), qPrintable(shareDir));
        QVERIFY(QDir().mkpath(shareDir));
        // A failed QVERIFY returns from the function at once, so the removal sits in a destructor.
        // Declared before the viewer, the guard runs after the viewer is gone.
        struct Remove {
            QString dir;
            ~Remove() {
                QDir(dir).removeRecursively();
                QDir().rmdir(QDir(dir).filePath(QStringLiteral("..")));
            }
        } remove{shareDir};
        QFile installed(QDir(shareDir).filePath(QStringLiteral("dorvenka.hlp")));
        QVERIFY(installed.open(QIODevice::WriteOnly));
        installed.write("== Main | Главное окно\nИз папки установки.\n");
        installed.close();

        test::TempDir dir;
        // Both places now hold the same topic with different text, so the text shown tells which
        // file was taken.
        dir.writeFile("dorvenka.hlp", "== Main | Главное окно\nИз текущей папки.\n");
        test::ScriptedAnswerer answerer;
        HelpViewer viewer(QStringLiteral("dorvenka.hlp"), &answerer);
        viewer.showTopic(QStringLiteral("Main"));
        QVERIFY(answerer.asked.empty());
        QVERIFY(shownText(viewer).contains(QStringLiteral("Из папки установки.")));
        // The path may still contain "bin/../share"; the canonical forms compare the files
        // themselves, not the spelling.
        QCOMPARE(QFileInfo(viewer.resolvedPath()).canonicalFilePath(), QFileInfo(installed).canonicalFilePath());
    }

    void f1OpensTheWindowsTopic() {
        test::ScriptedAnswerer answerer;
        HelpViewer viewer(shippedHelp(), &answerer);
        // The result is kept for the whole test and, declared after the viewer, is destroyed
        // before it.
        const auto helpKey = installHelpKey(*qApp, viewer);
        QWidget window;
        setHelpTopic(&window, QStringLiteral("BrowseDorvenki"));
        auto* field = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClick(&window, Qt::Key_F1);
        QVERIFY(shownText(viewer).startsWith(QStringLiteral("Платежные поручения")));
    }

    // A window inside one with a topic, marked as having none (the payer window in the frame).
    void f1DoesNothingInAWindowWithoutTopic() {
        test::ScriptedAnswerer answerer;
        HelpViewer viewer(shippedHelp(), &answerer);
        const auto helpKey = installHelpKey(*qApp, viewer);
        QWidget frame;
        setHelpTopic(&frame, QStringLiteral("Main"));
        auto* inner = new QWidget(&frame);
        // An empty topic that was set differs from none set: the lookup from the field must stop
        // here and not climb to the frame's "Main".
        setHelpTopic(inner, QString());
        auto* field = new QLineEdit(inner);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        field->setFocus();
        QCOMPARE(helpTopicFor(field), QString());
        // The key is sent to the frame, which has a topic of its own. Nothing may open, so the
        // focused field has to decide, not the widget that got the key.
        QTest::keyClick(&frame, Qt::Key_F1);
        QVERIFY(!viewer.window());
        QVERIFY(answerer.asked.empty());
    }
};

QTEST_MAIN(HelpViewerTest)
#include "helpviewer_guitest.moc"
