#pragma once
// A preview window built while the program waits for the user and never shown, for the next print
// run to take: building the window is most of what the user would otherwise wait for between
// "Печать" and the page on the screen. A shown window is never taken back (a window manager places
// a window shown again a title bar higher).
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QWidget;

namespace dorv {

struct Services;
class PreviewWindow;

class PreviewSpare : public QObject {
public:
    explicit PreviewSpare(Services& services);
    ~PreviewSpare() override;

    // Builds one, unless one is there, in small steps once the user has left the keyboard and the
    // mouse alone for a moment.
    void prepareWhenIdle();
    // The spare, made a window of the frame (as far as it was built); null when there is none.
    std::unique_ptr<PreviewWindow> take(QWidget* frame);
    bool ready() const; // built and prepared

    static constexpr int kIdleMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step();
    void stopWatching();

    Services& services_;
    QPointer<PreviewWindow> window_;
    bool prepared_ = false;
    QTimer idle_;
};

} // namespace dorv
