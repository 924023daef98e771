// The print preview: enabling rules with one page and several, status zones, paging, zooms, cells,
// the small windows, the pages to print, modality, the places kept and what a change repaints.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QFontMetrics>
#include <QGroupBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "base/inifile.h"
#include "printing/pagelist.h"
#include "printing/ui/previewcanvas.h"
#include "printing/ui/previewdialogs.h"
#include "printing/ui/previewspare.h"
#include "printing/ui/previewwindow.h"
#include "printing/ui/printpreview.h"
#include "support/guisupport.h"
#include "support/programrun.h"
#include "widgets/dialogunits.h"
#include "widgets/programmodal.h"
#include "widgets/services.h"

using namespace dorv;

namespace {

// An A4 sheet in units of 25 to the inch: 210 mm becomes about 206.7 and 297 mm about 292.3. The
// zoom tests divide by the same 25 to get back to inches, so the two places must change together.
const QSizeF kA4(210 / 25.4 * 25, 297 / 25.4 * 25); // layout units

// A white sheet with its number and a few boxes; remembers which pages were painted.
PreviewPages testPages(int count, std::vector<int>* painted = nullptr) {
    // The paint function runs long after this one has returned, so it captures the pointer by
    // value, and the vector it points to must outlive the pages. The index it gets counts from 0,
    // while the numbers it records and draws count from 1.
    PreviewPages pages;
    pages.count = count;
    pages.sheet = kA4;
    pages.paint = [painted](QPainter& p, int index, const QRectF& target) {
        if (painted) painted->push_back(index + 1);
        p.fillRect(target, Qt::white);
        p.setPen(Qt::black);
        const double w = target.width(), h = target.height();
        p.drawRect(QRectF(target.x() + w * 0.1, target.y() + h * 0.1, w * 0.8, h * 0.15));
        p.drawRect(QRectF(target.x() + w * 0.1, target.y() + h * 0.3, w * 0.35, h * 0.2));
        p.drawRect(QRectF(target.x() + w * 0.55, target.y() + h * 0.3, w * 0.35, h * 0.2));
        QFont f = p.font();
        // The digit height follows the height of the target, with a floor of 4 because a font's
        // pixel size must be above zero. A target 40 pixels high gives int(3.2) = 3, so 4 is used;
        // one 500 high gives 40.
        f.setPixelSize(std::max(4, int(h * 0.08)));
        p.setFont(f);
        p.drawText(target.adjusted(0, h * 0.55, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(index + 1));
    };
    return pages;
}

// Closes a window left open by a failed check, so the test ends instead of waiting for it.
struct CloseOnExit {
    // A failed QVERIFY merely returns from the lambda it stands in, and the modal window would go
    // on running its event loop. The destructor runs on that return too, so the blocked call can
    // end. A null window is allowed, but a real one must still exist when the guard goes out of
    // scope.
    QWidget* window;
    ~CloseOnExit() {
        if (window && window->isVisible()) window->close();
    }
};

// Zone 1 is the status bar's message text and reads as an empty string when no message is set. The
// other zones are labels, found by object name.
QString zone1(PreviewWindow& w) { return w.statusBar()->currentMessage(); }
// The label is used without a null test, so the name must be that of a label in the window.
QString zone(PreviewWindow& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
QAction* action(QWidget& w, const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }
QSpinBox* spin(QWidget& w, const char* name) { return w.findChild<QSpinBox*>(QString::fromLatin1(name)); }
PreviewCanvas* canvas(PreviewWindow& w) { return w.findChild<PreviewCanvas*>(); }

// Works for a line edit and for a spin box alike. The old content is selected first so that the
// typed text replaces it: without that, "4" typed into a box showing 1 would join the old digit.
// Return then commits the value, and in a small window it also presses the default button.
void typeInto(QWidget* field, const QString& text) {
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field)) box->selectAll();
    test::typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A spin box and its prompt.
bool bothEnabled(PreviewWindow& w, const char* name) {
    // The prompt is found through its buddy link, not by name. A spin box that no label points to
    // counts as not enabled, so a lost buddy shows up as a failed check.
    QSpinBox* box = spin(w, name);
    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->buddy() == box) return box->isEnabled() && label->isEnabled();
    return false;
}

// Alt and a Cyrillic letter, as the keyboard sends them (QTest::keyClick knows only Latin ones).
void altLetter(QWidget* window, char16_t upper) {
    // The event goes to the native window and not to a widget, so that Qt looks up shortcuts and
    // mnemonics as it does for real typing. The upper-case letter's code serves as the key code
    // and its lower case as the text: for Ф the key is 0x0424 and the text is "ф".
    QTest::sendKeyEvent(QTest::Click, window->window()->windowHandle(), Qt::Key(upper), QString(QChar(upper)).toLower(),
                        Qt::AltModifier);
}

// Page numbers count from 1. The rectangle is in the coordinates of the canvas's viewport, so it
// can be compared with grabbed pixels and used for mouse positions there.
QRect page(PreviewWindow& w, int number) { return canvas(w)->pageRect(number); }


// The part of a window that was painted while it ran, in the window's coordinates, whichever of
// its widgets painted it.
class PaintWatch : public QObject {
public:
    // A filter on the application object sees the events of every widget, so the watch needs no
    // list of children. It records from construction to destruction, and the window must outlive
    // it.
    explicit PaintWatch(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    const QRegion& painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Objects that are not widgets pass through the filter as well, so the type test must come
        // before the cast.
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        // Each widget reports its paint region in its own coordinates. Shifting it by the widget's
        // place in the window lets regions of different widgets add up in one QRegion. Popups and
        // other top-level windows have another window() and are left out.
        if (w->window() == &window_)
            painted_ += static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(&window_, QPoint(0, 0)));
        // Returning false lets the paint event go on to the widget. Returning true would swallow
        // it, and nothing would be drawn while the watch runs.
        return false;
    }

private:
    QWidget& window_;
    QRegion painted_;
};

} // namespace

// Each test opens a real modal preview, and the call that opens it does not return until the
// window closes. The checks are therefore queued beforehand with preview(), and those for a small
// window with onDialog(), and they run inside the nested event loops. What a test leaves behind is
// judged afterwards from the PreviewOutcome, the settings file or a second preview.
class PrintPreviewTest : public QObject {
    Q_OBJECT
    // A fresh folder and settings file for each test.
    std::unique_ptr<test::ProgramRun> run_;
    // This pointer and the frame's point into run_ and own nothing. They are valid from init()
    // until cleanup() destroys the run.
    IniFile* ini_ = nullptr;
    QMainWindow* frame_ = nullptr;

