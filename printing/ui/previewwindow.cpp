#include "printing/ui/previewwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmapCache>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "printing/pagedisplay.h"
#include "printing/ui/previewcanvas.h"
#include "printing/ui/previewdialogs.h"
#include "printing/ui/previewflowlayout.h"
#include "widgets/dialogunits.h"
#include "widgets/qtplacement.h"

// The pictures live in a static library: nothing else would pull them into the program.
static void initPreviewResources() { Q_INIT_RESOURCE(preview); }

namespace dorv {

namespace {

constexpr int kWidth = 291, kHeight = 123; // dialog units below the menu bar
const QString kSection = QStringLiteral("_PreviewWindow_");

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The letter after the first "&", in upper case: "По &горизонтали:" gives "Г". A text without one,
// or ending in it, gives a null character.
QChar mnemonicOf(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

// The letter an Alt stroke carries, whatever the keyboard layout gives as its text.
QChar letterOf(const QKeyEvent* key) {
    // Qt's codes for printable keys are their Unicode values; keys such as Escape and the arrows
    // lie above 0xffff and fall through to the event's text.
    if (key->key() > 0x20 && key->key() < 0xffff) return QChar(char16_t(key->key())).toUpper();
    return key->text().isEmpty() ? QChar() : key->text().at(0).toUpper();
}

// Decoded once in the run: Qt's pixmap cache keeps the pictures from one preview to the next.
QIcon pictureIcon(const QString& path) {
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path)) QPixmapCache::insert(path, picture);
    return QIcon(picture);
}

} // namespace

PreviewWindow::PreviewWindow(Services& services, QWidget* frame)
    : QMainWindow(frame, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                             Qt::WindowCloseButtonHint),
      services_(services), state_(0) {
    initPreviewResources();
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Просмотр отчёта"));
    if (frame) setWindowIcon(frame->windowIcon());
    // The frame, its lists and forms, and any other window of the program wait for the preview.
    setWindowModality(Qt::ApplicationModal);
    setFont(previewFont());

    canvas_ = new PreviewCanvas(pages_, state_, this);
    connect(canvas_, &PreviewCanvas::pageClicked, this, &PreviewWindow::pageClicked);
    connect(canvas_, &PreviewCanvas::zoomMenuRequested, this, &PreviewWindow::zoomMenuAt);
    const DialogUnits du(font());
    pageSpinWidth_[0] = du.x(26);
    pageSpinWidth_[1] = du.x(34);
    buildMenus();
    buildToolbar(du);
    buildStatusBar(du);
    resize(du.size(kWidth, kHeight) + QSize(0, menuBar()->sizeHint().height()));

    // Escape leaves as "&Выход" does, as in the program's other windows.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] { close(); });
    // Made for one blank page, what a print run mostly shows: taking it for one changes no control.
    PreviewPages blank;
    blank.count = 1;
    blank.sheet = QSizeF(kSheetWidth, kSheetHeight);
    setPages(blank);
}

PreviewWindow::PreviewWindow(Services& services, QWidget* frame, const PreviewPages& pages) : PreviewWindow(services, frame) {
    setPages(pages);
}

// The filter comes off before the members and child controls are destroyed, so handleKey cannot
// run against them.
PreviewWindow::~PreviewWindow() { qApp->removeEventFilter(this); }

void PreviewWindow::setPages(const PreviewPages& pages) {
    pages_ = pages;
    state_ = PreviewState(pages.count);
    pagesToPrint_ = allPagesText(pages.count);
    print_ = false;
    const int last = std::min(std::max(pages.count, 1), 9999);
    if (pageSpin_->maximum() != last) {
        const QSignalBlocker quiet(pageSpin_);
        pageSpin_->setRange(1, last); // lays the toolbar out again
    }
    pageSpin_->setFixedWidth(pageSpinWidth_[last > 10 ? 1 : 0]);
    pageSpin_->setStatusTip(QStringLiteral("Введите номер страницы с 1 по ") + QString::number(pages.count));
    refresh();
    canvas_->setFocus();
}

void PreviewWindow::place() {
    if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    // Placed before it is shown: once the window manager has framed it, a move would place its
    // client area where the frame was saved, a title bar higher each time.
    restoreWindowPlacement(services_, kSection, this);
}

