#pragma once
// What every window description shares: places in dialog units, how a control follows the window
// when it is resized, text justification. Texts in descriptions are UTF-8, as written in the source.
namespace dorv {

// x, y, width, height in dialog units; width 0 means "as wide as its text".
struct UnitRect {
    int x = 0, y = 0, width = 0, height = 0;
};

enum class Resize {
    KeepPlace,          // top-left corner fixed
    GrowRightDown,      // left and top fixed, right and bottom follow the window
    KeepRightDistance,  // moves right with the right edge
    StayBottomRight,    // moves with the bottom right corner
    StretchRight,       // left, top and height fixed, right edge follows the window
    KeepLeftStayBottom, // left fixed, moves down with the bottom edge
    MoveWithWidth,      // left edge moves in proportion to the window's width
};

enum class Align { Left, Right, Centre };

// The size of a window and its procedure: the procedure's name is its settings section, its help
// topic and the name its error messages carry.
struct WindowFrame {
    const char* procedure = "";
    const char* title = "";
    int width = 0, height = 0; // dialog units; also the smallest size the window can take
};

} // namespace dorv
