#include "widgets/qtplacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "widgets/dialogunits.h"
#include "widgets/qtcp1251.h"
#include "widgets/services.h"

namespace dorv {
namespace {

// Rounds symmetrically, so a window left of or above the origin comes back where it was.
int unitsX(const DialogUnits& du, int px) { return px < 0 ? -du.toUnitsX(-px) : du.toUnitsX(px); }
int unitsY(const DialogUnits& du, int px) { return px < 0 ? -du.toUnitsY(-px) : du.toUnitsY(px); }
int pixelsX(const DialogUnits& du, int u) { return u < 0 ? -du.x(-u) : du.x(u); }
int pixelsY(const DialogUnits& du, int u) { return u < 0 ? -du.y(-u) : du.y(u); }

bool isFixed(const QWidget* w) { return w->minimumSize() == w->maximumSize(); }

QPoint originOf(const QWidget* origin) {
    if (origin) return origin->mapToGlobal(QPoint(0, 0));
    // The whole desktop counts from the primary screen, so a place on another screen comes back there.
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().topLeft() : QPoint(0, 0);
}

// Where a window may stand: the MDI area's visible part for a child, else the free part of every screen.
QList<QRect> areasFor(const QWidget* window) {
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window))
        return sub->mdiArea() ? QList<QRect>{sub->mdiArea()->viewport()->rect()} : QList<QRect>{};
    QList<QRect> areas;
    for (QScreen* s : QGuiApplication::screens()) areas << s->availableGeometry();
    return areas;
}

int distance(const QRect& area, const QPoint& p) {
    const int dx = std::max({area.left() - p.x(), 0, p.x() - area.right()});
    const int dy = std::max({area.top() - p.y(), 0, p.y() - area.bottom()});
    return dx + dy;
}

// A window whose title bar cannot be reached (hand-edited numbers, a screen no longer there) is
// moved into the nearest area: wholly when it fits, else with its top left corner inside.
QPoint reachablePlace(const QRect& window, int titleHeight, const QList<QRect>& areas) {
    const QRect title(window.topLeft(), QSize(window.width(), titleHeight));
    const int grip = std::min(window.width(), 40);
    for (const QRect& a : areas) {
        const QRect in = title.intersected(a);
        if (in.height() == titleHeight && in.width() >= grip) return window.topLeft();
    }
    if (areas.isEmpty()) return window.topLeft();
    const QRect* best = &areas.front();
    for (const QRect& a : areas)
        if (distance(a, window.center()) < distance(*best, window.center())) best = &a;
    const int x = std::max(best->left(), std::min(window.left(), best->right() + 1 - window.width()));
    const int y = std::max(best->top(), std::min(window.top(), best->bottom() + 1 - window.height()));
    return {x, y};
}

std::string section1251(const QString& section) { return toCp1251(section).value_or(std::string()); }

} // namespace

QtPlacementTarget::QtPlacementTarget(Services& services, QWidget* window) : window_(window), contents_(window) {
    QWidget* frame = services.mdi ? services.mdi->window() : nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        if (sub->widget()) contents_ = sub->widget();
        origin_ = nullptr; // a child's pos() is already relative to the MDI area
    } else if (window == frame || !services.mdi) {
        // The frame's size is that of its designed one, below the menu bar.
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
            contents_ = main->centralWidget();
        origin_ = nullptr;
    } else {
        origin_ = services.mdi->viewport();
    }
}

bool QtPlacementTarget::isMinimized() const { return window_->isMinimized(); }
bool QtPlacementTarget::isMaximized() const { return window_->isMaximized(); }
bool QtPlacementTarget::hasSizingBorder() const { return !isFixed(window_) && !isFixed(contents_); }

const DialogUnits& QtPlacementTarget::units() const {
    if (!units_) units_.emplace(contents_->font()); // an MDI child keeps its font on its contents
    return *units_;
}

PlacementRect QtPlacementTarget::normalGeometry() const {
    const DialogUnits& du = units();
    QPoint pos = window_->pos();
    if (window_->isWindow()) pos -= originOf(origin_);
    QSize size = contents_->size();
    return {unitsX(du, pos.x()), unitsY(du, pos.y()), unitsX(du, size.width()), unitsY(du, size.height())};
}

void QtPlacementTarget::setNormalGeometry(const PlacementRect& r, bool withSize) {
    const DialogUnits& du = units();
    bool wasMaximized = window_->isMaximized();
    if (wasMaximized) window_->showNormal();
    QPoint pos(pixelsX(du, r.x), pixelsY(du, r.y));
    if (window_->isWindow()) pos += originOf(origin_);
    window_->move(pos);
    if (withSize) {
        // The saved size is that of the contents; the window adds its frame around it.
        if (window_->layout()) window_->layout()->activate(); // contents laid out before the first show
        QSize extra = window_->size() - contents_->size();
        QSize want(std::max(0, pixelsX(du, r.width)), std::max(0, pixelsY(du, r.height)));
        window_->resize((want + extra).expandedTo(window_->minimumSize()));
    }
    // The title bar: the frame the window system adds, or a line of text where it has none yet.
    const int title = std::max(window_->geometry().top() - window_->frameGeometry().top(),
                               QFontMetrics(window_->font()).height());
    window_->move(reachablePlace(window_->frameGeometry(), title, areasFor(window_)));
    if (wasMaximized) window_->showMaximized();
}

void QtPlacementTarget::showMaximized() { window_->showMaximized(); }
void QtPlacementTarget::showNormal() { window_->showNormal(); }

void restoreWindowPlacement(Services& services, const QString& section, QWidget* window) {
    if (!services.ini || !window) return;
    QtPlacementTarget target(services, window);
    restorePlacement(*services.ini, section1251(section), target);
}

void saveWindowPlacement(Services& services, const QString& section, QWidget* window) {
    if (!services.ini || !window) return;
    QtPlacementTarget target(services, window);
    savePlacement(*services.ini, section1251(section), target);
}

} // namespace dorv
