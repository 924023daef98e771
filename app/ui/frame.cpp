/*
 * Builds the main window: menus, a toolbar and an MDI area that holds the lists and forms. Menu
 * items and buttons go through run(), which closes the splash first; many then start a window by
 * its procedure name or post a navigation command to the current child window. In the other
 * direction setCommandState() enables or disables the buttons, and followActiveWindow() turns them
 * off when no child takes commands. The constructor publishes the MDI area and the frame in the
 * shared Services and the destructor withdraws them. Main() shows the frame and runs a local event
 * loop until closed() is emitted.
 */
#include "app/ui/frame.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/aboutwindow.h"
#include "app/ui/splashwindow.h"
#include "data/errormanager.h"
#include "payer/ui/dorvwindow.h"
#include "printing/printedform.h"
#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/qtplacement.h"
#include "widgets/services.h"

// The resources live in a static library: nothing else would pull them into the program.
static void initFrameResources() {
    // Q_INIT_RESOURCE must be used outside any namespace, so this function stands before dorv is
    // opened.
    Q_INIT_RESOURCE(resources);
}

namespace dorv {

namespace {

// Designed client size of the frame and height of its toolbar, in dialog units.
constexpr int kDesignedWidth = 427;
constexpr int kDesignedHeight = 298;
constexpr int kToolbarHeight = 22;
// The held-down buttons repeat after this delay, then at this rate (ms).
constexpr int kRepeatDelay = 500;
constexpr int kRepeatInterval = 100;

// These values share ButtonPlace::command with the navigation commands. buildToolbar() tells the
// two apart by command >= CmdInsert, so a starter must stay below CmdInsert.
enum Starter { StartExit = -1, StartPayees = -2, StartOrders = -3 };

// One toolbar button, placed in dialog units; the size, 18 by 16, is common to all and set in
// layoutToolbar(). The image is both the resource file and the object name that buttonByImage()
// looks for, so it has to be unique in the table.
struct ButtonPlace {
    int x, y;
    const char* image;
    int command; // a navigation command, or a Starter
    bool repeats;
};

constexpr ButtonPlace kButtons[] = {
    {8, 4, "Exit.gif", StartExit, false},      {24, 4, "Member.ico", StartPayees, false},
    {40, 4, "Book.gif", StartOrders, false},   {68, 2, "wizIns.ico", CmdInsert, false},
    {86, 2, "wizEdit.ico", CmdChange, false},  {104, 2, "wizDel.ico", CmdDelete, false},
    {124, 2, "wizFirst.ico", CmdFirst, false}, {142, 2, "wizPgUp.ico", CmdPageUp, true},
    {160, 2, "wizUp.ico", CmdPrevious, true},  {178, 2, "wizFind.ico", CmdFind, false},
    {196, 2, "wizDown.ico", CmdNext, true},    {214, 2, "wizPgDn.ico", CmdPageDown, true},
    {232, 2, "wizLast.ico", CmdLast, false},   {252, 2, "wizDitto.ico", CmdDitto, false},
    {272, 2, "wizHelp.ico", CmdHelp, false},   {292, 2, "wizSum.png", CmdTotals, false},
};

struct BoxPlace {
    int x, y, width, height;
    const char* text;
};

// The group boxes inside the box that spans the toolbar.
constexpr BoxPlace kGroupBoxes[] = {
    {4, 4, 59, 12, "Group 6"}, {68, 4, 56, 12, ""},  {124, 4, 128, 12, ""},
    {252, 4, 20, 12, ""},      {272, 4, 20, 12, ""},  {292, 4, 20, 12, ""},
};
// Begins 8 units left of the toolbar, so its left edge is cut off. The width makes up for that:
// 435 - 8 = 427, the designed width of the frame.
constexpr BoxPlace kOuterBox = {-8, 0, 435, 20, ""};

QFrame* makeBevel(QWidget* parent, const BoxPlace& place) {
    auto* box = new QFrame(parent);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setLineWidth(1);
    // The text stays hidden under the buttons; it only names the group.
    if (*place.text) box->setAccessibleName(QString::fromUtf8(place.text));
    // Returned without a geometry: the place is given in dialog units, and layoutToolbar() turns
    // it into pixels.
    return box;
}

// For a frame that starts no windows (tests, benchmarks).
const WindowStarters& noStarters() {
    // Static, so the reference stays valid for as long as a frame uses it.
    static const WindowStarters none;
    return none;
}

} // namespace

MainFrame::MainFrame(Services& services, QWidget* parent) : MainFrame(services, noStarters(), parent) {}

MainFrame::MainFrame(Services& services, const WindowStarters& starters, QWidget* parent)
    : QMainWindow(parent), services_(services), starters_(starters) {
    initFrameResources();
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("VornHaze Дорвенка"));
    setWindowIcon(QIcon(QStringLiteral(":/appicon.png")));
    setFont(windowFont());
    // The frame can live on the stack, as it does in Main(), so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    if (services_.errors) services_.errors->setProcedureName(task_.procedureName());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new QWidget(central);
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    mdi_ = new QMdiArea(central);
    mdi_->setBackground(QBrush(QPixmap(QStringLiteral(":/Vnhwallp.bmp"))));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(toolbar_);
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);

    services_.mdi = mdi_;
    services_.navigation = this;

    buildMenus();
    buildToolbar();
    // After the activation has settled: a window closing is hidden by then.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { QTimer::singleShot(0, this, [this] { followActiveWindow(); }); });

    setHelpTopic(this, QStringLiteral("Main"));
}

