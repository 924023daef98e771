/*
 * Greets the user with a borderless window whose face is composed into one image and then only
 * blitted. start() picks the place, shows the window and starts the timer. The timer, a click, a
 * lost activation and a key all end in close(), so closeEvent() is the one place where the timer,
 * the task and the procedure are ended; deletion follows by attribute. Keys are caught by a filter
 * on the application and sent again to the frame from the event loop, after the splash has closed.
 */
#include "app/ui/splashwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/services.h"
#include "widgets/windowresources.h"

namespace dorv {
namespace {

constexpr int kWidth = 238, kHeight = 97; // dialog units inside the border
constexpr int kBorder = 1;                // pixels

QFont arial(int pointSize, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pointSize);
    f.setBold(bold);
    // Its own glyphs cover every text here: looking up fallback fonts for each would cost more than
    // composing the whole splash.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

} // namespace

// procedure_ takes its name from task_, so task_ must stay declared before it in the class:
// members are built in the order of declaration.
SplashWindow::SplashWindow(Services& services, QWidget* frame, int timeoutMs)
    : QWidget(frame, Qt::Dialog | Qt::FramelessWindowHint), services_(services), frame_(frame), procedure_(services, task_.procedureName()) {
    ensureWindowResources();
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent); // its face covers every pixel
    setObjectName(QStringLiteral("SplashWindow"));
    setHelpTopic(this, QStringLiteral("SplashWindow"));
    setFont(windowFont());
    setFocusPolicy(Qt::StrongFocus);
    // The font must be set by now, because the size is derived from it; composeFace() converts its
    // rectangles with the same font, so the two agree.
    DialogUnits du(font());
    setFixedSize(du.x(kWidth) + 2 * kBorder, du.y(kHeight) + 2 * kBorder);
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    timer_.setInterval(timeoutMs);
    connect(&timer_, &QTimer::timeout, this, &QWidget::close);
    // Ahead of the program's other key handling (the Alt letters), which would see the splash as the
    // window the key is for.
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow() = default;

// The MDI area is preferred, then the frame, then the primary screen. The viewport's corner is
// mapped to global coordinates because a top-level window is moved in those.
void SplashWindow::start() {
    QRect over;
    if (services_.mdi) {
        QWidget* client = services_.mdi->viewport();
        over = QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
    } else if (frame_) {
        over = frame_->geometry();
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        over = s->geometry();
    }
    // A client area at (100, 200) sized 800 x 600 has its centre at (499, 499), so a splash of 400
    // x 200 goes to (299, 399).
    move(over.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    setFocus();
    timer_.start();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    // Composed once: laying out its texts in their fonts costs many times drawing one image.
    if (face_.isNull() || face_.devicePixelRatio() != devicePixelRatioF()) face_ = composeFace();
    QPainter(this).drawPixmap(0, 0, face_);
}

// The image is sized in device pixels but painted in logical ones: at a ratio of 1.5, a window of
// 400 x 200 gets 600 x 300 pixels.
QPixmap SplashWindow::composeFace() const {
    QPixmap face(size() * devicePixelRatioF());
    face.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&face);
    const QPalette& pal = palette();
    p.setPen(pal.color(QPalette::Dark));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without the
    // adjustment its right and bottom edges would fall outside the image.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.translate(kBorder, kBorder);
    DialogUnits du(font());
    QRect inside(0, 0, du.x(kWidth), du.y(kHeight));
    // The clip keeps the tiles off the border, and also the texts, which are drawn without
    // clipping to their own rectangles.
    p.setClipRect(inside);
    p.drawTiledPixmap(inside, QPixmap(QStringLiteral(":/wizBck05.jpg")));

    // "Active caption" and "caption text" of the Windows scheme are the selection colours here.
    const QColor caption = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor captionText = pal.color(QPalette::Active, QPalette::HighlightedText);
    p.fillRect(du.rect(4, 4, 162, 42), caption);
    p.fillRect(du.rect(4, 4, 61, 15), pal.color(QPalette::Active, QPalette::WindowText));

    auto text = [&](const QRect& r, const QFont& f, const QColor& c, const QString& s) {
        p.setFont(f);
        p.setPen(c);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
    };
    QFont credit = arial(font().pointSize(), false);
    QRect first = du.rect(8, 6, 0, 11);
    // The width of 0 above is replaced by the measured width of the text.
    first.setWidth(QFontMetrics(credit).horizontalAdvance(QStringLiteral("© VornHaze")) + 1);
    text(first, credit, QColor(0, 255, 255), QStringLiteral("© VornHaze"));
    text(du.rect(28, 20, 132, 26), arial(26, true), captionText, QStringLiteral("VornHaze"));
    text(du.rect(85, 46, 149, 27), arial(26, true), caption, QStringLiteral("Дорвенка"));
    text(du.rect(122, 73, 112, 10), font(), caption, QStringLiteral("Платёжные поручения"));
    text(du.rect(122, 83, 112, 10), font(), caption, QStringLiteral("Версия " DORVENKA_VERSION));
    return face;
}

void SplashWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) close();
}

// Qt reports the second press of a double click as this event, not as another mouse press.
void SplashWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) close();
}

void SplashWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) face_ = QPixmap();
    if (event->type() == QEvent::ActivationChange) {
        // Only a splash that has been active can lose activation; an activation change arriving
        // before that must not close it.
        if (isActiveWindow()) wasActive_ = true;
        else if (wasActive_ && isVisible()) close();
    }
    QWidget::changeEvent(event);
}

// Deletion on close is deferred, so the task and the procedure are ended here and do not wait for
// the destructor.
void SplashWindow::closeEvent(QCloseEvent* event) {
    timer_.stop();
    task_.leaveProcedure();
    procedure_.end();
    event->accept();
}

// Being installed on the application, this sees events for its other objects too; returning false
// lets them pass untouched.
bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    // Seen first on its way in, at the window, where the program's other filters would take it.
    const bool mine = (windowHandle() && watched == windowHandle()) ||
                      (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this);
    if (!mine) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt pressed on its way to Alt+letter closes nothing yet.
    switch (key->key()) {
    case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Meta:
    case Qt::Key_unknown:
        return false;
    default: break;
    }
    // An accepted override tells Qt not to try the key as a shortcut. It then arrives as a
    // KeyPress, which does the closing below.
    if (type == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    // The key's data are copied because the event no longer exists when the posted function runs.
    const int code = key->key();
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const QString text = key->text();
    QPointer<QWidget> frame = frame_;
    close();
    // Waiting for the event loop lets the close finish before the frame is activated. The frame
    // may be destroyed meanwhile, hence the guarded pointer.
    QTimer::singleShot(0, frame, [frame, code, modifiers, text] {
        if (!frame) return;
        frame->activateWindow();
        // The key goes to the widget that last had the focus inside the frame, or to the frame
        // itself when there is none.
        QWidget* target = frame->focusWidget() ? frame->focusWidget() : frame.data();
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(target, &press);
    });
    return true;
}

// The splash deletes itself once closed, so a caller that keeps the result needs a guarded
// pointer.
SplashWindow* startSplashWindow(Services& services, QWidget* frame) {
    auto* splash = new SplashWindow(services, frame);
    splash->start();
    return splash;
}

} // namespace dorv