void PreviewWindow::prepare() {
    place();
    // Drawn once off the screen: the widgets get their sizes and the style its cached pictures,
    // all that the first paint on the screen would otherwise do first.
    QImage image(size(), QImage::Format_RGB32);
    render(&image);
}

void PreviewWindow::buildMenus() {
    auto add = [this](QMenu* menu, const char* name, const char* text, const char* tip, auto fn) {
        QAction* a = menu->addAction(u(text));
        a->setObjectName(QString::fromLatin1(name));
        if (*tip) a->setStatusTip(u(tip));
        // With the window as context the connection ends when the window does.
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    add(file, "actionPages", "Страницы &для печати...", "Выбор страниц для печати", [this] { choosePages(); });
    file->addSeparator();
    add(file, "actionPrint", "&Печать", "Распечатать отчёт", [this] { print(); });
    file->addSeparator();
    add(file, "actionExit", "&Выход", "Выйти без вывода на печать", [this] { close(); });

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&Просмотреть"));
    viewMenu_->setObjectName(QStringLiteral("menuView"));
    // Moves the current page by one, not by a screenful. With pages 1 and 2 in two cells, the
    // first step makes page 2 current and the same pages stay; the next, in a report of ten, shows
    // 3 and 4.
    nextAction_ = add(viewMenu_, "actionNext", "&Следующая страница(ы)", "Просмотреть следующую страницу(ы) отчёта",
                      [this] { goToPage(state_.currentPage() + 1); });
    previousAction_ = add(viewMenu_, "actionPrevious", "&Предыдущая страница(ы)", "",
                          [this] { goToPage(state_.currentPage() - 1); });
    viewMenu_->addSeparator();
    jumpAction_ = add(viewMenu_, "actionJump", "&Перейти на страницу", "Переход на указанную страницу отчёта",
                      [this] { jumpToPage(); });
    viewMenu_->addSeparator();
    screenAction_ = add(viewMenu_, "actionScreen", "&Изменить экран", "Изменить количество отображаемых страниц",
                        [this] { changeScreen(); });

    for (std::size_t i = 0; i < kZoomRows.size(); ++i) {
        // One action for each zoom row serves both the menu bar and the toolbar button, so marking
        // it once shows in both. Its data holds the zoom value.
        auto* a = new QAction(u(kZoomRows[i].menuText), this);
        a->setObjectName(QStringLiteral("actionZoom%1").arg(i));
        a->setStatusTip(u(kZoomRows[i].statusText));
        a->setData(kZoomRows[i].value);
        connect(a, &QAction::triggered, this, [this, a] { setZoom(a->data().toInt()); });
        zoomActions_.push_back(a);
    }
    // Made after the loop, since a shared menu is filled from zoomActions_.
    QMenu* zoom = zoomMenu(this, true);
    zoom->setTitle(QStringLiteral("&Масштаб"));
    zoom->setObjectName(QStringLiteral("menuZoom"));
    menuBar()->addMenu(zoom);
    for (QMenu* menu : {file, viewMenu_, zoom}) followStatus(menu);
}

// Only the current zoom can be checked: the others would show empty boxes beside their texts.
void PreviewWindow::markIfCurrent(QAction* zoomAction) const {
    const bool current = zoomAction->data().toInt() == state_.zoom();
    // Only a checkable action can be checked, so that is set first. A custom zoom such as 150
    // matches no row and leaves them all unmarked.
    zoomAction->setCheckable(current);
    zoomAction->setChecked(current);
}

void PreviewWindow::followStatus(QMenu* menu) {
    // A menu opened from the keyboard highlights its first item without telling the status bar.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // aboutToShow comes before the menu is on the screen, when no item is highlighted yet. The
        // zero timer runs once control is back in the event loop; with the menu as its context it
        // is dropped if the menu is deleted first.
        QTimer::singleShot(0, menu, [this, menu] {
            if (QAction* a = menu->activeAction()) statusBar()->showMessage(a->statusTip());
        });
    });
}