MainFrame::~MainFrame() {
    // Each pointer is cleared only if it is still this frame's own, so one that has since been
    // replaced is left alone.
    if (services_.mdi == mdi_) services_.mdi = nullptr;
    if (services_.navigation == this) services_.navigation = nullptr;
    // printer_ is null until choosePrinter() has run. The two are then equal only if
    // services_.printer is null too, and the assignment changes nothing.
    if (services_.printer == printer_.get()) services_.printer = nullptr;
}

QAction* MainFrame::action(const QString& objectName) const {
    // The search goes down through the menus, since the actions made in buildMenus() belong to
    // their menu and not to the frame. Null when no action has the name.
    return findChild<QAction*>(objectName);
}

QAbstractButton* MainFrame::buttonByImage(const QString& image) const {
    for (auto* b : allButtons_)
        if (b->objectName() == image) return b;
    return nullptr;
}

void MainFrame::buildMenus() {
    auto add = [this](QMenu* menu, const char* name, const QString& text, std::function<void()> fn) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        // fn is copied into the connection, because the caller's function object is gone long
        // before the item is chosen.
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        return a;
    };
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    QAction* printer = add(file, "actionPrinter", QStringLiteral("&Выбор принтера..."), [this] { choosePrinter(); });
    add(file, "actionExit", QStringLiteral("Вы&ход"), [this] { close(); });
    // In the menu only while the list that offers it is active; "&В" is the printer's already.
    exportAction_ = new QAction(QStringLiteral("Выгрузить в &банк..."), this);
    exportAction_->setObjectName(QStringLiteral("actionExport"));
    connect(exportAction_, &QAction::triggered, this, [this] { run([this] { forwardCommand(CmdExport); }); });
    connect(file, &QMenu::aboutToShow, this, [this, file, printer] {
        // The first test is needed: with no list offering the export and no active child both
        // sides are null and would compare equal. Inserting an action the menu already holds only
        // moves it, so opening the menu repeatedly gives no second copy.
        if (exportList_ && exportList_ == mdi_->activeSubWindow()) file->insertAction(printer, exportAction_);
        else file->removeAction(exportAction_);
    });

    QMenu* edit = bar->addMenu(QStringLiteral("&Правка"));
    add(edit, "actionCut", QStringLiteral("В&ырезать"), [this] { clipboardCommand("cut"); });
    add(edit, "actionCopy", QStringLiteral("&Копировать"), [this] { clipboardCommand("copy"); });
    add(edit, "actionPaste", QStringLiteral("&Вставить"), [this] { clipboardCommand("paste"); });

    QMenu* lists = bar->addMenu(QStringLiteral("&Список"));
    add(lists, "actionPayeeList", QStringLiteral("Список получателей"), [this] { start("BrowseDataFile"); });
    add(lists, "actionOrderList", QStringLiteral("Список Дорвенок"), [this] { start("BrowseDorvenki"); });

    QMenu* settings = bar->addMenu(QStringLiteral("&Установки"));
    add(settings, "actionPayer", QStringLiteral("&Плательщик"), [this] { DorvWindow(services_); });
    QMenu* form = settings->addMenu(QStringLiteral("&Бланк платежного поручения"));
    auto* forms = new QActionGroup(form);
    // The order matters: showChoice below takes the first action of the group for Earlier and the
    // second for Current.
    const struct {
        const char* name;
        const char* text;
        PrintedForm form;
    } formItems[] = {
        {"actionEarlierForm", "&Прежняя форма", PrintedForm::Earlier},
        {"actionCurrentForm", "&Действующая форма 0401060", PrintedForm::Current},
    };
    for (const auto& item : formItems) {
        // f is a copy for each item, since the handler runs long after the loop and its item are
        // gone.
        QAction* a = add(form, item.name, QString::fromUtf8(item.text), [this, f = item.form] {
            if (services_.ini) keepPrintedForm(*services_.ini, f);
        });
        a->setCheckable(true);
        forms->addAction(a);
    }
    // The settings file may have changed since the menu was last open.
    auto showChoice = [this, forms] {
        const bool current = printedForm(services_.ini) == PrintedForm::Current;
        forms->actions().at(current ? 1 : 0)->setChecked(true);
    };
    // Called once here as well, so that an item is checked before the menu is first opened.
    showChoice();
    connect(form, &QMenu::aboutToShow, this, showChoice);

    windowMenu_ = bar->addMenu(QStringLiteral("&Окно"));
    add(windowMenu_, "actionCascade", QStringLiteral("&Разложить"), [this] { mdi_->cascadeSubWindows(); });
    add(windowMenu_, "actionTileHorizontal", QStringLiteral("По &горизонали"),
        [this] { tileOneAboveAnother(); });
    add(windowMenu_, "actionTileVertical", QStringLiteral("По &вертикали"), [this] { tileSideBySide(); });
    add(windowMenu_, "actionArrangeIcons", QStringLiteral("&Мозаика"), [this] { arrangeIcons(); });
    // The items above are fixed; the list of open windows is put below them anew each time the
    // menu opens.
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { rebuildWindowMenu(); });

    QMenu* helpMenu = bar->addMenu(QStringLiteral("&?"));
    add(helpMenu, "actionHelpContents", QStringLiteral("&Содержание"), [this] {
        if (services_.help) services_.help->showContents();
    });
    add(helpMenu, "actionHelpSearch", QStringLiteral("&Найти справку на тему..."), [this] {
        if (services_.help) services_.help->showSearch();
    });
    add(helpMenu, "actionHelpOnHelp", QStringLiteral("&Как работать со справочной системой"), [this] {
        if (services_.help) services_.help->showHelpOnHelp();
    });
    add(helpMenu, "actionAbout", QStringLiteral("&О программе..."), [this] { AboutWindow(services_, this); });

    // A click on the menu bar takes the focus from the splash, which closes it.
    for (QMenu* m : {file, edit, lists, settings, windowMenu_, helpMenu})
        connect(m, &QMenu::aboutToShow, this, [this] { closeSplash(); });
}

