#include "widgets/tabsheet.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionTab>
#include <QTabBar>
#include <vector>

namespace dorv {

// The picture is the row as the window's own paint left it: the background of the sheet's parent,
// the sheet's pane under the tabs, the tabs; taken from the window's buffer right after a paint of
// the whole row, before anything lying over it is drawn. It serves while nothing the tabs show
// differs; otherwise the row is drawn as Qt draws it. The sheet must lie lowest in a parent that
// fills its own background.
class TabSheet::Row : public QTabBar {
public:
    explicit Row(QWidget* parent) : QTabBar(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        Look now = look();
        QImage* screen = windowBuffer();
        {
            QPainter p(this);
            // Only a paint into the window's buffer: a picture of the window (grab, render) is drawn afresh.
            if (!screen || p.paintEngine()->paintDevice() != screen) screen = nullptr;
            else if (!picture_.isNull() && now == look_) {
                p.drawPixmap(0, 0, picture_);
                return;
            }
        }
        QTabBar::paintEvent(e);
        picture_ = QPixmap();
        if (!screen || !(QRegion(rect()) - e->region()).isEmpty()) return;
        const qreal ratio = devicePixelRatioF();
        const QRect inWindow(mapTo(window(), QPoint()) * ratio, size() * ratio);
        if (!screen->rect().contains(inWindow)) return;
        picture_ = QPixmap::fromImage(screen->copy(inWindow));
        picture_.setDevicePixelRatio(ratio);
        look_ = std::move(now);
    }

private:
    // The raster buffer this window paints into, if it is one.
    QImage* windowBuffer() const {
        QBackingStore* store = window()->backingStore();
        QWidget* sheet = parentWidget();
        QWidget* behind = sheet ? sheet->parentWidget() : nullptr;
        if (!store || !behind || !behind->autoFillBackground()) return nullptr;
        QPaintDevice* device = store->paintDevice();
        return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    }

    struct Tab {
        int state = 0, position = 0, selectedPosition = 0, shape = 0, features = 0;
        QRect rect;
        QString text;
        qint64 icon = 0;
        bool operator==(const Tab&) const = default;
    };
    // All the row's pixels depend on.
    struct Look {
        QSize size, sheetSize;
        QPoint inWindow;
        qreal ratio = 0;
        const QStyle* style = nullptr;
        qint64 palette = 0, sheetPalette = 0, behindPalette = 0;
        int behindGroup = 0;
        QString font;
        std::vector<Tab> tabs;
        bool operator==(const Look&) const = default;
    };
    Look look() const {
        const QWidget* sheet = parentWidget();
        const QWidget* behind = sheet ? sheet->parentWidget() : nullptr;
        if (!behind) return {};
        Look l{size(), sheet->size(), mapTo(window(), QPoint()), devicePixelRatioF(), style(),
               palette().cacheKey(), sheet->palette().cacheKey(), behind->palette().cacheKey(),
               static_cast<int>(behind->palette().currentColorGroup()), font().key(), {}};
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab o;
            initStyleOption(&o, i);
            l.tabs.push_back({static_cast<int>(o.state), static_cast<int>(o.position), static_cast<int>(o.selectedPosition),
                              static_cast<int>(o.shape), static_cast<int>(o.features), o.rect, o.text, o.icon.cacheKey()});
        }
        return l;
    }

    QPixmap picture_;
    Look look_;
};

TabSheet::TabSheet(QWidget* parent) : QTabWidget(parent) {
    // As Qt's own tab widget sets up the row it makes: the pane draws the line under the tabs.
    auto* row = new Row(this);
    row->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    row->setDrawBase(false);
    setTabBar(row);
}

} // namespace dorv
