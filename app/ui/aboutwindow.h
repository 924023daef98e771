#pragma once
// "О программе...": blocks the frame and every window in it while open; closes on its button, on
// Escape, after 20 s, or when the program loses the focus; remembers its position ("AboutWindow").
#include <QDialog>
#include <QTimer>

#include "data/task.h"
#include "widgets/procedurescope.h"

namespace dorv {

struct Services;

// Returns when the window has closed.
void AboutWindow(Services& services, QWidget* frame);

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(Services& services, QWidget* frame, int timeoutMs = 20000);
    ~AboutDialog() override;

    // Opens, restores the position, runs until closed, saves the position.
    void run();

protected:
    void changeEvent(QEvent* event) override;

private:
    Services& services_;
    Task task_{"AboutWindow"};
    ProcedureScope procedure_;
    QTimer timer_;
    int timeoutMs_;
};

} // namespace dorv
