#pragma once
// Helpers for window tests.
#include <QString>

class QWidget;

namespace dorv::test {

// Types text one key event per character (QTest::keyClicks aborts on Cyrillic).
void typeText(QWidget* widget, const QString& text);

} // namespace dorv::test
