#include "app/ui/aboutwindow.h"

#include <QFrame>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "widgets/dialogunits.h"
#include "widgets/helpviewer.h"
#include "widgets/qtplacement.h"
#include "widgets/services.h"
#include "widgets/windowresources.h"

namespace dorv {

namespace {
constexpr int kWidth = 231, kHeight = 134; // dialog units inside the frame and the caption
} // namespace

AboutDialog::AboutDialog(Services& services, QWidget* frame, int timeoutMs)
    : QDialog(frame, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), services_(services), procedure_(services, task_.procedureName()), timeoutMs_(timeoutMs) {
    ensureWindowResources();
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("О программе..."));
    setHelpTopic(this, QStringLiteral("AboutWindow"));
    setFont(windowFont());
    // The frame and all it holds, not the help: that stands beside the program as a program of its own.
    setWindowModality(frame ? Qt::WindowModal : Qt::ApplicationModal);
    setBackgroundRole(QPalette::Button); // the dialog face
    setAutoFillBackground(true);
    DialogUnits du(font());
    setFixedSize(du.size(kWidth, kHeight));

    auto* emblem = new QLabel(this);
    emblem->setObjectName(QStringLiteral("emblem"));
    emblem->setGeometry(du.rect(8, 4, 95, 78));
    // Fitted to its place whatever the font makes of the dialog units.
    emblem->setPixmap(QPixmap(QStringLiteral(":/emblem.gif")).scaled(emblem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    emblem->setAlignment(Qt::AlignCenter);

    auto* credit1 = new QLabel(QStringLiteral("VornHaze Дорвенка " DORVENKA_VERSION), this);
    credit1->setGeometry(du.rect(140, 12, 87, 8));
    auto* credit2 = new QLabel(QStringLiteral("© VornHaze"), this);
    credit2->setGeometry(du.rect(140, 24, 65, 8));

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(du.rect(8, 84, 215, 4));

    auto* close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setGeometry(du.rect(178, 92, 45, 14));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    connect(&timer_, &QTimer::timeout, this, &QDialog::reject);
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Turning to another program leaves no window of this one active. Passing to another window
    // of the program (the help) does not count, nor the moment between two windows.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        QTimer::singleShot(100, this, [this] {
            if (isVisible() && !QApplication::activeWindow()) reject();
        });
}

void AboutDialog::run() {
    if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        QRect frameRect = frameGeometry();
        move(s->geometry().center() - QPoint(frameRect.width() / 2, frameRect.height() / 2));
    }
    // Placed before it is shown: moved once the window manager has framed it, its client area would go
    // where its frame was saved, a title bar higher each time.
    restoreWindowPlacement(services_, QStringLiteral("AboutWindow"), this);
    show();
    timer_.start(timeoutMs_);
    exec();
    timer_.stop();
    saveWindowPlacement(services_, QStringLiteral("AboutWindow"), this);
    task_.leaveProcedure();
    procedure_.end();
}

void AboutWindow(Services& services, QWidget* frame) {
    AboutDialog dialog(services, frame);
    dialog.run();
}

} // namespace dorv