void MainFrame::buildToolbar() {
    outerBox_ = makeBevel(toolbar_, kOuterBox);
    // The property holds the index in the table, found by pointer difference, and layoutToolbar()
    // reads it back. The outer box gets no such property, which is how the loop there passes over
    // it.
    for (const BoxPlace& place : kGroupBoxes)
        makeBevel(toolbar_, place)->setProperty("box", QVariant::fromValue(&place - kGroupBoxes));

    for (const ButtonPlace& place : kButtons) {
        auto* b = new QToolButton(toolbar_);
        const QString image = QString::fromLatin1(place.image);
        b->setObjectName(image);
        b->setIcon(QIcon(QStringLiteral(":/") + image));
        b->setIconSize(QSize(16, 16));
        // A click must leave the focus in the field or list the command is meant for.
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("place", QVariant::fromValue(&place - kButtons));
        allButtons_.append(b);
        const int command = place.command;
        // A command button starts disabled and waits for setCommandState(), which finds it through
        // buttons_. The three starters are not in that map, so followActiveWindow() leaves them
        // enabled.
        if (command >= CmdInsert) {
            b->setEnabled(false);
            buttons_.insert(command, b);
        }
        if (place.repeats) {
            // Sent on the press, not on the release, and again while held.
            auto* timer = new QTimer(b);
            repeaters_.insert(b, timer);
            connect(b, &QAbstractButton::pressed, this, [this, b, timer, command] {
                run([this, command] { forwardCommand(command); });
                timer->start(kRepeatDelay);
            });
            // The press starts the timer with 500 ms and each tick restarts it with 100 ms. A
            // button held for 750 ms thus sends at about 0, 500, 600 and 700 ms, four times in
            // all.
            connect(timer, &QTimer::timeout, this, [this, b, timer, command] {
                if (!b->isDown() || !b->isEnabled()) {
                    timer->stop();
                    return;
                }
                timer->start(kRepeatInterval);
                run([this, command] { forwardCommand(command); });
            });
            connect(b, &QAbstractButton::released, timer, &QTimer::stop);
            // Skips the clicked handler below, which would send the command once more on the
            // release.
            continue;
        }
        connect(b, &QAbstractButton::clicked, this, [this, command] {
            run([this, command] {
                switch (command) {
                case StartExit:
                    close();
                    break;
                case StartPayees:
                    start("BrowseDataFile");
                    break;
                case StartOrders:
                    start("BrowseDorvenki");
                    break;
                default:
                    forwardCommand(command);
                }
            });
        });
    }
    DialogUnits du(font());
    toolbar_->setFixedHeight(du.y(kToolbarHeight));
    // Later changes of width arrive through eventFilter(); the call below gives the first layout.
    toolbar_->installEventFilter(this);
    layoutToolbar();
}

