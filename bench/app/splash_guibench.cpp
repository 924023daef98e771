// The splash's painting: its showing (made, shown and painted; the first in the process apart, as
// at start-up, where it loads the splash's own fonts and picture) and a repaint of the shown splash, against the floor: a bare window of the same size
// drawing one prepared image of the same splash.
//   splash_guibench [rounds]
// Under callgrind, compare the inclusive counts of splashShowing, splashRepaint and bareRepaint.
// Without a display it runs on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ui/splashwindow.h"
#include "widgets/dialogunits.h"
#include "widgets/services.h"

namespace {

using namespace dorv;

// The floor of a repaint: the same pixels drawn from one image.
class BareWindow : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::FramelessWindowHint) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void setImage(const QPixmap& image) {
        image_ = image;
        setFixedSize(image.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, image_); }

private:
    QPixmap image_;
};

// Counts the paints of the splashes, so that a showing waits for its first.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<SplashWindow*>(watched)) ++paints;
        return false;
    }
};
PaintCount* splashPaints = nullptr;

void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Out of line, so that callgrind counts each by itself.
[[gnu::noinline]] double splashShowing(Services& services, QPointer<SplashWindow>& splash) {
    QElapsedTimer clock;
    clock.start();
    splash = new SplashWindow(services, nullptr, 600000);
    splash->start();
    const int before = splashPaints->paints;
    while (splashPaints->paints == before) QApplication::processEvents();
    return clock.nsecsElapsed() / 1000.0;
}

[[gnu::noinline]] double splashRepaint(QWidget& w) {
    QElapsedTimer clock;
    clock.start();
    w.repaint();
    return clock.nsecsElapsed() / 1000.0;
}

[[gnu::noinline]] double bareRepaint(QWidget& w) { return splashRepaint(w); }

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Services services;
    PaintCount paints;
    splashPaints = &paints;
    app.installEventFilter(&paints);

    // The frame is on the screen before its splash: its texts have loaded the font database and the
    // program's font. Shown first, too, as a window shown after the splash would take its focus.
    QLabel frame(QStringLiteral("Список Дорвенок"));
    frame.setFont(windowFont());
    frame.show();
    BareWindow bare;
    bare.show();
    settle();
    QPointer<SplashWindow> splash;
    const double first = splashShowing(services, splash);
    bare.setImage(splash->grab());
    settle();
    std::vector<double> repaint, floor, showing;
    for (int i = 0; i < 100 * rounds; ++i) {
        repaint.push_back(splashRepaint(*splash));
        floor.push_back(bareRepaint(bare));
    }
    for (int i = 0; i < 10 * rounds; ++i) {
        splash->close();
        settle();
        showing.push_back(splashShowing(services, splash));
    }
    std::printf("splash %dx%d, microseconds\n", splash->width(), splash->height());
    std::printf("  first showing in the process: %8.0f\n", first);
    std::printf("  later showings (median):      %8.0f\n", median(showing));
    std::printf("  repaint (median):             %8.0f   bare window %6.0f   ratio %.2f\n", median(repaint), median(floor),
                median(repaint) / median(floor));
    splash->close();
    return 0;
}