// A shared menu holds the window's own zoom actions, which apply their zoom when triggered.
// Otherwise the menu gets fresh actions of its own, connected to nothing and deleted with it, and
// the value is read from the chosen action's data.
QMenu* PreviewWindow::zoomMenu(QWidget* parent, bool shared) {
    auto* menu = new QMenu(parent);
    if (shared) {
        for (QAction* a : zoomActions_) menu->addAction(a);
        return menu;
    }
    // Not tied to the window's zoom: the caller decides what the chosen row does.
    for (const ZoomRow& row : kZoomRows) {
        QAction* a = menu->addAction(u(row.menuText));
        a->setStatusTip(u(row.statusText));
        a->setData(row.value);
        markIfCurrent(a);
    }
    return menu;
}

void PreviewWindow::buildToolbar(const DialogUnits& du) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("toolbar"));
    auto* flow = new FlowLayout(bar, du.x(4));
    flow->setContentsMargins(du.x(2), du.y(1), du.x(2), du.y(1));

    auto button = [&](const char* name, const char* picture, const char* tip) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(pictureIcon(QString::fromLatin1(picture)));
        b->setToolTip(u(tip));
        b->setStatusTip(u(tip));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        flow->addWidget(b);
        return b;
    };
    connect(button("buttonPrint", ":/preview-printer.png", "Распечатать отчёт"), &QToolButton::clicked, this,
            [this] { print(); });
    connect(button("buttonExit", ":/preview-exit.png", "Выйти без вывода на печать"), &QToolButton::clicked, this,
            [this] { close(); });
    QToolButton* zoomButton = button("buttonZoom", ":/preview-zoom.png", "Масштаб страницы отчёта");
    zoomButton->setMenu(zoomMenu(zoomButton, true));
    zoomButton->setPopupMode(QToolButton::InstantPopup);

    // A prompt stays with its box when the row wraps.
    auto prompted = [&](const char* text, QWidget* box) {
        auto* pair = new QWidget(bar);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(du.x(2));
        auto* label = new QLabel(u(text), pair);
        label->setBuddy(box);
        row->addWidget(label);
        box->setParent(pair);
        row->addWidget(box);
        flow->addWidget(pair);
        return label;
    };
    auto spin = [&](const char* name, int max, const QString& tip) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, max);
        s->setKeyboardTracking(false); // a page typed digit by digit is gone to once, on Enter
        s->setStatusTip(tip);
        s->setFixedWidth(pageSpinWidth_[max > 10 ? 1 : 0]);
        return s;
    };
    pageSpin_ = spin("page", 1, QString()); // its range and text come with the pages
    pagePrompt_ = prompted("&Стр.:", pageSpin_);
    connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int page) { goToPage(page); });
    acrossSpin_ = spin("across", 10, QStringLiteral("Выбор количества страниц в строке"));
    acrossPrompt_ = prompted("По &горизонтали:", acrossSpin_);
    connect(acrossSpin_, &QSpinBox::valueChanged, this, [this](int n) {
        state_.setAcross(n);
        refresh();
    });
    downSpin_ = spin("down", 10, QStringLiteral("Выбор количества страниц в столбце"));
    downPrompt_ = prompted("По &вертикали:", downSpin_);
    connect(downSpin_, &QSpinBox::valueChanged, this, [this](int n) {
        state_.setDown(n);
        refresh();
    });

    zoomList_ = new QComboBox;
    zoomList_->setObjectName(QStringLiteral("zoomList"));
    zoomList_->setEditable(true);
    zoomList_->setInsertPolicy(QComboBox::NoInsert);
    zoomList_->setMaxVisibleItems(10);
    zoomList_->lineEdit()->setMaxLength(16);
    zoomList_->setStatusTip(QStringLiteral("Установите стандартный масштаб или введите свое значение"));
    zoomList_->setFixedWidth(du.x(72));
    // Its items never change; the default would measure them again at the first showing and lay
    // the whole toolbar out once more then.
    zoomList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const ZoomRow& row : kZoomRows) zoomList_->addItem(u(row.menuText), row.value);
    zoomPrompt_ = prompted("&Масштаб:", zoomList_);
    connect(zoomList_, &QComboBox::activated, this, [this](int row) { setZoom(zoomList_->itemData(row).toInt()); });
    connect(zoomList_->lineEdit(), &QLineEdit::editingFinished, this, [this] { zoomFromList(); });

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(separator);
    column->addWidget(canvas_, 1);
    setCentralWidget(central);
}