void MainFrame::layoutToolbar() {
    DialogUnits du(font());
    // The outer box keeps its left overhang and always reaches the right edge.
    const int outerWidth = std::max(kOuterBox.width, du.toUnitsX(toolbar_->width()) - kOuterBox.x);
    // Taking away the negative x adds the hidden 8 units: a toolbar 500 units wide gets a box of
    // 508, which runs from -8 to 500. At 400 units the maximum keeps the designed 435.
    outerBox_->setGeometry(du.rect(kOuterBox.x, kOuterBox.y, outerWidth, kOuterBox.height));
    for (auto* child : toolbar_->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        QVariant i = child->property("box");
        if (!i.isValid()) continue;
        const BoxPlace& s = kGroupBoxes[i.toLongLong()];
        child->setGeometry(du.rect(s.x, s.y, s.width, s.height));
    }
    for (auto* b : allButtons_) {
        const ButtonPlace& s = kButtons[b->property("place").toLongLong()];
        b->setGeometry(du.rect(s.x, s.y, 18, 16));
        // Boxes and buttons are overlapping siblings, so a button has to be on top to be seen and
        // to get the mouse.
        b->raise();
    }
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolbar_ && event->type() == QEvent::Resize) layoutToolbar();
    // The resize is only observed: the base class decides the result, so the toolbar still gets
    // its event.
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::setCommandState(int command, bool enabled, const QString& tooltip) {
    // The export has no toolbar button, so its state is kept as the child window that was active
    // at the time of the call. A list must therefore be the active window when it enables
    // CmdExport. buttons_ has no entry for it, and the function ends at the null test below.
    if (command == CmdExport) exportList_ = enabled ? mdi_->activeSubWindow() : nullptr;
    QAbstractButton* b = buttons_.value(command);
    if (!b) return;
    b->setEnabled(enabled);
    b->setToolTip(tooltip);
    if (!enabled) {
        // Stops a button that is disabled while held down at once, without waiting for its next
        // tick.
        if (QTimer* t = repeaters_.value(b)) t->stop();
    }
}

// The lists set the navigation buttons when they become active. When the window in front takes no
// commands, or none is left, a press would reach nobody: the buttons go back to how the frame opened.
void MainFrame::followActiveWindow() {
    // The cast of a null widget gives null, so a subwindow that has lost its widget counts as
    // taking no commands.
    auto takesCommands = [](QMdiSubWindow* sub) { return sub->isVisible() && dynamic_cast<NavigationTarget*>(sub->widget()); };
    // The one in front while a box or the About window has the frame's activation; a closed one is hidden.
    QMdiSubWindow* current = mdi_->currentSubWindow();
    // A visible current window decides alone, whatever stands behind it. Without one, a single
    // visible child that takes commands is enough to leave the buttons as they are.
    if ((current && current->isVisible()) ? takesCommands(current)
                                          : std::ranges::any_of(mdi_->subWindowList(), takesCommands))
        return;
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) setCommandState(it.key(), false, QString());
    // The loop above goes through commands that have a button, which the export has not, so it is
    // withdrawn separately.
    exportList_ = nullptr;
}

void MainFrame::run(const std::function<void()>& command) {
    closeSplash();
    command();
}

void MainFrame::closeSplash() {
    // May be called repeatedly: the pointer is dropped after the first close, and later calls do
    // nothing until a splash is started again.
    if (splash_) splash_->close();
    splash_ = nullptr;
}

