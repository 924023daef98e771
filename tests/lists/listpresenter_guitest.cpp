// The list's table: the cells' texts, and each new page shown by moving the rows it keeps and drawing
// only the others, where what is on the screen afterwards must be what a full repaint draws.
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "lists/ui/indentdelegate.h"
#include "lists/ui/pagemodel.h"
#include "lists/ui/pagetableview.h"
#include "support/guisupport.h"
#include "widgets/dialogunits.h"

using namespace dorv;

namespace {

constexpr int kColumns = 3;

// A page of the records start, start + 1, ... as their cells; the record altered reads otherwise.
std::vector<QString> page(int start, int rows, int altered) {
    std::vector<QString> cells;
    for (int r = start; r < start + rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            cells.push_back(r == altered ? QStringLiteral("изменена %1").arg(c)
                                         : QStringLiteral("Запись %1, поле %2").arg(r).arg(c));
    return cells;
}

struct Step {
    int start;
    int highlight;    // below 0: counted from the last row (-1 is the last)
    int rows = -1;    // -1: as many as the table shows
    int altered = -1; // a record whose texts another user changed
    bool painted = true; // false: the next key comes before the repaint, as with a held key
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    int sideways = 0; // pixels the columns are scrolled to the right
};

// A table of three columns in window, as a list window holds it.
PageTableView* threeColumnTable(QWidget& window) {
    window.resize(420, 380);
    auto* view = new PageTableView(&window);
    view->setGeometry(10, 10, 400, 360);
    view->setModel(new PageModel({{80, QStringLiteral("А")}, {90, QStringLiteral("Б")}, {90, QStringLiteral("В")}}, view));
    view->setItemDelegate(new IndentDelegate(6, view));
    return view;
}

} // namespace

class ListPresenterTest : public QObject {
    Q_OBJECT

    // What the window shows now, read back from the screen.
    static QImage shown(QWidget* w) {
        return w->screen()->grabWindow(w->window()->winId()).toImage().copy(QRect(w->mapTo(w->window(), QPoint()), w->size()));
    }

private Q_SLOTS:
    void initTestCase() { test::useProgramFonts(); }

    void cellsShowOneLineWithoutThePadding() {
        const struct {
            const char* text;
            const char* shown;
        } cases[] = {
            {"Name      ", "Name"},
            {"  leading kept", "  leading kept"},
            {"two\r\nlines  ", "two  lines"},
            {"line end\r\n   \r\n", "line end"},
            {"     ", ""},
            {"", ""},
        };
        for (const auto& c : cases) QCOMPARE(cellText(c.text), QString::fromLatin1(c.shown));
        QCOMPARE(cellText("\xcf\xc0\xce \xc1\xe0\xed\xea   "), QStringLiteral("ПАО Банк"));
    }

