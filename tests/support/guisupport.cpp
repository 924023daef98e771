#include "support/guisupport.h"

#include <QDir>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "widgets/dialogunits.h"
#include "widgets/services.h"

namespace dorv::test {

QMainWindow* openStandInFrame(Services& services, const QRect& geometry) {
    auto* frame = new QMainWindow;
    frame->setFont(windowFont());
    services.mdi = new QMdiArea;
    frame->setCentralWidget(services.mdi);
    frame->setGeometry(geometry);
    frame->show();
    return frame;
}

void typeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void useProgramFonts() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

void saveScreenshot(QWidget* widget, const QString& name) {
    QString dir = qEnvironmentVariable("DORVENKA_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget) return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace dorv::test
