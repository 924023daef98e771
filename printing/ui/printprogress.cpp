/*
 * Builds a small fixed-size dialog that shows a run's progress and lets the user cancel it. The
 * caller drives it through the percentage and first-line setters; the button merely rejects the
 * dialog, so stopping the work is up to whoever listens for that.
 */
#include "printing/ui/printprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "widgets/dialogunits.h"

namespace dorv {

PrintProgressWindow::PrintProgressWindow(QWidget* frame)
    : QDialog(frame, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("PrintDorv"));
    setWindowTitle(QStringLiteral("Подготовка отчета..."));
    setFont(windowFont());
    // The sizes below scale with the font, so it must be set before the units are taken from it.
    DialogUnits du(font());
    setFixedSize(du.size(142, 59));

    line1_ = new QLabel(this);
    line1_->setObjectName(QStringLiteral("line1"));
    line1_->setGeometry(du.rect(0, 3, 141, 10));
    line1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("bar"));
    bar_->setGeometry(du.rect(15, 15, 111, 12));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);

    line2_ = new QLabel(this);
    line2_->setObjectName(QStringLiteral("line2"));
    line2_->setGeometry(du.rect(0, 30, 141, 10));
    line2_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    cancel_ = new QPushButton(QStringLiteral("&Отменить"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setGeometry(du.rect(45, 42, 50, 15));
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setPercentage(0);
}

// Moves the bar and writes the same number as text: 42 reads "42% выполнено". The bar's range is 0
// to 100.
void PrintProgressWindow::setPercentage(int percent) {
    bar_->setValue(percent);
    line2_->setText(QString::number(percent) + QStringLiteral("% выполнено"));
    // The run works inside timer events: show the new value at once.
    bar_->repaint();
    line2_->repaint();
}

void PrintProgressWindow::setFirstLine(const QString& text) { line1_->setText(text); }

} // namespace dorv
