#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "lists/ui/listhandler.h"

namespace dorv {

// What a list window asks of its list, whatever the record.
class ListOps : public ListHandler {
public:
    static constexpr std::size_t kLocatorLength = 40;
    enum class Located { Positioned, Nothing, Rejected };

    virtual int order() const = 0;
    virtual void setOrder(int order) = 0;
    virtual bool empty() const = 0;
    // The locator text of an order; the window's entry edits it.
    virtual std::string& locator(int order) = 0;
    // A locator entry left with Enter or Tab. On Rejected the locator has its last value again.
    virtual Located locateText(const std::string& text) = 0;
    virtual void open() = 0;
    virtual void reread() = 0;

    // Called on every refresh, for the buttons and the toolbar.
    std::function<void()> onRefresh;
    // Insert, change and delete from keys, double click and commands.
    std::function<void(ListEdit)> onEdit;
    // The locator text of the current order changed (the entry shows it).
    std::function<void(const std::string&)> onLocatorChanged;
};

} // namespace dorv
