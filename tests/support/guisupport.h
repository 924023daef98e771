#pragma once
// Helpers for window tests.
#include <QString>

class QTimer;
class QWidget;

namespace dorv::test {

// Types text one key event per character (QTest::keyClicks aborts on Cyrillic).
void typeText(QWidget* widget, const QString& text);

// The font substitutions start-up makes, so windows get the program's metrics.
void useProgramFonts();

// What the next file window showed when it came up.
struct FileDialogSeen {
    bool shown = false;
    QString title, offered; // offered: the file it proposed, or its folder
};

// Answers the next file window (widgets/filedialog.h) that comes up while it lives: the file named,
// or Cancel for an empty one.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const QString& file);
    ~FileDialogAnswer();
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

    FileDialogSeen seen; // unset while none came

private:
    QTimer* timer_;
};

// Saves widget's rendering as <name>.png into $DORVENKA_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget* widget, const QString& name);

} // namespace dorv::test
