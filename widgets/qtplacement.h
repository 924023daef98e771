#pragma once
// The window position rule applied to real windows. Positions and sizes are in dialog units of the
// window's font: the frame (the window holding services.mdi) relative to its screen, every other
// top-level window relative to the frame's client area, an MDI child relative to the MDI area.
// A window has a sizing border unless it has a fixed size.
#include <QString>
#include <optional>

#include "base/windowplacement.h"
#include "widgets/dialogunits.h"

class QWidget;

namespace dorv {

struct Services;

void restoreWindowPlacement(Services& services, const QString& section, QWidget* window);
void saveWindowPlacement(Services& services, const QString& section, QWidget* window);

// The adapter the two functions use; window is a top-level widget or a QMdiSubWindow.
class QtPlacementTarget : public PlacementTarget {
public:
    QtPlacementTarget(Services& services, QWidget* window);

    bool isMinimized() const override;
    bool isMaximized() const override;
    bool hasSizingBorder() const override;
    PlacementRect normalGeometry() const override;
    void setNormalGeometry(const PlacementRect& r, bool withSize) override;
    void showMaximized() override;
    void showNormal() override;

private:
    const DialogUnits& units() const;

    QWidget* window_;
    QWidget* contents_; // whose size counts: the MDI child's widget, a main window's central widget, else the window
    QWidget* origin_;   // relative to its top left; nullptr for the screen
    mutable std::optional<DialogUnits> units_; // measured once: a restore asks several times
};

} // namespace dorv
