#include "printing/ui/previewspare.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>

#include "printing/ui/previewwindow.h"
#include "widgets/services.h"

namespace dorv {

PreviewSpare::PreviewSpare(Services& services) : services_(services) {
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleMs);
    connect(&idle_, &QTimer::timeout, this, [this] { step(); });
}

PreviewSpare::~PreviewSpare() {
    stopWatching();
    delete window_.data();
}

void PreviewSpare::prepareWhenIdle() {
    if (window_ && prepared_) return;
    qApp->installEventFilter(this);
    idle_.start();
}

void PreviewSpare::stopWatching() {
    qApp->removeEventFilter(this);
    idle_.stop();
}

// Each step is a few milliseconds: the window first, then what its first showing would do.
void PreviewSpare::step() {
    if (!window_) {
        // No parent until taken: disabling the frame for another program-modal window would
        // disable its hidden child windows too, and a spare disabled so would open taking no input.
        window_ = new PreviewWindow(services_, nullptr);
        if (services_.mdi) window_->setWindowIcon(services_.mdi->window()->windowIcon());
        prepared_ = false;
        idle_.start();
        return;
    }
    window_->prepare();
    prepared_ = true;
    stopWatching();
}

bool PreviewSpare::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        idle_.start(); // the user is busy: wait again
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool PreviewSpare::ready() const { return window_ && prepared_; }

std::unique_ptr<PreviewWindow> PreviewSpare::take(QWidget* frame) {
    stopWatching();
    std::unique_ptr<PreviewWindow> taken(window_.data());
    window_ = nullptr;
    // Made the frame's window now, under the frame already disabled for the print run: a window
    // given a disabled parent stays enabled.
    // Placed again when shown (PreviewWindow::run): only what the settings changed since costs then.
    if (taken) taken->setParent(frame, taken->windowFlags());
    return taken;
}

} // namespace dorv
