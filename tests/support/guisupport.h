#pragma once
// Helpers for window tests.
#include <QString>

class QMainWindow;
class QRect;
class QWidget;

namespace dorv {
struct Services;
}

namespace dorv::test {

// Types text one key event per character (QTest::keyClicks aborts on Cyrillic).
void typeText(QWidget* widget, const QString& text);

// The font substitutions start-up makes, so windows get the program's metrics.
void useProgramFonts();

// A stand-in frame: a main window in the program's font whose MDI area becomes services.mdi, shown
// at geometry. The caller owns it and waits for it to be exposed.
QMainWindow* openStandInFrame(Services& services, const QRect& geometry);

// Saves widget's rendering as <name>.png into $DORVENKA_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget* widget, const QString& name);

} // namespace dorv::test
