#include "support/guisupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QFont>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace dorv::test {

void typeText(QWidget* widget, const QString& text) {
    // The character travels as the event's text, so no key code is needed.
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void useProgramFonts() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

FileDialogAnswer::FileDialogAnswer(const QString& file) : timer_(new QTimer) {
    // Looked for until it is up: other events may come first.
    timer_->setInterval(10);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this, file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer_->stop();
        seen = {true, dialog->windowTitle(), dialog->selectedFiles().value(0)};
        if (file.isEmpty()) return dialog->reject();
        dialog->selectFile(file);
        // selectFile leaves the name entry alone while it has the focus; the user would type there.
        if (auto* entry = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) entry->setText(file);
        static_cast<QDialog*>(dialog)->accept(); // its own accept(), which takes the name typed
    });
    timer_->start();
}

FileDialogAnswer::~FileDialogAnswer() { delete timer_; }

void saveScreenshot(QWidget* widget, const QString& name) {
    QString dir = qEnvironmentVariable("DORVENKA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget) return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace dorv::test
