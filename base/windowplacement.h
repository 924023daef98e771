#pragma once
// The rule by which every window restores its position from the settings file when it opens and
// saves it when it closes ("Maximize", "XPos", "YPos", "Height", "Width").
#include <string_view>

namespace dorv {

class IniFile;

// Dialog units; the frame relative to the screen, every other window to the frame's client area.
struct PlacementRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PlacementRect&) const = default;
};

// A window as the rule sees it.
class PlacementTarget {
public:
    virtual ~PlacementTarget() = default;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool hasSizingBorder() const = 0;
    // The position and size of the window in its normal (not maximised) state.
    virtual PlacementRect normalGeometry() const = 0;
    // Sets the normal position, and the size too when withSize.
    virtual void setNormalGeometry(const PlacementRect& r, bool withSize) = 0;
    virtual void showMaximized() = 0;
    virtual void showNormal() = 0;
};

void restorePlacement(const IniFile& ini, std::string_view section, PlacementTarget& window);
void savePlacement(IniFile& ini, std::string_view section, const PlacementTarget& window);

} // namespace dorv