    // The table paints its page itself, row by row: what it shows must be what Qt's own table draws
    // for the same cells through the same delegate, its header as high.
    void paintsAsQtsOwnTable() {
        struct Look {
            const char* name;
            int highlight;
            bool focused = true;
            bool enabled = true;
            int sideways = 0;
        };
        const Look looks[] = {
            {"the highlight on the first row", 0},
            {"the highlight inside the page", 5},
            {"the list without the focus", 5, false},
            {"the list disabled while a form is open", 5, true, false},
            {"the columns scrolled sideways", 3, true, true, 70},
        };
        for (const Look& look : looks) {
            QWidget window;
            window.setFont(windowFont());
            window.resize(900, 380);
            auto* view = new PageTableView(&window);
            auto* model = new PageModel({{80, QStringLiteral("№"), Qt::AlignRight, 2, Qt::AlignRight, 1},
                                         {90, QStringLiteral("Дата"), Qt::AlignHCenter, 0, Qt::AlignHCenter, 0},
                                         {90, QStringLiteral("Получатель"), Qt::AlignLeft, 1, Qt::AlignLeft, 1}},
                                        view);
            view->setModel(model);
            view->setItemDelegate(new IndentDelegate(6, view));
            auto* plain = new QTableView(&window);
            plain->setModel(model);
            plain->setItemDelegate(new IndentDelegate(6, plain));
            plain->setSelectionBehavior(QAbstractItemView::SelectRows);
            plain->setSelectionMode(QAbstractItemView::SingleSelection);
            plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            plain->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            plain->setShowGrid(false);
            plain->setWordWrap(false);
            plain->verticalHeader()->hide();
            plain->verticalHeader()->setDefaultSectionSize(view->verticalHeader()->defaultSectionSize());
            plain->horizontalHeader()->setHighlightSections(false);
            for (QTableView* t : {static_cast<QTableView*>(view), plain})
                for (int col = 0; col < kColumns; ++col) t->horizontalHeader()->resizeSection(col, 200);
            view->setGeometry(0, 0, 440, 360);
            plain->setGeometry(450, 0, 440, 360);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            view->showPage(page(0, view->visibleRows(), -1));
            view->highlightRow(look.highlight);
            plain->selectionModel()->setCurrentIndex(model->index(look.highlight, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QCOMPARE(view->horizontalHeader()->height(), plain->horizontalHeader()->height());
            QCOMPARE(view->viewport()->size(), plain->viewport()->size());
            view->horizontalScrollBar()->setValue(look.sideways);
            plain->horizontalScrollBar()->setValue(look.sideways);
            window.setEnabled(look.enabled);
            auto painted = [&](QTableView* t) {
                if (look.focused) t->setFocus();
                else window.setFocus();
                QCoreApplication::processEvents();
                return t->viewport()->grab().toImage();
            };
            QVERIFY2(painted(view) == painted(plain), look.name);
        }
    }

    // An update in several pieces, such as a scroll leaves, draws each cell once: text drawn twice
    // over the same base comes out bolder.
    void anUpdateInPiecesDrawsEachCellOnce() {
        QWidget window;
        PageTableView* view = threeColumnTable(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->showPage(page(0, view->visibleRows(), -1));
        view->highlightRow(2);
        QCoreApplication::processEvents();
        const int rh = view->verticalHeader()->defaultSectionSize();
        // Two pieces side by side across the rows 1 to 3, apart in the middle of the first column's text.
        QRegion pieces(QRect(0, rh, 40, 3 * rh));
        pieces += QRect(44, rh, 300, 3 * rh);
        view->viewport()->update(pieces);
        QCoreApplication::processEvents();
        QImage painted = shown(view);
        view->viewport()->repaint();
        QVERIFY(painted == shown(view));
    }

    void newPagesLookAsIfDrawnAfresh() {
        const std::vector<Case> cases = {
            {"down a record at the last row", {{0, -1}, {1, -1}, {2, -1}}},
            {"up a record at the first row", {{5, 0}, {4, 0}, {3, 0}}},
            {"up a record with the highlight on the last row", {{5, -1}, {4, -1}}},
            {"down three records", {{0, 2}, {3, 2}}},
            {"up three records, the highlight kept on its record", {{10, 9}, {7, 12}}},
            {"the highlight moves inside the page", {{0, 0}, {0, 5}}},
            {"a row changed by another user", {{0, 3}, {0, 3, -1, 4}}},
            {"a row changed while the page moves", {{0, 3}, {1, 3, -1, 8}}},
            {"a page that shares no row", {{0, 4}, {100, 4}}},
            {"fewer rows at the end of the list and back", {{0, 1}, {0, 1, 5}, {1, 1}}},
            {"down a record with the columns scrolled", {{0, -1}, {1, -1}}, 60},
            {"a held key: pages come faster than the repaints",
             {{0, -1}, {1, -1, -1, -1, false}, {2, -1, -1, -1, false}, {4, -1}, {3, 0, -1, -1, false}, {2, 0}}},
            {"a changed row, then a move before the repaint", {{0, 3}, {0, 3, -1, 5, false}, {1, 3}}},
        };
        for (const Case& c : cases) {
            QWidget window;
            PageTableView* view = threeColumnTable(window);
            for (int col = 0; col < kColumns; ++col) view->horizontalHeader()->resizeSection(col, 200);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Half a row of blank below the last row.
            const int rh = view->verticalHeader()->defaultSectionSize();
            view->resize(view->width(), view->height() + rh / 2 - view->viewport()->height() % rh);
            QCoreApplication::processEvents();
            const int rows = view->visibleRows();
            QVERIFY(rows > 12);
            view->horizontalScrollBar()->setValue(c.sideways);
            for (const Step& s : c.steps) {
                const int n = s.rows < 0 ? rows : s.rows;
                view->showPage(page(s.start, n, s.altered));
                view->setPageBarVisible(n == rows);
                view->highlightRow(s.highlight < 0 ? n + s.highlight : s.highlight);
                if (!s.painted) continue;
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            }
            QImage painted = shown(view);
            view->viewport()->repaint();
            QImage afresh = shown(view);
            QVERIFY2(painted == afresh, c.name);
        }
    }
};

QTEST_MAIN(ListPresenterTest)
#include "listpresenter_guitest.moc"
