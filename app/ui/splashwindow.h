#pragma once
// The greeting shown over the frame when it opens: closes itself after 4 s, on a mouse click, when it
// loses the focus, or when the frame calls close(). A key typed while it has the focus is meant for the
// frame: the splash closes and hands it on. It deletes itself when closed.
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "data/task.h"
#include "widgets/procedurescope.h"

namespace dorv {

struct Services;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow(Services& services, QWidget* frame, int timeoutMs = 4000);
    ~SplashWindow() override;

    // Shows the window centred over the frame's client area, in front, with the focus.
    void start();

    const Task& task() const { return task_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap composeFace() const; // the whole window as it is painted

    Services& services_;
    QWidget* frame_;
    Task task_{"SplashWindow"};
    ProcedureScope procedure_;
    QTimer timer_;
    bool wasActive_ = false;
    QPixmap face_;
};

SplashWindow* startSplashWindow(Services& services, QWidget* frame);

} // namespace dorv