    // Shows count pages; `during` drives the open window and may close it.
    PreviewOutcome preview(int count, const std::function<void(PreviewWindow&)>& during, std::vector<int>* painted = nullptr) {
        // The pages live here because the window paints from them for as long as
        // showPrintPreview() runs.
        const PreviewPages pages = testPages(count, painted);
        // The timer is set before the blocking call and fires in the window's own event loop.
        // Capturing by reference is sound because this function cannot return while the preview is
        // open.
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
            // The guard stands before the first check, so each early return below closes the
            // window. It also closes a window that `during` leaves open, and many tests rely on
            // that to end the preview.
            CloseOnExit guard{w};
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            during(*w);
        });
        return showPrintPreview(run_->services, frame_, pages);
    }

    // Runs `during` on the small window `name` once the caller has opened it; closes it after.
    void onDialog(const char* name, std::function<void(QDialog&)> during) {
        // Call this before the action that opens the small window, because that action blocks
        // until the window is closed. The timer then fires inside the small window's event loop.
        // The lambda copies its captures, since this function has returned by then; `name` is
        // copied as a pointer, so pass a literal.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [=] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Until the small window is up, the active modal widget may be the preview itself or
            // nothing. Such ticks are ignored and the timer tries again 10 ms later.
            if (!d || d->objectName() != QString::fromLatin1(name) || !d->isVisible()) return;
            // The timer stops before `during` runs, because the waits and key presses in there
            // process events, and another tick would run the same checks again inside the first.
            // Deletion is deferred because the timer is still emitting its signal.
            poll->stop();
            poll->deleteLater();
            CloseOnExit guard{d};
            QVERIFY(QTest::qWaitForWindowActive(d));
            during(*d);
        });
        poll->start(10);
    }

    // Finds the button by object name at any depth, and gives null when there is none.
    QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Steps of a table row: "PgDn", "PgUp", "page:N", "across:N", "down:N", "zoom:ROW".
    void perform(PreviewWindow& w, const QString& steps) {
        // Steps run from left to right, and empty ones are skipped, so an empty string does
        // nothing. "across:2 PgDn" types 2 into the spin box named "across" and then sends Page
        // Down to the canvas.
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The text after the first colon; it is empty for the steps without one.
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step == QStringLiteral("PgDn") || step == QStringLiteral("PgUp")) {
                QTest::keyClick(canvas(w), step == QStringLiteral("PgDn") ? Qt::Key_PageDown : Qt::Key_PageUp);
            } else if (step.startsWith(QStringLiteral("zoom:"))) {
                // The number is the row in the zoom menu, counted from 0, and not a percentage:
                // "zoom:4" triggers actionZoom4, the 100% row, and "zoom:5" the 200% row.
                action(w, ("actionZoom" + arg.toStdString()).c_str())->trigger();
            } else {
                typeInto(spin(w, step.section(QLatin1Char(':'), 0, 0).toLatin1().constData()), arg);
            }
        }
    }