void PreviewWindow::buildStatusBar(const DialogUnits& du) {
    auto zone = [&](const char* name, int width) {
        auto* label = new QLabel(statusBar());
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Fixed both ways, as high as the bar makes its row: a new text then repaints the zone
        // alone instead of laying out and repainting the whole bar.
        label->setFixedSize(du.x(width), std::max(label->sizeHint().height(), statusBar()->fontMetrics().height()));
        statusBar()->addPermanentWidget(label);
        return label;
    };
    pageZone_ = zone("pageZone", 90);
    zoomZone_ = zone("zoomZone", 70);
}

namespace {

// A spin box repaints on setValue() and a label relayouts its parent on setText() even when the
// value is the one shown: set only what changed.
void setIfChanged(QSpinBox* box, int value) {
    if (box->value() != value) box->setValue(value);
}

void setIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

} // namespace

void PreviewWindow::refresh() {
    const bool several = state_.severalPages();
    viewMenu_->menuAction()->setEnabled(several);
    nextAction_->setEnabled(state_.canNext());
    previousAction_->setEnabled(state_.canPrevious());
    jumpAction_->setEnabled(several);
    screenAction_->setEnabled(state_.gridEditable());
    for (QAction* a : zoomActions_) markIfCurrent(a);

    pagePrompt_->setEnabled(several);
    pageSpin_->setEnabled(several);
    for (QWidget* w : {static_cast<QWidget*>(acrossPrompt_), static_cast<QWidget*>(acrossSpin_),
                       static_cast<QWidget*>(downPrompt_), static_cast<QWidget*>(downSpin_)})
        w->setEnabled(state_.gridEditable());
    {
        const QSignalBlocker page(pageSpin_), across(acrossSpin_), down(downSpin_), zoom(zoomList_);
        setIfChanged(pageSpin_, state_.currentPage());
        setIfChanged(acrossSpin_, state_.across());
        setIfChanged(downSpin_, state_.down());
        const int row = zoomList_->findData(state_.zoom());
        if (zoomList_->currentIndex() != row) zoomList_->setCurrentIndex(row);
        const QString zoomText = zoomMenuText(state_.zoom());
        if (zoomList_->currentText() != zoomText) zoomList_->setEditText(zoomText);
    }
    setIfChanged(pageZone_, state_.pageStatus());
    setIfChanged(zoomZone_, state_.zoomStatus());
    canvas_->relayout();
}

void PreviewWindow::goToPage(int page) {
    state_.goToPage(page);
    refresh();
}

// The order is fixed: the clicked page becomes current, the zoom changes, and refresh gives the
// scroll bars their new ranges. Only then can keepInView scroll, because the bars would clamp its
// values to the old ranges. Without around, the page stays and nothing is scrolled to a point.
void PreviewWindow::setZoom(int zoom, const PagePoint* around, QPoint viewportPos) {
    if (around) state_.goToPage(around->page);
    state_.setZoom(zoom);
    refresh();
    if (around) canvas_->keepInView(around->at, viewportPos);
}

void PreviewWindow::zoomFromList() {
    // "150%" gives 150 and "5000" is held at 1000, while letters or a zero give nothing.
    if (std::optional<int> zoom = zoomFromText(zoomList_->currentText())) setZoom(*zoom);
    else refresh(); // nothing a zoom can be read from: the list shows the zoom again
}

// A click toggles between two views: from the cells to the clicked page at window width, with the
// clicked point kept near the pointer, and from any other zoom back to the cells with that page
// among them.
void PreviewWindow::pageClicked(const PagePoint& point, QPoint viewportPos) {
    if (state_.inCells()) return setZoom(ZoomFitWidth, &point, viewportPos);
    state_.goToPage(point.page);
    setZoom(ZoomFitHeight);
}

void PreviewWindow::zoomMenuAt(const PagePoint& point, QPoint viewportPos, QPoint globalPos) {
    QMenu* menu = zoomMenu(this, false);
    QAction* chosen = menu->exec(globalPos);
    // The value is copied out first, since the chosen action belongs to the menu deleted next. A
    // dismissed menu returns null and changes nothing.
    const int zoom = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (chosen) setZoom(zoom, &point, viewportPos);
}

// Without a window manager to do it, nothing gives the keyboard back to the preview when one of
// its small windows closes.
void PreviewWindow::takeBackFocus() {
    activateWindow();
    raise();
}

