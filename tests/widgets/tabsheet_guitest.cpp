// The tab sheet draws its tab row from a picture: the window must show exactly what it shows with
// Qt's own tab widget, in every state and after an entry over the row is drawn again, and drawing the
// entry again must not draw the tabs.
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <utility>

#include "widgets/tabsheet.h"

using namespace dorv;

namespace {

// Counts the tabs a style draws.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_TabBarTab) ++tabs;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int tabs = 0;
};

// A window as a list lays it out: a sheet of three tabs, an entry over the bottom of the tab row.
struct Window {
    QWidget frame;
    QTabWidget* sheet;
    QLineEdit* entry;
    QLineEdit* other; // where the focus goes from the entry, as to a list's table
    explicit Window(QTabWidget* s) : sheet(s) {
        frame.setAutoFillBackground(true);
        frame.resize(420, 200);
        sheet->setParent(&frame);
        for (const char* tab : {"по &Номеру", "по &Дате", "по &Получателю"}) sheet->addTab(new QWidget, QString::fromUtf8(tab));
        sheet->setGeometry(8, 8, 400, 180);
        entry = new QLineEdit(QStringLiteral("11 марта 2024"), &frame);
        entry->setGeometry(54, 8 + sheet->tabBar()->height() - 2, 125, 18);
        other = new QLineEdit(&frame);
        other->setGeometry(54, 120, 125, 18);
        frame.show();
        QApplication::processEvents();
    }
    // What the window's buffer holds: what the screen shows.
    QImage shown() const {
        QApplication::processEvents();
        return static_cast<QImage*>(frame.backingStore()->paintDevice())->copy(QRect(QPoint(), frame.size()));
    }
    void drawEntryAgain() {
        entry->setFocus();
        QApplication::processEvents();
        other->setFocus();
        QApplication::processEvents();
    }
};

} // namespace

class TabSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp")); }

    void showsWhatQtsOwnShows() {
        struct Case {
            const char* name;
            std::function<void(Window&)> change;
        };
        const Case cases[] = {
            {"as opened", [](Window&) {}},
            {"second tab", [](Window& w) { w.sheet->setCurrentIndex(1); }},
            {"third tab", [](Window& w) { w.sheet->setCurrentIndex(2); }},
            {"disabled", [](Window& w) { w.frame.setEnabled(false); }},
            {"enabled again", [](Window& w) {
                 w.frame.setEnabled(false);
                 QApplication::processEvents();
                 w.frame.setEnabled(true);
             }},
            {"other colours",
             [](Window& w) {
                 QPalette p = w.frame.palette();
                 p.setColor(QPalette::Window, QColor(0xd4, 0xd0, 0xc8));
                 p.setColor(QPalette::WindowText, Qt::darkBlue);
                 w.frame.setPalette(p);
             }},
            {"narrower than its tabs", [](Window& w) { w.sheet->resize(150, 180); }},
            {"tab row focused", [](Window& w) { w.sheet->tabBar()->setFocus(Qt::TabFocusReason); }},
            {"a tab renamed", [](Window& w) { w.sheet->setTabText(1, QStringLiteral("по дате")); }},
        };
        // One window at a time, each the active one.
        auto shown = [](QTabWidget* sheet, const Case& c) {
            Window w(sheet);
            w.drawEntryAgain();
            c.change(w);
            QApplication::processEvents();
            w.drawEntryAgain();
            return std::pair{w.shown(), w.frame.grab().toImage()};
        };
        for (const Case& c : cases) {
            const auto ours = shown(new TabSheet, c), qts = shown(new QTabWidget, c);
            QVERIFY2(ours.first == qts.first, c.name);
            // A picture of the window is drawn as Qt draws it.
            QVERIFY2(ours.second == qts.second, c.name);
        }
    }

    void anEntryDrawnAgainDrawsNoTab() {
        CountingStyle style;
        Window w(new TabSheet);
        w.frame.setStyle(&style);
        for (QWidget* child : w.frame.findChildren<QWidget*>()) child->setStyle(&style);
        w.drawEntryAgain();
        const int before = style.tabs;
        QVERIFY(before > 0);
        for (int i = 0; i < 3; ++i) {
            w.entry->setText(QString::number(i));
            w.drawEntryAgain();
        }
        QCOMPARE(style.tabs, before);
        w.sheet->setCurrentIndex(1); // a change of the row draws it again
        QApplication::processEvents();
        QVERIFY(style.tabs > before);
    }
};

QTEST_MAIN(TabSheetTest)
#include "tabsheet_guitest.moc"
