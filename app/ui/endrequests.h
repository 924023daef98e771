#pragma once
// The system asking the program to end (the session logging out, the computer shutting down, Ctrl+C in
// the terminal that started it): the frame closes as "Вы&ход" closes it, so the payer details and the
// saved filters are written as at any other end. A second request ends the program at once.
#include <QObject>

class QSocketNotifier;

namespace dorv {

class EndRequests : public QObject {
public:
    EndRequests();
    ~EndRequests() override; // the system's own handling back

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace dorv