private Q_SLOTS:
    // Runs once, before the first test. The expected sizes are computed from the preview font, so
    // the fonts must be in place before a window is built.
    void initTestCase() { test::useProgramFonts(); }
    void init() {
        // A new run for each test and each data row keeps settings written by one from reaching
        // the next. The frame has a fixed place and must be on the screen before a preview opens
        // over it.
        run_ = std::make_unique<test::ProgramRun>(test::StandInFrame::placed(QRect(60, 40, 1000, 720)));
        ini_ = run_->ini.get();
        frame_ = &run_->frame;
        QVERIFY(QTest::qWaitForWindowExposed(frame_));
    }
    // Qt Test calls this after a failed test too, so the next init() does not meet a run that is
    // still alive.
    void cleanup() { run_.reset(); }

    void designedWindow() {
        preview(3, [&](PreviewWindow& w) {
            // Turns dialog units into pixels for the preview's font, so the expected sizes hold
            // whatever the font measures on the machine.
            const DialogUnits du(previewFont());
            QCOMPARE(w.windowTitle(), QStringLiteral("Просмотр отчёта"));
            QCOMPARE(w.width(), du.x(291));
            // The designed height covers the area below the menu bar, so the bar's own height is
            // taken off first.
            QCOMPARE(w.height() - w.menuBar()->height(), du.y(123));
            QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
            QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
            QCOMPARE(w.windowModality(), Qt::ApplicationModal);
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("pageZone"))->width(), du.x(90));
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("zoomZone"))->width(), du.x(70));
            // Centred on the screen.
            const QPoint off = w.frameGeometry().center() - w.screen()->availableGeometry().center();
            // The sum of both offsets may reach 40 pixels, which leaves room for the window's
            // frame and for rounding: 20 across and 15 down make 35 and pass.
            QVERIFY2(off.manhattanLength() <= 40, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
            const QImage shot = canvas(w)->viewport()->grab().toImage();
            // The corner pixel lies in the gap around the pages and shows the grey background,
            // while the middle of page 1 is free of the boxes and the number and shows the white
            // sheet.
            QCOMPARE(QColor(shot.pixel(1, 1)), QColor(128, 128, 128));
            QCOMPARE(QColor(shot.pixel(page(w, 1).center())), QColor(Qt::white));
            const std::pair<const char*, const char*> buttons[] = {{"buttonPrint", "Распечатать отчёт"},
                                                                   {"buttonExit", "Выйти без вывода на печать"},
                                                                   {"buttonZoom", "Масштаб страницы отчёта"}};
            for (const auto& [name, tip] : buttons) {
                auto* b = w.findChild<QToolButton*>(QString::fromLatin1(name));
                QVERIFY(!b->icon().isNull());
                QCOMPARE(b->toolTip(), QString::fromUtf8(tip));
                QVERIFY(b->isVisible());
            }
            // Every control of the toolbar fits in the designed window.
            for (const char* name : {"page", "across", "down", "zoomList"}) {
                QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(name));
                // The control's rectangle is moved into window coordinates and must lie wholly
                // inside the window. Visibility alone would also hold for a control cut off at the
                // edge.
                QVERIFY2(control->isVisible() && w.rect().contains(QRect(control->mapTo(&w, QPoint(0, 0)), control->size())), name);
            }
            // A wide window takes the whole toolbar in one row, and gives the rest to the pages.
            auto rowOf = [&](const char* name) {
                // Rows are compared by the middle of each control, because controls of different
                // heights in one row need not share a top edge.
                QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(name));
                return control->mapTo(&w, control->rect().center()).y();
            };
            test::saveScreenshot(&w, QStringLiteral("preview-designed"));
            // Taken before the resize: in the designed width the toolbar needs a second row, and
            // the height of that row must go to the canvas once the window is wide.
            const int narrowPages = canvas(w)->height();
            QVERIFY(rowOf("zoomList") > rowOf("page"));
            w.resize(1100, w.height());
            // The toolbar is laid out again when the resize events are handled, so the check is
            // repeated until the two controls share a row.
            QTRY_COMPARE(rowOf("zoomList"), rowOf("page"));
            QVERIFY(canvas(w)->height() > narrowPages);
            auto* zoomButton = w.findChild<QToolButton*>(QStringLiteral("buttonZoom"));
            QStringList zoomTexts;
            for (QAction* a : zoomButton->menu()->actions()) zoomTexts << a->text();
            // The order matters beyond the menu itself, since the steps "zoom:0" to "zoom:6" and
            // the names actionZoom0 to actionZoom6 count along this list.
            QCOMPARE(zoomTexts, (QStringList{QStringLiteral("По высоте"), QStringLiteral("По ширине"), QStringLiteral("Масштаб 50%"),
                                             QStringLiteral("Масштаб 75%"), QStringLiteral("Масштаб 100%"),
                                             QStringLiteral("Масштаб 200%"), QStringLiteral("Масштаб 300%")}));
            auto* list = w.findChild<QComboBox*>(QStringLiteral("zoomList"));
            QCOMPARE(list->count(), 7);
            QCOMPARE(list->currentText(), QStringLiteral("По высоте"));
            // With 7 rows and room for 10, the open list needs no scrolling.
            QCOMPARE(list->maxVisibleItems(), 10);
            test::saveScreenshot(&w, QStringLiteral("preview-fit-height"));
        });
    }


    // A change repaints the controls whose values it changes and nothing else of the window: the
    // other toolbar controls and status zones stay as they were painted.
    void aChangeRepaintsOnlyWhatItChanges_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("repainted"); // the pages, a toolbar control with its prompt, a zone
        QTest::newRow("next page in the cells") << QString() << QStringLiteral("PgDn") << QStringLiteral("pages page pageZone");
        QTest::newRow("next page at 100%") << QStringLiteral("zoom:4") << QStringLiteral("PgDn") << QStringLiteral("pages page pageZone");
        // The step before the watched one puts the focus in the same spin box. Zone 1 shows the
        // prompt of the focused field, so a first move of the focus during the watch would repaint
        // zone 1, which is not in the allowed area.
        QTest::newRow("page typed") << QStringLiteral("page:2") << QStringLiteral("page:4") << QStringLiteral("pages page pageZone");
        QTest::newRow("100% to 200%") << QStringLiteral("zoom:4") << QStringLiteral("zoom:5") << QStringLiteral("pages zoomList zoomZone");
        QTest::newRow("200% to fit width") << QStringLiteral("zoom:5") << QStringLiteral("zoom:1") << QStringLiteral("pages zoomList zoomZone");
        // The grid belongs to the fit by height alone, so leaving that zoom disables "across" and
        // "down", and both have to be repainted in their disabled look.
        QTest::newRow("cells to 100%: no grid") << QString() << QStringLiteral("zoom:4")
                                                << QStringLiteral("pages zoomList zoomZone across down");
        QTest::newRow("two across") << QStringLiteral("across:1") << QStringLiteral("across:2") << QStringLiteral("pages across pageZone");
    }
    void aChangeRepaintsOnlyWhatItChanges() {
        QFETCH(QString, before);
        QFETCH(QString, change);
        QFETCH(QString, repainted);
        preview(5, [&](PreviewWindow& w) {
            perform(w, before);
            // Lets the paints caused by the first steps finish. Otherwise they would arrive during
            // the watch and be blamed on the change.
            QTest::qWait(50);
            QRegion allowed;
            std::vector<std::pair<QString, QRect>> expected;
            for (const QString& name : repainted.split(QLatin1Char(' '))) {
                QWidget* control = w.findChild<QWidget*>(name);
                QVERIFY2(control, qPrintable(name));
                // A toolbar control sits in a holder together with its prompt, so the whole holder
                // may be repainted. The canvas and the status zones do not have the toolbar as
                // grandparent and keep their own rectangles.
                if (control->parentWidget()->parentWidget()->objectName() == QStringLiteral("toolbar"))
                    control = control->parentWidget(); // with its prompt
                const QRect r(control->mapTo(&w, QPoint(0, 0)), control->size());
                expected.emplace_back(name, r);
                allowed += r;
            }
            // The watch begins after the allowed rectangles are measured. They are taken in the
            // layout before the change, so a control that moved would show up as a stray paint.
            PaintWatch watch(w);
            perform(w, change);
            QTest::qWait(50);
            // What is left after taking away the allowed rectangles was painted without need; the
            // message names the rectangle around it.
            const QRegion stray = watch.painted() - allowed;
            QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("painted beyond the changed controls at %1,%2 %3x%4")
                                                     .arg(stray.boundingRect().x()).arg(stray.boundingRect().y())
                                                     .arg(stray.boundingRect().width()).arg(stray.boundingRect().height())));
            // The other half of the check: a change that painted nothing would leave no stray area
            // and pass the test above. Painting a part of the control is enough.
            for (const auto& [name, r] : expected)
                QVERIFY2(watch.painted().intersects(r), qPrintable(name + QStringLiteral(" not repainted")));
        });
    }

    void noPagesShowsNothing() {
        bool shown = false;
        // Does not go through preview(), whose own check would fail when no window opens. If one
        // does open, this closes it so that the call below can return.
        QTimer::singleShot(0, this, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        const PreviewOutcome out = showPrintPreview(run_->services, frame_, testPages(0));
        QVERIFY(!out.print);
        // With no window there may have been no event loop to fire the timer. The wait makes it
        // fire before `shown` is read and while that variable still exists.
        QTest::qWait(20);
        QVERIFY(!shown);
    }

    // What can be used, and what the status zones tell, after the steps of each row.
    void enablingRules_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("enabled"); // of: view next previous jump screen page grid
        QTest::addColumn<QString>("pages");   // status zone 2
        QTest::addColumn<QString>("zoom");    // status zone 3
        const QString fit = QStringLiteral("По высоте");
        // With a single page there is nowhere to go and no grid to choose, so the expected list is
        // empty and every control in it must be off.
        QTest::newRow("one page") << 1 << QString() << QString() << QStringLiteral("Стр. 1 из 1") << fit;
        QTest::newRow("one page, PgDn") << 1 << QStringLiteral("PgDn") << QString() << QStringLiteral("Стр. 1 из 1") << fit;
        QTest::newRow("first of five") << 5 << QString() << QStringLiteral("view next jump screen page grid")
                                       << QStringLiteral("Стр. 1 из 5") << fit;
        // Four steps lead from page 1 to page 5, and the fifth must change nothing. "next" is then
        // off.
        QTest::newRow("PgDn to the last") << 5 << QStringLiteral("PgDn PgDn PgDn PgDn PgDn")
                                          << QStringLiteral("view previous jump screen page grid") << QStringLiteral("Стр. 5 из 5") << fit;
        QTest::newRow("PgUp back") << 5 << QStringLiteral("PgDn PgDn PgUp") << QStringLiteral("view next previous jump screen page grid")
                                   << QStringLiteral("Стр. 2 из 5") << fit;
        // Outside the fit by height there are no cells, so "screen" and "grid" go off while moving
        // between pages stays possible.
        QTest::newRow("fit width") << 5 << QStringLiteral("zoom:1") << QStringLiteral("view next jump page")
                                   << QStringLiteral("Стр. 1 из 5") << QStringLiteral("По ширине");
        QTest::newRow("100 %") << 5 << QStringLiteral("page:3 zoom:4") << QStringLiteral("view next previous jump page")
                               << QStringLiteral("Стр. 3 из 5") << QStringLiteral("Масштаб 100%");
        QTest::newRow("2 x 2") << 5 << QStringLiteral("across:2 down:2") << QStringLiteral("view next jump screen page grid")
                               << QStringLiteral("Стр. 1-4 из 5") << fit;
        // Page Down moves the current page from 1 to 2. Page 2 is already among the four shown, so
        // the range stays 1-4, but "previous" comes on.
        QTest::newRow("2 x 2, PgDn stays among them") << 5 << QStringLiteral("across:2 down:2 PgDn")
                                                      << QStringLiteral("view next previous jump screen page grid")
                                                      << QStringLiteral("Стр. 1-4 из 5") << fit;
        // Four cells starting at page 5 would leave three empty, so the range moves back to start
        // at 5 - 4 + 1 = 2.
        QTest::newRow("2 x 2, the last page keeps the cells filled") << 5 << QStringLiteral("across:2 down:2 page:5")
                                                                     << QStringLiteral("view previous jump screen page grid")
                                                                     << QStringLiteral("Стр. 2-5 из 5") << fit;
        // Three cells from page 4 would reach page 6, but the range ends at the last page and two
        // are left. Unlike in the row above, the start stays where it is.
        QTest::newRow("cells past the end shrink") << 5 << QStringLiteral("page:4 across:3") << QStringLiteral("view next previous jump screen page grid")
                                                   << QStringLiteral("Стр. 4-5 из 5") << fit;
    }
    void enablingRules() {
        QFETCH(int, count);
        QFETCH(QString, steps);
        QFETCH(QString, enabled);
        QFETCH(QString, pages);
        QFETCH(QString, zoom);
        preview(count, [&](PreviewWindow& w) {
            perform(w, steps);
            const QStringList on = enabled.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Read after the steps have run. A pair of spin boxes counts as usable only if its
            // prompts are enabled too.
            const std::pair<const char*, bool> expected[] = {
                {"view", w.findChild<QMenu*>(QStringLiteral("menuView"))->menuAction()->isEnabled()},
                {"next", action(w, "actionNext")->isEnabled()},
                {"previous", action(w, "actionPrevious")->isEnabled()},
                {"jump", action(w, "actionJump")->isEnabled()},
                {"screen", action(w, "actionScreen")->isEnabled()},
                {"page", bothEnabled(w, "page")},
                {"grid", bothEnabled(w, "across") && bothEnabled(w, "down")},
            };
            // The comparison goes both ways: a name in the row must be enabled, and one left out
            // must be disabled.
            for (const auto& [name, isOn] : expected)
                QVERIFY2(isOn == on.contains(QString::fromLatin1(name)), name);
            QCOMPARE(zone(w, "pageZone"), pages);
            QCOMPARE(zone(w, "zoomZone"), zoom);
            // Counting the ticks catches both a menu with no zoom marked and one where the old
            // mark stayed beside the new one.
            int checked = 0;
            for (QAction* a : w.findChild<QMenu*>(QStringLiteral("menuZoom"))->actions())
                if (a->isChecked()) {
                    ++checked;
                    QCOMPARE(a->text(), zoom);
                }
            QCOMPARE(checked, 1);
        });
    }

    // The page spin box, its prompts and the menu letters: zone 1 tells what has the focus or
    // the highlight.
    void statusTexts() {
        preview(5, [&](PreviewWindow& w) {
            // Key events and focus changes take effect in the active window, so the letters must
            // wait for it.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            // Each letter moves the focus to a control, whose prompt then appears in zone 1. The 5
            // in the first text comes from the number of pages in this preview.
            const std::pair<char16_t, const char*> prompts[] = {
                {u'С', "Введите номер страницы с 1 по 5"},
                {u'Г', "Выбор количества страниц в строке"},
                {u'В', "Выбор количества страниц в столбце"},
                {u'М', "Установите стандартный масштаб или введите свое значение"},
            };
            for (const auto& [letter, text] : prompts) {
                altLetter(&w, letter);
                QCOMPARE(zone1(w), QString::fromUtf8(text));
            }
            // Alt+М went to the zoom list, not to the menu of the same letter.
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY(w.findChild<QComboBox*>(QStringLiteral("zoomList"))->hasFocus());

            QMenu* file = w.menuBar()->actions().at(0)->menu();
            altLetter(&w, u'Ф');
            // The menu opens and its highlight reaches zone 1 through the event loop, hence the
            // repeated checks here and below.
            QTRY_VERIFY(file->isVisible());
            QTRY_COMPARE(zone1(w), QStringLiteral("Выбор страниц для печати")); // the first item is highlighted
            QTest::keyClick(file, Qt::Key_Down);
            QTRY_COMPARE(zone1(w), QStringLiteral("Распечатать отчёт"));
            QTest::keyClick(file, Qt::Key_Down);
            QTRY_COMPARE(zone1(w), QStringLiteral("Выйти без вывода на печать"));
            // The first Escape closes the menu. The second goes to the menu bar, which may still
            // hold the keyboard highlight after its menu is gone.
            QTest::keyClick(file, Qt::Key_Escape);
            QTest::keyClick(w.menuBar(), Qt::Key_Escape);
        });
    }

    // Each row: the pages, the text typed in "Страницы для печати", the pages that print.
    void pagesToPrint_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<int>>("printed");
        // A selection outside the report gives an empty list and not an error. The preview still
        // reports that printing was chosen and hands back the text as typed.
        QTest::newRow("2 alone with one page") << 1 << QStringLiteral("2") << std::vector<int>{};
        QTest::newRow("1-0") << 1 << QStringLiteral("1-0") << std::vector<int>{};
        QTest::newRow("2-1") << 1 << QStringLiteral("2-1") << std::vector<int>{};
        QTest::newRow("1-1") << 1 << QStringLiteral("1-1") << std::vector<int>{1};
        // Spaces are skipped, 9 is dropped because there are 5 pages, and the rest comes out in
        // ascending order: 4 and 1-2 give 1, 2, 4.
        QTest::newRow("several items") << 5 << QStringLiteral("4, 1-2,9") << std::vector<int>{1, 2, 4};
    }
    void pagesToPrint() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QFETCH(std::vector<int>, printed);
        const PreviewOutcome out = preview(count, [&](PreviewWindow& w) {
            // Queued before the action is triggered, since the trigger does not return until the
            // small window has closed.
            onDialog("PreviewAskPagesWindow", [&](QDialog& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Страницы для печати"));
                auto* entry = d.findChild<QLineEdit*>(QStringLiteral("pages"));
                QCOMPARE(entry->text(), QStringLiteral("1-%1").arg(count));
                entry->clear();
                test::typeText(entry, text);
                QTest::keyClick(entry, Qt::Key_Return); // "&Ok" is the default button
            });
            action(w, "actionPages")->trigger();
            action(w, "actionPrint")->trigger();
        });
        QVERIFY(out.print);
        QCOMPARE(out.pagesToPrint, text);
        // The outcome carries the typed text. The page numbers come from selectedPages(), which
        // needs the page count to cut off what lies beyond the end.
        QCOMPARE(selectedPages(out.pagesToPrint.toStdString(), count), printed);
    }

    // "&Сброс" gives every page back, "&Отменить" the text the window opened with; leaving by
    // "&Выход" prints nothing, and the next preview starts again from every page.
    void selectionWindowButtons() {
        const PreviewOutcome out = preview(4, [&](PreviewWindow& w) {
            onDialog("PreviewAskPagesWindow", [&](QDialog& d) {
                auto* entry = d.findChild<QLineEdit*>(QStringLiteral("pages"));
                entry->setText(QStringLiteral("3"));
                altLetter(&d, u'С'); // &Сброс
                QTRY_COMPARE(entry->text(), QStringLiteral("1-4")); // a letter clicks its button after a moment
                QVERIFY(entry->hasFocus());
                entry->setText(QStringLiteral("2"));
                // Accepting stores "2", which the next opening must show. That is the text
                // cancelling goes back to.
                button(d, "ok")->click();
            });
            action(w, "actionPages")->trigger();
            onDialog("PreviewAskPagesWindow", [&](QDialog& d) {
                auto* entry = d.findChild<QLineEdit*>(QStringLiteral("pages"));
                QCOMPARE(entry->text(), QStringLiteral("2"));
                entry->setText(QStringLiteral("1,3"));
                altLetter(&d, u'О'); // &Отменить
                QTRY_VERIFY(!d.isVisible());
            });
            action(w, "actionPages")->trigger();
            action(w, "actionExit")->trigger();
        });
        QVERIFY(!out.print);
        // The selection is returned even when nothing is printed. It is "2", not the "1,3" that
        // was cancelled, which shows that cancelling stored nothing.
        QCOMPARE(out.pagesToPrint, QStringLiteral("2"));
        QCOMPARE(preview(4, [](PreviewWindow& w) { w.close(); }).pagesToPrint, QStringLiteral("1-4"));
    }

    void customZoom_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("status");
        // A typed percentage reads "Масштаб: 150%" with a colon, while a value taken from a row of
        // the list keeps the text of that row.
        QTest::newRow("150") << QStringLiteral("150") << 150 << QStringLiteral("Масштаб: 150%");
        // The sign is ignored, so -150 means 150.
        QTest::newRow("-150") << QStringLiteral("-150") << 150 << QStringLiteral("Масштаб: 150%");
        QTest::newRow("a row's text") << QStringLiteral("Масштаб 75%") << 75 << QStringLiteral("Масштаб 75%");
        // Text without a number leaves the zoom as it was, which in a new preview is the fit by
        // height.
        QTest::newRow("no number: unchanged") << QStringLiteral("крупно") << ZoomFitHeight << QStringLiteral("По высоте");
    }
    void customZoom() {
        QFETCH(QString, typed);
        QFETCH(int, percent);
        QFETCH(QString, status);
        preview(3, [&](PreviewWindow& w) {
            auto* list = w.findChild<QComboBox*>(QStringLiteral("zoomList"));
            typeInto(list->lineEdit(), typed);
            QCOMPARE(w.state().zoom(), percent);
            QCOMPARE(zone(w, "zoomZone"), status);
            // A percentage gives the page a size that follows from the sheet and the screen alone,
            // so it can be computed here.
            if (percent > 0) {
                const QRect r = page(w, 1);
                // Layout units to inches, inches to pixels, then the zoom. At 96 dots per inch and
                // 150%: 206.69 / 25 * 96 = 793.7, times 1.5 is 1190.6, rounded to 1191.
                const int expected = qRound(kA4.width() / 25 * canvas(w)->logicalDpiX() * percent / 100);
                QCOMPARE(r.width(), expected);
                QVERIFY(canvas(w)->verticalScrollBar()->maximum() > 0);
            }
            QTest::qWait(50);
            // The row's name becomes part of the file name, with its spaces turned into dashes.
            test::saveScreenshot(&w, QStringLiteral("preview-zoom-%1").arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('-')));
        });
    }

    void zoomRowsShots() {
        preview(3, [&](PreviewWindow& w) {
            // Starts at 1 because row 0, the fit by height, is what a new preview shows and has
            // its screenshot in designedWindow().
            for (int row = 1; row < 7; ++row) {
                action(w, ("actionZoom" + std::to_string(row)).c_str())->trigger();
                QTest::qWait(50); // the scroll bars follow the new range once the events have run
                test::saveScreenshot(&w, QStringLiteral("preview-row-%1").arg(row));
            }
            // Fitted to the width: the page spans the window less its gaps.
            action(w, "actionZoom1")->trigger();
            const int gap = DialogUnits(previewFont()).x(3);
            // One gap of 3 units on each side: with 5 pixels to a gap and a viewport of 800, the
            // page is 790 wide.
            QCOMPARE(page(w, 1).width(), canvas(w)->viewport()->width() - 2 * gap);
        });
    }

    // From any zoom to any other, and in a small and a large window, a change leaves the layout
    // that the canvas would make afresh for the viewport the scroll bars leave it: a bar shown or
    // hidden on the way resized nothing that was not laid out again.
    void aZoomChangeLeavesASettledLayout() {
        preview(3, [&](PreviewWindow& w) {
            PreviewCanvas* c = canvas(w);
            // One event can post another: a scroll bar that appears resizes the viewport, and that
            // calls for a new layout. Several rounds let such a chain run out before anything is
            // measured.
            auto settle = [] {
                for (int i = 0; i < 4; ++i) {
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents();
                }
            };
            // The whole layout as one text: page rectangle, viewport size, bars shown and their
            // ranges. Two layouts can then be compared in one step, and a failure prints both.
            auto layout = [&] {
                const QRect r = page(w, w.state().currentPage());
                const QScrollBar *h = c->horizontalScrollBar(), *v = c->verticalScrollBar();
                return QStringLiteral("page %1,%2 %3x%4 in %5x%6, bars %7%8, ranges %9 %10")
                    .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                    .arg(c->viewport()->width()).arg(c->viewport()->height())
                    .arg(h->isVisible()).arg(v->isVisible()).arg(h->maximum()).arg(v->maximum());
            };
            // The small window makes bars appear for more zooms, the large one for fewer. Each
            // size goes through all 7 x 7 = 49 pairs of rows, including a row chosen twice.
            for (const QSize size : {QSize(420, 330), QSize(1100, 900)}) {
                w.resize(size);
                for (int from = 0; from < 7; ++from)
                    for (int to = 0; to < 7; ++to) {
                        action(w, ("actionZoom" + std::to_string(from)).c_str())->trigger();
                        // The starting zoom must have settled first, or the change would begin
                        // from a half-finished layout and not from the one the message names.
                        settle();
                        action(w, ("actionZoom" + std::to_string(to)).c_str())->trigger();
                        settle();
                        const QString left = layout();
                        // Forces a layout from the present viewport. If the change had already
                        // left the right one, this alters nothing and both texts agree.
                        c->relayout();
                        settle();
                        QVERIFY2(left == layout(), qPrintable(QStringLiteral("%1 to %2 in %3x%4: %5, afresh %6")
                                                                  .arg(from).arg(to).arg(size.width()).arg(size.height())
                                                                  .arg(left, layout())));
                    }
            }
        });
    }

    // Cells with 3-unit gaps, each page whole; the display window refuses more cells than pages.
    // Escape leaves as "&Выход" does, nothing printed, wherever the focus is in the window; in a
    // menu it only closes the menu.
    void escapeLeavesWithoutPrinting() {
        for (const char* focus : {"canvas", "page", "zoomList", "menu"}) {
            bool closedByEscape = false;
            const PreviewOutcome out = preview(3, [&](PreviewWindow& w) {
                QWidget* target = canvas(w);
                // Comparing with a std::string compares the characters; two char pointers would be
                // compared by address.
                if (focus == std::string("page")) target = spin(w, "page");
                if (focus == std::string("zoomList")) target = w.findChild<QComboBox*>(QStringLiteral("zoomList"));
                // For "menu" the target stays the canvas. The two Escapes in this block must leave
                // the preview open, and the one sent afterwards closes it.
                if (focus == std::string("menu")) {
                    QMenu* file = w.menuBar()->actions().at(0)->menu();
                    altLetter(&w, u'Ф');
                    QTRY_VERIFY(file->isVisible());
                    QTest::keyClick(file, Qt::Key_Escape);
                    QVERIFY(w.isVisible());
                    QTest::keyClick(w.menuBar(), Qt::Key_Escape);
                    QVERIFY(w.isVisible());
                }
                target->setFocus();
                // Sent to the widget that really holds the focus, which need not be the target
                // itself.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                // Recorded before the guard in preview() closes the window, so a window that
                // Escape failed to close is not counted as closed by it.
                closedByEscape = !w.isVisible();
            });
            QVERIFY2(closedByEscape, focus);
            QVERIFY(!out.print);
        }
    }

    void displayWindow() {
        preview(5, [&](PreviewWindow& w) {
            // Starts away from page 1, so the check after the small window can tell that accepting
            // it goes back to the first page.
            perform(w, QStringLiteral("page:3"));
            onDialog("PreviewPageGrid", [&](QDialog& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Изменение отображения отчёта на экране"));
                // Wide enough for its title beside the title bar's buttons; each spin box below
                // its group's title, inside the group.
                const QFontMetrics metrics(previewFont());
                QFont bold = previewFont();
                bold.setBold(true);
                QVERIFY(d.width() >= DialogUnits(previewFont()).x(140));
                // Room for the title in bold plus six text heights for the title bar's buttons and
                // margins.
                QVERIFY(d.width() >= QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 6 * metrics.height());
                QSpinBox* across = spin(d, "across");
                QSpinBox* down = spin(d, "down");
                for (QSpinBox* box : {across, down}) {
                    QWidget* group = nullptr;
                    // Looks for the inner group by position. geometry() is relative to the parent,
                    // so this needs the boxes and groups to share one. The outer group surrounds
                    // both boxes and is left out by its title.
                    for (auto* g : d.findChildren<QGroupBox*>())
                        if (g->geometry().contains(box->geometry()) && g->title() != QStringLiteral("Отображаемые страницы"))
                            group = g;
                    QVERIFY(group);
                    QVERIFY(box->geometry().top() - group->geometry().top() >= metrics.height() + 4);
                    QVERIFY(group->geometry().bottom() - box->geometry().bottom() >= 4);
                }
                test::saveScreenshot(&d, QStringLiteral("preview-display"));
                across->setValue(3);
                down->setValue(2);
                // The focus is put on "down" on purpose. The check that "across" has it after the
                // refusal then proves that the window moved it there.
                down->setFocus();
                QTest::keyClick(down, Qt::Key_Return);
                QVERIFY(d.isVisible()); // 6 cells, 5 pages
                QVERIFY(across->hasFocus());
                // 2 x 2 makes 4 cells for 5 pages, which is accepted, and the same key that was
                // refused before now closes the window.
                across->setValue(2);
                QTest::keyClick(across, Qt::Key_Return);
                QVERIFY(!d.isVisible());
            });
            action(w, "actionScreen")->trigger();
            QCOMPARE(w.state().across(), 2);
            QCOMPARE(w.state().down(), 2);
            QCOMPARE(w.state().currentPage(), 1);
            QCOMPARE(zone(w, "pageZone"), QStringLiteral("Стр. 1-4 из 5"));
            const DialogUnits du(previewFont());
            const QRect p1 = page(w, 1), p2 = page(w, 2), p3 = page(w, 3);
            const QSize view = canvas(w)->viewport()->size();
            // Fitted by height: the gaps above, between and below are 3 units each.
            QVERIFY(std::abs(p1.top() - du.y(3)) <= 1);
            // QRect::bottom() is the last row inside the rectangle, so one more is taken off to
            // count the empty rows: a bottom of 104 and a next top of 110 leave 5.
            QVERIFY(std::abs(p3.top() - p1.bottom() - 1 - du.y(3)) <= 1);
            // Allows 2 pixels where the gaps above allow 1, since the rounding of two pages and
            // three gaps adds up at the lower edge.
            QVERIFY(std::abs(view.height() - 1 - p3.bottom() - du.y(3)) <= 2);
            QVERIFY(p2.left() > p1.right() + du.x(3) - 1);
            // Compares the proportions without dividing. Divided by the sheet's height, it says
            // that the width may differ by at most one pixel from the ideal: a page 200 high
            // should be 141.4 wide, so 141 passes.
            QVERIFY(std::abs(p1.width() * kA4.height() - p1.height() * kA4.width()) <= kA4.height());
            test::saveScreenshot(&w, QStringLiteral("preview-2x2"));
        });
    }

    void pageJumpWindow() {
        preview(5, [&](PreviewWindow& w) {
            onDialog("PreviewPageJump", [&](QDialog& d) {
                QCOMPARE(d.windowTitle(), QStringLiteral("Переход на страницу отчёта"));
                QCOMPARE(spin(d, "page")->value(), 1);
                QCOMPARE(spin(d, "page")->maximum(), 5);
                // The Return that ends the typing commits the 4 and presses the default button, so
                // no click is needed.
                typeInto(spin(d, "page"), QStringLiteral("4")); // Enter: "OK" is the default
            });
            action(w, "actionJump")->trigger();
            QCOMPARE(w.state().currentPage(), 4);
            onDialog("PreviewPageJump", [&](QDialog& d) {
                // The value is changed and then cancelled, so the page must stay at 4.
                spin(d, "page")->setValue(2);
                button(d, "cancel")->click();
            });
            action(w, "actionJump")->trigger();
            QCOMPARE(w.state().currentPage(), 4);
        });
    }

    // A left click in the cells zooms to the width around the clicked point and back; a right
    // click offers the zooms and keeps the point too.
    void clickToZoom() {
        preview(5, [&](PreviewWindow& w) {
            perform(w, QStringLiteral("across:2"));
            PreviewCanvas* c = canvas(w);
            const QRect p2 = page(w, 2);
            // A point a third across and three quarters down page 2, in viewport coordinates. It
            // is off-centre, so a zoom that merely centred the page would miss it.
            const QPoint at(p2.left() + p2.width() / 3, p2.top() + p2.height() * 3 / 4);
            QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(w.state().zoom(), ZoomFitWidth);
            QCOMPARE(w.state().currentPage(), 2);
            // Gives the page under a viewport point and the place on it as fractions of its size,
            // or nothing in a gap. The same point must still be three quarters down page 2; the
            // horizontal place is not checked, because the fitted width fixes it.
            std::optional<PagePoint> hit = c->pageAt(at);
            QVERIFY(hit);
            QCOMPARE(hit->page, 2);
            QVERIFY2(std::abs(hit->at.y() - 0.75) < 0.02, qPrintable(QString::number(hit->at.y())));

            // The same click leads back to the cells, and the clicked page stays the current one.
            QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(w.state().zoom(), ZoomFitHeight);
            QCOMPARE(w.state().currentPage(), 2);

            const QRect again = page(w, 1);
            const QPoint point(again.left() + again.width() * 3 / 10, again.top() + again.height() * 3 / 5);
            // Queued before the right click, because the menu holds up that call until a choice is
            // made.
            QTimer::singleShot(50, this, [] {
                QWidget* menu = QApplication::activePopupWidget();
                if (!menu) return;
                // The first Down highlights row 0 and the sixth row 5, which is 200%. A row added
                // to the menu above it would change this count.
                for (int i = 0; i < 6; ++i) QTest::keyClick(menu, Qt::Key_Down); // "Масштаб 200%"
                QTest::keyClick(menu, Qt::Key_Return);
            });
            QTest::mouseClick(c->viewport(), Qt::RightButton, {}, point);
            QCOMPARE(w.state().zoom(), 200);
            // Both fractions are checked here: at 200% the page can shift in either direction, and
            // the clicked point must stay under the mouse.
            hit = c->pageAt(point);
            QVERIFY(hit);
            QCOMPARE(hit->page, 1);
            QVERIFY2(std::abs(hit->at.x() - 0.3) < 0.02 && std::abs(hit->at.y() - 0.6) < 0.02,
                     qPrintable(QStringLiteral("%1 %2").arg(hit->at.x()).arg(hit->at.y())));
        });
    }

    // Nothing outside the preview takes input while it is open.
    void modalToTheProgram() {
        auto* field = new QLineEdit;
        // The sub-window takes ownership of the field, so the test does not delete it.
        run_->mdi->addSubWindow(field)->show();
        preview(2, [&](PreviewWindow& w) {
            QCOMPARE(QApplication::activeModalWidget(), &w);
            QTest::mouseClick(field, Qt::LeftButton);
            // Goes through the frame's native window, so that modality decides whether the key
            // gets in. The field must still be empty afterwards.
            QTest::keyClick(frame_->windowHandle(), Qt::Key_A);
            QCOMPARE(field->text(), QString());
            w.findChild<QToolButton*>(QStringLiteral("buttonExit"))->click();
        });
        run_->mdi->closeAllSubWindows();
    }

    // The next preview in the same run starts as the first did, whatever the last one was left at.
    void nextPreviewStartsAfresh() {
        const PreviewOutcome first = preview(12, [&](PreviewWindow& w) {
            // Changes the grid, the page and the zoom away from their starting values, so that any
            // of them carried over would show below.
            perform(w, QStringLiteral("across:3 down:2 page:9 zoom:5"));
            QCOMPARE(w.state().zoom(), 200);
            action(w, "actionPrint")->trigger();
        });
        QVERIFY(first.print);
        const PreviewOutcome second = preview(2, [&](PreviewWindow& w) {
            QCOMPARE(w.state().currentPage(), 1);
            QCOMPARE(w.state().across() * w.state().down(), 1);
            QCOMPARE(w.state().zoom(), ZoomFitHeight);
            // The limit must follow the new report: the first preview had 12 pages, this one has
            // 2.
            QCOMPARE(spin(w, "page")->maximum(), 2);
            QCOMPARE(spin(w, "page")->value(), 1);
            QCOMPARE(spin(w, "page")->statusTip(), QStringLiteral("Введите номер страницы с 1 по 2"));
            QCOMPARE(zone(w, "pageZone"), QStringLiteral("Стр. 1 из 2"));
            QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("zoomList"))->currentText(), QStringLiteral("По высоте"));
            QCOMPARE(canvas(w)->verticalScrollBar()->value(), 0);
            QVERIFY(canvas(w)->hasFocus());
            // A new preview has the focus in the canvas, which has no prompt, so zone 1 is empty.
            QCOMPARE(zone1(w), QString());
            action(w, "actionExit")->trigger();
        });
        QVERIFY(!second.print);
        QCOMPARE(second.pagesToPrint, QStringLiteral("1-2"));
    }

    // A preview built while the program waited for the user: the print run takes it under the frame
    // it has disabled, and it must open as one built then would: enabled, at its place, afresh.
    void spareBuiltWhileIdle() {
        // The services hold a plain pointer to this local object, so the pointer must be cleared
        // before the object dies.
        PreviewSpare spare(run_->services);
        run_->services.previewSpare = &spare;
        // Declared after the spare and therefore destroyed before it, also when a check fails and
        // returns early. The services then do not keep a pointer to a dead object.
        struct Unset {
            Services& services;
            ~Unset() { services.previewSpare = nullptr; }
        } unset{run_->services};
        auto hiddenPreview = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<PreviewWindow*>(w); p && !p->isVisible()) return p;
            // The cast gives both returns the same type, which the lambda needs to deduce its
            // result.
            return static_cast<PreviewWindow*>(nullptr);
        };
        spare.prepareWhenIdle();
        // Asking for a spare merely schedules it. The event loop has to run before it is built, as
        // the repeated check on the next line shows.
        QVERIFY(!spare.ready()); // not while the user may still be busy
        QTRY_VERIFY(spare.ready());
        PreviewWindow* built = hiddenPreview();
        QVERIFY(built);
        QRect where;
        {
            // Disables the frame as a print run does. The preview has that frame as its parent and
            // must be usable all the same. The block ends the modal state before the next spare is
            // awaited.
            ProgramModal modal(frame_);
            preview(3, [&](PreviewWindow& w) {
                // The same address proves that the prepared window was used and not a new one
                // built.
                QCOMPARE(&w, built);
                QCOMPARE(w.parentWidget(), frame_);
                QVERIFY(w.isEnabled());
                QVERIFY(canvas(w)->isEnabled());
                QTest::keyClick(canvas(w), Qt::Key_PageDown);
                QCOMPARE(w.state().currentPage(), 2);
                QCOMPARE(spin(w, "page")->maximum(), 3);
                QCOMPARE(spin(w, "page")->statusTip(), QStringLiteral("Введите номер страницы с 1 по 3"));
                action(w, "actionZoom4")->trigger();
                // Moves the window off its centred place, so that finding it there again must come
                // from the kept position.
                w.move(w.pos() + QPoint(23, 19));
                QTRY_VERIFY(w.geometry().size() == w.size());
                where = w.geometry();
                QTest::keyClick(canvas(w), Qt::Key_Escape);
            });
        }
        // Made again once the preview has closed, and taken by the next run.
        QTRY_VERIFY(spare.ready());
        // Looked up again, since the spare that is ready now may be another object than the first
        // one.
        built = hiddenPreview();
        ProgramModal modal(frame_);
        const PreviewOutcome out = preview(1, [&](PreviewWindow& w) {
            QCOMPARE(&w, built);
            QVERIFY(w.isEnabled());
            // The corner may be off by 3 pixels in all, which allows for small shifts when the
            // window is placed again.
            QVERIFY2((w.geometry().topLeft() - where.topLeft()).manhattanLength() <= 3, "position");
            QCOMPARE(w.state().zoom(), ZoomFitHeight);
            QCOMPARE(w.state().currentPage(), 1);
            QCOMPARE(zone(w, "pageZone"), QStringLiteral("Стр. 1 из 1"));
            QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("zoomList"))->currentText(), QStringLiteral("По высоте"));
            QVERIFY(!action(w, "actionNext")->isEnabled());
            // The prepared window was built before it had these pages, so this checks that the
            // canvas was laid out for them on opening.
            QVERIFY(!canvas(w)->pageRect(1).isEmpty());
            action(w, "actionPrint")->trigger();
        });
        QVERIFY(out.print);
        QCOMPARE(out.pagesToPrint, QStringLiteral("1-1"));
    }

    void placesKept() {
        QRect where;
        preview(2, [&](PreviewWindow& w) {
            // The first preview is moved and enlarged, then closed by the guard in preview(). The
            // second must open with the same place and size.
            w.move(w.pos() + QPoint(31, 17));
            w.resize(w.size() + QSize(60, 40));
            QTRY_VERIFY(w.geometry().size() == w.size());
            where = w.geometry();
            onDialog("PreviewAskPagesWindow", [&](QDialog& d) {
                d.move(d.pos() + QPoint(-25, 30));
                // 80 pixels wider and no higher; the second opening measures exactly this
                // difference.
                d.resize(d.size() + QSize(80, 0));
                button(d, "ok")->click();
            });
            action(w, "actionPages")->trigger();
        });
        // Each window has its own section in the settings file, written by the time the first
        // preview has returned.
        for (const char* section : {"_PreviewWindow_", "_PreviewAskPagesWindow_"}) {
            QCOMPARE(ini_->read(section, "Maximize"), std::string("No"));
            QVERIFY(!ini_->read(section, "Width").empty());
        }
        preview(2, [&](PreviewWindow& w) {
            QVERIFY2((w.geometry().topLeft() - where.topLeft()).manhattanLength() <= 3, "position");
            QVERIFY2(std::abs(w.width() - where.width()) <= 3 && std::abs(w.height() - where.height()) <= 3, "size");
            onDialog("PreviewAskPagesWindow", [&](QDialog& d) {
                const DialogUnits du(d.font());
                // The designed width is 260 units, so taking that and the added 80 pixels away
                // should leave nothing, give or take 3 pixels.
                QVERIFY(std::abs(d.width() - du.x(260) - 80) <= 3);
                // The entry and the buttons follow the right edge.
                QCOMPARE(d.width() - button(d, "cancel")->geometry().right(), du.x(260) - du.rect(206, 20, 50, 14).right());
                d.reject();
            });
            action(w, "actionPages")->trigger();
        });
    }
};

// Supplies main() with a QApplication and runs the private slots as tests, each one once per row
// of its "_data" slot if it has one. The class is declared in a .cpp file, so the moc output has
// to be included after it.
QTEST_MAIN(PrintPreviewTest)
#include "printpreview_guitest.moc"
