/*
 * Checks how a window's place is saved to an ini section and restored from it, without a real
 * window. FakeWindow stands in as the PlacementTarget: it answers from plain fields, and its
 * setters change those fields and add a word to a log. The restore cases compare that log as well
 * as the final state, so the order of the calls is tested too. The save cases compare the whole
 * file, and the last test feeds what was saved into a second window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/inifile.h"
#include "base/windowplacement.h"
#include "support/tempdir.h"

using namespace dorv;
using dorv::test::TempDir;

namespace {

// Records what the rule asks of the window, in order.
class FakeWindow : public PlacementTarget {
public:
    bool minimized = false, maximized = false, sizing = true;
    // The values 1, 2, 3, 4 are x, y, width and height. They differ from the numbers in the cases,
    // so a field that was not restored can be recognised.
    PlacementRect geometry{1, 2, 3, 4};
    std::string log;

    bool isMinimized() const override { return minimized; }
    bool isMaximized() const override { return maximized; }
    bool hasSizingBorder() const override { return sizing; }
    PlacementRect normalGeometry() const override { return geometry; }
    // Without withSize only the position moves and the old size stays, which gives {10, 20, 3, 4}
    // for a window without a sizing border.
    void setNormalGeometry(const PlacementRect& r, bool withSize) override {
        geometry.x = r.x;
        geometry.y = r.y;
        if (withSize) {
            geometry.width = r.width;
            geometry.height = r.height;
        }
        log += withSize ? "geometry " : "position ";
    }
    // The normal geometry is left alone, so a maximised window still knows the place it would
    // return to.
    void showMaximized() override {
        maximized = true;
        log += "maximize ";
    }
    void showNormal() override {
        maximized = false;
        log += "normal ";
    }
};

} // namespace

TEST(WindowPlacement, Restore) {
    struct Case {
        const char* what;
        std::string section;
        bool startMaximized, sizing;
        // The order matters: a window leaves the maximised state before its geometry is set, and
        // gets its geometry before it is maximised. An empty log means that the window was not
        // touched at all.
        std::string log;
        // Numbers are read up to the first character that does not fit, so "12px" gives 12 and
        // "abc" gives 0. Values out of range stop at 32767 or -32767.
        PlacementRect geometry;
        bool endMaximized;
    } cases[] = {
        {"no section", "", false, true, "", {1, 2, 3, 4}, false},
        {"missing Maximize", "XPos=10\nYPos=20\n", false, true, "", {1, 2, 3, 4}, false},
        {"lower-case yes ignored", "Maximize=yes\nXPos=10\n", false, true, "", {1, 2, 3, 4}, false},
        {"odd Maximize ignored", "Maximize=1\nXPos=10\n", true, true, "", {1, 2, 3, 4}, true},
        {"normal with size", "Maximize=No\nXPos=10\nYPos=20\nWidth=300\nHeight=200\n", false, true, "geometry ",
         {10, 20, 300, 200}, false},
        {"no sizing border keeps size", "Maximize=No\nXPos=10\nYPos=20\nWidth=300\nHeight=200\n", false, false,
         "position ", {10, 20, 3, 4}, false},
        {"designed maximised, saved normal", "Maximize=No\nXPos=10\nYPos=20\nWidth=30\nHeight=40\n", true, true,
         "normal geometry ", {10, 20, 30, 40}, false},
        {"maximised keeps earlier position", "Maximize=Yes\nXPos=10\nYPos=20\nWidth=30\nHeight=40\n", false, true,
         "geometry maximize ", {10, 20, 30, 40}, true},
        {"maximised without position", "Maximize=Yes\n", false, true, "maximize ", {1, 2, 3, 4}, true},
        {"already maximised", "Maximize=Yes\n", true, true, "", {1, 2, 3, 4}, true},
        {"empty XPos restores nothing", "Maximize=No\nXPos=\nYPos=20\n", false, true, "", {1, 2, 3, 4}, false},
        {"missing and non-numeric count as 0", "Maximize=No\nXPos=abc\nWidth=12px\n", false, true, "geometry ",
         {0, 0, 12, 0}, false},
        {"negative and huge", "Maximize=No\nXPos=-15\nYPos=99999999999999999999\n", false, false, "position ",
         {-15, 32767, 3, 4}, false},
        {"very negative, explicit plus", "Maximize=No\nXPos=-99999999\nYPos= +7\n", false, false, "position ",
         {-32767, 7, 3, 4}, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // [Other] holds entries of its own, so reading from the wrong section would show up as an
        // x of 77.
        dir.writeFile("t.ini", "[Other]\nMaximize=No\nXPos=77\n[Win]\n" + c.section);
        IniFile ini("t.ini");
        FakeWindow w;
        w.maximized = c.startMaximized;
        w.sizing = c.sizing;
        // The section is asked for as WIN while the file says [Win], so the lookup must ignore
        // case here too.
        restorePlacement(ini, "WIN", w);
        EXPECT_EQ(w.log, c.log) << c.what;
        EXPECT_EQ(w.geometry, c.geometry) << c.what;
        EXPECT_EQ(w.maximized, c.endMaximized) << c.what;
    }
}

TEST(WindowPlacement, Save) {
    // Height comes before Width because the file is compared as a whole and the entries are
    // written in that order.
    const std::string earlier = "[Win]\r\nMaximize=No\r\nXPos=5\r\nYPos=6\r\nHeight=7\r\nWidth=8\r\n";
    struct Case {
        const char* what;
        std::string before;
        bool minimized, maximized, sizing;
        std::string after;
    } cases[] = {
        {"first save with size", "", false, false, true,
         "[Win]\r\nMaximize=No\r\nXPos=10\r\nYPos=-20\r\nHeight=40\r\nWidth=30\r\n"},
        {"no sizing border", "", false, false, false, "[Win]\r\nMaximize=No\r\nXPos=10\r\nYPos=-20\r\n"},
        {"minimised writes nothing", earlier, true, false, true, earlier},
        {"maximised keeps the earlier numbers", earlier, false, true, true,
         "[Win]\r\nMaximize=Yes\r\nXPos=5\r\nYPos=6\r\nHeight=7\r\nWidth=8\r\n"},
        {"maximised, first save", "", false, true, true, "[Win]\r\nMaximize=Yes\r\n"},
        {"normal replaces them", earlier, false, false, true,
         "[Win]\r\nMaximize=No\r\nXPos=10\r\nYPos=-20\r\nHeight=40\r\nWidth=30\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // With nothing to start from the file is not even created, so the save has to make it.
        if (!c.before.empty()) dir.writeFile("t.ini", c.before);
        IniFile ini("t.ini");
        FakeWindow w;
        w.minimized = c.minimized;
        w.maximized = c.maximized;
        w.sizing = c.sizing;
        // The negative y must reach the file with its sign, as YPos=-20.
        w.geometry = {10, -20, 30, 40};
        savePlacement(ini, "Win", w);
        EXPECT_EQ(dir.readFile("t.ini"), c.after) << c.what;
    }
}

TEST(WindowPlacement, SavedPlacementRestoresTheSameWindow) {
    TempDir dir;
    IniFile ini("t.ini");
    FakeWindow a;
    a.geometry = {-3, 14, 250, 120};
    savePlacement(ini, "Main", a);
    // The second save finds the window maximised and changes only Maximize, so the rectangle from
    // the first save has to survive for the second window to get both.
    a.maximized = true;
    savePlacement(ini, "Main", a);

    FakeWindow b;
    restorePlacement(ini, "Main", b);
    EXPECT_EQ(b.geometry, a.geometry);
    EXPECT_TRUE(b.maximized);
}
