#pragma once
// The print run's progress window "Подготовка отчета...": two centred text lines, the bar and
// "&Отменить", the default button, which cancels the run.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dorv {

class PrintProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintProgressWindow(QWidget* frame);

    void setPercentage(int percent);
    void setFirstLine(const QString& text);
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* line1_;
    QProgressBar* bar_;
    QLabel* line2_;
    QPushButton* cancel_;
};

} // namespace dorv
