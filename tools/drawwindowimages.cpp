// Draws the splash texture and the About emblem kept in resources/images (the emblem is then
// turned into a GIF with ImageMagick: convert emblem.png emblem.gif). Not part of the build:
//   g++ -std=c++20 -fPIC tools/drawwindowimages.cpp $(pkg-config --cflags --libs Qt6Gui) && QT_QPA_PLATFORM=offscreen ./a.out
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Texture: 96x96 seamless tile of soft blue waves with grain.
    {
        const int n = 96;
        QImage img(n, n, QImage::Format_RGB32);
        QRandomGenerator rng(1251);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                double a = 2 * M_PI * x / n, b = 2 * M_PI * y / n;
                double v = 0.5 + 0.18 * std::sin(a + 2 * std::sin(b)) + 0.12 * std::cos(2 * b - a) + 0.06 * std::sin(3 * a + b);
                int g = int(rng.bounded(14)) - 7;
                int r = std::clamp(int(150 + 60 * v) + g, 0, 255);
                int gg = std::clamp(int(170 + 55 * v) + g, 0, 255);
                int bb = std::clamp(int(200 + 45 * v) + g, 0, 255);
                img.setPixel(x, y, qRgb(r, gg, bb));
            }
        img.save(QStringLiteral("splashtexture.jpg"), "JPG", 90);
    }
    // Emblem: a payment order sheet with a round stamp.
    {
        QImage img(144, 128, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 90), 2));
        p.setBrush(QColor(250, 250, 240));
        QPolygonF sheet({QPointF(20, 8), QPointF(104, 8), QPointF(124, 28), QPointF(124, 120), QPointF(20, 120)});
        p.drawPolygon(sheet);
        p.setBrush(QColor(220, 220, 205));
        p.drawPolygon(QPolygonF({QPointF(104, 8), QPointF(104, 28), QPointF(124, 28)}));
        p.setPen(QPen(QColor(90, 90, 120), 2));
        for (int i = 0; i < 7; ++i) {
            int y = 36 + i * 11;
            p.drawLine(30, y, i % 3 == 2 ? 80 : 112, y);
        }
        p.setPen(QPen(QColor(30, 60, 160), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(92, 92), 22, 22);
        p.setPen(QPen(QColor(30, 60, 160), 2));
        p.drawEllipse(QPointF(92, 92), 15, 15);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(70, 70, 44, 44), Qt::AlignCenter, QStringLiteral("Д"));
        p.end();
        img.save(QStringLiteral("emblem.png"));
    }
}
