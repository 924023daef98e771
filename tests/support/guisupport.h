#pragma once
// Helpers for window tests.
#include <QString>

class QWidget;

namespace dorv::test {

// Types text one key event per character (QTest::keyClicks aborts on Cyrillic).
void typeText(QWidget* widget, const QString& text);

// The font substitutions start-up makes, so windows get the program's metrics.
void useProgramFonts();

// Saves widget's rendering as <name>.png into $DORVENKA_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget* widget, const QString& name);

} // namespace dorv::test