void MainFrame::start(const std::string& procedure) {
    // A name with no entry, or with an empty function, is passed over without a message. A frame
    // built with noStarters() depends on this: its list items and buttons simply do nothing.
    auto it = starters_.find(procedure);
    if (it != starters_.end() && it->second) it->second();
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event again when a hidden or minimised frame comes back, but the splash and
    // opened() belong to the first showing only.
    if (splashStarted_) return;
    splashStarted_ = true;
    // After the frame is on the screen, so the splash centres over its client area.
    QTimer::singleShot(0, this, [this] {
        splash_ = startSplashWindow(services_, this);
        Q_EMIT opened();
    });
}

void MainFrame::closeEvent(QCloseEvent* event) {
    closeSplash();
    // The newest first, so a form is asked before the list that opened it.
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Closing one window may destroy others in this list. The guarded pointers turn null then, and
    // the loop skips them instead of calling into freed memory.
    QList<QPointer<QMdiSubWindow>> guarded(windows.begin(), windows.end());
    for (auto it = guarded.rbegin(); it != guarded.rend(); ++it) {
        if (!*it || !(*it)->isVisible()) continue;
        // One refusal stops the whole end. Windows closed before it stay closed, the frame stays
        // open, and neither is the placement saved nor closed() emitted.
        if (!(*it)->close()) {
            event->ignore();
            return;
        }
    }
    saveWindowPlacement(services_, QStringLiteral("Main"), this);
    task_.leaveProcedure();
    if (services_.errors) services_.errors->setProcedureName({});
    event->accept();
    // Comes last because it quits the loop in Main(), after which the frame is destroyed.
    Q_EMIT closed();
}

void MainFrame::choosePrinter() {
    if (!printer_) {
        // Made on first use and then kept for the frame's life, so a dialog opened later starts
        // from the settings accepted earlier.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrintDialog dialog(printer_.get(), this);
    // The file output is how a PDF is made, and the only choice where no printer is set up.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile);
    dialog.setWindowTitle(QStringLiteral("Выбор принтера"));
    for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    }
    // The printer is published only after an OK. As the object is the same each time, cancelling a
    // later dialog leaves services_.printer pointing to it.
    if (dialog.exec() == QDialog::Accepted) services_.printer = printer_.get();
}

// Calls the slot by name on the widget being edited, so any widget class that declares cut(),
// copy() or paste() works without being known here.
void MainFrame::clipboardCommand(const char* slot) {
    QWidget* w = QApplication::focusWidget();
    if (!w) {
        // With no focus widget in the application, the one the current child window remembers is
        // used.
        if (QMdiSubWindow* sub = mdi_->currentSubWindow()) w = sub->focusWidget();
    }
    if (!w) return;
    const QByteArray signature = QByteArray(slot) + "()";
    // The lookup needs the full signature, so "cut" is searched as "cut()". A negative index means
    // the widget has no such slot itself.
    if (w->metaObject()->indexOfSlot(signature.constData()) < 0) {
        // Spin boxes and editable combo boxes edit through an inner line edit; nothing else is
        // searched, so the command never lands in a field that does not have the focus.
        if (!qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QComboBox*>(w)) return;
        w = w->findChild<QLineEdit*>();
        if (!w) return;
    }
    QMetaObject::invokeMethod(w, slot);
}

void MainFrame::forwardCommand(int command) {
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    if (!sub || !sub->widget() || !dynamic_cast<NavigationTarget*>(sub->widget())) return;
    // The window may be closed before the posted call runs. It is also the context object of the
    // timer, so its destruction drops the call.
    QPointer<QWidget> target = sub->widget();
    // Posted: the frame does not wait for the list or form to act on it.
    QTimer::singleShot(0, target, [target, command] {
        if (auto* t = dynamic_cast<NavigationTarget*>(target.data())) t->navigationCommand(command);
    });
}

QList<QMdiSubWindow*> MainFrame::arrangeableWindows() const {
    QList<QMdiSubWindow*> result;
    const QList<QMdiSubWindow*> stacking = mdi_->subWindowList(QMdiArea::StackingOrder);
    // The window on top comes first.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized()) result.append(*it);
    return result;
}

namespace {

// Room left above a row of minimised windows along the bottom.
int usableHeight(QMdiArea* mdi) {
    int height = mdi->viewport()->height();
    // Room is kept for one row, measured by the first minimised window found: a viewport 600 high
    // with a minimised window of 30 leaves 570. The result does not go below 0 in a very low area.
    for (QMdiSubWindow* sub : mdi->subWindowList())
        if (sub->isVisible() && sub->isMinimized()) return std::max(0, height - sub->height());
    return height;
}

void place(QMdiSubWindow* sub, const QRect& r) {
    // Leaves the maximised state first, so that the geometry set below applies to a normal window.
    if (sub->isMaximized()) sub->showNormal();
    // A window of fixed size keeps it and only moves.
    if (sub->minimumSize() == sub->maximumSize())
        sub->move(r.topLeft());
    else
        sub->setGeometry(r);
}

} // namespace

