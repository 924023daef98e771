#include "support/guisupport.h"

#include <QDir>
#include <QFont>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace dorv::test {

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
