#pragma once
#include <QString>

namespace dorv {

enum class ListAction { Up, Down, PageUp, PageDown, Home, End, Insert, Change, Delete };

// What the table view reports to its manager: moves and edits, clicks, locator keys, the thumb and
// the number of rows that fit.
class ListHandler {
public:
    virtual ~ListHandler() = default;
    virtual void listAction(ListAction action) = 0;
    virtual void rowClicked(int row) = 0;
    // Backspace (text empty, backspace true), Space or a character key for the locator.
    virtual void locatorKey(const QString& text, bool backspace) = 0;
    virtual void thumbMoved(int percent) = 0;
    virtual void pageSizeChanged(int rows) = 0;
};

} // namespace dorv