void PreviewWindow::jumpToPage() {
    std::optional<int> page = askPageJump(this, state_.currentPage(), state_.pageCount());
    takeBackFocus();
    if (page && *page != state_.currentPage()) goToPage(*page);
    else refresh();
}

void PreviewWindow::changeScreen() {
    std::optional<PageGrid> grid = askPageGrid(this, {state_.across(), state_.down()}, state_.pageCount());
    takeBackFocus();
    // Closing the window without "OK" passes the counts already in use, so the pages start again
    // from 1 either way.
    state_.startGrid(grid ? grid->across : state_.across(), grid ? grid->down : state_.down());
    refresh();
}

void PreviewWindow::choosePages() {
    pagesToPrint_ = askPagesToPrint(services_, this, pagesToPrint_, state_.pageCount());
    takeBackFocus();
    refresh();
}

void PreviewWindow::print() {
    // Nothing is printed here. The flag is set before close, since closing ends the loop and run
    // then returns it to the caller.
    print_ = true;
    close();
}

bool PreviewWindow::ownsWidget(const QObject* object) const {
    // The application's filter sees every kind of object, so the type is checked before the cast.
    // A dialog or an open menu is a window of its own, so its keys are left to it.
    return object->isWidgetType() && static_cast<const QWidget*>(object)->window() == this;
}

bool PreviewWindow::handleKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Page keys on the numeric keypad carry this modifier and should count as plain ones.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // One stroke can arrive as ShortcutOverride and then as KeyPress; acting on the press alone
    // turns one page, not two.
    if (event->type() == QEvent::KeyPress && mods == Qt::NoModifier &&
        (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
        QAction* page = key->key() == Qt::Key_PageDown ? nextAction_ : previousAction_;
        // At the first or last page the key goes on to the control that has the focus.
        if (!page->isEnabled()) return false;
        page->trigger();
        return true;
    }
    if (mods != Qt::AltModifier) return false;
    // The window's prompts take their letters before the menu bar does ("&Масштаб:" and the
    // menu "&Масштаб" share one).
    const QChar letter = letterOf(key);
    for (QLabel* prompt : {pagePrompt_, acrossPrompt_, downPrompt_, zoomPrompt_}) {
        // A disabled prompt gives up its letter, which then falls through to the menu bar.
        if (!prompt->isEnabled() || !prompt->buddy() || mnemonicOf(prompt->text()) != letter) continue;
        // Qt first offers the stroke as ShortcutOverride. Accepting that makes it arrive again as
        // an ordinary KeyPress, and this second pass moves the focus.
        if (event->type() == QEvent::ShortcutOverride) event->accept(); // no menu or shortcut sees it
        else prompt->buddy()->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (keyEvent && ownsWidget(watched) && handleKey(event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

void PreviewWindow::showFocusStatus(QWidget* now) {
    // Null means no widget has the focus, for instance after switching to another program; the
    // last message stays.
    if (!now) return;
    // The preview's own controls and those of its small windows tell what they do in zone 1.
    QWidget* owner = now->window();
    if (owner->windowType() == Qt::Popup) return; // a menu tells its highlighted item instead
    if (owner != this && !(owner->parentWidget() && owner->parentWidget()->window() == this)) return;
    // Climbs from the focused widget to its window and takes the first tip found, so the line edit
    // inside the zoom list shows the list's tip.
    for (QWidget* w = now; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->statusTip().isEmpty()) return statusBar()->showMessage(w->statusTip());
    statusBar()->clearMessage();
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // loop_ is null outside run, so a close before or after it has no loop to end.
    if (loop_) loop_->quit();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a window on the screen watches the program's keys and focus.
    if (!focusWatch_) {
        qApp->installEventFilter(this);
        focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showFocusStatus(now); });
    }
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (event->spontaneous()) return; // minimised: still the program's window
    qApp->removeEventFilter(this);
    disconnect(focusWatch_);
    focusWatch_ = {};
}

PreviewOutcome PreviewWindow::run() {
    place();
    show();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    saveWindowPlacement(services_, kSection, this);
    if (QWidget* frame = parentWidget()) frame->activateWindow();
    return {print_, pagesToPrint_};
}

} // namespace dorv
