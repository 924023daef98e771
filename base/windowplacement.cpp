/*
 * Carries a window's place between the settings file and the window, through the PlacementTarget
 * interface. Saving writes the maximised state and, for a window in its normal state, the position
 * and perhaps the size. Restoring reads them back and sets the normal place before it maximises.
 */
#include "base/windowplacement.h"

#include <string>

#include "base/inifile.h"

namespace dorv {

namespace {

// Far beyond any screen, yet small enough that converting to pixels cannot overflow.
constexpr long long kLimit = 32767;

// Leading blanks, an optional sign, then digits; anything else counts as 0. A hand-edited huge
// number is held at the limit rather than wrapping round.
int toInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Checked after each digit, so v never exceeds 327679 before it is cut back, however long
        // the number is.
        if (v > kLimit) {
            v = kLimit;
            break;
        }
    }
    return static_cast<int>(negative ? -v : v);
}

} // namespace

void restorePlacement(const IniFile& ini, std::string_view section, PlacementTarget& window) {
    const std::string maximize = ini.read(section, "Maximize");
    const bool yes = maximize == "Yes";
    // Without an exact "Yes" or "No" the window keeps the place it has.
    if (!yes && maximize != "No") return;
    if (!yes && window.isMaximized()) window.showNormal();

    if (!ini.read(section, "XPos").empty()) {
        // Starts from the present geometry, so a window without a sizing border keeps its width
        // and height in r.
        PlacementRect r = window.normalGeometry();
        r.x = toInt(ini.read(section, "XPos"));
        r.y = toInt(ini.read(section, "YPos"));
        const bool withSize = window.hasSizingBorder();
        if (withSize) {
            r.width = toInt(ini.read(section, "Width"));
            r.height = toInt(ini.read(section, "Height"));
        }
        window.setNormalGeometry(r, withSize);
    }

    // Comes last so that the window returns to the restored place when it leaves the maximised
    // state.
    if (yes && !window.isMaximized()) window.showMaximized();
    if (!yes && window.isMaximized()) window.showNormal();
}

void savePlacement(IniFile& ini, std::string_view section, const PlacementTarget& window) {
    if (window.isMinimized()) return;
    const bool maximized = window.isMaximized();
    ini.write(section, "Maximize", maximized ? "Yes" : "No");
    // The place keys are not written here, so the normal position from an earlier save is not
    // replaced by the maximised one.
    if (maximized) return;
    const PlacementRect r = window.normalGeometry();
    ini.write(section, "XPos", std::to_string(r.x));
    ini.write(section, "YPos", std::to_string(r.y));
    if (window.hasSizingBorder()) {
        ini.write(section, "Height", std::to_string(r.height));
        ini.write(section, "Width", std::to_string(r.width));
    }
}

} // namespace dorv
