#pragma once
#include <QString>

#include "lists/listpager.h"

namespace dorv {

// The edits a list's keys, double click and commands ask for.
enum class ListEdit { Insert, Change, Delete };

// What the table view reports to its manager: moves and edits, clicks, locator keys, the thumb and
// the number of rows that fit.
class ListHandler {
public:
    virtual ~ListHandler() = default;
    virtual void pageMove(PageMove move) = 0;
    virtual void editAsked(ListEdit edit) = 0;
    virtual void rowClicked(int row) = 0;
    // Backspace (text empty, backspace true), Space or a character key for the locator.
    virtual void locatorKey(const QString& text, bool backspace) = 0;
    virtual void thumbMoved(int percent) = 0;
    virtual void pageSizeChanged(int rows) = 0;
};

} // namespace dorv
