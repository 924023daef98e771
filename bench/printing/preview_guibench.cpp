// Changing page or zoom in a preview of 100 pages, measured in one run against two baselines at the
// same size and place: painting the page alone into an image, and a bare scroll area repainting it
// with the same scroll bars.
//   preview_guibench [rounds]      prints the figures and the ratios (goal: at most 1.5)
// The page is a stand-in as busy as the printed order: some 60 texts, 40 lines and 10 boxes. Without
// a display it runs on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <utility>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "printing/ui/previewcanvas.h"
#include "printing/ui/previewwindow.h"
#include "widgets/services.h"

namespace {

using namespace dorv;

const QSizeF kSheet(210 / 25.4 * 25, 297 / 25.4 * 25); // A4 in layout units

// Draws the stand-in page in layout units mapped onto target, as the print renderer does.
void paintPage(QPainter& p, int index, const QRectF& target) {
    const double sx = target.width() / kSheet.width(), sy = target.height() / kSheet.height();
    auto at = [&](double x, double y) { return QPointF(target.x() + x * sx, target.y() + y * sy); };
    p.fillRect(target, Qt::white);
    p.setPen(QPen(Qt::black, 0));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, qRound(4 * sy)));
    p.setFont(font);
    for (int i = 0; i < 40; ++i) p.drawLine(at(12, 20 + i * 6), at(190, 20 + i * 6));
    for (int i = 0; i < 10; ++i) p.drawRect(QRectF(at(12 + i * 17, 270), at(27 + i * 17, 280)));
    for (int i = 0; i < 60; ++i)
        p.drawText(at(14 + (i % 3) * 60, 24 + (i / 3) * 12),
                   QStringLiteral("Поле %1 страницы %2: ИНН 7701234567").arg(i).arg(index + 1));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds of painting the current page alone, as the preview shows it, into a fresh image.
double pagePaintUs(PreviewWindow& window) {
    PreviewCanvas* canvas = window.findChild<PreviewCanvas*>();
    const QRect page = canvas->pageRect(window.state().currentPage());
    QImage image(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    clock.start();
    QPainter painter(&image);
    painter.setClipRect(page & image.rect());
    paintPage(painter, window.state().currentPage() - 1, page);
    painter.end();
    return clock.nsecsElapsed() / 1000.0;
}

// The best a bare scroll area can do for the same result: grey around the page, the page, the
// scroll bars the zoom needs, repainting the page's place alone when only the page changes.
class BareView : public QAbstractScrollArea {
public:
    QRect page;
    int index = 0;

    void follow(const PreviewCanvas& canvas, int current, bool samePlace) {
        index = current - 1;
        page = canvas.pageRect(current);
        setHorizontalScrollBarPolicy(canvas.horizontalScrollBarPolicy());
        setVerticalScrollBarPolicy(canvas.verticalScrollBarPolicy());
        for (auto [mine, theirs] : {std::pair{horizontalScrollBar(), canvas.horizontalScrollBar()},
                                    std::pair{verticalScrollBar(), canvas.verticalScrollBar()}}) {
            mine->setPageStep(theirs->pageStep());
            mine->setRange(theirs->minimum(), theirs->maximum());
            mine->setValue(theirs->value());
        }
        if (samePlace) viewport()->update(page);
        else viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        for (const QRect& r : event->region() - page) p.fillRect(r, QColor(128, 128, 128));
        p.setClipRect(page & event->rect());
        paintPage(p, index, page);
    }
};

// Microseconds of the bare view showing the current page as the preview does.
double bareUs(BareView& bare, PreviewWindow& window, bool samePlace) {
    QElapsedTimer clock;
    clock.start();
    bare.follow(*window.findChild<PreviewCanvas*>(), window.state().currentPage(), samePlace);
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1000.0;
}

// Microseconds from the command to the window repainted.
double changeUs(QAction* command) {
    QElapsedTimer clock;
    clock.start();
    command->trigger();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    Services services;
    PreviewPages pages{100, kSheet, paintPage};
    PreviewWindow window(services, nullptr, pages);
    window.resize(900, 700);
    window.show();
    BareView bare;
    bare.setFrameShape(QFrame::NoFrame);
    bare.resize(window.findChild<PreviewCanvas*>()->size());
    bare.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    auto* next = window.findChild<QAction*>(QStringLiteral("actionNext"));
    auto* previous = window.findChild<QAction*>(QStringLiteral("actionPrevious"));
    // Through all the pages and back, fitted to the height and to the width.
    std::vector<double> pageChange[2], pageAlone[2], pageBare[2];
    for (int fit = 0; fit < 2; ++fit) {
        window.findChild<QAction*>(QStringLiteral("actionZoom%1").arg(fit))->trigger();
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < 99; ++i) {
                pageChange[fit].push_back(changeUs(r % 2 ? previous : next));
                pageAlone[fit].push_back(pagePaintUs(window));
                pageBare[fit].push_back(bareUs(bare, window, true));
            }
    }

    // The zoom rows in turn; each change is compared with one page painted at the zoom it came to.
    std::vector<double> zoomChange[7], zoomAlone[7], zoomBare[7];
    for (int r = 0; r < rounds * 15; ++r)
        for (int row = 0; row < 7; ++row) {
            zoomChange[row].push_back(changeUs(window.findChild<QAction*>(QStringLiteral("actionZoom%1").arg(row))));
            zoomAlone[row].push_back(pagePaintUs(window));
            zoomBare[row].push_back(bareUs(bare, window, false));
        }

    std::printf("preview of 100 pages, window %dx%d, medians in microseconds\n", window.width(), window.height());
    std::printf("%-20s %8s %11s %6s %12s %6s\n", "change", "preview", "page alone", "ratio", "bare view", "ratio");
    auto line = [](const char* what, const std::vector<double>& change, const std::vector<double>& alone,
                   const std::vector<double>& bareWidget) {
        const double c = median(change), a = median(alone), b = median(bareWidget);
        std::printf("%-20s %8.0f %11.0f %6.2f %12.0f %6.2f\n", what, c, a, c / a, b, c / b);
    };
    line("page, fit height", pageChange[0], pageAlone[0], pageBare[0]);
    line("page, fit width", pageChange[1], pageAlone[1], pageBare[1]);
    const char* rows[] = {"to fit height", "to fit width", "to 50%", "to 75%", "to 100%", "to 200%", "to 300%"};
    for (int row = 0; row < 7; ++row) line(rows[row], zoomChange[row], zoomAlone[row], zoomBare[row]);
    return 0;
}
