#include "support/guisupport.h"

#include <QTest>
#include <QWidget>

namespace dorv::test {

void typeText(QWidget* widget, const QString& text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace dorv::test
