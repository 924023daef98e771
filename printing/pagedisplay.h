#pragma once
// A laid-out page as a display list in layout units (1/25 inch) from the sheet's top-left corner:
// what the preview, the printer and an image all draw alike.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dorv {

inline constexpr int kUnitsPerInch = 25;

// "Arial" in four sizes: the earlier form's 10 points, plain and bold (bold also for today's title),
// and today's form's 9-point values and 8-point captions.
enum class PrintFont { Regular, Bold, Value, Caption };

constexpr double printFontPoints(PrintFont f) {
    return f == PrintFont::Value ? 9 : f == PrintFont::Caption ? 8 : 10;
}
constexpr bool isBold(PrintFont f) { return f == PrintFont::Bold; }

enum class PrintAlign { Left, Centre, Right };

struct LayoutRect {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(const LayoutRect&) const = default;
};

// One line of text. Its glyphs' top-left corner is (x, y); box is the element's box, which the
// white background fills and which clips the text when clipped.
struct PageText {
    std::string text; // Windows-1251
    PrintFont font = PrintFont::Regular;
    PrintAlign align = PrintAlign::Left;
    LayoutRect box;
    double x = 0, y = 0;
    bool clipped = false;
    bool opaque = false;
};

// From (x1, y1) to (x2, y2), one device dot wide.
struct PageLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An outline, not filled, one device dot wide.
struct PageBox {
    LayoutRect rect;
};

using PageItem = std::variant<PageText, PageLine, PageBox>;

// Items in drawing order: an opaque text covers what was drawn before it.
struct PageDisplayList {
    std::vector<PageItem> items;
};

// A4 portrait in layout units.
inline constexpr double kSheetWidth = 210.0 / 25.4 * kUnitsPerInch;
inline constexpr double kSheetHeight = 297.0 / 25.4 * kUnitsPerInch;

// How the device side measures the page's fonts, in layout units.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual double width(std::string_view cp1251, PrintFont font) const = 0;
    // Ascent plus descent: the distance between two lines of a wrapped value.
    virtual double lineHeight(PrintFont font) const = 0;
    virtual double averageCharWidth(PrintFont font) const = 0;
};

} // namespace dorv
