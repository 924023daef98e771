// The baseline of startup_guibench: a bare Qt main window in a program of its own, linking Qt Widgets
// and nothing of this project, so it pays for no library that it does not use.
//   startup_barewindow [--text | --font]
// --text adds one menu title (the font set-up any window with text pays); --font shows that title in
// the program's font, substituted as the program does. Writes "shown <peak KiB>" once its window
// is on the screen, then quits. With DORVENKA_EXIT_AFTER_PAINT set it ends after its window's first
// paint instead, as the program does, and writes nothing.
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include "app/ui/firstpaintexit.h"
#include "startupprobe.h"

int main(int argc, char** argv) {
    const bool font = argc > 1 && std::strcmp(argv[1], "--font") == 0;
    const bool text = font || (argc > 1 && std::strcmp(argv[1], "--text") == 0);
    const bool untilPainted = std::getenv("DORVENKA_EXIT_AFTER_PAINT") != nullptr;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    dorv::FirstPaintExit::installIfAsked(app);
    ShownProbe probe("shown");
    if (!untilPainted) app.installEventFilter(&probe);
    if (font) {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    }
    QMainWindow window;
    if (text) window.menuBar()->addMenu(QStringLiteral("&Файл"));
    window.resize(641, 465);
    window.show();
    // Closed at once it might never be painted.
    if (!untilPainted) QTimer::singleShot(0, &window, [&] { window.close(); });
    return app.exec();
}
