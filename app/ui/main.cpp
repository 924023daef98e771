#include <QApplication>

#include "app/ui/startup.h"

int main(int argc, char** argv) {
    int code = 0;
    {
        QApplication app(argc, argv);
        code = dorv::runProgram(app);
    }
    // The window system has closed down with the application object.
    return code;
}