void MainFrame::tileOneAboveAnother() { tile(Qt::Vertical); }
void MainFrame::tileSideBySide() { tile(Qt::Horizontal); }

// Equal slots across the client area: stacked for Qt::Vertical, side by side for Qt::Horizontal.
void MainFrame::tile(Qt::Orientation stacking) {
    const QList<QMdiSubWindow*> windows = arrangeableWindows();
    if (windows.isEmpty()) return;
    const int width = mdi_->viewport()->width();
    const int height = usableHeight(mdi_);
    const int n = static_cast<int>(windows.size());
    const int extent = stacking == Qt::Vertical ? height : width;
    for (int i = 0; i < n; ++i) {
        // Each slot runs between two cuts computed from the whole extent, so rounding leaves no
        // gap at the end. 100 pixels for 3 windows are cut at 0, 33, 66 and 100, which gives sizes
        // of 33, 33 and 34.
        const int from = extent * i / n;
        const int size = extent * (i + 1) / n - from;
        place(windows[i], stacking == Qt::Vertical ? QRect(0, from, width, size) : QRect(from, 0, size, height));
    }
}

void MainFrame::arrangeIcons() {
    const int width = mdi_->viewport()->width();
    int x = 0;
    int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized()) continue;
        const QSize s = sub->size();
        // Rows fill from the left and grow upwards. In an area 500 by 400, windows of 200 by 30 go
        // to (0, 370) and (200, 370); the third would end at 600, so bottom drops to 370 and it
        // goes to (0, 340). With x > 0, a window wider than the area does not leave an empty row
        // below it.
        if (x > 0 && x + s.width() > width) {
            x = 0;
            bottom -= s.height();
        }
        sub->move(x, bottom - s.height());
        x += s.width();
    }
}

void MainFrame::rebuildWindowMenu() {
    for (QAction* a : windowListActions_) {
        windowMenu_->removeAction(a);
        // Deleted only once control is back in the event loop, so code still busy with the action
        // does not lose it.
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        if (!sub->isVisible() && !sub->isMinimized()) continue;
        // The separator is kept in the same list, so it is removed with the window items; with no
        // window to show, none is added.
        if (number == 0) windowListActions_.append(windowMenu_->addSeparator());
        ++number;
        // The title is filled in last, so a "%1" within it is not taken for a place to fill. From
        // the tenth window on the access key is the first digit only, so "&10" answers to 1 as the
        // first item does.
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(number).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->currentSubWindow());
        // The item can outlast its window, so the handler tests the guarded pointer before it
        // activates anything.
        QPointer<QMdiSubWindow> target = sub;
        connect(a, &QAction::triggered, this, [this, target] {
            run([this, target] {
                if (target) mdi_->setActiveSubWindow(target);
            });
        });
        windowListActions_.append(a);
    }
}

void MainFrame::openAtDesignedPlace() {
    DialogUnits du(font());
    // The designed size is the client area below the menu bar.
    const QSize designed(du.x(kDesignedWidth), menuBar()->sizeHint().height() + du.y(kDesignedHeight));
    resize(designed);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(designed.width() / 2, designed.height() / 2));
    }
    // The toolbar is laid out for this width, so the user cannot make the frame smaller than
    // designed.
    setMinimumSize(designed);
    // Comes after the centring, so that a restored position replaces the default one.
    restoreWindowPlacement(services_, QStringLiteral("Main"), this);
    if (!isVisible()) show();
}

void Main(Services& services, const WindowStarters& starters, const std::function<void(MainFrame&)>& onOpened) {
    // Lives on the stack for the whole call, which returns only when the loop has ended. onOpened
    // can therefore be captured by reference below.
    MainFrame frame(services, starters);
    QEventLoop loop;
    // Connected before the frame is shown, so neither signal can be emitted unheard.
    QObject::connect(&frame, &MainFrame::closed, &loop, &QEventLoop::quit);
    if (onOpened)
        QObject::connect(&frame, &MainFrame::opened, &frame, [&frame, &onOpened] { onOpened(frame); });
    frame.openAtDesignedPlace();
    loop.exec();
}

} // namespace dorv
