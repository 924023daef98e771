#pragma once
// Keeps the frame, and every list and form inside it, from taking input while a window that is
// modal to the whole program is open. Counted on the frame itself, so windows may nest: only the
// last one to close enables the frame again.
#include <QPointer>
#include <QWidget>

namespace dorv {

class ProgramModal {
public:
    explicit ProgramModal(QWidget* frame);
    ~ProgramModal();
    ProgramModal(const ProgramModal&) = delete;
    ProgramModal& operator=(const ProgramModal&) = delete;

    // How many such windows hold the frame now.
    static int depth(const QWidget* frame);

private:
    QPointer<QWidget> frame_; // the frame may go first when the program ends
};

} // namespace dorv
