#include <QApplication>

#include "app/ui/firstpaintexit.h"
#include "app/ui/startup.h"

int main(int, char** argv) {
    int code = 0;
    {
        // The program takes no arguments: Qt sees only the program's name, so none of its own options
        // (-reverse, -style, ...) changes the windows.
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        dorv::FirstPaintExit::installIfAsked(app);
        code = dorv::runProgram(app);
    }
    // The window system has closed down with the application object.
    return code;
}
